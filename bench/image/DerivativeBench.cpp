// A client's loop over the interior of a 640 x 480 image with the derivative members, against
// the same stencil written on a raw pointer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "BenchImage.h"

namespace {

struct Fixture {
    IntelImg image{kBenchWidth, kBenchHeight};
    Fixture() { FillWithNoise(image); }
};

const IntelImg& Image() {
    static const Fixture fixture;
    return fixture.image;
}

template <typename T, typename Op>
void ClientLoop(benchmark::State& state, Op op) {
    const IntelImg& image = Image();
    std::vector<T> out(std::size_t(image.Width()) * image.Height());
    for (auto _ : state) {
        T* o = out.data();
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y)
            for (int x = image.FirstX() + 1; x <= image.LastX() - 1; ++x)
                *o++ = op(image, x, y);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (image.Width() - 2) * (image.Height() - 2));
}

// The same loops on the bytes themselves: `p` is the channel byte of the centre pixel.
template <typename T, typename Op>
void RawLoop(benchmark::State& state, Op op) {
    const IntelImg& image = Image();
    const std::uint8_t* base = &image(image.OrigX(), image.OrigY()).r;
    const int w = image.Width(), h = image.Height(), row = w * 3;
    std::vector<T> out(std::size_t(w) * h);
    for (auto _ : state) {
        T* o = out.data();
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                *o++ = op(base + (y * w + x) * 3, row);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (w - 2) * (h - 2));
}

void BM_RMag_Member(benchmark::State& state) {
    ClientLoop<float>(state, [](const IntelImg& i, int x, int y) { return i.RMag(x, y); });
}
void BM_RMag_RawPointer(benchmark::State& state) {
    RawLoop<float>(state, [](const std::uint8_t* p, int row) {
        const int dx = p[3] - p[-3], dy = p[row] - p[-row];
        return std::sqrt(static_cast<float>(dx * dx + dy * dy));
    });
}
void BM_GLap_Member(benchmark::State& state) {
    ClientLoop<int>(state, [](const IntelImg& i, int x, int y) { return i.GLap(x, y); });
}
void BM_GLap_RawPointer(benchmark::State& state) {
    RawLoop<int>(state, [](const std::uint8_t* p, int row) {
        p += 1;
        return 4 * p[0] - p[row] - p[-row] - p[3] - p[-3];
    });
}

// The same Laplacian summed in a local instead of stored: an int store into a client array could
// change the image's int fields as far as the compiler knows, so it reloads them for every pixel.
template <typename Op>
void ClientSum(benchmark::State& state, Op op) {
    const IntelImg& image = Image();
    for (auto _ : state) {
        int sum = 0;
        for (int y = image.FirstY() + 1; y <= image.LastY() - 1; ++y)
            for (int x = image.FirstX() + 1; x <= image.LastX() - 1; ++x)
                sum += op(image, x, y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (image.Width() - 2) * (image.Height() - 2));
}

void BM_GLapSum_Member(benchmark::State& state) {
    ClientSum(state, [](const IntelImg& i, int x, int y) { return std::abs(i.GLap(x, y)); });
}
void BM_GLapSum_RawPointer(benchmark::State& state) {
    const IntelImg& image = Image();
    const std::uint8_t* base = &image(image.OrigX(), image.OrigY()).g;
    const int w = image.Width(), h = image.Height(), row = w * 3;
    for (auto _ : state) {
        int sum = 0;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const std::uint8_t* p = base + (y * w + x) * 3;
                sum += std::abs(4 * p[0] - p[row] - p[-row] - p[3] - p[-3]);
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (w - 2) * (h - 2));
}

BENCHMARK(BM_RMag_Member);
BENCHMARK(BM_RMag_RawPointer);
BENCHMARK(BM_GLap_Member);
BENCHMARK(BM_GLap_RawPointer);
BENCHMARK(BM_GLapSum_Member);
BENCHMARK(BM_GLapSum_RawPointer);

} // namespace
