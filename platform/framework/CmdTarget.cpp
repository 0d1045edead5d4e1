#include <new>

#include "framework/MessageIndex.h"
#include "tessak/platform/afxmsg.h"

using tessak::platform::afx::MessageIndex;

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

constexpr UINT WM_COMMAND_MESSAGE = 0x0111;

const MessageIndex* NewIndex(const AFX_MSGMAP& map) {
    try {
        return new MessageIndex(map);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The map's index, built on first use and published for every thread; null for a map without a
// place for one or when memory runs out (the maps are then searched as they stand). Two threads
// may build it at once: one index is kept, the other dropped.
const MessageIndex* IndexOf(const AFX_MSGMAP& map) {
    if (!map.pCache) return nullptr;
    std::atomic<const MessageIndex*>& published = map.pCache->index;
    if (const MessageIndex* index = published.load(std::memory_order_acquire)) return index;
    const MessageIndex* built = NewIndex(map);
    if (!built) return nullptr;
    const MessageIndex* expected = nullptr;
    if (published.compare_exchange_strong(expected, built, std::memory_order_acq_rel)) return built;
    delete built;
    return expected;
}

const AFX_MSGMAP_ENTRY* SearchMaps(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry)
            if (tessak::platform::afx::Matches(*entry, message, code, id)) return entry;
    }
    return nullptr;
}

// The map's entry for the message, through its index where it has one.
const AFX_MSGMAP_ENTRY* EntryIn(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    if (const MessageIndex* index = IndexOf(*map)) return index->Find(message, code, id);
    return SearchMaps(map, message, code, id);
}

} // namespace

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    static constexpr AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig_end, nullptr}};
    static constinit AFX_MSGMAP_CACHE cache;
    static constexpr AFX_MSGMAP messageMap = {nullptr, &entries[0], &cache};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
    return EntryIn(GetMessageMap(), message, code, id);
}

BOOL CCmdTarget::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const bool command = message == WM_COMMAND_MESSAGE;
    // Not through FindMessageEntry: an exported function is called as a client would call it,
    // where this look-up is compiled into the dispatch.
    const AFX_MSGMAP_ENTRY* entry = EntryIn(GetMessageMap(), message, command ? HIWORD(wParam) : 0,
                                            command ? LOWORD(wParam) : 0);
    if (!entry) return FALSE;
    const LRESULT handled = entry->pfn(this, wParam, lParam);
    if (result) *result = handled;
    return TRUE;
}
