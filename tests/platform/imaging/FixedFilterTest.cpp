// iplFixedFilter against a direct computation of the documented convolution.
#include "tessak/platform/ipl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/FilterRowKernels.h"

namespace {

// The documented kernels, top row first, and their divisors.
struct Documented {
    IplFilter filter;
    const char* kernel;
    int divisor;
};
const Documented kDocumented[] = {
    {IPL_PREWITT_3x3_V, "-1 0 1 / -1 0 1 / -1 0 1", 1},
    {IPL_PREWITT_3x3_H, "1 1 1 / 0 0 0 / -1 -1 -1", 1},
    {IPL_SOBEL_3x3_V, "-1 0 1 / -2 0 2 / -1 0 1", 1},
    {IPL_SOBEL_3x3_H, "1 2 1 / 0 0 0 / -1 -2 -1", 1},
    {IPL_LAPLACIAN_3x3, "-1 -1 -1 / -1 8 -1 / -1 -1 -1", 1},
    {IPL_LAPLACIAN_5x5,
     "-1 -3 -4 -3 -1 / -3 0 6 0 -3 / -4 6 20 6 -4 / -3 0 6 0 -3 / -1 -3 -4 -3 -1", 1},
    {IPL_GAUSSIAN_3x3, "1 2 1 / 2 4 2 / 1 2 1", 16},
    {IPL_GAUSSIAN_5x5, "2 7 12 7 2 / 7 31 52 31 7 / 12 52 127 52 12 / 7 31 52 31 7 / 2 7 12 7 2",
     571},
    {IPL_HIPASS_3x3, "-1 -1 -1 / -1 8 -1 / -1 -1 -1", 1},
    {IPL_HIPASS_5x5,
     "-1 -1 -1 -1 -1 / -1 -1 -1 -1 -1 / -1 -1 24 -1 -1 / -1 -1 -1 -1 -1 / -1 -1 -1 -1 -1", 1},
    {IPL_SHARPEN_3x3, "-1 -1 -1 / -1 16 -1 / -1 -1 -1", 8},
};

using Kernel = std::vector<std::vector<int>>;

Kernel Parse(const char* text) {
    Kernel kernel(1);
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        if (word == "/")
            kernel.emplace_back();
        else
            kernel.back().push_back(std::stoi(word));
    }
    return kernel;
}

// A picture: rows from the top, three bytes a pixel.
struct Picture {
    int w, h;
    std::vector<std::uint8_t> bytes;
    std::uint8_t& at(int x, int y, int c) { return bytes[(std::size_t(y) * w + x) * 3 + c]; }
    std::uint8_t at(int x, int y, int c) const { return bytes[(std::size_t(y) * w + x) * 3 + c]; }
};

// A picture of mostly extreme values, so that sums saturate both ways.
Picture RandomPicture(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 3)};
    for (auto& byte : picture.bytes) {
        const unsigned r = random();
        byte = r % 4 == 0 ? 0 : r % 4 == 1 ? 255 : std::uint8_t(r >> 8);
    }
    return picture;
}

struct Border {
    int mode[4];     // top, bottom, left, right
    int constant[4]; // the same
};

// The value read at (x, y), which may lie outside the picture: the row is settled first (by the
// top or bottom side), then the column (by the left or right side).
int Read(const Picture& p, const Border& border, int x, int y, int c) {
    const int rowSide = y < 0 ? IPL_SIDE_TOP_INDEX : IPL_SIDE_BOTTOM_INDEX;
    if (y < 0 || y >= p.h) {
        if (border.mode[rowSide] == IPL_BORDER_CONSTANT) return border.constant[rowSide];
        y = std::clamp(y, 0, p.h - 1);
    }
    const int columnSide = x < 0 ? IPL_SIDE_LEFT_INDEX : IPL_SIDE_RIGHT_INDEX;
    if (x < 0 || x >= p.w) {
        if (border.mode[columnSide] == IPL_BORDER_CONSTANT) return border.constant[columnSide];
        x = std::clamp(x, 0, p.w - 1);
    }
    return p.at(x, y, c);
}

