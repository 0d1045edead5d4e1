/*
 * Looks up the library's resources by type, id and language, and offers cut or empty resource data
 * for registration. The lookups share the module from LibraryResourceModule, while the truncation
 * test works on its own copies of the linked-in bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LibraryResource.h"

// A const at namespace scope is private to its source file unless declared extern, and inside the
// unnamed namespace below these names would not link to their definitions.
extern const unsigned char kLibraryRes[];
extern const std::size_t kLibraryResSize;

using namespace tessak::platform;

namespace {

TEST(ResFile, EveryResourceIsUsEnglish) {
    HINSTANCE module = LibraryResourceModule();
    const std::vector<std::pair<WORD, LPCSTR>> resources = {
        {130, RT_DIALOG}, {131, RT_DIALOG},     {134, RT_DIALOG},     {136, RT_DIALOG},
        {138, RT_DIALOG}, {139, RT_DIALOG},     {140, RT_DIALOG},     {135, RT_MENU},
        {137, RT_MENU},   {132, RT_GROUP_ICON}, {133, RT_GROUP_ICON}, {1, RT_ICON},
        {2, RT_ICON},     {1, RT_VERSION}};
    for (const auto& [id, type] : resources) {
        EXPECT_NE(FindResourceExA(module, type, MAKEINTRESOURCEA(id), 0x0409), nullptr) << id;
        // 0x0407 is German. The error names the language, which shows that the type and id were
        // matched before it.
        EXPECT_EQ(FindResourceExA(module, type, MAKEINTRESOURCEA(id), 0x0407), nullptr) << id;
        EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
    }
}

TEST(ResFile, NamesAndTypesAreFoundByNumberOrByNumberText) {
    HINSTANCE module = LibraryResourceModule();
    HRSRC byNumber = FindResourceA(module, MAKEINTRESOURCEA(130), RT_DIALOG);
    EXPECT_NE(byNumber, nullptr);
    // A '#' followed by decimal digits stands for the number itself, and RT_DIALOG is 5, so both
    // calls must give the same handle.
    EXPECT_EQ(FindResourceA(module, "#130", "#5"), byNumber);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(141), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(130), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    // The address of a local variable serves as a handle that no lookup returned.
    EXPECT_EQ(SizeofResource(module, reinterpret_cast<HRSRC>(&module)), 0u);
    EXPECT_EQ(LoadResource(module, nullptr), nullptr);
}

// Cut anywhere inside a record, the data is refused; the bytes are not read past the cut.
TEST(ResFile, TruncatedDataIsRefused) {
    for (size_t cut :
         {size_t{1}, size_t{31}, size_t{40}, kLibraryResSize / 2, kLibraryResSize - 1}) {
        // The copy holds exactly the cut bytes, so reading on would leave the vector instead of
        // finding the rest of the data.
        std::vector<BYTE> copy(kLibraryRes, kLibraryRes + cut);
        EXPECT_EQ(RegisterResourceModule(copy.data(), copy.size(), "cut.DLL"), nullptr) << cut;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    }
    EXPECT_EQ(RegisterResourceModule(nullptr, 0, "none.DLL"), nullptr);
}

} // namespace
