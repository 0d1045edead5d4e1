// VideoStream::Setup when memory runs out part-way: whichever allocation fails, the object never
// keeps a frame buffer that has been released, so Shutdown and the destructor release each
// buffer once, and a Setup with memory back gives a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "CountingAllocator.h"
#include "tessak/VideoStream.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/test_pattern.h"

using namespace tessak::platform;
using tessak::test::AllocationLog;
using tessak::test::ArmedAllocator;

namespace {

constexpr UINT kVideoMessage = WM_APP + 3;

// Setup with the k-th allocation failing; true when an allocation failure ended it.
bool SetupFailingAt(VideoStream& video, int k, AllocationLog& log) {
    ArmedAllocator armed(k);
    bool failed = false;
    try {
        video.Setup(nullptr, kVideoMessage, 0);
    } catch (CMemoryException* e) {
        e->Delete();
        failed = true;
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    armed.CopyLog(log);
    return failed;
}

bool Freed(const AllocationLog& log, const void* block) {
    return std::find(log.freed.begin(), log.freed.end(), block) != log.freed.end();
}

TEST(VideoStreamAllocation, SetupNeverKeepsAReleasedFrameBuffer) {
    UseTestPattern({});
    ScopedRecordingPresenter boxes;
    HWND captureWindow = nullptr;
    {
        VideoStream video;
        video.Setup(nullptr, kVideoMessage, 0);
        ASSERT_NE(video.FrameBuffer(), nullptr);
        AllocationLog log;
        log.allocated.reserve(256);
        log.freed.reserve(256);
        int k = 1;
        for (; SetupFailingAt(video, k, log); ++k)
            ASSERT_FALSE(video.FrameBuffer() && Freed(log, video.FrameBuffer()))
                << "allocation " << k << " failed";
        EXPECT_GT(k, 1) << "no allocation of Setup was reached";
        video.Setup(nullptr, kVideoMessage, 0);
        EXPECT_NE(video.FrameBuffer(), nullptr);
        video.Shutdown();
        EXPECT_EQ(video.FrameBuffer(), nullptr);
        captureWindow = video.CaptureWindow();
    }
    // The capture window outlives its object, as in a program; this one has no parent to take
    // it along.
    DestroyWindow(captureWindow);
    UseSystemDrivers();
}

} // namespace
