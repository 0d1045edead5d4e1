// Templates that ask for more than a dialog or menu can sensibly be, and templates cut short
// inside a registered resource: refused with ERROR_INVALID_DATA, never made or read past.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ResBytes.h"
#include "tessak/platform/windows.h"
#include "windows/DialogTemplate.h"
#include "windows/DialogTemplateUnits.h"

namespace {

// In an item template the word 0xFFFF says that a predefined class number follows instead of a
// class name; this is the number of the static control.
constexpr WORD kStaticAtom = 0x0082;

// Builds a template byte by byte in little-endian order. The calls chain, and their order is the
// order of the fields, since nothing here knows which field is being written.
class TemplateBytes {
public:
    TemplateBytes& U16(WORD value) {
        bytes.push_back(static_cast<BYTE>(value));
        bytes.push_back(static_cast<BYTE>(value >> 8));
        return *this;
    }
    TemplateBytes& U32(DWORD value) {
        return U16(static_cast<WORD>(value)).U16(static_cast<WORD>(value >> 16));
    }
    // UTF-16, with its NUL unless the text is cut.
    TemplateBytes& Text(const std::string& text, bool terminated = true) {
        // Going through unsigned char keeps a character above 0x7F from being sign-extended: 0xE9
        // becomes 0x00E9 and not 0xFFE9.
        for (char c : text)
            U16(static_cast<unsigned char>(c));
        return terminated ? U16(0) : *this;
    }
    // Item templates start on 4-byte boundaries. The padding is counted from the start of the
    // bytes, so 26 bytes grow to 28 and 28 stay as they are.
    TemplateBytes& Align() {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    std::vector<BYTE> bytes;
};

struct Item {
    short cx = 10, cy = 10;
};

struct Dialog {
    short cx = 100, cy = 50;
    // Without a value the template carries neither DS_SETFONT nor the font fields.
    std::optional<WORD> pointSize = 8;
    std::string caption;
    std::vector<Item> items;
};

// Writes the 18-byte header, the menu, class and caption, the font if there is one, and then the
// items. Sizes go out unchecked, so a test can ask for anything a word can hold.
std::vector<BYTE> TemplateOf(const Dialog& dialog) {
    TemplateBytes out;
    // DS_SETFONT and the font fields must come and go together; with only one of them, a reader
    // would take the font for the first item or the item for a font.
    out.U32(WS_POPUP | (dialog.pointSize ? DS_SETFONT : 0)).U32(0);
    out.U16(static_cast<WORD>(dialog.items.size())).U16(0).U16(0);
    out.U16(static_cast<WORD>(dialog.cx)).U16(static_cast<WORD>(dialog.cy));
    out.U16(0).U16(0).Text(dialog.caption); // no menu, the dialog class
    if (dialog.pointSize) out.U16(*dialog.pointSize).Text("MS Sans Serif");
    for (const Item& item : dialog.items) {
        out.Align().U32(WS_CHILD | WS_VISIBLE).U32(0).U16(0).U16(0);
        out.U16(static_cast<WORD>(item.cx)).U16(static_cast<WORD>(item.cy)).U16(1);
        // The last word is the size of the creation data, none here.
        out.U16(0xFFFF).U16(kStaticAtom).Text("").U16(0);
    }
    return out.bytes;
}

// The last error is cleared first, so that a code left by an earlier case cannot pass for this
// one's. The call hands over an address without a size.
HWND Create(const std::vector<BYTE>& bytes) {
    SetLastError(0);
    return CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                      nullptr, nullptr, 0);
}

// A client rectangle starts at 0, 0, so its right and bottom are the width and height.
SIZE ClientSizeOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

using tessak::platform::BaseUnits;

// The base units the layer takes for a template's font, which depend on the fonts installed.
BaseUnits UnitsOf(const Dialog& dialog) {
    // The parse result is dereferenced untested, so this is for dialogs whose template parses: the
    // default one, and cases already made into a window.
    const auto bytes = TemplateOf(dialog);
    return tessak::platform::BaseUnitsOf(
        *tessak::platform::ParseDialogTemplate(bytes.data(), bytes.size()));
}

SIZE PixelsOf(const BaseUnits& units, short cx, short cy) {
    const RECT rect = tessak::platform::DialogUnitsToPixels(units, 0, 0, cx, cy);
    return SIZE{rect.right, rect.bottom};
}

// The most dialog units across and down that stay within 8192 pixels.
SIZE MostUnits(const BaseUnits& units) {
    // Each loop tests the next unit before taking it, so it stops on the last one that fits. If 4
    // units across came to 8 pixels, cx would end at 4096, because 4097 units pass 8192 pixels.
    SIZE most{0, 0};
    while (PixelsOf(units, static_cast<short>(most.cx + 1), 0).cx <= 8192)
        ++most.cx;
    while (PixelsOf(units, 0, static_cast<short>(most.cy + 1)).cy <= 8192)
        ++most.cy;
    return most;
}

TEST(TemplateLimits, DialogsUpToTheLimitsAreMadeAndPastThemRefused) {
    const std::string longest(32767, 'x');
    // Measured for the default 8-point font; the cases built from across and down keep 8 points,
    // or the limits would not apply to them.
    const SIZE most = MostUnits(UnitsOf({}));
    const auto across = static_cast<short>(most.cx), down = static_cast<short>(most.cy);
    struct Case {
        const char* what;
        Dialog dialog;
        bool made;
    };
    // Cases come in pairs on either side of a limit where they can. The five controls each stay
    // within 8192 pixels both ways, but at a third of the full height each they cover about 5/3 of
    // the area allowed together.
    const std::vector<Case> cases = {
        {"72 points", {10, 8, 72, "", {}}, true},
        {"73 points", {10, 8, 73, "", {}}, false},
        {"65535 points", {236, 94, 0xFFFF, "", {}}, false},
        {"the system font", {100, 50, std::nullopt, "", {}}, true},
        {"8192 pixels across at most", {across, 8, 8, "", {}}, true},
        {"more than 8192 pixels across", {static_cast<short>(across + 1), 8, 8, "", {}}, false},
        {"8192 pixels down at most", {4, down, 8, "", {}}, true},
        {"more than 8192 pixels down", {4, static_cast<short>(down + 1), 8, "", {}}, false},
        {"32767 units both ways", {32767, 32767, 8, "", {}}, false},
        {"a control of 8192 pixels at most", {10, 8, 8, "", {{across, 8}}}, true},
        {"a control over 8192 pixels",
         {10, 8, 8, "", {{static_cast<short>(across + 1), 8}}},
         false},
        {"controls over 8192 x 8192 pixels together",
         {10, 8, 8, "", std::vector<Item>(5, Item{across, static_cast<short>(down / 3)})},
         false},
        {"a caption of 32767 characters", {10, 8, 8, longest, {}}, true},
        {"a caption of 32768 characters", {10, 8, 8, longest + "x", {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dialog = Create(TemplateOf(c.dialog));
        if (!c.made) {
            EXPECT_EQ(dialog, nullptr);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
            continue;
        }
        ASSERT_NE(dialog, nullptr) << GetLastError();
        const SIZE client = ClientSizeOf(dialog);
        // The units are taken again from the case's own font, since 72 points or the system font
        // give other pixels than the default.
        const SIZE asked = PixelsOf(UnitsOf(c.dialog), c.dialog.cx, c.dialog.cy);
        EXPECT_EQ(client.cx, asked.cx);
        EXPECT_EQ(client.cy, asked.cy);
        DestroyWindow(dialog);
    }
}

TEST(TemplateLimits, ACountTheDataCannotHoldIsRefused) {
    std::vector<BYTE> bytes = TemplateOf({100, 50, 8, "", {{}, {}}});
    // The item count follows the two 4-byte styles, at offset 8. Two items are really there.
    bytes[8] = 0xFF, bytes[9] = 0xFF; // 65535 items claimed
    EXPECT_EQ(Create(bytes), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

// A template in memory of the caller's, in no registered resource, is read 1 MiB at most: one
// whose items' creation data runs past that is refused though the memory holds it all.
TEST(TemplateLimits, ATemplateByAddressAloneIsReadOneMebibyteAtMost) {
    // An item takes 65560 bytes with its padding, after 24 bytes of header. Fifteen items make
    // 983423 bytes, below the limit of 1048576; seventeen make 1114543, above it.
    for (const WORD items : {15, 17}) {
        SCOPED_TRACE(items);
        TemplateBytes out;
        out.U32(WS_POPUP).U32(0).U16(items).U16(0).U16(0).U16(10).U16(10);
        out.U16(0).U16(0).Text("");
        for (WORD i = 0; i < items; ++i) {
            out.Align().U32(WS_CHILD).U32(0).U16(0).U16(0).U16(1).U16(1).U16(i);
            out.U16(0xFFFF).U16(kStaticAtom).Text("").U16(0xFFFF);
            // The size word just written, 0xFFFF, counts itself, which leaves 0xFFFD bytes to add.
            out.bytes.resize(out.bytes.size() + 0xFFFD);
        }
        HWND dialog = Create(out.bytes);
        EXPECT_EQ(dialog != nullptr, out.bytes.size() <= 1u << 20) << out.bytes.size();
        if (dialog != nullptr) DestroyWindow(dialog);
    }
}

// Two resources: the template, cut just before the NUL that ends it, and an empty record after
// it, whose size (0) would give the missing NUL to a reader that went on past the template's end.
class CutTemplate : public testing::Test {
protected:
    // Registers the cut template as resource 1 of the given type and leaves its address in data. A
    // failed ASSERT leaves only this method, not the test that called it.
    void Register(WORD type, const std::vector<BYTE>& cut) {
        // Resource data is padded to 4 bytes, and zero padding would itself supply the missing
        // NUL.
        ASSERT_EQ(cut.size() % 4, 0u) << "no padding between the cut and the next record";
        res = ResBytes().Add(type, 1, cut).Add(10, 2, {}).Bytes();
        module = tessak::platform::RegisterResourceModule(res.data(), res.size(), "cut.dll");
        ASSERT_NE(module, nullptr);
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(type));
        ASSERT_NE(found, nullptr);
        data = LockResource(LoadResource(module, found));
    }
    void TearDown() override {
        if (module != nullptr) tessak::platform::UnregisterResourceModule(module);
    }

    // Kept in the fixture so that the bytes outlive the registration, which TearDown ends before
    // the members go.
    std::vector<BYTE> res;
    HINSTANCE module = nullptr;
    const void* data = nullptr;
};

TEST_F(CutTemplate, ADialogIsReadWithinItsResourceByNameAndByAddress) {
    TemplateBytes cut;
    // These fields take 22 bytes and the three letters 6, so the cut falls at 28, a multiple of 4.
    // Type 5 is RT_DIALOG.
    cut.U32(WS_POPUP).U32(0).U16(0).U16(0).U16(0).U16(100).U16(50).U16(0).U16(0);
    cut.Text("HMM", false);
    Register(5, cut.bytes);
    EXPECT_EQ(CreateDialogParamA(module, MAKEINTRESOURCEA(1), nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    // Cleared so that the second way in has to set the error itself.
    SetLastError(0);
    EXPECT_EQ(
        CreateDialogIndirectParamA(module, static_cast<LPCDLGTEMPLATEA>(data), nullptr, nullptr, 0),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

// LockResource points just past an empty resource's place; nothing is read from there.
TEST_F(CutTemplate, AnEmptyResourceIsReadAsNothing) {
    Register(5, {});
    EXPECT_EQ(
        CreateDialogIndirectParamA(module, static_cast<LPCDLGTEMPLATEA>(data), nullptr, nullptr, 0),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

TEST_F(CutTemplate, AMenuIsReadWithinItsResourceByNameAndByAddress) {
    TemplateBytes cut;
    // 0x80 marks the last item of its level. A popup item has no id word, so its text follows the
    // flags directly; the whole comes to 28 bytes, again without padding. Type 4 is RT_MENU.
    cut.U16(0).U16(0).U16(MF_POPUP | 0x80).Text("File").U16(0x80).U16(32776);
    cut.Text("Open", false);
    Register(4, cut.bytes);
    EXPECT_EQ(LoadMenuA(module, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    SetLastError(0);
    EXPECT_EQ(LoadMenuIndirectA(data), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

} // namespace
