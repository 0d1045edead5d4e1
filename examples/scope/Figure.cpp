#include "Figure.h"

namespace scope {

bool SaveFigure(const std::vector<FigurePart>& parts, SIZE size, const std::string& path) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TessakScopeFigure";
    RegisterClassA(&windowClass); // a second time fails harmlessly
    // Never shown: it only holds the pixels until they are written.
    HWND picture = CreateWindowExA(0, "TessakScopeFigure", "", WS_POPUP, 0, 0, size.cx, size.cy,
                                   nullptr, nullptr, nullptr, nullptr);
    if (!picture) return false;
    HDC dc = GetDC(picture);
    // Parts are painted in list order, so a later one covers an earlier one where they overlap.
    for (const FigurePart& part : parts)
        part.paint(dc, part.area);
    ReleaseDC(picture, dc);
    const bool saved = SaveWindowSurfacePng(picture, path.c_str()) != FALSE;
    DestroyWindow(picture);
    return saved;
}

} // namespace scope
