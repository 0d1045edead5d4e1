// A client's loop over the interior of an image with each of the 24 derivative members, storing
// every result into an array of the member's result type, against the same stencil written on a
// raw pointer, at 64 x 64, 640 x 480, 1920 x 1080 and 3840 x 2160. An int store is the hard case:
// as far as the compiler knows it may change any int the image holds, so the member reloads the
// geometry after each one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "BenchImage.h"
#include "BenchPeer.h"
#include "tessak/IntelImgRows.h"

namespace {

constexpr std::pair<int, int> kSizes[] = {{64, 64}, {640, 480}, {1920, 1080}, {3840, 2160}};

// One image of noise per size, made on first use.
const IntelImg& Image(const benchmark::State& state) {
    static std::map<std::pair<int, int>, std::unique_ptr<IntelImg>> images;
    auto& image = images[{int(state.range(0)), int(state.range(1))}];
    if (!image) {
        image = std::make_unique<IntelImg>(int(state.range(0)), int(state.range(1)));
        FillWithNoise(*image);
    }
    return *image;
}

// One output array per result type for every loop, so that a member and its peer store to the
// same addresses and meet the same aliasing between those stores and the image's loads (which
// otherwise slows one loop of a pair and not the other, by where the allocator put its array).
template <typename Result>
Result* Output(const IntelImg& image) {
    static std::vector<Result> out;
    out.resize(std::size_t(image.Width()) * std::size_t(image.Height()));
    return out.data();
}

std::int64_t InteriorPixels(const IntelImg& image) {
    return std::int64_t(image.Width() - 2) * (image.Height() - 2);
}

// The loop of the documentation: x and y from one past the region's first to one before its
// last pixel, each result stored in turn.
template <auto Member>
void MemberLoop(benchmark::State& state) {
    const IntelImg& image = Image(state);
    using Result = decltype((image.*Member)(0, 0));
    Result* out = Output<Result>(image);
    for (auto _ : state) {
        Result* o = out;
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y)
            for (int x = image.FirstX() + 1; x <= image.LastX() - 1; ++x)
                *o++ = (image.*Member)(x, y);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * InteriorPixels(image));
}

// The stencils on a raw pointer `p` to the centre pixel's channel byte, rows `row` bytes apart.
int V(const std::uint8_t* p, std::ptrdiff_t row, int dx, int dy) {
    return p[dy * row + dx * 3];
}
struct Dx {
    static int At(const std::uint8_t* p, std::ptrdiff_t r) {
        return V(p, r, 1, 0) - V(p, r, -1, 0);
    }
};
struct Dy {
    static int At(const std::uint8_t* p, std::ptrdiff_t r) {
        return V(p, r, 0, 1) - V(p, r, 0, -1);
    }
};
struct Dxx {
    static int At(const std::uint8_t* p, std::ptrdiff_t r) {
        return 2 * V(p, r, 0, 0) - V(p, r, 1, 0) - V(p, r, -1, 0);
    }
};
struct Dyy {
    static int At(const std::uint8_t* p, std::ptrdiff_t r) {
        return 2 * V(p, r, 0, 0) - V(p, r, 0, 1) - V(p, r, 0, -1);
    }
};
struct Dxy {
    static int At(const std::uint8_t* p, std::ptrdiff_t r) {
        return V(p, r, 1, 1) - V(p, r, 1, -1) - V(p, r, -1, 1) + V(p, r, -1, -1);
    }
};
struct Lap {
    static int At(const std::uint8_t* p, std::ptrdiff_t r) {
        return 4 * V(p, r, 0, 0) - V(p, r, 0, 1) - V(p, r, 0, -1) - V(p, r, 1, 0) - V(p, r, -1, 0);
    }
};
struct MagSqr {
    static float At(const std::uint8_t* p, std::ptrdiff_t r) {
        const int dx = Dx::At(p, r), dy = Dy::At(p, r);
        return float(dx * dx) + float(dy * dy);
    }
};
struct Mag {
    static float At(const std::uint8_t* p, std::ptrdiff_t r) {
        const int dx = Dx::At(p, r), dy = Dy::At(p, r);
        return std::sqrt(float(dx * dx + dy * dy));
    }
};

// The same loop on the bytes themselves, as the image's own tests' clients wrote it before the
// members existed: the centre's channel byte from the row and column, then the stencil on it.
// Only the addressing differs from the member loop.
template <typename Stencil, int Channel>
void RawLoop(benchmark::State& state) {
    using Result = decltype(Stencil::At(nullptr, 0));
    const IntelImg& image = Image(state);
    const std::uint8_t* base = &image(image.OrigX(), image.OrigY()).r + Channel;
    const int w = image.Width(), h = image.Height();
    const std::ptrdiff_t row = std::ptrdiff_t(w) * 3;
    Result* out = Output<Result>(image);
    for (auto _ : state) {
        Result* o = out;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                *o++ = Stencil::At(base + (y * row + x * 3), row);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * InteriorPixels(image));
}

// The floor of a loop that stores ints: the same stencil with each centre addressed from the
// image's documented int fields as they stand after the previous store, which as far as the
// compiler knows may have changed them. Any code that addresses from those fields pays it.
template <typename Stencil, int Channel>
void FieldsLoop(benchmark::State& state) {
    using Result = decltype(Stencil::At(nullptr, 0));
    const IntelImg& image = Image(state);
    const std::uint8_t* base = &image(image.OrigX(), image.OrigY()).r + Channel;
    Result* out = Output<Result>(image);
    for (auto _ : state) {
        Result* o = out;
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y)
            for (int x = image.FirstX() + 1; x <= image.LastX() - 1; ++x) {
                const int w = image.Width();
                const int at = ((y - image.OrigY()) * w + (x - image.OrigX())) * 3;
                *o++ = Stencil::At(base + at, std::ptrdiff_t(w) * 3);
            }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * InteriorPixels(image));
}

