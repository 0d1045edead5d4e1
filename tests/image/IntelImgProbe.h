// Reaches the image's private checks and its protected members for the image's own tests.
#pragma once

#include "tessak/IntelImg.h"

struct IntelImgProbe {
    static int Icheck(const IntelImg& image, int x, int y) { return image.Icheck(x, y); }
    static int IcheckValid(const IntelImg& image, int x, int y) { return image.IcheckValid(x, y); }
    static int IcheckAll(const IntelImg& image, int x, int y) { return image.IcheckAll(x, y); }
    static int Ierror(const IntelImg& image, const char* text) { return image.Ierror(text); }
    static const IplImage* Header(const IntelImg& image) { return image.iplImage; }
    static const std::uint8_t* Pixels(const IntelImg& image) { return image.pixels; }
};
