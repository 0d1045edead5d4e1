// IntelImg: a 24-bit RGB image with an origin in a plane of logical coordinates, a region of
// interest, unchecked pixel addressing, per-channel finite differences and fixed filters.
//
// Addressing: logical (x, y) is buffer column x - OrigX() and buffer row y - OrigY(); the pixel
// lies (row * Width() + column) * 3 bytes from the start of the buffer, rows follow one another
// without padding, and red, green and blue are its three bytes in that order.
//
// Thread safety: an image is used by one thread at a time; the const members only read, so any
// number of threads may call them on an image that no thread is changing.
#pragma once

#include "tessak/platform/export.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "tessak/platform/ipl.h"

TESSAK_EXPORT_BEGIN

struct IntelRGBPixel {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};
static_assert(sizeof(IntelRGBPixel) == 3 && alignof(IntelRGBPixel) == 1);

class IntelImg {
public:
    // New images start with their origin at (a, b), the whole buffer as region of interest and
    // every pixel 0. A negative size, or one whose bytes do not fit 32-bit addressing, gives a
    // 0 x 0 image instead.
    IntelImg();
    IntelImg(int w, int h);
    IntelImg(int w, int h, int a, int b);
    ~IntelImg();

    // Copies are deep: the copy has its own buffer and header holding the same pixels, with the
    // same origin and region of interest. A copy that cannot get storage is a 0 x 0 image.
    IntelImg(const IntelImg& other);
    IntelImg& operator=(const IntelImg& other);
    // Moves hand the storage over and leave the moved-from image 0 x 0.
    IntelImg(IntelImg&& other) noexcept;
    IntelImg& operator=(IntelImg&& other) noexcept;

    // Gives the image the size w x h, origin (a, b) and the whole buffer as region of interest;
    // 0 on success. At the current size the pixels are kept, at another they start at 0. A size
    // the storage refuses (as above, or memory running out) gives -1 and changes nothing.
    int Iopen(int w, int h);
    int Iopen(int w, int h, int a, int b);

    int Width() const { return width; }
    int Height() const { return height; }
    int OrigX() const { return origX; }
    int OrigY() const { return origY; }
    int MinX() const { return minX; }
    int MinY() const { return minY; }
    int MaxX() const { return maxX; }
    int MaxY() const { return maxY; }
    int FirstX() const { return origX + minX; }
    int FirstY() const { return origY + minY; }
    int LastX() const { return origX + maxX; }
    int LastY() const { return origY + maxY; }

    void SetMinX(int v) { minX = v < 0 ? 0 : v; }
    void SetMinY(int v) { minY = v < 0 ? 0 : v; }
    void SetMaxX(int v) { maxX = v > width - 1 ? width - 1 : v; }
    void SetMaxY(int v) { maxY = v > height - 1 ? height - 1 : v; }

    // Unchecked: the caller keeps the position inside the buffer.
    IntelRGBPixel& operator()(int x, int y) {
        return *reinterpret_cast<IntelRGBPixel*>(pixels + Offset(x, y));
    }
    const IntelRGBPixel& operator()(int x, int y) const {
        return *reinterpret_cast<const IntelRGBPixel*>(pixels + Offset(x, y));
    }

    // Re-opens this image at the source's size and filters the source into it; always 0. The
    // source may be this image itself: it is then filtered from a copy of itself.
    int FixedFilter(const IntelImg& source, IplFilter filter);

    // Finite differences of one channel at (x, y), unchecked: the caller keeps the stencil
    // inside the buffer (x and y one pixel away from the buffer's edges for the operators that
    // read in that direction).
    int RDx(int x, int y) const { return Dx<0>(x, y); }
    int RDy(int x, int y) const { return Dy<0>(x, y); }
    int RDxx(int x, int y) const { return Dxx<0>(x, y); }
    int RDxy(int x, int y) const { return Dxy<0>(x, y); }
    int RDyy(int x, int y) const { return Dyy<0>(x, y); }
    int RLap(int x, int y) const { return Lap<0>(x, y); }
    float RMag(int x, int y) const { return Mag<0>(x, y); }
    float RMagSqr(int x, int y) const { return MagSqr<0>(x, y); }

    int GDx(int x, int y) const { return Dx<1>(x, y); }
    int GDy(int x, int y) const { return Dy<1>(x, y); }
    int GDxx(int x, int y) const { return Dxx<1>(x, y); }
    int GDxy(int x, int y) const { return Dxy<1>(x, y); }
    int GDyy(int x, int y) const { return Dyy<1>(x, y); }
    int GLap(int x, int y) const { return Lap<1>(x, y); }
    float GMag(int x, int y) const { return Mag<1>(x, y); }
    float GMagSqr(int x, int y) const { return MagSqr<1>(x, y); }

