// Menus built from plain menu templates: a header (version, offset to the items), then the
// items, each its flags, its id unless it opens a pop-up, and its text; a pop-up's items follow
// it, and MF_END marks the last item of a level.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kernel/CallBoundary.h"
#include "resources/ByteReader.h"
#include "resources/ResourceModule.h"
#include "tessak/platform/resources.h"

using namespace tessak::platform;

namespace {

constexpr WORD kEndOfLevel = 0x0080;
// Item flags a template may carry that describe the item rather than the template's layout.
constexpr WORD kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_OWNERDRAW | MF_HELP;
constexpr int kMaxDepth = 16;

class Menu;

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    HMENU popup = nullptr;
};

class Menu : public KernelObject {
public:
    // A menu owns its pop-ups through their handles. Removing them here takes down the levels
    // below as well, and also cleans up pop-ups already added when ReadLevel gives up halfway.
    ~Menu() override {
        for (const auto& item : items)
            if (item.popup != nullptr) RemoveHandle(item.popup);
    }
    std::vector<MenuItem> items;
};

std::shared_ptr<Menu> MenuOf(HMENU menu) {
    auto found = std::dynamic_pointer_cast<Menu>(LookupHandle(menu));
    if (!found) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return found;
}

HMENU AddMenu(std::shared_ptr<Menu> menu) {
    return reinterpret_cast<HMENU>(AddHandle(std::move(menu)));
}

// Each item goes into the menu before its pop-up is made, so that a level given up half way
// (bad data, or memory running out with error 8) takes the pop-ups made so far with it.
std::shared_ptr<Menu> ReadLevel(ByteReader& in, int depth) {
    auto menu = std::make_shared<Menu>();
    for (bool last = false; !last && in.ok();) {
        const WORD flags = in.U16();
        last = (flags & kEndOfLevel) != 0;
        MenuItem& item = menu->items.emplace_back();
        item.flags = flags & kItemFlags;
        if ((flags & MF_POPUP) == 0) item.id = in.U16();
        item.text = Narrow(in.Text());
        if (flags & MF_POPUP) {
            if (depth >= kMaxDepth) {
                in.Fail();
                break;
            }
            auto popup = ReadLevel(in, depth + 1);
            if (!popup) return nullptr;
            item.popup = AddMenu(std::move(popup));
            if (!item.popup) return nullptr;
        } else if (item.flags == 0 && item.id == 0 && item.text.empty()) {
            item.flags = MF_SEPARATOR;
        }
    }
    if (!in.ok()) return nullptr;
    return menu;
}

HMENU LoadMenuFrom(const void* data, std::size_t size) {
    ByteReader in(data, size);
    in.U16(); // version
    in.Skip(in.U16());
    auto menu = ReadLevel(in, 0);
    if (!menu) {
        // A template the reader could not follow; otherwise memory ran out, and says so.
        if (!in.ok()) SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return AddMenu(std::move(menu));
}

// The item a position or a command names, searching pop-ups for commands.
const MenuItem* ItemOf(const Menu& menu, UINT item, UINT flags, int depth = 0) {
    // A position looks at this level only. A command is searched depth first in item order and the
    // first match wins; an item that opens a pop-up is entered, not matched itself. The pointer
    // returned refers into a menu's own list, so it is good only while that menu lives.
    if (flags & MF_BYPOSITION) return item < menu.items.size() ? &menu.items[item] : nullptr;
    for (const auto& candidate : menu.items) {
        if (candidate.popup == nullptr) {
            if (candidate.id == item) return &candidate;
        } else if (depth < kMaxDepth) {
            if (auto sub = MenuOf(candidate.popup))
                if (const auto* found = ItemOf(*sub, item, flags, depth + 1)) return found;
        }
    }
    return nullptr;
}

} // namespace

HMENU LoadMenuA(HINSTANCE module, LPCSTR name) {
    return tessak::platform::Guarded<HMENU>(nullptr, [&]() -> HMENU {
        HRSRC resource = FindResourceA(module, name, RT_MENU);
        if (resource == nullptr) return nullptr;
        return LoadMenuFrom(LockResource(LoadResource(module, resource)),
                            SizeofResource(module, resource));
    });
}

HMENU LoadMenuIndirectA(const void* menuTemplate) {
    return tessak::platform::Guarded<HMENU>(nullptr, [&]() -> HMENU {
        if (menuTemplate == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return LoadMenuFrom(menuTemplate, TemplateBytesFrom(menuTemplate));
    });
}

BOOL DestroyMenu(HMENU menu) {
    // Refuses handles to other kinds of object before anything is removed. Pop-ups go with the
    // menu, through its destructor.
    if (!MenuOf(menu)) return FALSE;
    return RemoveHandle(menu) ? TRUE : FALSE;
}

BOOL IsMenu(HMENU menu) {
    // Asks LookupHandle directly, because MenuOf would set ERROR_INVALID_MENU_HANDLE when the
    // answer is no.
    return std::dynamic_pointer_cast<Menu>(LookupHandle(menu)) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
    auto found = MenuOf(menu);
    return found ? static_cast<int>(found->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    auto found = MenuOf(menu);
    if (!found || position < 0 || static_cast<size_t>(position) >= found->items.size())
        return 0xFFFFFFFF;
    const auto& item = found->items[position];
    return item.popup != nullptr ? 0xFFFFFFFF : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    auto found = MenuOf(menu);
    if (!found || position < 0 || static_cast<size_t>(position) >= found->items.size())
        return nullptr;
    // Null for an item that opens no pop-up. The handle still belongs to the parent menu, whose
    // destructor removes it.
    return found->items[position].popup;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max, UINT flags) {
    auto found = MenuOf(menu);
    const MenuItem* entry = found ? ItemOf(*found, item, flags) : nullptr;
    if (entry == nullptr) return 0;
    const int length = static_cast<int>(entry->text.size());
    if (text == nullptr) return length;
    if (max <= 0) return 0;
    // max counts the NUL too: "Open" with max 3 stores "Op" and returns 2.
    const int copied = std::min(length, max - 1);
    entry->text.copy(text, copied);
    text[copied] = '\0';
    return copied;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto found = MenuOf(menu);
    const MenuItem* entry = found ? ItemOf(*found, item, flags) : nullptr;
    if (entry == nullptr) return 0xFFFFFFFF;
    if (entry->popup == nullptr) return entry->flags;
    const int count = GetMenuItemCount(entry->popup);
    // For a pop-up the item count goes into the second byte and the low flags into the first: 3
    // items with only MF_POPUP (0x10) give 0x0310.
    return (static_cast<UINT>(count) << 8 & 0xFF00) | (entry->flags & 0xFF);
}