// out(x, y) = sum of K(i, j) * in(x - (j - r), y - (i - r)): a convolution, the kernel turned.
Picture Reference(const Picture& in, const Documented& d, const Border& border) {
    const Kernel k = Parse(d.kernel);
    const int r = int(k.size()) / 2;
    Picture out = in;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int i = 0; i <= 2 * r; ++i)
                    for (int j = 0; j <= 2 * r; ++j)
                        sum += k[i][j] * Read(in, border, x - (j - r), y - (i - r), c);
                out.at(x, y, c) = std::uint8_t(std::clamp(sum / d.divisor, 0, 255));
            }
    return out;
}

// The picture in memory, in the order its origin says, with `pad` spare bytes after each row.
struct Stored {
    IplImage header{};
    std::vector<std::uint8_t> memory;

    Stored(const Picture& p, int origin, int pad = 0) {
        header.nSize = sizeof(IplImage);
        header.nChannels = 3;
        header.depth = IPL_DEPTH_8U;
        header.dataOrder = IPL_DATA_ORDER_PIXEL;
        header.origin = origin;
        header.width = p.w;
        header.height = p.h;
        header.widthStep = p.w * 3 + pad;
        header.imageSize = header.widthStep * p.h;
        memory.assign(std::size_t(header.imageSize), 0xA5);
        header.imageData = reinterpret_cast<char*>(memory.data());
        for (int y = 0; y < p.h; ++y)
            std::copy_n(&p.bytes[std::size_t(y) * p.w * 3], p.w * 3, Row(y));
    }
    std::uint8_t* Row(int pictureRow) {
        const int row =
            header.origin == IPL_ORIGIN_BL ? header.height - 1 - pictureRow : pictureRow;
        return memory.data() + std::size_t(row) * header.widthStep;
    }
    Picture Read() {
        Picture p{header.width, header.height, {}};
        for (int y = 0; y < p.h; ++y)
            p.bytes.insert(p.bytes.end(), Row(y), Row(y) + p.w * 3);
        return p;
    }
    void SetBorder(const Border& border) {
        for (int side = 0; side < 4; ++side)
            iplSetBorderMode(&header, border.mode[side], 1 << side, border.constant[side]);
    }
};

const Border kBorders[] = {
    {{IPL_BORDER_CONSTANT, IPL_BORDER_CONSTANT, IPL_BORDER_CONSTANT, IPL_BORDER_CONSTANT},
     {0, 0, 0, 0}},
    {{IPL_BORDER_CONSTANT, IPL_BORDER_CONSTANT, IPL_BORDER_CONSTANT, IPL_BORDER_CONSTANT},
     {200, 200, 200, 200}},
    {{IPL_BORDER_REPLICATE, IPL_BORDER_REPLICATE, IPL_BORDER_REPLICATE, IPL_BORDER_REPLICATE},
     {0, 0, 0, 0}},
    {{IPL_BORDER_REPLICATE, IPL_BORDER_CONSTANT, IPL_BORDER_CONSTANT, IPL_BORDER_REPLICATE},
     {0, 77, 255, 0}},
};

std::string Describe(const Documented& d, const Picture& p, int border, int origin) {
    std::ostringstream text;
    text << "filter " << d.filter << ", " << p.w << "x" << p.h << ", border " << border
         << (origin == IPL_ORIGIN_BL ? ", bottom-up" : ", top-down");
    return text.str();
}

TEST(FixedFilter, DefaultHeaderHasTheConstantZeroBorder) {
    const IplImage header{};
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(header.BorderMode[side], IPL_BORDER_CONSTANT);
        EXPECT_EQ(header.BorderConst[side], 0);
    }
}

