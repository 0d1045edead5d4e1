// The image-processing library's fixed filters: the image header, the filter enumeration and
// iplFixedFilter, for 8-bit unsigned images with three interleaved channels.
//
// Thread safety: iplFixedFilter keeps no state of its own; calls on images that no other thread
// is writing may run at once.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>

TESSAK_EXPORT_BEGIN

inline constexpr int IPL_DEPTH_8U = 8;

inline constexpr int IPL_DATA_ORDER_PIXEL = 0; // channels interleaved within each pixel
inline constexpr int IPL_DATA_ORDER_PLANE = 1;

inline constexpr int IPL_ORIGIN_TL = 0; // memory row 0 is the top of the picture
inline constexpr int IPL_ORIGIN_BL = 1; // memory row 0 is the bottom of the picture

// Border modes: what a filter reads for pixels outside the image. This implementation provides
// IPL_BORDER_CONSTANT (the default, value 0) and IPL_BORDER_REPLICATE; a source header asking
// for another mode makes iplFixedFilter fail with IPL_StsBadArg.
inline constexpr int IPL_BORDER_CONSTANT = 0;
inline constexpr int IPL_BORDER_REPLICATE = 1;
inline constexpr int IPL_BORDER_REFLECT = 2;
inline constexpr int IPL_BORDER_WRAP = 3;

// Indices into BorderMode and BorderConst, and the side flags of iplSetBorderMode.
inline constexpr int IPL_SIDE_TOP_INDEX = 0;
inline constexpr int IPL_SIDE_BOTTOM_INDEX = 1;
inline constexpr int IPL_SIDE_LEFT_INDEX = 2;
inline constexpr int IPL_SIDE_RIGHT_INDEX = 3;
inline constexpr int IPL_SIDE_TOP = 1 << IPL_SIDE_TOP_INDEX;
inline constexpr int IPL_SIDE_BOTTOM = 1 << IPL_SIDE_BOTTOM_INDEX;
inline constexpr int IPL_SIDE_LEFT = 1 << IPL_SIDE_LEFT_INDEX;
inline constexpr int IPL_SIDE_RIGHT = 1 << IPL_SIDE_RIGHT_INDEX;
inline constexpr int IPL_SIDE_ALL = IPL_SIDE_TOP | IPL_SIDE_BOTTOM | IPL_SIDE_LEFT | IPL_SIDE_RIGHT;

using IPLStatus = int;
inline constexpr IPLStatus IPL_StsOk = 0;
inline constexpr IPLStatus IPL_StsBadArg = -5;
inline constexpr IPLStatus IPL_StsNoMem = -4;
inline constexpr IPLStatus IPL_StsNullPtr = -8;

struct IplROI {
    int coi;
    int xOffset;
    int yOffset;
    int width;
    int height;
};

// The header of an image whose pixels live elsewhere (imageData). A value-initialised header
// (IplImage{}) has the constant-0 border on every side.
struct IplImage {
    int nSize;       // sizeof(IplImage)
    int nChannels;   // 3 for the interleaved images the filters accept
    int depth;       // IPL_DEPTH_8U
    int dataOrder;   // IPL_DATA_ORDER_PIXEL
    int origin;      // IPL_ORIGIN_TL or IPL_ORIGIN_BL
    int width;       // pixels per row
    int height;      // rows
    IplROI* roi;     // must be null: the filters work on the whole image
    int imageSize;   // bytes of pixel data, height * widthStep
    char* imageData; // first byte of memory row 0
    int widthStep;   // bytes from one memory row to the next, at least width * nChannels
    int BorderMode[4];
    int BorderConst[4];
};

// A fixed underlying type, so that any int a caller casts to it is a value iplFixedFilter can
// refuse.
enum IplFilter : int {
    IPL_PREWITT_3x3_V = 0,
    IPL_PREWITT_3x3_H,
    IPL_SOBEL_3x3_V,
    IPL_SOBEL_3x3_H,
    IPL_LAPLACIAN_3x3,
    IPL_LAPLACIAN_5x5,
    IPL_GAUSSIAN_3x3,
    IPL_GAUSSIAN_5x5,
    IPL_HIPASS_3x3,
    IPL_HIPASS_5x5,
    IPL_SHARPEN_3x3,
};

// Sets the border mode (IPL_BORDER_…) and constant of the sides named by the IPL_SIDE_… flags.
void iplSetBorderMode(IplImage* image, int mode, int border, int constVal);

// Convolves every channel of srcImage with the filter's kernel into dstImage: the integer sum is
// divided by the filter's divisor with truncation toward zero and saturated to 0…255. Both
// headers must describe 8-bit, 3-channel, pixel-ordered images of the same size without a region
// of interest; the pixels outside the source come from the source's border modes. The source and
// the destination may be the same image. On any failure the destination is left untouched.
IPLStatus iplFixedFilter(const IplImage* srcImage, IplImage* dstImage, IplFilter filter);

TESSAK_EXPORT_END
