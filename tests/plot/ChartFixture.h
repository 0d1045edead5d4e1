// Reading a strip chart back: its pixels through GetPixel, its geometry through the window
// functions.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tessak/ScrollingWindow.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/windows.h"

inline COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The column x from the bottom row up.
inline std::vector<COLORREF> ColumnFromBottom(HWND window, int x, int height) {
    std::vector<COLORREF> column;
    for (int i = 0; i < height; ++i)
        column.push_back(PixelAt(window, x, height - 1 - i));
    return column;
}

inline RECT ClientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

// The outer size whose client area is width × height for this window's styles.
inline SIZE OuterSizeFor(HWND window, int width, int height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// A chart open with a client area of exactly width × height, every pixel a known colour.
class OpenChart : public ::testing::Test {
protected:
    static constexpr COLORREF kBlank = RGB(1, 2, 3);

    void OpenWithClient(int width, int height) {
        ASSERT_TRUE(IsWindow(chart.m_hWnd));
        const SIZE outer = OuterSizeFor(chart.m_hWnd, width, height);
        chart.Set("chart", outer.cy, outer.cx);
        chart.Open();
        ASSERT_EQ(ClientOf(chart.m_hWnd).right, width);
        ASSERT_EQ(ClientOf(chart.m_hWnd).bottom, height);
        HDC dc = GetDC(chart.m_hWnd);
        HBRUSH blank = CreateSolidBrush(kBlank);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, blank);
        DeleteObject(blank);
        ReleaseDC(chart.m_hWnd, dc);
    }

    tessak::platform::ScopedRecordingPresenter boxes;
    ScrollingWindow chart;
};
