/*
 * Turns font handles into the LOGFONTA they were made from and the face they draw with. Created
 * fonts live in a locked table and get their face at creation; stock fonts are fixed numbers whose
 * description is built on demand and whose face is found on first use. Lookups try the stock range
 * first, then the table. Faces are shared pointers, so a caller still drawing with one keeps it
 * after the font is deleted.
 */
#include "drawing/Fonts.h"

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "drawing/FontService.h"
#include "drawing/GdiObjects.h"
#include "kernel/CallBoundary.h"
#include "kernel/HandleSpace.h"

namespace tessak::platform {
namespace {

// Width, escapement, underline and the other fields not read here have no part in choosing the
// face; they only stay in the stored LOGFONTA. The face name is read up to its terminator, so it
// must have one.
FontRequest RequestOf(const LOGFONTA& font) {
    FontRequest request;
    request.face = font.lfFaceName;
    request.size = FaceSize{font.lfHeight};
    request.weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    request.italic = font.lfItalic != 0;
    // The low two bits hold the pitch and the high four the family, and either is enough:
    // FF_MODERN with a default pitch still asks for a fixed-pitch face.
    request.fixedPitch =
        (font.lfPitchAndFamily & 0x3) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN;
    return request;
}

// The face name stays empty, so the request falls to the generic family of its pitch.
LOGFONTA LogFont(LONG height, BYTE pitchAndFamily) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = pitchAndFamily;
    return font;
}

std::optional<LOGFONTA> StockLogFont(int index) {
    switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        // A positive height is the cell, a negative one the em: 16 is a 16-pixel cell, while -11
        // below is an 11-pixel em.
        return LogFont(16, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
        return LogFont(-11, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return LogFont(16, VARIABLE_PITCH | FF_SWISS);
    default:
        return std::nullopt;
    }
}

// Undoes the numbering of GetStockObject: base + 13 gives index 13. A number in the range that
// stands for a stock brush gives nothing.
std::optional<int> StockIndexOf(HGDIOBJ object) {
    const auto number = reinterpret_cast<ULONG_PTR>(object);
    if (number < kStockObjectBase || number >= kStockObjectBase + kStockObjectCount)
        return std::nullopt;
    const int index = static_cast<int>(number - kStockObjectBase);
    if (!IsStockFontIndex(index)) return std::nullopt;
    return index;
}

struct FontObject {
    LOGFONTA logFont;
    std::shared_ptr<const FontFace> face;
};

class FontTable {
public:
    HFONT Add(const LOGFONTA& font) {
        // The face is matched before the lock is taken, so a slow font search does not hold up
        // other lookups. A null face is stored all the same: the handle is valid, and FaceOfFont
        // reports the missing face later.
        FontObject object{font, FaceFor(RequestOf(font))};
        std::lock_guard lock(mutex_);
        const ULONG_PTR number = NewHandleNumber();
        fonts_.emplace(number, std::move(object));
        return reinterpret_cast<HFONT>(number);
    }
    bool Remove(HGDIOBJ font) {
        std::lock_guard lock(mutex_);
        return fonts_.erase(reinterpret_cast<ULONG_PTR>(font)) != 0;
    }
    // Returns a copy, which stays usable when another thread removes the font straight after.
    std::optional<FontObject> Find(HGDIOBJ font) {
        std::lock_guard lock(mutex_);
        auto it = fonts_.find(reinterpret_cast<ULONG_PTR>(font));
        if (it == fonts_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<ULONG_PTR, FontObject> fonts_;
};

FontTable& Fonts() {
    static auto* table = new FontTable;
    return *table;
}

// A stock font finds its face on first use and keeps it: stock objects are never deleted.
std::shared_ptr<const FontFace> StockFace(int index, const LOGFONTA& font) {
    static std::mutex mutex;
    static auto* faces = new std::array<std::shared_ptr<const FontFace>, kStockObjectCount>;
    std::lock_guard lock(mutex);
    auto& face = (*faces)[static_cast<std::size_t>(index)];
    // Only a face that was found is kept; after a failure the slot is still null and the next call
    // searches again.
    if (!face) face = FaceFor(RequestOf(font));
    return face;
}

// The object's font and its face.
std::optional<FontObject> Lookup(HGDIOBJ object) {
    if (const auto index = StockIndexOf(object)) {
        // The dereference relies on StockIndexOf, which returns only indexes that StockLogFont
        // knows.
        const LOGFONTA font = *StockLogFont(*index);
        return FontObject{font, StockFace(*index, font)};
    }
    return Fonts().Find(object);
}

} // namespace

bool IsStockFontIndex(int index) {
    return StockLogFont(index).has_value();
}

bool IsFontObject(HGDIOBJ object) {
    return StockIndexOf(object) || Fonts().Find(object);
}

std::shared_ptr<const FontFace> FaceOfFont(HGDIOBJ font) {
    const auto object = Lookup(font);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!object->face) SetLastError(ERROR_NOT_FOUND);
    return object->face;
}

std::optional<LOGFONTA> LogFontOf(HGDIOBJ font) {
    // Goes round Lookup, so that asking for a stock font's description does not load its face.
    if (const auto index = StockIndexOf(font)) return StockLogFont(*index);
    if (auto object = Fonts().Find(font)) return object->logFont;
    return std::nullopt;
}

bool DeleteFontObject(HGDIOBJ font) {
    return Fonts().Remove(font);
}

} // namespace tessak::platform

namespace tp = tessak::platform;

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    return tp::Guarded<HFONT>(nullptr, [&]() -> HFONT {
        // The name must end within its LF_FACESIZE bytes, because RequestOf later reads it as a C
        // string.
        if (!font || std::memchr(font->lfFaceName, '\0', LF_FACESIZE) == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return tp::Fonts().Add(*font);
    });
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    // The flags are compared with zero before they are narrowed: an italic of 256 cast straight to
    // BYTE would become 0, but here it becomes 1.
    LOGFONTA font{height,
                  width,
                  escapement,
                  orientation,
                  weight,
                  static_cast<BYTE>(italic != 0),
                  static_cast<BYTE>(underline != 0),
                  static_cast<BYTE>(strikeOut != 0),
                  static_cast<BYTE>(charSet),
                  static_cast<BYTE>(outPrecision),
                  static_cast<BYTE>(clipPrecision),
                  static_cast<BYTE>(quality),
                  static_cast<BYTE>(pitchAndFamily),
                  {}};
    if (faceName) {
        // A name needs room for its terminator, so one of exactly LF_FACESIZE characters is
        // refused, not cut short. A null name leaves the field empty.
        if (std::strlen(faceName) >= LF_FACESIZE) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        std::strcpy(font.lfFaceName, faceName);
    }
    return CreateFontIndirectA(&font);
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    const auto font = tp::LogFontOf(object);
    if (!font) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null buffer asks for the size needed, whatever `size` says. A larger buffer than needed is
    // accepted, and only the LOGFONTA's bytes are written.
    if (!buffer) return static_cast<int>(sizeof(LOGFONTA));
    if (size < static_cast<int>(sizeof(LOGFONTA))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, &*font, sizeof(LOGFONTA));
    return static_cast<int>(sizeof(LOGFONTA));
}
