// Drawing a line of text with TextOutA (glyphs from the face's cache, blended onto the
// window's surface) against FreeType loading and rendering the same glyphs of the same font
// file at the same size, which is the least any renderer without a cache must do for them.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "drawing/FontFace.h"
#include "drawing/FontService.h"
#include "tessak/platform/windows.h"

namespace {

constexpr const char* kLine = "The quick brown fox jumps over the lazy dog: 0123456789";
constexpr int kPixels = 13;

tessak::platform::FontRequest Request() {
    return tessak::platform::FontRequest{"Sans", tessak::platform::FaceSize{-kPixels}, 400, false,
                                         false};
}

void BM_TextOutWithGlyphCache(benchmark::State& state) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TextBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "TextBench", "", WS_POPUP, 0, 0, 480, 24, nullptr, nullptr,
                                  nullptr, nullptr);
    HDC dc = GetDC(window);
    HFONT font =
        CreateFontA(-kPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 2, 2, kLine, -1); // fills the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(TextOutA(dc, 2, 2, kLine, -1));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(kLine)));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}
BENCHMARK(BM_TextOutWithGlyphCache);

void BM_FreeTypeRenderingAlone(benchmark::State& state) {
    const auto face = tessak::platform::FaceFor(Request());
    if (!face) {
        state.SkipWithError("no font installed");
        return;
    }
    FT_Library library = nullptr;
    FT_Face ft = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, face->File().c_str(), 0, &ft) != 0) {
        state.SkipWithError("FreeType cannot open the font");
        return;
    }
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(face->Metrics().characterHeight));
    for (auto _ : state)
        for (const char* c = kLine; *c; ++c) {
            FT_Load_Char(ft, static_cast<unsigned char>(*c), FT_LOAD_RENDER);
            benchmark::DoNotOptimize(ft->glyph->bitmap.buffer);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::strlen(kLine)));
    FT_Done_Face(ft);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderingAlone);

} // namespace