// Every filter, every pixel including the border rows and columns, on pictures down to a single
// pixel (narrower than the 5 x 5 kernels), in both row orders and with every border mode.
TEST(FixedFilter, MatchesTheDirectConvolution) {
    const std::pair<int, int> sizes[] = {{7, 6}, {1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 4}, {19, 3}};
    unsigned seed = 1;
    for (const Documented& d : kDocumented)
        for (auto [w, h] : sizes)
            for (int b = 0; b < int(std::size(kBorders)); ++b)
                for (int origin : {IPL_ORIGIN_TL, IPL_ORIGIN_BL}) {
                    const Picture in = RandomPicture(w, h, seed++);
                    Stored source(in, origin);
                    source.SetBorder(kBorders[b]);
                    Stored destination(Picture{w, h, std::vector<std::uint8_t>(in.bytes.size())},
                                       origin);
                    ASSERT_EQ(iplFixedFilter(&source.header, &destination.header, d.filter),
                              IPL_StsOk);
                    EXPECT_EQ(destination.Read().bytes, Reference(in, d, kBorders[b]).bytes)
                        << Describe(d, in, b, origin);
                }
}

// Every row kernel set this processor runs against the direct convolution, at every width from
// 1 to 100 (so that the vector loops meet every remainder) and at widths whose rows the kernels
// split into pieces (2,048 bytes) with one byte more or less, with rows padded by an odd number
// of bytes, so that no row starts where a vector of the row before would leave it.
TEST(FixedFilter, EveryKernelSetMatchesTheDirectConvolutionAtEveryWidth) {
    std::vector<int> widths;
    for (int w = 1; w <= 100; ++w)
        widths.push_back(w);
    for (int w : {682, 683, 684, 1365, 1366, 1367})
        widths.push_back(w);
    const auto& sets = tessak::platform::UsableFilterRowKernels();
    ASSERT_STREQ(sets.back().name, "plain");
    unsigned seed = 1000;
    for (const auto& kernels : sets)
        for (int w : widths) {
            const int pad = 2 * (w % 4) + 1, h = 3 + w % 3, b = w % int(std::size(kBorders));
            const int origin = w % 2 ? IPL_ORIGIN_TL : IPL_ORIGIN_BL;
            const Picture in = RandomPicture(w, h, seed++);
            for (const Documented& d : kDocumented) {
                Stored source(in, origin, pad);
                source.SetBorder(kBorders[b]);
                Stored destination(in, origin, pad);
                ASSERT_EQ(tessak::platform::FixedFilterWith(kernels, &source.header,
                                                            &destination.header, d.filter),
                          IPL_StsOk);
                EXPECT_EQ(destination.Read().bytes, Reference(in, d, kBorders[b]).bytes)
                    << kernels.name << ", " << Describe(d, in, b, origin) << ", pad " << pad;
            }
        }
}

TEST(FixedFilter, FiltersInPlaceAndKeepsRowPadding) {
    for (const Documented& d : kDocumented) {
        const Picture in = RandomPicture(9, 8, 77);
        Stored image(in, IPL_ORIGIN_TL, 5);
        ASSERT_EQ(iplFixedFilter(&image.header, &image.header, d.filter), IPL_StsOk);
        EXPECT_EQ(image.Read().bytes, Reference(in, d, kBorders[0]).bytes) << d.filter;
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(std::count(image.Row(y) + 27, image.Row(y) + 32, 0xA5), 5);
    }
}

// Bright-on-the-left edges excite the _V filters, bright-at-the-bottom edges the _H filters;
// the opposite polarity saturates to 0.
TEST(FixedFilter, EdgeFiltersKeepOnePolarity) {
    struct Case {
        IplFilter filter;
        bool vertical; // the edge runs top to bottom
        int response;  // at a pixel beside a 0/255 edge, bright side first
    };
    const Case cases[] = {{IPL_PREWITT_3x3_V, true, 255},
                          {IPL_SOBEL_3x3_V, true, 255},
                          {IPL_PREWITT_3x3_H, false, 255},
                          {IPL_SOBEL_3x3_H, false, 255}};
    for (const Case& c : cases)
        for (bool brightFirst : {true, false}) {
            // A 6 x 6 picture split at column (or row) 3; the first half is left (or top).
            Picture in{6, 6, std::vector<std::uint8_t>(6 * 6 * 3)};
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x) {
                    const bool first = (c.vertical ? x : y) < 3;
                    const bool bright = c.vertical ? first == brightFirst : first != brightFirst;
                    for (int ch = 0; ch < 3; ++ch)
                        in.at(x, y, ch) = bright ? 255 : 0;
                }
            Stored source(in, IPL_ORIGIN_TL), destination(in, IPL_ORIGIN_TL);
            ASSERT_EQ(iplFixedFilter(&source.header, &destination.header, c.filter), IPL_StsOk);
            const Picture out = destination.Read();
            const int expected = brightFirst ? c.response : 0;
            EXPECT_EQ(out.at(c.vertical ? 2 : 3, c.vertical ? 3 : 2, 1), expected)
                << c.filter << (brightFirst ? " bright first" : " bright second");
        }
}

