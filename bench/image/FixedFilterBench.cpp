// IntelImg::FixedFilter for every filter on a 640 x 480 image, and OpenCV's filter2D with the
// same kernel, turned for its correlation, and the same constant-0 border, on one thread.
#include <benchmark/benchmark.h>

#include "BenchImage.h"
#include "imaging/FilterKernels.h"

#ifdef TESSAK_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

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
    state.SetBytesProcessed(state.iterations() * kBenchWidth * kBenchHeight * 3);
}
BENCHMARK(BM_FixedFilter)->DenseRange(IPL_PREWITT_3x3_V, IPL_SHARPEN_3x3);

#ifdef TESSAK_BENCH_OPENCV
void BM_OpenCvFilter2D(benchmark::State& state) {
    cv::setNumThreads(1);
    const auto& k = tessak::platform::kFixedFilterKernels[state.range(0)];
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
    state.SetBytesProcessed(state.iterations() * kBenchWidth * kBenchHeight * 3);
}
BENCHMARK(BM_OpenCvFilter2D)->DenseRange(IPL_PREWITT_3x3_V, IPL_SHARPEN_3x3);
#endif

} // namespace
