/*
 * Opens scalable fonts from memory, works out their pixel size, measures them and renders glyphs
 * for single-byte text. EmPixelsFor turns a requested height into the em size that Load expects;
 * Load sets that size and measures the face before handing it out. Glyphs are rendered on first
 * need and then kept. FreeType renders into one slot per face, which the next glyph overwrites, so
 * rendering runs under a mutex and copies its result out.
 */
#include "drawing/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/FreeTypeLibrary.h"

namespace tessak::platform {
namespace {

constexpr int kDefaultCellHeight = 16;
// Larger faces are drawn at this size: a glyph's bitmap grows with the square of it, and a
// size from a resource is not to cost the program its memory.
constexpr long kLargestEm = 512;

// 26.6 fixed point to whole pixels.
int Pixels(FT_Pos value) {
    // Adding half a pixel rounds to the nearest: 96 (1.5 pixels) gives 2, 95 gives 1.
    return static_cast<int>((value + 32) >> 6);
}
int PixelsUp(FT_Pos value) {
    // Rounds up, so that no part of a glyph is cut off: 64 gives 1, 65 gives 2.
    return static_cast<int>((value + 63) >> 6);
}

// The em size that gives the face the asked cell (ascender to descender) height.
int EmPixels(FT_Face face, FaceSize size) {
    const long asked = size.height;
    // A negative height is the em size itself: -12 gives 12.
    if (asked < 0) return static_cast<int>(std::min(-asked, kLargestEm));
    const long cell = asked > 0 ? asked : kDefaultCellHeight;
    // The descender is negative, so this is the full cell in font units. With ascender 1900,
    // descender -500 and 2048 units per em, a cell of 16 gives 16 * 2048 / 2400 = 13.65, rounded
    // to 14.
    const double designCell = static_cast<double>(face->ascender - face->descender);
    const double em = designCell > 0 ? cell * face->units_per_EM / designCell : cell;
    return static_cast<int>(std::clamp(std::lround(em), 1L, kLargestEm));
}

// Code page 1252's characters 0x80 to 0x9F; the rest are Latin-1's code points.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

char32_t CodePointOf(unsigned char character) {
    // 0x80 becomes U+20AC, while 0xE9 stays U+00E9. Bytes without a character in the table become
    // U+FFFD.
    return character >= 0x80 && character < 0xA0 ? kWindows1252High[character - 0x80]
                                                 : static_cast<char32_t>(character);
}

// Owns the FreeType face, so each early return after opening closes it.
struct FontFace::FreeTypeFace {
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face) FreeTypeLibrary::Instance().DoneFace(face);
    }
};

namespace {

// Null when FreeType cannot open the file's face `index` as a scalable font.
std::unique_ptr<FontFace::FreeTypeFace> OpenScalable(const FontFile& file, int index) {
    auto face = std::make_unique<FontFace::FreeTypeFace>();
    face->face = FreeTypeLibrary::Instance().NewMemoryFace(file.Data(), file.Size(), index);
    if (!face->face || !FT_IS_SCALABLE(face->face)) return nullptr;
    return face;
}

} // namespace

int FontFace::EmPixelsFor(const FontFile& file, int index, FaceSize size) {
    // Opened just to read the design measures and closed on return; 0 reports a font that cannot
    // be used.
    const auto face = OpenScalable(file, index);
    return face ? EmPixels(face->face, size) : 0;
}

std::unique_ptr<FontFace> FontFace::Load(std::shared_ptr<const FontFile> file, int index,
                                         int emPixels, bool embolden) {
    auto face = OpenScalable(*file, index);
    // A width of 0 tells FreeType to use the height for both directions.
    if (!face || FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(emPixels)) != 0)
        return nullptr;
    std::unique_ptr<FontFace> loaded(new FontFace(std::move(face), std::move(file), embolden));
    // Needs the pixel size set above, since the metrics are scaled by it.
    loaded->Measure();
    return loaded;
}

FontFace::FontFace(std::unique_ptr<FreeTypeFace> face, std::shared_ptr<const FontFile> file,
                   bool embolden)
    : file_(std::move(file)), face_(std::move(face)),
      family_(face_->face->family_name ? face_->face->family_name : ""), embolden_(embolden) {}

// Defined here, where FreeTypeFace is complete, as deleting it through unique_ptr requires.
FontFace::~FontFace() = default;

void FontFace::Measure() {
    const FT_Face face = face_->face;
    const FT_Size_Metrics& size = face->size->metrics;
    metrics_.ascent = PixelsUp(size.ascender);
    // The descender lies below the baseline and is negative; the sign is turned so that descent
    // adds to the height.
    metrics_.descent = PixelsUp(-size.descender);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.characterHeight = size.y_ppem;
    metrics_.maxWidth = PixelsUp(FT_MulFix(face->max_advance_width, size.x_scale));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Fonts without an OS/2 table, or with no average in it, fall back on the advance of 'x'.
    metrics_.averageWidth = os2 && os2->xAvgCharWidth > 0
                                ? Pixels(FT_MulFix(os2->xAvgCharWidth, size.x_scale))
                                : GlyphOf('x').advance;
    // FreeType counts upwards, so a line below the baseline has a negative position. The result is
    // the distance down, at least 1 pixel to keep it off the baseline.
    metrics_.underlinePosition =
        std::max(1, Pixels(-FT_MulFix(face->underline_position, size.y_scale)));
    metrics_.underlineThickness =
        std::max(1, Pixels(FT_MulFix(face->underline_thickness, size.y_scale)));
    metrics_.fixedPitch = FT_IS_FIXED_WIDTH(face) != 0;
}

int FontFace::Width(std::string_view text) const {
    // Summed in a wider type and capped, so very long text cannot overflow int.
    long long width = 0;
    for (const char c : text)
        width += GlyphOf(static_cast<unsigned char>(c)).advance;
    return static_cast<int>(std::min<long long>(width, std::numeric_limits<int>::max()));
}

const Glyph& FontFace::Render(unsigned char character) const {
    std::lock_guard lock(renderMutex_);
    // Another thread may have rendered the glyph while this one waited for the lock. A filled slot
    // is not replaced, so returned references last as long as the face.
    if (const Glyph* made = cache_[character].load(std::memory_order_relaxed)) return *made;
    glyphs_[character] = std::make_unique<Glyph>(RenderNow(character));
    // Stored after the glyph is complete; the release order lets a reader that loads the pointer
    // with acquire see finished contents without the lock.
    cache_[character].store(glyphs_[character].get(), std::memory_order_release);
    return *glyphs_[character];
}

// A glyph the face cannot render is an empty one that still advances, so text measures and
// draws alike.
Glyph FontFace::RenderNow(unsigned char character) const {
    const FT_Face face = face_->face;
    Glyph glyph;
    if (FT_Load_Char(face, CodePointOf(character), FT_LOAD_DEFAULT) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    // Emboldening also widens the advance, so it comes before the advance is read.
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    glyph.advance = Pixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    // FreeType's rows may be padded to pitch bytes, while coverage holds them without gaps, so
    // they are copied one at a time.
    for (int y = 0; y < glyph.height; ++y)
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.width,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    return glyph;
}

} // namespace tessak::platform
