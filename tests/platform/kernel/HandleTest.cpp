/*
 * Checks that a handle is refused once it is closed, and that null and INVALID_HANDLE_VALUE are
 * refused from the start.
 */
#include <gtest/gtest.h>

#include "tessak/platform/kernel.h"

namespace {

TEST(Handles, ClosedHandleIsNeverValidAgain) {
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(CloseHandle(first));
    // Created right after the close, so a handle table that reuses freed values at once would show
    // up here.
    HANDLE second = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(first));
    EXPECT_TRUE(CloseHandle(second));
}

TEST(Handles, NullAndInvalidAreRefused) {
    for (HANDLE bad : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    }
}

} // namespace
