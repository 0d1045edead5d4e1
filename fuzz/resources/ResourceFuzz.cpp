// Feeds arbitrary bytes to the resource readers: as a whole .res module (its menus, icons,
// dialog templates and version block looked up and read), and as a dialog template on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tessak/platform/resources.h"
#include "windows/DialogTemplate.h"

namespace {

// Ids 0 to 159 are each tried as a menu, an icon and a dialog, which takes in the numbers 130 to
// 140 that resource.h gives the library's own. Results are dropped: here only a crash or a
// sanitizer report counts as a failure.
void ReadModule(HINSTANCE module) {
    for (WORD id = 0; id < 160; ++id) {
        if (HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(id))) {
            char text[16];
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                // An item without a pop-up gives a null handle, so the count is also asked of no
                // menu at all.
                GetMenuItemCount(GetSubMenu(menu, i));
            }
            DestroyMenu(menu);
        }
        if (HICON icon = LoadIconA(module, MAKEINTRESOURCEA(id))) {
            tessak::platform::IconPixels pixels;
            tessak::platform::GetIconPixels(icon, pixels);
            DestroyIcon(icon);
        }
        if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG))
            tessak::platform::ParseDialogTemplate(LockResource(LoadResource(module, found)),
                                                  SizeofResource(module, found));
    }
}

// Finds the block by the name the module was registered under, so it must run before
// UnregisterResourceModule.
void ReadVersion() {
    const DWORD size = GetFileVersionInfoSizeA("fuzz.res", nullptr);
    if (size == 0) return;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA("fuzz.res", 0, size, block.data())) return;
    LPVOID value;
    UINT length;
    for (const char* path : {"\\", "\\VarFileInfo\\Translation",
                             "\\StringFileInfo\\040904B0\\ProductName", "\\StringFileInfo"})
        VerQueryValueA(block.data(), path, &value, &length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    // Parsed before registration, so that bytes refused as a module still reach the template
    // parser.
    tessak::platform::ParseDialogTemplate(bytes.data(), bytes.size());
    HINSTANCE module =
        tessak::platform::RegisterResourceModule(bytes.data(), bytes.size(), "fuzz.res");
    // Bytes that do not form a module are an ordinary outcome, and nothing was registered to undo.
    if (module == nullptr) return 0;
    ReadModule(module);
    ReadVersion();
    tessak::platform::UnregisterResourceModule(module);
    return 0;
}
