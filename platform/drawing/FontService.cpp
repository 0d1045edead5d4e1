#include "drawing/FontService.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "drawing/FontFile.h"
#include "drawing/SharedByKey.h"

namespace tessak::platform {
namespace {

constexpr int kDialogFontPixels = 11; // 8 points at 96 dots an inch

// A font file and what fontconfig says must be done to draw it as asked.
struct Match {
    std::string file;
    int index = 0;
    bool embolden = false;
};

// fontconfig's weight scale from the LOGFONTA one (thin 100 ... heavy 900).
int FontconfigWeight(int weight) {
    if (weight <= 0) weight = 400;
    return FcWeightFromOpenType(std::clamp(weight, 1, 1000));
}

FcPattern* PatternFor(const FontRequest& request, const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FontconfigWeight(request.weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
}

std::optional<Match> MatchFamily(FcConfig* config, const FontRequest& request, const char* family) {
    FcPattern* pattern = PatternFor(request, family);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<Match> match;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        match = Match{reinterpret_cast<const char*>(file), 0, false};
        FcPatternGetInteger(found, FC_INDEX, 0, &match->index);
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
            match->embolden = embolden == FcTrue;
    }
    FcPatternDestroy(found);
    return match;
}

// The families to try in turn: the one asked for, then the generic face of its pitch, then
// any sans face at all.
std::vector<std::string> FamiliesFor(const FontRequest& request) {
    const char* generic = request.fixedPitch ? "monospace" : "sans-serif";
    std::vector<std::string> families;
    if (!request.face.empty()) families.push_back(request.face);
    families.emplace_back(generic);
    if (request.fixedPitch) families.emplace_back("sans-serif");
    return families;
}

// One face for each font file, face index, em size and emboldening: everything else a request
// says decides only which file fontconfig picks.
using FaceKey = std::tuple<std::string, int, int, bool>;

// A face found for a request, with the em size it was opened at.
struct Found {
    std::shared_ptr<const FontFace> face;
    FaceKey key;
};

void CloseRegistry();

class FaceRegistry {
public:
    static constexpr std::size_t kMostRequests = 64;
    static constexpr std::size_t kRecentFaces = 16;

    std::shared_ptr<const FontFace> Find(const FontRequest& request) {
        std::lock_guard lock(mutex_);
        auto face = Known(request);
        if (!face) face = Resolve(request);
        if (face) KeepRecent(face);
        return face;
    }

    // The program ends or the library is unloaded: fontconfig's configuration goes, and later
    // requests find no font.
    void Close() {
        std::lock_guard lock(mutex_);
        if (config_) FcConfigDestroy(config_);
        config_ = nullptr;
        closed_ = true;
    }

private:
    std::shared_ptr<const FontFace> Known(const FontRequest& request) {
        for (const auto& [asked, key] : byRequest_)
            if (asked == request) return faces_.Live(key);
        return nullptr;
    }

    // Requests can come from resources in any number; past a bound the list of answers starts
    // afresh. Faces stay shared all the same: they are found by file and size.
    std::shared_ptr<const FontFace> Resolve(const FontRequest& request) {
        auto found = MatchAndOpen(request);
        if (!found) return nullptr;
        if (byRequest_.size() >= kMostRequests) byRequest_.clear();
        byRequest_.emplace_back(request, found->key);
        return found->face;
    }

    // The faces used last stay a while, so that text measured or drawn now and then (a dialog's
    // base units, a caption) does not load its face each time anew.
    void KeepRecent(const std::shared_ptr<const FontFace>& face) {
        std::erase(recent_, face);
        if (recent_.size() >= kRecentFaces) recent_.pop_back();
        recent_.push_front(face);
    }

    // A configuration of our own, not fontconfig's global one, so that it can be destroyed and
    // nothing of it is left at exit. Its end is registered when it is made, during the program,
    // not as the library loads: handlers registered then would run after the loader has begun
    // unloading libraries, and a leak checker's (LeakSanitizer's) with them. Registered from
    // the library, it runs as well when the library is unloaded first.
    FcConfig* Config() {
        if (!config_ && !closed_) {
            config_ = FcInitLoadConfigAndFonts();
            if (config_) std::atexit(CloseRegistry);
        }
        return config_;
    }

    std::optional<Found> MatchAndOpen(const FontRequest& request) {
        FcConfig* config = Config();
        if (!config) return std::nullopt;
        for (const std::string& family : FamiliesFor(request))
            if (auto match = MatchFamily(config, request, family.c_str()))
                if (auto found = Open(*match, request.size)) return found;
        return std::nullopt;
    }

    std::optional<Found> Open(const Match& match, FaceSize size) {
        auto file = FontFile::Open(match.file);
        if (!file) return std::nullopt;
        const int em = FontFace::EmPixelsFor(*file, match.index, size);
        if (em == 0) return std::nullopt;
        FaceKey key{match.file, match.index, em, match.embolden};
        auto face = faces_.Find(key, [&]() -> std::shared_ptr<const FontFace> {
            return FontFace::Load(file, match.index, em, match.embolden);
        });
        if (!face) return std::nullopt;
        return Found{std::move(face), std::move(key)};
    }

    std::mutex mutex_; // fontconfig's calls and the list of answers
    FcConfig* config_ = nullptr;
    bool closed_ = false;
    // A short list: a program asks for a handful of fonts, and most calls find theirs first.
    std::vector<std::pair<FontRequest, FaceKey>> byRequest_;
    SharedByKey<FaceKey, FontFace> faces_;
    std::deque<std::shared_ptr<const FontFace>> recent_;
};

FaceRegistry& Registry() {
    static auto* registry = new FaceRegistry;
    return *registry;
}

// The registry itself stays, for any thread that still asks for a face at exit.
void CloseRegistry() {
    Registry().Close();
}

} // namespace

std::shared_ptr<const FontFace> FaceFor(const FontRequest& request) {
    return Registry().Find(request);
}

FontRequest DialogFontRequest() {
    return FontRequest{"MS Sans Serif", FaceSize{-kDialogFontPixels}, 400, false, false};
}

FontRequest CaptionFontRequest() {
    FontRequest request = DialogFontRequest();
    request.weight = 700;
    return request;
}

} // namespace tessak::platform
