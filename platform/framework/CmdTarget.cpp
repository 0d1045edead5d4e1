/*
 * Routes a message to its handler through static tables of entries. DispatchMessageMap has
 * FindMessageEntry walk the tables, from the one GetMessageMap returns through those of the base
 * classes, and calls the first match. CCmdTarget's own empty table, with no base, ends the chain.
 */
#include "tessak/platform/afxmsg.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

constexpr UINT WM_COMMAND_MESSAGE = 0x0111;

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id) {
    if (entry.nMessage != message) return false;
    // Code and id count only for command entries. WM_COMMAND with wParam 0x00000001 gives code 0
    // and id 1, which is how IDOK finds its entry.
    return entry.nSig != AfxSig_command || (entry.nCode == code && entry.nID == id);
}

} // namespace

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static constexpr AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end, nullptr}};
    static constexpr AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry)
            if (Matches(*entry, message, code, id)) return entry;
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const bool command = message == WM_COMMAND_MESSAGE;
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(message, command ? HIWORD(wParam) : 0, command ? LOWORD(wParam) : 0);
    if (!entry) return FALSE;
    const LRESULT handled = entry->pfn(this, wParam, lParam);
    if (result) *result = handled;
    return TRUE;
}
