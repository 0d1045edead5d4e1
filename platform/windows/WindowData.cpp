// The fields a window keeps for its program: styles, id, user data, extra bytes, procedure.
#include <cstring>

#include "windows/WindowTable.h"

namespace tp = tessak::platform;

namespace {

// The sign is tested first because a negative index would become huge in the cast. With 8 extra
// bytes and a size of 4, index 4 fits and 5 does not.
bool ExtraFits(const tp::Window& window, int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) + size <= window.extra.size();
}

// Reads or replaces one field under the lock; returns the previous value, or 0 (with
// ERROR_INVALID_INDEX) for an index the window does not have.
template <class Value>
LONG_PTR Exchange(HWND handle, int index, const Value* replacement) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    tp::Window* window = table.FindOrFail(handle);
    if (!window) return 0;
    // Converts to the field's own type on the way in and to LONG_PTR on the way out; a null
    // `replacement` makes it a plain read.
    auto swap = [&](auto& field) -> LONG_PTR {
        const auto before = static_cast<LONG_PTR>(field);
        if (replacement)
            field = static_cast<std::remove_reference_t<decltype(field)>>(*replacement);
        return before;
    };
    switch (index) {
    case GWL_STYLE: {
        // Goes through LONG so that the top bit is sign-extended: a style of 0x80000000 comes back
        // as -2147483648, whether it is read as LONG or as LONG_PTR.
        const LONG_PTR before = static_cast<LONG>(window->style);
        if (replacement) window->style = static_cast<DWORD>(*replacement);
        return before;
    }
    case GWL_EXSTYLE: {
        const LONG_PTR before = static_cast<LONG>(window->exStyle);
        if (replacement) window->exStyle = static_cast<DWORD>(*replacement);
        return before;
    }
    case GWLP_ID:
        return swap(window->id);
    case GWLP_USERDATA:
        return swap(window->userData);
    case GWLP_WNDPROC: {
        const auto before = reinterpret_cast<LONG_PTR>(window->procedure.load());
        if (replacement) window->procedure = reinterpret_cast<WNDPROC>(*replacement);
        return before;
    }
    case GWLP_HINSTANCE: {
        const auto before = reinterpret_cast<LONG_PTR>(window->instance);
        if (replacement) window->instance = reinterpret_cast<HINSTANCE>(*replacement);
        return before;
    }
    case GWLP_HWNDPARENT: {
        // A child's parent is reported but not replaced, since the lists of children would no
        // longer match; SetParent moves the window between them.
        const auto before = reinterpret_cast<LONG_PTR>(window->parent);
        if (replacement && !window->IsChild())
            window->parent = reinterpret_cast<HWND>(*replacement);
        return before;
    }
    default:
        break;
    }
    // Negative indices not handled above end here too and fail the test. `Value` decides how many
    // extra bytes are touched, which is why the LONG and LONG_PTR functions instantiate this
    // separately.
    if (!ExtraFits(*window, index, sizeof(Value))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    Value before;
    // Copied bytewise because the index need not be aligned for a Value.
    std::memcpy(&before, window->extra.data() + index, sizeof(Value));
    if (replacement) std::memcpy(window->extra.data() + index, replacement, sizeof(Value));
    return static_cast<LONG_PTR>(before);
}

} // namespace

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    return Exchange<LONG_PTR>(window, index, nullptr);
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    return Exchange<LONG_PTR>(window, index, &value);
}

// A field wider than 32 bits comes back as its low half.
LONG GetWindowLongA(HWND window, int index) {
    return static_cast<LONG>(Exchange<LONG>(window, index, nullptr));
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    const LONG_PTR wide = value;
    // Fields wider than 32 bits take the value sign-extended; extra bytes take 32 bits.
    if (index < 0) return static_cast<LONG>(Exchange<LONG_PTR>(window, index, &wide));
    return static_cast<LONG>(Exchange<LONG>(window, index, &value));
}

int GetClassNameA(HWND window, LPSTR name, int size) {
    // The class is fixed at creation and `found` keeps the window alive, so the name is read
    // without the lock.
    auto found = tp::LookupWindow(window);
    if (!found || !name || size <= 0) return 0;
    const std::string& className = found->windowClass->name;
    // Leaves room for the terminator: "Button" into a buffer of 5 gives "Butt" and returns 4.
    const auto copied = std::min<std::size_t>(className.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(name, className.data(), copied);
    name[copied] = '\0';
    return static_cast<int>(copied);
}
