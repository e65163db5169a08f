// What the picture store told (app/toolkit/picture_internal.h), as the test
// programs' definitions of its notes record it (picture_watch.cpp). Read
// through picture_access.h.
#pragma once

struct PictureWatch {
    // Shows and copies refused because a picture was open for drawing.
    int refusedCalls = 0;
    // When set, told of every call the picture store notes.
    void (*callSeen)(const char* call, int first, int second) = nullptr;
    // Whole pictures' pixels copied from one buffer to another.
    int pixelCopies = 0;
    // Fills and lines carried out on pixels.
    int drawnCalls = 0;
};

extern PictureWatch pictureWatch;
