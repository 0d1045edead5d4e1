/*
 * Keeps the registered window classes in one table behind one mutex, keyed by name without regard
 * to case. RegisterClassA builds a complete entry and then publishes it as constant, while lookup
 * and removal both resolve a name or an atom through FindLocked. Entries are handed out as shared
 * pointers, so a caller may go on reading one after the lock is released.
 */
#include "windows/WindowClass.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "kernel/CallBoundary.h"

namespace tessak::platform {
namespace {

// Compares as unsigned char because std::tolower is undefined for negative values, which a plain
// char above 127 may have. "Button" and "BUTTON" are equal here and so share one key.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
};

class ClassTable {
public:
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const WindowClass>, CaseInsensitiveLess> byName;
    // Atoms of registered classes start above the system's dialog class atom.
    ATOM nextAtom = 0xC000;
};

// Allocated once and never freed, so that code running during exit can still use it.
ClassTable& Classes() {
    static auto* table = new ClassTable;
    return *table;
}

// A name, or the "#number" form an atom stands for.
std::string NameOf(LPCSTR nameOrAtom) {
    if (!IS_INTRESOURCE(nameOrAtom)) return nameOrAtom;
    const auto atom = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    if (atom == 0x8002) return kDialogClassName;
    // Appended rather than concatenated: gcc 12 warns of a false overlap in the optimised
    // operator+ (-Wrestrict).
    std::string name = "#";
    name += std::to_string(atom);
    return name;
}

// The caller holds the table's mutex. An atom is first compared with the entries' own atoms, then
// tried as a name: a class registered as MAKEINTRESOURCEA(100) is named "#100" but may have atom
// 0xC000, and either number finds it.
std::shared_ptr<const WindowClass> FindLocked(ClassTable& table, LPCSTR nameOrAtom) {
    if (IS_INTRESOURCE(nameOrAtom)) {
        const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
        for (const auto& [name, windowClass] : table.byName)
            if (windowClass->atom == atom) return windowClass;
    }
    auto it = table.byName.find(NameOf(nameOrAtom));
    return it == table.byName.end() ? nullptr : it->second;
}

} // namespace

std::shared_ptr<const WindowClass> FindWindowClass(LPCSTR nameOrAtom) {
    // A null pointer would otherwise pass for atom 0 and be looked up as "#0".
    if (!nameOrAtom) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    ClassTable& table = Classes();
    std::lock_guard lock(table.mutex);
    auto found = FindLocked(table, nameOrAtom);
    if (!found) SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return found;
}

} // namespace tessak::platform

namespace tp = tessak::platform;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    return tessak::platform::Guarded<ATOM>(ATOM{0}, [&]() -> ATOM {
        if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
            windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        auto entry = std::make_shared<tp::WindowClass>();
        entry->name = tp::NameOf(windowClass->lpszClassName);
        entry->info = *windowClass;
        if (windowClass->lpszMenuName && !IS_INTRESOURCE(windowClass->lpszMenuName))
            entry->menuName = windowClass->lpszMenuName;
        tp::ClassTable& table = tp::Classes();
        std::lock_guard lock(table.mutex);
        // Checked before an atom is drawn, so a refused duplicate uses up no number.
        if (table.byName.contains(entry->name)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
        entry->atom = entry->name == tp::kDialogClassName ? ATOM{0x8002} : table.nextAtom++;
        // The copied structure still points at the caller's strings, which may not outlive the
        // call. The entry stays at one address, so pointers into its own strings hold as long as
        // it does.
        entry->info.lpszClassName = entry->name.c_str();
        if (!entry->menuName.empty()) entry->info.lpszMenuName = entry->menuName.c_str();
        table.byName.emplace(entry->name, entry);
        return entry->atom;
    });
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!className) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return FALSE;
        }
        tp::ClassTable& table = tp::Classes();
        std::lock_guard lock(table.mutex);
        auto found = tp::FindLocked(table, className);
        if (!found) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return FALSE;
        }
        // Windows of the class keep their own reference to it.
        table.byName.erase(found->name);
        return TRUE;
    });
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, LPWNDCLASSA windowClass) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // The lookup sets the error for an unknown class; a null `windowClass` fails without one.
        auto found = tp::FindWindowClass(className);
        if (!found || !windowClass) return FALSE;
        *windowClass = found->info;
        return TRUE;
    });
}

bool tessak::platform::WindowClassRegistration::Ensure(const WNDCLASSA& windowClass) {
    if (registered_.load(std::memory_order_acquire)) return true;
    // Two threads may both get this far; the slower one is told the class exists, which is success
    // too.
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    registered_.store(true, std::memory_order_release);
    return true;
}
