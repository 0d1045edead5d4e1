// IntelImg::FixedFilter for every filter at four image sizes, beside a memcpy of the image and
// two OpenCV peers with the same constant-0 border, on one thread: filter2D with the kernel
// turned for its correlation, and the call a user would choose for that kernel (Sobel,
// sepFilter2D, GaussianBlur) where there is one. Each peer's output is checked against the
// filter's before it is timed. Each row kernel set the processor runs is timed over the same
// images as well, so the sets compare in one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

struct Size {
    int width;
    int height;
};
// A thumbnail, VGA, full HD and 4K; the copy's aims hold at VGA, whose image stays in cache.
constexpr Size kSizes[] = {{64, 64}, {640, 480}, {1920, 1080}, {3840, 2160}};
constexpr int kInCache = 1;

std::int64_t ImageBytes(const benchmark::State& state) {
    return state.range(1) * state.range(2) * 3;
}

// One noise image per size, made on first use.
const IntelImg& Source(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<IntelImg>> sources;
    auto& source = sources[{width, height}];
    if (!source) {
        source = std::make_unique<IntelImg>(width, height);
        FillWithNoise(*source);
    }
    return *source;
}

const IntelImg& Source(const benchmark::State& state) {
    return Source(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
}

void BM_FixedFilter(benchmark::State& state) {
    const auto filter = static_cast<IplFilter>(state.range(0));
    const IntelImg& source = Source(state);
    IntelImg destination(source.Width(), source.Height());
    for (auto _ : state) {
        destination.FixedFilter(source, filter);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ImageBytes(state));
}

// One row kernel set through the whole filter, on the headers of two images.
void FilterWith(benchmark::State& state, const tessak::platform::FilterRowKernels& kernels) {
    const auto filter = static_cast<IplFilter>(state.range(0));
    IntelImg source(Source(kBenchWidth, kBenchHeight)), destination(kBenchWidth, kBenchHeight);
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
    state.SetBytesProcessed(state.iterations() * kBenchWidth * kBenchHeight * 3);
}

void BM_MemcpyImage(benchmark::State& state) {
    const IntelImg& source = Source(state);
    std::vector<std::uint8_t> target(static_cast<std::size_t>(ImageBytes(state)));
    for (auto _ : state) {
        std::memcpy(target.data(), &source(0, 0).r, target.size());
        benchmark::DoNotOptimize(target.data()); // or the copy, never read, may go
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ImageBytes(state));
}

#ifdef TESSAK_BENCH_OPENCV
using Peer = void (*)(const cv::Mat& source, cv::Mat& destination, IplFilter filter);

void Filter2D(const cv::Mat& source, cv::Mat& destination, IplFilter filter) {
    const auto& k = kFixedFilterKernels[filter];
    cv::Mat kernel(k.size, k.size, CV_32F);
    for (int i = 0; i < k.size * k.size; ++i) // turned by 180 degrees
        kernel.at<float>(k.size - 1 - i / k.size, k.size - 1 - i % k.size) =
            float(k.taps[i]) / float(k.divisor);
    cv::filter2D(source, destination, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
}

// What a user would call for the kernel, turned for correlation: the Prewitt kernels are a row
// times a column, the Sobel kernels OpenCV's own derivatives (the vertical one negated), the 3 x
// 3 Gaussian its own blur, which rounds where the filter truncates. Null where filter2D is the
// call (the Laplacians, the high passes, sharpening and the 5 x 5 Gaussian, which is no product
// of a row and a column).
Peer UsersCall(IplFilter filter) {
    switch (filter) {
    case IPL_PREWITT_3x3_V:
        return [](const cv::Mat& source, cv::Mat& destination, IplFilter) {
            const cv::Matx13f row(1, 0, -1), column(1, 1, 1);
            cv::sepFilter2D(source, destination, -1, row, column, cv::Point(-1, -1), 0,
                            cv::BORDER_CONSTANT);
        };
    case IPL_PREWITT_3x3_H:
        return [](const cv::Mat& source, cv::Mat& destination, IplFilter) {
            const cv::Matx13f row(1, 1, 1), column(-1, 0, 1);
            cv::sepFilter2D(source, destination, -1, row, column, cv::Point(-1, -1), 0,
                            cv::BORDER_CONSTANT);
        };
    case IPL_SOBEL_3x3_V:
        return [](const cv::Mat& source, cv::Mat& destination, IplFilter) {
            cv::Sobel(source, destination, -1, 1, 0, 3, -1, 0, cv::BORDER_CONSTANT);
        };
    case IPL_SOBEL_3x3_H:
        return [](const cv::Mat& source, cv::Mat& destination, IplFilter) {
            cv::Sobel(source, destination, -1, 0, 1, 3, 1, 0, cv::BORDER_CONSTANT);
        };
    case IPL_GAUSSIAN_3x3:
        return [](const cv::Mat& source, cv::Mat& destination, IplFilter) {
            cv::GaussianBlur(source, destination, cv::Size(3, 3), 0, 0, cv::BORDER_CONSTANT);
        };
    default:
        return nullptr;
    }
}

// The OpenCV image of an IntelImg's pixels, in memory order from the first row.
cv::Mat Wrap(IntelImg& image) {
    return cv::Mat(image.Height(), image.Width(), CV_8UC3, &image(image.OrigX(), image.OrigY()),
                   static_cast<std::size_t>(image.Width()) * 3);
}

// Whether the peer gives the filter's bytes: exactly, or within 1 where the filter divides and
// the peer rounds.
bool SameOutput(Peer peer, IplFilter filter, const IntelImg& source) {
    IntelImg input(source), mine(source.Width(), source.Height());
    mine.FixedFilter(source, filter);
    cv::Mat theirs;
    peer(Wrap(input), theirs, filter);
    cv::Mat difference;
    cv::absdiff(Wrap(mine), theirs, difference);
    double worst = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
    return worst <= (kFixedFilterKernels[filter].divisor == 1 ? 0 : 1);
}

void BM_OpenCv(benchmark::State& state, Peer peer) {
    cv::setNumThreads(1);
    const auto filter = static_cast<IplFilter>(state.range(0));
    if (!SameOutput(peer, filter, Source(state))) {
        state.SkipWithError("the peer's output differs from the filter's");
        return;
    }
    IntelImg copy(Source(state));
    const cv::Mat source = Wrap(copy);
    cv::Mat destination(source.rows, source.cols, CV_8UC3);
    for (auto _ : state) {
        peer(source, destination, filter);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ImageBytes(state));
}
#endif

std::string SizeArgs(const Size& size) {
    std::string args = "/";
    args += std::to_string(size.width);
    args += '/';
    args += std::to_string(size.height);
    return args;
}

// Against the copy at VGA: at most three times it for the 3 x 3 kernels, eight times for the
// 5 x 5; at every size, faster than each OpenCV peer.
const bool registered = [] {
    using tessak::bench::Clock;
    using tessak::bench::Declare;
    for (const Size& size : kSizes) {
        const std::string args = SizeArgs(size);
        benchmark::RegisterBenchmark("BM_MemcpyImage", BM_MemcpyImage)
            ->Args({0, size.width, size.height});
        for (int f = IPL_PREWITT_3x3_V; f <= IPL_SHARPEN_3x3; ++f) {

            const std::string mine = "BM_FixedFilter/" + std::to_string(f) + args;
            benchmark::RegisterBenchmark("BM_FixedFilter", BM_FixedFilter)
                ->Args({f, size.width, size.height});
            const double copies = kFixedFilterKernels[f].size == 3 ? 3.0 : 8.0;
            if (&size == &kSizes[kInCache])
                Declare(mine, "filters", "BM_MemcpyImage/0" + args, copies, Clock::Cpu);
            else
                tessak::bench::Compare(mine, "filters", "BM_MemcpyImage/0" + args, Clock::Cpu);
#ifdef TESSAK_BENCH_OPENCV
            benchmark::RegisterBenchmark("BM_OpenCvFilter2D", BM_OpenCv, &Filter2D)
                ->Args({f, size.width, size.height});
            Declare(mine, "filters", "BM_OpenCvFilter2D/" + std::to_string(f) + args, 1.0,
                    Clock::Cpu);
            if (Peer call = UsersCall(static_cast<IplFilter>(f))) {
                benchmark::RegisterBenchmark("BM_OpenCvUsersCall", BM_OpenCv, call)
                    ->Args({f, size.width, size.height});
                Declare(mine, "filters", "BM_OpenCvUsersCall/" + std::to_string(f) + args, 1.0,
                        Clock::Cpu);
            }
#endif
        }
    }
    for (const auto& kernels : tessak::platform::UsableFilterRowKernels())
        benchmark::RegisterBenchmark((std::string("BM_FilterRows_") + kernels.name).c_str(),
                                     FilterWith, kernels)
            ->DenseRange(IPL_PREWITT_3x3_V, IPL_SHARPEN_3x3);
    return true;
}();

} // namespace
