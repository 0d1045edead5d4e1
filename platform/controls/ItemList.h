// The strings of a list box or combo box, with a value for each and the one selected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tessak/platform/types.h"

namespace tessak::platform {

// Where an added item goes: at the end, or in order (compared without regard to case).
enum class ItemOrder { Appended, Sorted };
// What a found item's text is to the text looked for: begins with it, or equals it.
enum class ItemMatch { Prefix, Exact };

class ItemList {
public:
    struct Item {
        std::string text;
        LPARAM data = 0;
    };

    // The new item's index.
    LRESULT Add(std::string_view text, ItemOrder order);
    // At `index`, or at the end for -1; -1 (LB_ERR) for an index past the end.
    LRESULT Insert(INT_PTR index, std::string_view text);
    // The items left, or -1 for an index past the end.
    LRESULT Delete(INT_PTR index);
    void Clear();

    int Count() const { return static_cast<int>(items_.size()); }
    const Item* At(INT_PTR index) const;
    Item* At(INT_PTR index);
    // The first item after `start` (going round; -1 searches from the top) whose text begins with
    // `text`, or equals it for an exact match; case does not matter. -1 when there is none.
    LRESULT Find(INT_PTR start, std::string_view text, ItemMatch match) const;

    int Selected() const { return selected_; }
    // -1 takes the selection away; false for an index past the end.
    bool Select(INT_PTR index);

private:
    std::vector<Item> items_;
    int selected_ = -1;
};

} // namespace tessak::platform
