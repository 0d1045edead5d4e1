// IntelImg::FixedFilter for every filter on a 640 x 480 image, beside a memcpy of the image and
// OpenCV's filter2D with the same kernel, turned for its correlation, and the same constant-0
// border, on one thread. Each row kernel set the processor runs is timed over the same images as
// well, so the sets compare in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchImage.h"
#include "BenchPeer.h"
#include "imaging/FilterKernels.h"
#include "imaging/FilterRowKernels.h"

#ifdef TESSAK_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using tessak::platform::kFixedFilterKernels;

constexpr std::int64_t kImageBytes = std::int64_t(kBenchWidth) * kBenchHeight * 3;

const IntelImg& Source() {
    static const IntelImg source = [] {
        IntelImg image(kBenchWidth, kBenchHeight);
        FillWithNoise(image);
        return image;
    }();
    return source;
}

void BM_FixedFilter(benchmark::State& state) {
    const auto filter = static_cast<IplFilter>(state.range(0));
    IntelImg destination(kBenchWidth, kBenchHeight);
    for (auto _ : state) {
        destination.FixedFilter(Source(), filter);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}

// One row kernel set through the whole filter, on the headers of two images.
void FilterWith(benchmark::State& state, const tessak::platform::FilterRowKernels& kernels) {
    const auto filter = static_cast<IplFilter>(state.range(0));
    IntelImg source(Source()), destination(kBenchWidth, kBenchHeight);
    IplImage from{}, to{};
    from.nSize = to.nSize = sizeof(IplImage);
    from.nChannels = to.nChannels = 3;
    from.depth = to.depth = IPL_DEPTH_8U;
    from.width = to.width = kBenchWidth;
    from.height = to.height = kBenchHeight;
    from.widthStep = to.widthStep = kBenchWidth * 3;
    from.imageData = reinterpret_cast<char*>(&source(0, 0).r);
    to.imageData = reinterpret_cast<char*>(&destination(0, 0).r);
    for (auto _ : state) {
        tessak::platform::FixedFilterWith(kernels, &from, &to, filter);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void BM_MemcpyImage(benchmark::State& state) {
    const IntelImg& source = Source();
    std::vector<std::uint8_t> target(static_cast<std::size_t>(kImageBytes));
    for (auto _ : state) {
        std::memcpy(target.data(), &source(0, 0).r, target.size());
        benchmark::DoNotOptimize(target.data()); // or the copy, never read, may go
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}

#ifdef TESSAK_BENCH_OPENCV
void BM_OpenCvFilter2D(benchmark::State& state) {
    cv::setNumThreads(1);
    const auto& k = kFixedFilterKernels[state.range(0)];
    cv::Mat kernel(k.size, k.size, CV_32F);
    for (int i = 0; i < k.size * k.size; ++i) // turned by 180 degrees
        kernel.at<float>(k.size - 1 - i / k.size, k.size - 1 - i % k.size) =
            float(k.taps[i]) / float(k.divisor);
    IntelImg copy(Source());
    const cv::Mat source(kBenchHeight, kBenchWidth, CV_8UC3, &copy(0, 0));
    cv::Mat destination(kBenchHeight, kBenchWidth, CV_8UC3);
    for (auto _ : state) {
        cv::filter2D(source, destination, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}
#endif

// At most three times the copy for the 3 x 3 kernels, five times for the 5 x 5; and faster than
// OpenCV.
const bool registered = [] {
    using tessak::bench::Clock;
    using tessak::bench::Declare;
    benchmark::RegisterBenchmark("BM_MemcpyImage", BM_MemcpyImage);
    for (int f = IPL_PREWITT_3x3_V; f <= IPL_SHARPEN_3x3; ++f) {
        const std::string mine = "BM_FixedFilter/" + std::to_string(f);
        benchmark::RegisterBenchmark("BM_FixedFilter", BM_FixedFilter)->Arg(f);
        Declare(mine, "filters", "BM_MemcpyImage", kFixedFilterKernels[f].size == 3 ? 3.0 : 5.0,
                Clock::Cpu);
#ifdef TESSAK_BENCH_OPENCV
        benchmark::RegisterBenchmark("BM_OpenCvFilter2D", BM_OpenCvFilter2D)->Arg(f);
        Declare(mine, "filters", "BM_OpenCvFilter2D/" + std::to_string(f), 1.0, Clock::Cpu);
#endif
    }
    for (const auto& kernels : tessak::platform::UsableFilterRowKernels())
        benchmark::RegisterBenchmark((std::string("BM_FilterRows_") + kernels.name).c_str(),
                                     FilterWith, kernels)
            ->DenseRange(IPL_PREWITT_3x3_V, IPL_SHARPEN_3x3);
    return true;
}();

} // namespace
