// The picture store's inner record (picture.cpp): what it tells about the
// calls it gets. Read by the toolkit's inspection code under tests/; the
// program itself never looks at it.
#pragma once

struct PictureWatch {
    // Shows and copies refused because a picture was open for drawing.
    int refusedCalls = 0;
    // When set, told of every CreatePicture ("create", number), BeginDrawing
    // ("begin", number), EndDrawing ("end", -1) and CopyPicture ("copy",
    // source, target).
    void (*callSeen)(const char* call, int first, int second) = nullptr;
    // Whole pictures' pixels copied from one buffer to another.
    int pixelCopies = 0;
    // Fills and lines carried out on pixels (they wait until looked at).
    int drawnCalls = 0;
};

extern PictureWatch pictureWatch;
