// Arbitrary bytes as a module's version block (version resource 1 of "fuzz.dll"): copied out
// with GetFileVersionInfoA and queried for the fixed part, the translations and each standard
// entry of each translation's string table. Every value handed out lies inside the copy.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "FuzzModule.h"

namespace {

constexpr const char* kStandardEntries[] = {
    "CompanyName",     "FileDescription",  "FileVersion", "InternalName",  "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion"};

// The value's place, or null when there is none.
const BYTE* Query(const std::vector<BYTE>& block, const std::string& path, UINT& length) {
    LPVOID value = nullptr;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length)) return nullptr;
    const auto* at = static_cast<const BYTE*>(value);
    if (at < block.data() || length > block.size() ||
        static_cast<std::size_t>(at - block.data()) > block.size() - length)
        std::abort();
    return at;
}

void QueryTexts(const std::vector<BYTE>& block, const BYTE* translations, UINT length) {
    for (UINT at = 0; at + 4 <= length; at += 4) {
        char table[16];
        std::snprintf(table, sizeof table, "%04X%04X", translations[at] | translations[at + 1] << 8,
                      translations[at + 2] | translations[at + 3] << 8);
        for (const char* name : kStandardEntries) {
            UINT textLength = 0;
            Query(block, std::string("\\StringFileInfo\\") + table + "\\" + name, textLength);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzModule module(ResBytes().Add(16, 1, std::span<const std::uint8_t>(data, size)),
                            "fuzz.dll");
    const DWORD needed = GetFileVersionInfoSizeA("fuzz.dll", nullptr);
    if (needed == 0) return 0;
    std::vector<BYTE> block(needed);
    if (GetFileVersionInfoA("fuzz.dll", 0, needed - 1, block.data())) std::abort();
    if (!GetFileVersionInfoA("fuzz.dll", 0, needed, block.data())) return 0;
    UINT length = 0;
    Query(block, "\\", length);
    Query(block, "\\StringFileInfo", length);
    if (const BYTE* translations = Query(block, "\\VarFileInfo\\Translation", length))
        QueryTexts(block, translations, length);
    return 0;
}
