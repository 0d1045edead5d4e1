// A client's loop over the interior of a 640 x 480 image with each of the 24 derivative members,
// storing every result into an array of the member's result type, against the same stencil
// written on a raw pointer. An int store is the hard case: as far as the compiler knows it may
// change any int the image holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchImage.h"
#include "BenchPeer.h"

namespace {

struct Fixture {
    IntelImg image{kBenchWidth, kBenchHeight};
    Fixture() { FillWithNoise(image); }
};

const IntelImg& Image() {
    static const Fixture fixture;
    return fixture.image;
}

// One output array per result type for every loop, so that a member and its peer store to the
// same addresses and meet the same aliasing between those stores and the image's loads (which
// otherwise slows one loop of a pair and not the other, by where the allocator put its array).
template <typename Result>
Result* Output() {
    static std::vector<Result> out(std::size_t(kBenchWidth) * kBenchHeight);
    return out.data();
}

constexpr std::int64_t kInteriorPixels = std::int64_t(kBenchWidth - 2) * (kBenchHeight - 2);

// The loop of the documentation: x and y from one past the region's first to one before its
// last pixel, each result stored in turn.
template <auto Member>
void MemberLoop(benchmark::State& state) {
    using Result = decltype((Image().*Member)(0, 0));
    const IntelImg& image = Image();
    Result* out = Output<Result>();
    for (auto _ : state) {
        Result* o = out;
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y)
            for (int x = image.FirstX() + 1; x <= image.LastX() - 1; ++x)
                *o++ = (image.*Member)(x, y);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInteriorPixels);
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
    const IntelImg& image = Image();
    const std::uint8_t* base = &image(image.OrigX(), image.OrigY()).r + Channel;
    const int w = image.Width(), h = image.Height();
    const std::ptrdiff_t row = std::ptrdiff_t(w) * 3;
    Result* out = Output<Result>();
    for (auto _ : state) {
        Result* o = out;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                *o++ = Stencil::At(base + (y * row + x * 3), row);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kInteriorPixels);
}

// The Laplacian summed in a local instead of stored.
void BM_GLapSum_Member(benchmark::State& state) {
    const IntelImg& image = Image();
    for (auto _ : state) {
        int sum = 0;
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y)
            for (int x = image.FirstX() + 1; x <= image.LastX() - 1; ++x)
                sum += std::abs(image.GLap(x, y));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kInteriorPixels);
}
void BM_GLapSum_RawPointer(benchmark::State& state) {
    const IntelImg& image = Image();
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
    state.SetItemsProcessed(state.iterations() * kInteriorPixels);
}

constexpr double kAim = 1.2;

template <auto Member, typename Stencil, int Channel>
void Pair(const std::string& member) {
    const std::string peer = "BM_" + member + "_RawPointer";
    const std::string name = "BM_" + member + "_Member";
    benchmark::RegisterBenchmark(name.c_str(), MemberLoop<Member>);
    benchmark::RegisterBenchmark(peer.c_str(), RawLoop<Stencil, Channel>);
    tessak::bench::Declare(name, "derivatives", peer, kAim, tessak::bench::Clock::Cpu);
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
    benchmark::RegisterBenchmark("BM_GLapSum_Member", BM_GLapSum_Member);
    benchmark::RegisterBenchmark("BM_GLapSum_RawPointer", BM_GLapSum_RawPointer);
    tessak::bench::Declare("BM_GLapSum_Member", "derivatives", "BM_GLapSum_RawPointer", kAim,
                           tessak::bench::Clock::Cpu);
    return true;
}();

} // namespace
