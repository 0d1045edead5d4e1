#include "framework/MessageIndex.h"

#include <algorithm>

namespace tessak::platform::afx {
namespace {

// Every entry of the map and its base maps, in search order.
std::vector<const AFX_MSGMAP_ENTRY*> EntriesOf(const AFX_MSGMAP& first) {
    std::vector<const AFX_MSGMAP_ENTRY*> entries;
    for (const AFX_MSGMAP* map = &first; map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry)
            entries.push_back(entry);
    return entries;
}

} // namespace

MessageIndex::MessageIndex(const AFX_MSGMAP& map) {
    std::vector<const AFX_MSGMAP_ENTRY*> entries = EntriesOf(map);
    // A stable sort keeps each message's entries in search order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* a, const auto* b) { return a->nMessage < b->nMessage; });
    unsigned bits = 1;
    while ((std::size_t{1} << bits) < 2 * entries.size())
        ++bits;
    slots_.resize(std::size_t{1} << bits);
    mask_ = slots_.size() - 1;
    shift_ = 32 - bits;
    for (std::size_t i = 0; i < entries.size();) {
        const AFX_MSGMAP_ENTRY& first = *entries[i];
        std::size_t end = i + 1;
        while (end < entries.size() && entries[end]->nMessage == first.nMessage)
            ++end;
        std::size_t slot = SlotOf(first.nMessage);
        while (slots_[slot].first)
            slot = (slot + 1) & mask_;
        const auto begin = static_cast<std::uint32_t>(others_.size());
        others_.insert(others_.end(), entries.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       entries.begin() + static_cast<std::ptrdiff_t>(end));
        slots_[slot] = Slot{&first,    first.nSig, first.nCode,
                            first.nID, begin,      static_cast<std::uint32_t>(others_.size())};
        i = end;
    }
}

} // namespace tessak::platform::afx
