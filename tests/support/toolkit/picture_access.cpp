// Looking into the program's pictures through what the picture store
// told (picture_watch.h).
#include "tests/support/toolkit/picture_access.h"

#include "tests/support/toolkit/picture_watch.h"

Colour PixelAt(int number, int x, int y) {
    const Picture* picture = PictureByNumber(number);
    if (picture == nullptr || x < 0 || y < 0 || x >= picture->width || y >= picture->height)
        return 0;
    const uint8_t* p = &picture->pixels[(static_cast<size_t>(y) * picture->width + x) * 3];
    return static_cast<Colour>(p[2]) | static_cast<Colour>(p[1]) << 8 |
           static_cast<Colour>(p[0]) << 16;
}

int PictureRuleBreaks() {
    return pictureWatch.refusedCalls;
}

void ClearPictureRuleBreaks() {
    pictureWatch.refusedCalls = 0;
}

void ObservePictureCalls(void (*observer)(const char* call, int first, int second)) {
    pictureWatch.callSeen = observer;
}

int PictureCopies() {
    return pictureWatch.pixelCopies;
}

int PictureCallsDrawn() {
    return pictureWatch.drawnCalls;
}
