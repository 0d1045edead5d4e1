/*
 * Writes one border mode and constant into the image header for each side selected in `border`.
 */
#include "tessak/platform/ipl.h"

void iplSetBorderMode(IplImage* image, int mode, int border, int constVal) {
    if (!image) return;
    for (int side = IPL_SIDE_TOP_INDEX; side <= IPL_SIDE_RIGHT_INDEX; ++side) {
        if (!(border & (1 << side))) continue;
        image->BorderMode[side] = mode;
        image->BorderConst[side] = constVal;
    }
}
