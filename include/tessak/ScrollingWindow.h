// ScrollingWindow: a small modeless dialog used as a strip chart. Every drawing call moves the
// chart's pixels one to the left and draws one new column near the right edge: a column of
// colours stretched to the chart's height (Add), or one value (Plot) or several (PlotMany) as
// single pixels over a background colour. Charts stack themselves on the screen: each chart
// placed by Set sits above the one placed before, from y = 600 upward, and a new stack starts
// to the right once the next one would lie above the top of the screen.
//
// Values for Plot and PlotMany are fractions of the chart's height: 0 is the bottom row, and
// the chart shows values from just above -1/height up to just below 1. tessak::ValueRange
// (tessak/ChartScales.h) maps a signal's own values onto them; tessak::ScaledChart
// (tessak/ScaledChart.h) adds a title, a value scale and a time scale. Colours are COLORREF
// values (0x00BBGGRR), passed as unsigned long (Add) and long (Plot, PlotMany): 8 bytes each on
// 64-bit Linux against COLORREF's 4, so an array of COLORREF is copied into one of those types
// before Add or PlotMany, never cast.
//
// Threads: every call belongs on the thread that owns the window (the client's user-interface
// thread); the next-window position is shared by all charts of the process without a lock.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/afxwin.h"
#include "tessak/platform/pixelcolumn.h"

TESSAK_EXPORT_BEGIN

class ScrollingWindow : public CDialog {
public:
    // Builds the dialog and its window from template 130, hidden. When the window cannot be
    // made, a message box says "Couldn't create the ScrollingWindow!" and the object lives on
    // without a window (drawing calls then do nothing).
    ScrollingWindow(CWnd* pParent = NULL);
    ~ScrollingWindow() override;

    // Caption, size (the window's outer size; height first, then width) and the next position
    // on the screen.
    void Set(const char* title, int height, int width);
    // Shows the chart and makes drawing possible; the chart's size becomes the client area's.
    void Open();
    // Hides the chart and stops drawing; the window stays.
    void Close();

    // Scroll, then a column of `count` colours, colours[0] at the bottom. A count below 1, or a
    // chart whose window is gone, leaves the chart as it is.
    void Add(unsigned long* colours, int count);
    // Scroll, then a background column with one value on it.
    void Plot(float value, long colour, long background);
    // Scroll, then a background column with `count` values, values[k] in colours[k]; later
    // values overwrite earlier ones on the same row.
    void PlotMany(float* values, long* colours, int count, long background);

    void DoDataExchange(CDataExchange* pDX) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Draws the new column from the bottom up; `fill` gives the colours of each run of rows.
    template <typename Fill>
    void DrawColumn(CDC* dc, PixelColumnFailure failure, Fill fill);
    // The guard, the device context, the scroll: a context to draw the new column on, or null
    // when the call must do nothing.
    CDC* BeginColumn(bool checkWindow);
    void EndColumn(CDC* dc);

    int m_chartHeight;
    int m_chartWidth;
    RECT m_scrollRect;
    BOOL m_open;
};

TESSAK_EXPORT_END
