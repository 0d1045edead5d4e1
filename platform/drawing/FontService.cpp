#include "drawing/FontService.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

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

std::optional<Match> MatchFamily(const FontRequest& request, const char* family) {
    FcPattern* pattern = PatternFor(request, family);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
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

using FaceKey = std::tuple<std::string, int, int, bool, int, bool>;

class FaceRegistry {
public:
    static constexpr std::size_t kMostRequests = 64;

    std::shared_ptr<const FontFace> Find(const FontRequest& request) {
        std::lock_guard lock(mutex_);
        for (const auto& [asked, face] : byRequest_)
            if (asked == request) return face;
        // Requests can come from resources in any number; past a bound the registry starts
        // afresh (whoever holds a face keeps it).
        if (byRequest_.size() >= kMostRequests) {
            byRequest_.clear();
            byFile_.clear();
        }
        auto face = Resolve(request);
        byRequest_.emplace_back(request, face);
        return face;
    }

private:
    std::shared_ptr<const FontFace> Resolve(const FontRequest& request) {
        if (!initialised_) initialised_ = FcInit() == FcTrue;
        if (!initialised_) return nullptr;
        for (const std::string& family : FamiliesFor(request))
            if (auto match = MatchFamily(request, family.c_str()))
                if (auto face = Open(*match, request)) return face;
        return nullptr;
    }

    std::shared_ptr<const FontFace> Open(const Match& match, const FontRequest& request) {
        const FaceKey key{match.file,     match.index,    request.size.height,
                          match.embolden, request.weight, request.italic};
        if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
        std::shared_ptr<const FontFace> face = FontFace::Load(
            match.file, match.index, request.size, match.embolden, request.weight, request.italic);
        if (face) byFile_.emplace(key, face);
        return face;
    }

    std::mutex mutex_; // fontconfig's calls and the maps
    bool initialised_ = false;
    // A short list: a program asks for a handful of fonts, and most calls find theirs first.
    std::vector<std::pair<FontRequest, std::shared_ptr<const FontFace>>> byRequest_;
    std::map<FaceKey, std::shared_ptr<const FontFace>> byFile_;
};

FaceRegistry& Registry() {
    static auto* registry = new FaceRegistry;
    return *registry;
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
