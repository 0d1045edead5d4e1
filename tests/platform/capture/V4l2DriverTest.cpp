// The camera driver's open path on machines without the device asked for.
#include "capture/V4l2Driver.h"

#include <gtest/gtest.h>

#include "tessak/platform/kernel.h"

using tessak::platform::V4l2Driver;

namespace {

TEST(V4l2Driver, ReportsWhatIsMissing) {
    struct Case {
        const char* path;
        DWORD error;
    };
    for (const Case& c : {Case{"/dev/video-that-does-not-exist", ERROR_FILE_NOT_FOUND},
                          Case{"/dev/null", ERROR_NOT_SUPPORTED}}) {
        SetLastError(0);
        EXPECT_EQ(V4l2Driver::Open(c.path), nullptr) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

} // namespace