TEST(FixedFilter, RefusesHeadersItCannotFilterAndLeavesTheDestination) {
    const Picture in = RandomPicture(4, 4, 3);
    struct Case {
        const char* what;
        void (*spoil)(IplImage& source, IplImage& destination);
        IplFilter filter;
        IPLStatus status;
    };
    const Case cases[] = {
        {"filter below the enumeration", [](IplImage&, IplImage&) {}, IplFilter(-1), IPL_StsBadArg},
        {"filter past the enumeration", [](IplImage&, IplImage&) {}, IplFilter(11), IPL_StsBadArg},
        {"sizes differ", [](IplImage&, IplImage& d) { d.width = 3; }, IPL_GAUSSIAN_3x3,
         IPL_StsBadArg},
        {"one channel", [](IplImage& s, IplImage&) { s.nChannels = 1; }, IPL_GAUSSIAN_3x3,
         IPL_StsBadArg},
        {"other depth", [](IplImage& s, IplImage&) { s.depth = 16; }, IPL_GAUSSIAN_3x3,
         IPL_StsBadArg},
        {"planes", [](IplImage&, IplImage& d) { d.dataOrder = IPL_DATA_ORDER_PLANE; },
         IPL_GAUSSIAN_3x3, IPL_StsBadArg},
        {"region of interest",
         [](IplImage& s, IplImage&) {
             static IplROI roi{0, 0, 0, 2, 2};
             s.roi = &roi;
         },
         IPL_GAUSSIAN_3x3, IPL_StsBadArg},
        {"reflect border", [](IplImage& s, IplImage&) { s.BorderMode[2] = IPL_BORDER_REFLECT; },
         IPL_GAUSSIAN_3x3, IPL_StsBadArg},
        {"rows past the int range",
         [](IplImage& s, IplImage& d) {
             s.width = d.width = INT_MAX / 3;
             s.widthStep = d.widthStep = INT_MAX;
         },
         IPL_GAUSSIAN_3x3, IPL_StsBadArg},
        {"short rows", [](IplImage& s, IplImage&) { s.widthStep = 11; }, IPL_GAUSSIAN_3x3,
         IPL_StsBadArg},
        {"origins differ", [](IplImage&, IplImage& d) { d.origin = IPL_ORIGIN_BL; },
         IPL_GAUSSIAN_3x3, IPL_StsBadArg},
        {"no pixels", [](IplImage& s, IplImage&) { s.imageData = nullptr; }, IPL_GAUSSIAN_3x3,
         IPL_StsNullPtr},
    };
    for (const Case& c : cases) {
        Stored source(in, IPL_ORIGIN_TL), destination(in, IPL_ORIGIN_TL);
        c.spoil(source.header, destination.header);
        EXPECT_EQ(iplFixedFilter(&source.header, &destination.header, c.filter), c.status)
            << c.what;
        EXPECT_EQ(destination.memory, Stored(in, IPL_ORIGIN_TL).memory) << c.what;
    }
    Stored image(in, IPL_ORIGIN_TL);
    EXPECT_EQ(iplFixedFilter(nullptr, &image.header, IPL_GAUSSIAN_3x3), IPL_StsNullPtr);
    EXPECT_EQ(iplFixedFilter(&image.header, nullptr, IPL_GAUSSIAN_3x3), IPL_StsNullPtr);
}

} // namespace
