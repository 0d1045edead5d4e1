// The index of a message map and its base maps: for each message number, the entries that may
// answer it, in the order the maps are searched (the class's own map first). One hashed probe
// finds a message's entries, where the maps themselves need a scan of every entry up the chain.
#pragma once

#include <cstdint>
#include <vector>

#include "tessak/platform/afxmsg.h"

namespace tessak::platform::afx {

// Whether an entry answers a message: any of its number, or for a command entry only the
// command with its notification code and id.
inline bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id) {
    if (entry.nMessage != message) return false;
    return entry.nSig != AfxSig_command || (entry.nCode == code && entry.nID == id);
}

class MessageIndex {
public:
    explicit MessageIndex(const AFX_MSGMAP& map);

    // The first entry in search order that answers the message, or null.
    const AFX_MSGMAP_ENTRY* Find(UINT message, UINT code, UINT id) const {
        for (std::size_t slot = SlotOf(message);; slot = (slot + 1) & mask_) {
            const Slot& found = slots_[slot];
            if (!found.first) return nullptr;
            if (found.first->nMessage != message) continue;
            // The first entry's fields are copied into the slot: most messages have one entry,
            // which then needs no look at the map.
            if (found.sig != AfxSig_command || (found.code == code && found.id == id))
                return found.first;
            for (std::uint32_t i = found.begin; i != found.end; ++i)
                if (Matches(*others_[i], message, code, id)) return others_[i];
            return nullptr;
        }
    }

private:
    // A message's entries; a free slot has none.
    struct Slot {
        const AFX_MSGMAP_ENTRY* first = nullptr;
        UINT sig = 0;
        UINT code = 0;
        UINT id = 0;
        std::uint32_t begin = 0; // the entries after the first, [begin, end) of others_
        std::uint32_t end = 0;
    };

    std::size_t SlotOf(UINT message) const {
        return (message * 2654435769u) >> shift_; // Fibonacci hashing: the top bits
    }

    std::vector<const AFX_MSGMAP_ENTRY*> others_; // grouped by message, in search order
    std::vector<Slot> slots_;                     // at most half full
    std::size_t mask_ = 0;
    unsigned shift_ = 0;
};

} // namespace tessak::platform::afx