    int BDx(int x, int y) const { return Dx<2>(x, y); }
    int BDy(int x, int y) const { return Dy<2>(x, y); }
    int BDxx(int x, int y) const { return Dxx<2>(x, y); }
    int BDxy(int x, int y) const { return Dxy<2>(x, y); }
    int BDyy(int x, int y) const { return Dyy<2>(x, y); }
    int BLap(int x, int y) const { return Lap<2>(x, y); }
    float BMag(int x, int y) const { return Mag<2>(x, y); }
    float BMagSqr(int x, int y) const { return MagSqr<2>(x, y); }

protected:
    int Iallocate(int w, int h, int a, int b);
    int Ierror(const char* text) const;

    // The whole state of an image, in this order and nothing else (a derived class may read and
    // change any of them: every address below is computed from them when it is used).
    int width;
    int height;
    int minX;
    int maxX;
    int minY;
    int maxY;
    int origX;
    int origY;
    IplImage* iplImage;
    std::uint8_t* pixels;

private:
    // Lets the image's own tests reach the private checks.
    friend struct IntelImgProbe;

    int Iclose();
    void CopyFrom(const IntelImg& other);
    void Swap(IntelImg& other) noexcept;
    int Icheck(int x, int y) const;
    int IcheckValid(int x, int y) const;
    int IcheckAll(int x, int y) const;

    // The byte offset of logical (x, y) from the start of the pixel buffer, in 32-bit signed
    // arithmetic, which cannot overflow for a pixel inside the buffer (the storage refuses sizes
    // whose bytes do not fit an int).
    int Offset(int x, int y) const { return ((y - origY) * width + (x - origX)) * 3; }

    // V(dx, dy) of channel C around (x, y), widened to int. The members are read once, into
    // the stencil, so a call's loads of the neighbours need nothing more from the object; the
    // neighbours lie one row (width * 3 bytes) and one pixel (3 bytes) away.
    struct Stencil {
        const std::uint8_t* centre;
        std::ptrdiff_t row;
        int V(int dx, int dy) const { return centre[dy * row + dx * 3]; }
    };
    template <int C>
    Stencil At(int x, int y) const {
        return {pixels + Offset(x, y) + C, std::ptrdiff_t(width) * 3};
    }

    template <int C>
    int Dx(int x, int y) const {
        const auto s = At<C>(x, y);
        return s.V(+1, 0) - s.V(-1, 0);
    }
    template <int C>
    int Dy(int x, int y) const {
        const auto s = At<C>(x, y);
        return s.V(0, +1) - s.V(0, -1);
    }
    template <int C>
    int Dxx(int x, int y) const {
        const auto s = At<C>(x, y);
        return 2 * s.V(0, 0) - s.V(+1, 0) - s.V(-1, 0);
    }
    template <int C>
    int Dyy(int x, int y) const {
        const auto s = At<C>(x, y);
        return 2 * s.V(0, 0) - s.V(0, +1) - s.V(0, -1);
    }
    template <int C>
    int Dxy(int x, int y) const {
        const auto s = At<C>(x, y);
        return s.V(+1, +1) - s.V(+1, -1) - s.V(-1, +1) + s.V(-1, -1);
    }
    template <int C>
    int Lap(int x, int y) const {
        const auto s = At<C>(x, y);
        return 4 * s.V(0, 0) - (s.V(0, +1) + s.V(0, -1) + s.V(+1, 0) + s.V(-1, 0));
    }
    template <int C>
    float MagSqr(int x, int y) const {
        const int dx = Dx<C>(x, y);
        const int dy = Dy<C>(x, y);
        return static_cast<float>(dx * dx) + static_cast<float>(dy * dy);
    }
    template <int C>
    float Mag(int x, int y) const {
        const int dx = Dx<C>(x, y);
        const int dy = Dy<C>(x, y);
        return SquareRoot(static_cast<float>(dx * dx + dy * dy));
    }

    // The correctly rounded square root of a non-negative value. std::sqrt would keep a branch
    // to a library call that sets errno for negative input, which never comes here.
    static float SquareRoot(float v) {
#if defined(__SSE__)
        return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(v)));
#else
        return std::sqrt(v);
#endif
    }
};

TESSAK_EXPORT_END
