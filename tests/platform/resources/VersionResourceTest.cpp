/*
 * Reads the library's version information through the version functions and checks the fixed
 * block, the translation pair and the string table. SetUp asks for the size, sizes the block to it
 * and fills it; the queries then get pointers into that block, so it must stay unchanged while
 * they are in use. The last test covers unknown paths, an unknown file and a buffer that is too
 * small.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryResource.h"

namespace {

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        // Called for its effect alone, ahead of the lookups by file name; the handle is dropped.
        LibraryResourceModule();
        // Starts at 1 so that the check for 0 below proves the call wrote to it.
        DWORD handle = 1;
        const DWORD size = GetFileVersionInfoSizeA("tessak.DLL", &handle);
        ASSERT_GT(size, 0u);
        EXPECT_EQ(handle, 0u);
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA("tessak.DLL", 0, size, block.data()));
    }

    // Returns a copy of one string and, if asked, its address in the block through at. When the
    // key is missing, at is left alone and the text is "<missing>", so the caller's comparison
    // fails too.
    std::string Text(const std::string& key, const char** at = nullptr) {
        LPVOID value = nullptr;
        UINT length = 0;
        const std::string path = "\\StringFileInfo\\040904B0\\" + key;
        EXPECT_TRUE(VerQueryValueA(block.data(), path.c_str(), &value, &length)) << key;
        if (value == nullptr) return "<missing>";
        if (at != nullptr) *at = static_cast<const char*>(value);
        // The length counts the NUL: "tessak" gives 7.
        EXPECT_EQ(length, std::char_traits<char>::length(static_cast<char*>(value)) + 1);
        return static_cast<const char*>(value);
    }

    std::vector<BYTE> block;
};

TEST_F(VersionResource, FixedInformation) {
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    // Each half packs two 16-bit parts, high part first: 0x00010000 is 1, 0 and 0x00000001 is 0,
    // 1, the same as "1, 0, 0, 1" in the string table.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, VOS__WINDOWS32);
    EXPECT_EQ(fixed->dwFileType, VFT_DLL);
    EXPECT_EQ(fixed->dwFileSubtype, VFT2_UNKNOWN);
    EXPECT_EQ(fixed->dwFileDateMS, 0u);
    EXPECT_EQ(fixed->dwFileDateLS, 0u);
}

TEST_F(VersionResource, TranslationIsUsEnglishUnicode) {
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    const auto* pair = static_cast<const WORD*>(value);
    // Language, then code page. Written as hex digits one after the other they form the table name
    // 040904B0 that Text puts in its path.
    EXPECT_EQ(pair[0], 0x0409);
    EXPECT_EQ(pair[1], 0x04B0);
}

// The standard entries in the standard order: each text lies after the one before it.
TEST_F(VersionResource, StringTableHasTheStandardEntriesInOrder) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"CompanyName", ""},
        {"FileDescription", "tessak DLL"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "tessak"},
        {"LegalCopyright", ""},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "tessak.DLL"},
        {"ProductName", "tessak Dynamic Link Library"},
        {"ProductVersion", "1, 0, 0, 1"},
    };
    // Null compares below the first address. A missing key leaves at null, which fails the
    // comparison as well.
    const char* previous = nullptr;
    for (const auto& [key, text] : entries) {
        const char* at = nullptr;
        const std::string value = Text(key, &at);
        if (key == "LegalCopyright")
            EXPECT_FALSE(value.empty());
        else
            EXPECT_EQ(value, text) << key;
        EXPECT_LT(previous, at) << key;
        previous = at;
    }
    EXPECT_EQ(Text("FileDescription"), "tessak DLL") << "a second query gives the same text";
}

TEST_F(VersionResource, UnknownPathsAndFilesAreRefused) {
    LPVOID value = nullptr;
    UINT length = 0;
    // A German table does not exist, and below, the US English one has no Comments entry.
    EXPECT_FALSE(
        VerQueryValueA(block.data(), "\\StringFileInfo\\040704B0\\ProductName", &value, &length));
    EXPECT_FALSE(
        VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\Comments", &value, &length));
    EXPECT_EQ(GetFileVersionInfoSizeA("other.DLL", nullptr), 0u);
    // Sixteen bytes cannot hold the data, so the call must refuse with an error instead of
    // reporting a cut copy as success.
    std::vector<BYTE> small(16);
    EXPECT_FALSE(GetFileVersionInfoA("tessak.DLL", 0, small.size(), small.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

} // namespace
