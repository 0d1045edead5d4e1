/*
 * Picks a record from a module by type, name and language, and tells whether an address or a
 * record pointer belongs to the module. Find passes each record through ResourceId::Matches, which
 * reads the caller's name as a number or a text, and keeps the record with the best language rank.
 * The record list does not change after construction, so the pointers Find hands out last as long
 * as the module and Owns can check them by range.
 */
#include "resources/ResourceModule.h"

#include <cstdint>
#include <cstdlib>

#include "tessak/platform/resources.h"

namespace tessak::platform {
namespace {

constexpr WORD kNeutral = 0x0000;
constexpr WORD kUsEnglish = 0x0409;

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::optional<WORD> NumberOf(LPCSTR name) {
    // Has to come first: a number passed as a pointer must not be dereferenced.
    if (IS_INTRESOURCE(name)) return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    if (name[0] != '#' || name[1] == '\0') return std::nullopt;
    char* end = nullptr;
    const unsigned long number = std::strtoul(name + 1, &end, 10);
    // "#12" is the number 12, while "#12x" and "#70000" are left to be compared as texts.
    if (*end != '\0' || number > 0xFFFF) return std::nullopt;
    return static_cast<WORD>(number);
}

} // namespace

bool ResourceId::Matches(LPCSTR name) const {
    if (name == nullptr) return false;
    // A name that reads as a number matches only numbered ids, even if a record's text is spelled
    // "#12".
    if (const auto number = NumberOf(name)) return isNumber && number == this->number;
    if (isNumber) return false;
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i)
        if (i >= text.size() || Upper(text[i]) != Upper(static_cast<unsigned char>(name[i])))
            return false;
    return i == text.size();
}

const ResourceRecord* ResourceModule::Find(LPCSTR type, LPCSTR name,
                                           std::optional<WORD> language) const {
    bool typeFound = false;
    const ResourceRecord* best = nullptr;
    int bestRank = 0;
    for (const auto& record : records_) {
        if (!record.type.Matches(type)) continue;
        typeFound = true;
        if (!record.name.Matches(name)) continue;
        const int rank = language && record.language == *language ? 4
                         : record.language == kNeutral            ? 3
                         : record.language == kUsEnglish          ? 2
                                                                  : 1;
        // Strictly greater, so the first record in file order wins among equals.
        if (rank > bestRank) best = &record, bestRank = rank;
    }
    if (best == nullptr)
        SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    else if (language && bestRank != 4 && *language != kNeutral) {
        // A specific language accepts no substitute: a request for 0x0407 fails when only US
        // English exists, while a neutral request would take that record.
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    return best;
}

std::optional<std::size_t> ResourceModule::BytesFrom(const void* at) const {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    for (const auto& record : records_) {
        const auto start = reinterpret_cast<std::uintptr_t>(record.data);
        // Just past the data counts as the resource's, with nothing left: that is where
        // LockResource points for an empty one.
        if (address >= start && address - start <= record.size)
            return record.size - (address - start);
    }
    return std::nullopt;
}

// Compares addresses only, so a stale or foreign pointer is not read.
bool ResourceModule::Owns(const ResourceRecord* record) const {
    return !records_.empty() && record >= records_.data() &&
           record < records_.data() + records_.size();
}

} // namespace tessak::platform
