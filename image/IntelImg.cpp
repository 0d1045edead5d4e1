/*
 * Manages an image's storage through construction, copying, moving and filtering, and tests
 * positions against its region and buffer. Copies first obtain storage of the source's size and
 * then take its state through CopyFrom, while moves exchange all fields through Swap. A storage
 * request can be refused, so the copying code compares sizes afterwards.
 */
#include "tessak/IntelImg.h"

#include <cstring>
#include <iostream>
#include <utility>

IntelImg::IntelImg() {
    Iallocate(0, 0, 0, 0);
}

IntelImg::IntelImg(int w, int h) {
    Iallocate(w, h, 0, 0);
}

IntelImg::IntelImg(int w, int h, int a, int b) {
    Iallocate(w, h, a, b);
}

IntelImg::~IntelImg() {
    Iclose();
}

IntelImg::IntelImg(const IntelImg& other) {
    Iallocate(other.width, other.height, 0, 0);
    // A refused allocation leaves 0 x 0 here, and copying the pixels anyway would overrun the
    // buffer.
    if (width == other.width && height == other.height) CopyFrom(other);
}

// An assignment that cannot get storage for the new size leaves this image as it was.
IntelImg& IntelImg::operator=(const IntelImg& other) {
    if (&other == this) return *this;
    Iopen(other.width, other.height, 0, 0);
    if (width == other.width && height == other.height) CopyFrom(other);
    return *this;
}

IntelImg::IntelImg(IntelImg&& other) noexcept {
    // The fields have no initialisers, so they need valid values before Swap hands them to other.
    Iallocate(0, 0, 0, 0);
    Swap(other);
}

IntelImg& IntelImg::operator=(IntelImg&& other) noexcept {
    // Without this test, self-assignment would end with Iopen emptying the image.
    if (&other == this) return *this;
    Swap(other);
    other.Iopen(0, 0, 0, 0);
    return *this;
}

void IntelImg::Swap(IntelImg& other) noexcept {
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(minX, other.minX);
    std::swap(maxX, other.maxX);
    std::swap(minY, other.minY);
    std::swap(maxY, other.maxY);
    std::swap(origX, other.origX);
    std::swap(origY, other.origY);
    std::swap(iplImage, other.iplImage);
    std::swap(pixels, other.pixels);
}

// Needs both images at the same size. Origin and region are set here because allocation reset
// them.
void IntelImg::CopyFrom(const IntelImg& other) {
    origX = other.origX;
    origY = other.origY;
    minX = other.minX;
    maxX = other.maxX;
    minY = other.minY;
    maxY = other.maxY;
    if (width > 0 && height > 0) std::memcpy(pixels, other.pixels, std::size_t(width) * height * 3);
}

int IntelImg::Iopen(int w, int h) {
    return Iopen(w, h, 0, 0);
}

int IntelImg::FixedFilter(const IntelImg& source, IplFilter filter) {
    if (&source == this) {
        // Re-opening could hand the filter a buffer that it also writes; filter a copy instead.
        const IntelImg copy(*this);
        // The copy is another object, so this recurses only once. If memory ran out, the sizes
        // differ and the image stays unfiltered.
        if (copy.width == width && copy.height == height) FixedFilter(copy, filter);
        return 0;
    }
    Iopen(source.width, source.height, 0, 0);
    iplFixedFilter(source.iplImage, iplImage, filter);
    return 0;
}

int IntelImg::Ierror(const char* text) const {
    std::cerr << "Ierror: ";
    std::cerr << (text ? text : "");
    std::cerr << "\n";
    return -1;
}

int IntelImg::Icheck(int, int) const {
    return 1;
}

// The checks compare in 64 bits so that no origin and region, however far out, overflows.
int IntelImg::IcheckValid(int x, int y) const {
    // With origX 10 and maxX 4, x = 14 gives column 4 and passes, while 15 fails.
    const long long column = static_cast<long long>(x) - origX;
    const long long row = static_cast<long long>(y) - origY;
    if (column < minX || column > maxX || row < minY || row > maxY) {
        Ierror("IcheckValid: out of the box....");
        return 0;
    }
    return 1;
}

int IntelImg::IcheckAll(int x, int y) const {
    if (!IcheckValid(x, y)) return 0;
    const long long column = static_cast<long long>(x) - origX;
    const long long row = static_cast<long long>(y) - origY;
    // A derived class can set the region's fields directly, so the region may reach beyond the
    // buffer.
    if (column < 0 || column > width - 1 || row < 0 || row > height - 1) {
        Ierror("IcheckAll: don't do that: range error");
        return 0;
    }
    return 1;
}
