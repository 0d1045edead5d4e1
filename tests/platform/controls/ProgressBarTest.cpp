/*
 * Checks the progress bar of dialog 140, first by the answers to its messages and then by the
 * pixels it paints. Position, step and range are state kept in the control, so the steps of the
 * first test build on each other, while each case of the last test sets range and position anew.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ControlsFixture.h"

using namespace controls_test;

namespace {

TEST(ProgressBar, MessagesMoveThePositionWithinTheRangeAndAnswerTheOneBefore) {
    LibraryDialog dialog(140);
    HWND bar = dialog.Item(1023);
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // `answer` is what the message itself returns, `position` what PBM_GETPOS gives after it.
        LRESULT answer;
        LRESULT position;
    };
    // The order matters. The step is 10 until PBM_SETSTEP makes it 25, so 30 goes to 40 and then
    // to 65. Adding 100 stops at the limit of 100, the range 200 to 1000 lifts that to 200, and
    // the range 0 to 50 later cuts 1000 down to 50.
    const Step steps[] = {
        {PBM_SETPOS, 30, 0, 0, 30},
        {PBM_STEPIT, 0, 0, 30, 40},
        {PBM_SETSTEP, 25, 0, 10, 40},
        {PBM_STEPIT, 0, 0, 40, 65},
        {PBM_DELTAPOS, 100, 0, 65, 100},
        {PBM_SETRANGE32, 200, 1000, MAKELONG(0, 100), 200},
        {PBM_SETPOS, 5000, 0, 200, 1000},
        {PBM_SETRANGE, 0, MAKELONG(0, 50), MAKELONG(200, 1000), 50},
        {PBM_DELTAPOS, static_cast<WPARAM>(-80), 0, 50, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.message);
        EXPECT_EQ(SendMessageA(bar, s.message, s.wParam, s.lParam), s.answer);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), s.position);
    }
    // TRUE asks for the low limit, FALSE for the high one.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 50);
}

TEST(ProgressBar, FillsItsShareOfTheWidth) {
    LibraryDialog dialog(140);
    HWND bar = dialog.Item(1023);
    SendMessageA(bar, PBM_SETPOS, 40, 0);
    Pump(dialog.Window());
    RECT client{};
    GetClientRect(bar, &client);
    HDC dc = GetDC(bar);
    const int middle = client.bottom / 2;
    // The first column not filled: a bar 200 wide at 40 of 100 gives 80, so column 79 is
    // highlighted and column 80 is not.
    const int edge = client.right * 40 / 100;
    EXPECT_EQ(GetPixel(dc, 0, middle), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, edge - 1, middle), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, edge, middle), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(dc, client.right - 1, middle), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar, dc);
}

// Ranges as wide as an int holds still give the position's share, and an empty one or one the
// wrong way round none.
TEST(ProgressBar, TheWidestRangesFillTheirShare) {
    LibraryDialog dialog(140);
    HWND bar = dialog.Item(1023);
    RECT client{};
    GetClientRect(bar, &client);
    const int middle = client.bottom / 2;
    struct Case {
        int low, high, position, kept;
        bool filledAtLeft, filledAtRight;
    };
    // INT_MIN to INT_MAX spans 4294967295, more than an int holds, so the share needs wider
    // arithmetic; position 0 there fills about half. The range 7 to 7 has no width to divide by,
    // and 100 to 0 keeps 100 although 50 was asked for.
    const Case cases[] = {
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX, true, true},
        {INT_MIN, INT_MAX, INT_MIN, INT_MIN, false, false},
        {INT_MIN, INT_MAX, 0, 0, true, false},
        {-1, INT_MAX, INT_MAX, INT_MAX, true, true},
        {7, 7, 7, 7, false, false},
        {100, 0, 50, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high);
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.position), 0);
        EXPECT_EQ(static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0)), c.kept);
        // Paints the bar at once, so that GetPixel does not read the picture of the case before.
        UpdateWindow(bar);
        HDC dc = GetDC(bar);
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        EXPECT_EQ(GetPixel(dc, 0, middle) == highlight, c.filledAtLeft);
        EXPECT_EQ(GetPixel(dc, client.right - 1, middle) == highlight, c.filledAtRight);
        ReleaseDC(bar, dc);
    }
}

} // namespace
