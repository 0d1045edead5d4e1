// One installed font at one size: its FreeType face, its metrics, and a cache of its glyphs
// rendered as anti-aliased coverage. Text is single-byte (code page 1252), so the cache has a
// slot for each of the 256 characters, filled on first use.
//
// Threads: every member may be called from any thread. A glyph, once made, is never changed
// or freed while the face lives, so a cached glyph is read without a lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/FontFile.h"

namespace tessak::platform {

// A glyph's coverage bitmap (one byte a pixel, 0 transparent to 255 opaque) placed relative
// to the pen on the baseline; `advance` moves the pen to the next glyph.
struct Glyph {
    int left = 0; // from the pen to the bitmap's first column
    int top = 0;  // from the baseline up to the bitmap's first row
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage; // rows of `width` bytes
};

// In whole pixels, as the text calls report them.
struct FaceMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;            // ascent + descent: the cell
    int characterHeight = 0;   // the em size the face is drawn at
    int averageWidth = 0;      // of the face's typical character, as the font declares it
    int maxWidth = 0;          // the widest advance of the face
    int underlinePosition = 0; // below the baseline, in pixels
    int underlineThickness = 1;
    bool fixedPitch = false;
};

// How big a face is asked to be, in the sense of a LOGFONTA's height.
struct FaceSize {
    // < 0: character (em) height; > 0: cell height; 0: the default cell of 16. Faces larger
    // than an em of 512 pixels are drawn at 512.
    int height = 0;

    bool operator==(const FaceSize&) const = default;
};

class FontFace {
public:
    // The em size, in pixels, that the file's face `index` is drawn at when asked for `size`;
    // 0 when FreeType cannot open it as a scalable font.
    static int EmPixelsFor(const FontFile& file, int index, FaceSize size);
    // Null when FreeType cannot open the file as a scalable font. `embolden` thickens the
    // outlines of a regular face asked to be bold. The face reads the file's mapping, and
    // holds it while it lives.
    static std::unique_ptr<FontFace> Load(std::shared_ptr<const FontFile> file, int index,
                                          int emPixels, bool embolden);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FaceMetrics& Metrics() const { return metrics_; }
    const std::string& Family() const { return family_; }
    const std::string& File() const { return file_->Path(); }
    // The glyph of a code page 1252 character.
    const Glyph& GlyphOf(unsigned char character) const {
        const Glyph* glyph = cache_[character].load(std::memory_order_acquire);
        return glyph ? *glyph : Render(character);
    }
    // The width of the text: the sum of its glyphs' advances, or INT_MAX where that is more.
    int Width(std::string_view text) const;

    struct FreeTypeFace;

private:
    FontFace(std::unique_ptr<FreeTypeFace> face, std::shared_ptr<const FontFile> file,
             bool embolden);
    void Measure();
    const Glyph& Render(unsigned char character) const;
    Glyph RenderNow(unsigned char character) const;

    std::shared_ptr<const FontFile> file_; // outlives face_, which reads it
    std::unique_ptr<FreeTypeFace> face_;
    std::string family_;
    bool embolden_;
    FaceMetrics metrics_;
    mutable std::mutex renderMutex_; // FreeType's face is not safe from two threads at once
    mutable std::array<std::unique_ptr<Glyph>, 256> glyphs_;
    mutable std::array<std::atomic<const Glyph*>, 256> cache_{};
};

// The Unicode code point of a code page 1252 character (undefined ones give U+FFFD).
char32_t CodePointOf(unsigned char character);

} // namespace tessak::platform