// The same loop row by row through tessak::DerivativeRow, which tells the compiler that the
// stores do not touch the image.
template <auto Member>
void RowLoop(benchmark::State& state) {
    const IntelImg& image = Image(state);
    using Result = decltype((image.*Member)(0, 0));
    Result* out = Output<Result>(image);
    const int firstX = image.FirstX() + 1, lastX = image.LastX() - 1;
    for (auto _ : state) {
        Result* o = out;
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y, o += lastX - firstX + 1)
            tessak::DerivativeRow<Member>(image, y, firstX, lastX, o);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * InteriorPixels(image));
}

// The Laplacian summed in a local instead of stored.
void BM_GLapSum_Member(benchmark::State& state) {
    const IntelImg& image = Image(state);
    for (auto _ : state) {
        int sum = 0;
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y)
            for (int x = image.FirstX() + 1; x <= image.LastX() - 1; ++x)
                sum += std::abs(image.GLap(x, y));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * InteriorPixels(image));
}
void BM_GLapSum_RawPointer(benchmark::State& state) {
    const IntelImg& image = Image(state);
    const std::uint8_t* base = &image(image.OrigX(), image.OrigY()).g;
    const int w = image.Width(), h = image.Height();
    const std::ptrdiff_t row = std::ptrdiff_t(w) * 3;
    for (auto _ : state) {
        int sum = 0;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                sum += std::abs(Lap::At(base + (y * row + x * 3), row));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * InteriorPixels(image));
}

constexpr double kAim = 1.2;

std::string SizeSuffix(std::pair<int, int> size) {
    std::string suffix = "/";
    suffix += std::to_string(size.first);
    suffix += '/';
    suffix += std::to_string(size.second);
    return suffix;
}

// A member and its peers at every size. A member whose results are floats (or are summed in a
// local) is held against the raw pointer; one whose int results are stored, against the floor
// of FieldsLoop, with the raw pointer shown beside it, and its row (RowLoop) against the raw
// pointer.
void Pair(const std::string& member, bool storesInts, benchmark::internal::Function* memberLoop,
          benchmark::internal::Function* rawLoop, benchmark::internal::Function* fieldsLoop,
          benchmark::internal::Function* rowLoop) {
    const std::string name = "BM_" + member + "_Member";
    const std::string raw = "BM_" + member + "_RawPointer";
    const std::string fields = "BM_" + member + "_Fields";
    const std::string rows = "BM_" + member + "_Row";
    std::vector<benchmark::internal::Benchmark*> loops = {
        benchmark::RegisterBenchmark(name.c_str(), memberLoop),
        benchmark::RegisterBenchmark(raw.c_str(), rawLoop)};
    if (storesInts) {
        loops.push_back(benchmark::RegisterBenchmark(fields.c_str(), fieldsLoop));
        loops.push_back(benchmark::RegisterBenchmark(rows.c_str(), rowLoop));
    }
    for (const auto& size : kSizes) {
        for (auto* loop : loops)
            loop->Args({size.first, size.second});
        const std::string at = SizeSuffix(size);
        if (!storesInts) {
            tessak::bench::Declare(name + at, "derivatives", raw + at, kAim,
                                   tessak::bench::Clock::Cpu);
            continue;
        }
        tessak::bench::Declare(name + at, "derivatives", fields + at, kAim,
                               tessak::bench::Clock::Cpu);
        tessak::bench::Compare(name + at, "derivatives", raw + at, tessak::bench::Clock::Cpu);
        tessak::bench::Declare(rows + at, "derivatives", raw + at, kAim, tessak::bench::Clock::Cpu);
    }
}

template <auto Member, typename Stencil, int Channel>
void Pair(const std::string& member) {
    using Result = decltype((std::declval<IntelImg>().*Member)(0, 0));
    Pair(member, std::is_same_v<Result, int>, MemberLoop<Member>, RawLoop<Stencil, Channel>,
         FieldsLoop<Stencil, Channel>, RowLoop<Member>);
}

template <int C, auto Dx_, auto Dy_, auto Dxx_, auto Dxy_, auto Dyy_, auto Lap_, auto Mag_,
          auto MagSqr_>
void Channel(const std::string& letter) {
    Pair<Dx_, Dx, C>(letter + "Dx");
    Pair<Dy_, Dy, C>(letter + "Dy");
    Pair<Dxx_, Dxx, C>(letter + "Dxx");
    Pair<Dxy_, Dxy, C>(letter + "Dxy");
    Pair<Dyy_, Dyy, C>(letter + "Dyy");
    Pair<Lap_, Lap, C>(letter + "Lap");
    Pair<Mag_, Mag, C>(letter + "Mag");
    Pair<MagSqr_, MagSqr, C>(letter + "MagSqr");
}

const bool registered = [] {
    using I = IntelImg;
    Channel<0, &I::RDx, &I::RDy, &I::RDxx, &I::RDxy, &I::RDyy, &I::RLap, &I::RMag, &I::RMagSqr>(
        "R");
    Channel<1, &I::GDx, &I::GDy, &I::GDxx, &I::GDxy, &I::GDyy, &I::GLap, &I::GMag, &I::GMagSqr>(
        "G");
    Channel<2, &I::BDx, &I::BDy, &I::BDxx, &I::BDxy, &I::BDyy, &I::BLap, &I::BMag, &I::BMagSqr>(
        "B");
    Pair("GLapSum", false, BM_GLapSum_Member, BM_GLapSum_RawPointer, nullptr, nullptr);
    return true;
}();

} // namespace
