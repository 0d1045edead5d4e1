/*
 * Creates and destroys windows. CreateWindowExA builds a window, enters it in the table, the
 * directory and its thread's own lists, and only then sends the creation messages, which may
 * refuse it. DestroyWindow runs on the owning thread and takes the window and its dependents down
 * through DestroyTree, whose last step, Retire, undoes the registration. Table, directory and
 * family links change together under the table's lock, while the messages and display notices sent
 * here go out after it is released, since handlers may call back into this layer.
 */
#include "windows/WindowLifetime.h"

#include <unistd.h>

#include <algorithm>
#include <exception>

#include "drawing/GdiObjects.h"
#include "kernel/CallBoundary.h"
#include "tessak/platform/resources.h"
#include "windows/Activation.h"
#include "windows/DisplayNotify.h"
#include "windows/Geometry.h"
#include "windows/Messages.h"
#include "windows/ThreadContext.h"
#include "windows/WindowDirectory.h"
#include "windows/WindowPosition.h"

namespace tessak::platform {
namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Only x and width are tested for CW_USEDEFAULT, and each decides for its partner: a default width
// with a height of 100 still gives 640 by 480, or 0 by 0 for a child.
RECT InitialRect(DWORD style, int x, int y, int width, int height) {
    const bool child = (style & WS_CHILD) != 0;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : kDefaultWidth;
        height = child ? 0 : kDefaultHeight;
    }
    return ClampedWindowRect(style, x, y, width, height);
}

std::shared_ptr<Window> NewWindow(std::shared_ptr<const WindowClass> windowClass,
                                  const CREATESTRUCTA& create) {
    auto window = std::make_shared<Window>();
    // The creating thread becomes the owner, which is what lets OwnSurface be used below.
    window->threadId = GetCurrentThreadId();
    window->queue = SharedCurrentQueue();
    window->procedure = windowClass->info.lpfnWndProc;
    window->extra.assign(static_cast<std::size_t>(windowClass->info.cbWndExtra), 0);
    // Moved only after the procedure and the extra size have been read from it.
    window->windowClass = std::move(windowClass);
    // Visibility comes with the first ShowWindow, so that WM_SHOWWINDOW is sent.
    window->style = static_cast<DWORD>(create.style) & ~WS_VISIBLE;
    window->exStyle = create.dwExStyle;
    window->rect = InitialRect(window->style, create.x, create.y, create.cx, create.cy);
    window->parent = create.hwndParent;
    window->instance = create.hInstance;
    // The one argument has two meanings: a child's id, or the menu of any other window.
    if (window->IsChild())
        window->id = reinterpret_cast<LONG_PTR>(create.hMenu);
    else
        window->menu = create.hMenu;
    // Needs the style and rectangle set above, as the surface is made to the size of the client
    // area.
    const RECT client = ClientRectOf(*window);
    window->OwnSurface() = Surface(client.right, client.bottom,
                                   BackgroundColour(window->windowClass->info.hbrBackground));
    return window;
}

// Makes the window findable by other threads. One hold of the lock covers both table and
// directory, so neither is seen with a window the other lacks.
HWND Register(std::shared_ptr<Window> window) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    // The pointer is moved into the table on the next line; the object itself stays where it is,
    // so this reference remains good.
    Window& added = *window;
    const HWND handle = table.Add(std::move(window));
    // If the directory cannot take the entry, the table gives its own up again before the
    // exception passes on.
    try {
        Directory().Add(handle, WindowTarget{added.queue, added.threadId});
    } catch (...) {
        table.Remove(handle);
        throw;
    }
    added.queue->AdoptWindow(handle);
    CurrentContext().windows.Add(added);
    PlaceJoiningWindowLocked(table, added);
    return handle;
}

// A given parent or owner must exist, and a child must have one.
bool ParentIsValid(DWORD style, HWND parent) {
    if (parent && !WindowExists(parent)) return false;
    if ((style & WS_CHILD) && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return false;
    }
    return true;
}

void SendSizeAndMove(HWND handle) {
    RECT client{};
    GetClientRect(handle, &client);
    // If a handler has meanwhile destroyed the window, the zeros stand.
    POINT origin{0, 0};
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        if (Window* window = table.Find(handle)) {
            // WM_MOVE reports the client area's corner, not the window's: a left edge of 10 with
            // an inset of 3 gives 13. The WORD casts keep negative positions as 16-bit patterns,
            // so -5 travels as 0xFFFB.
            const RECT insets = NonClientInsets(*window);
            origin = POINT{window->rect.left + insets.left, window->rect.top + insets.top};
        }
    }
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED,
                 static_cast<LPARAM>(
                     MAKELONG(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom))));
    SendMessageA(
        handle, WM_MOVE, 0,
        static_cast<LPARAM>(MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y))));
}

// The windows destroyed with this one, of its thread: its children from the top of their
// z-order, then the windows it owns in the order they were made.
std::vector<HWND> DependentsOf(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    if (!window) return {};
    const DWORD thread = GetCurrentThreadId();
    // Windows of other threads are left out, because only their own thread may destroy them;
    // RetireLocked merely clears their parent. Those already being destroyed are left to the call
    // that began it.
    auto dependent = [&](const Window& other) {
        return other.parent == handle && other.threadId == thread &&
               other.state == WindowState::Alive;
    };
    std::vector<HWND> children;
    for (HWND child : window->children)
        if (Window* found = table.Find(child); found && dependent(*found))
            children.push_back(child);
    std::vector<HWND> owned;
    table.ForEach([&](Window& other) {
        if (!other.IsChild() && dependent(other)) owned.push_back(other.handle);
    });
    // Handles go up as windows are made, so sorting by handle gives the order of creation,
    // whatever order ForEach visits them in.
    std::sort(owned.begin(), owned.end());
    children.insert(children.end(), owned.begin(), owned.end());
    return children;
}

// Takes the window out of every list; what depended on it on other threads loses its parent.
// Returns whether the display back end knew of it.
bool RetireLocked(WindowTable& table, Window& window) {
    // Called with the table's lock held and by a caller holding a shared pointer to the window:
    // Remove below drops the table's reference, and the handle is read once more after that.
    window.state = WindowState::Destroyed;
    ReplaceActiveLocked(table, window.handle);
    // Done while the window's own parent is still set, since that decides which list it is in.
    std::erase(table.SiblingsOf(window), window.handle);
    table.ForEach([&](Window& other) {
        if (other.parent == window.handle) other.parent = nullptr;
    });
    const bool announced = !window.IsChild() && window.announced;
    table.Remove(window.handle);
    Directory().Remove(window.handle);
    return announced;
}

// Runs on the owning thread, whose context lists the window. A handle already retired is left
// alone.
void Retire(HWND handle) {
    std::shared_ptr<Window> window;
    bool announced = false;
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        // Keeps the window alive past its removal, as its queue is still needed to drop messages
        // and timers.
        window = table.FindShared(handle);
        if (!window) return;
        announced = RetireLocked(table, *window);
    }
    CurrentContext().windows.Remove(handle);
    window->queue->ForgetWindow(handle);
    window->queue->Timers().KillAllOf(handle);
    if (announced) NotifyDestroyed(handle);
}

// Lets just one call destroy a given window. If a WM_DESTROY handler calls DestroyWindow on the
// same handle, the state is no longer Alive and the inner DestroyTree returns at once.
bool BeginDestroying(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    if (!window || window->state != WindowState::Alive) return false;
    window->state = WindowState::Destroying;
    return true;
}

// A window gets WM_DESTROY before its dependents and WM_NCDESTROY after they are gone. It stays in
// the table until Retire, so its handle still works in both handlers.
void DestroyTree(HWND handle) {
    if (!BeginDestroying(handle)) return;
    SetVisible(handle, Visibility::Hidden, Activation::Keep, Announce::Silently);
    CallProcedure(handle, WM_DESTROY, 0, 0);
    // The list is a snapshot taken after WM_DESTROY; a dependent destroyed by a handler in the
    // meantime fails BeginDestroying and is skipped.
    for (HWND dependent : DependentsOf(handle))
        DestroyTree(dependent);
    CallProcedure(handle, WM_NCDESTROY, 0, 0);
    // The menu is noted before Retire, after which the handle no longer leads to the window, and
    // destroyed once nothing can reach it through the window.
    const std::shared_ptr<Window> window = LookupWindow(handle);
    const HMENU menu = window ? window->menu : nullptr;
    Retire(handle);
    if (menu) DestroyMenu(menu);
}

} // namespace

void ForgetWindowsOfThread(DWORD threadId) {
    std::vector<std::pair<HWND, bool>> forgotten;
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        // Collected first because RetireLocked removes entries from the table being walked; the
        // shared pointers also keep each window alive while it is retired.
        std::vector<std::shared_ptr<Window>> owned;
        table.ForEach([&](const Window& window) {
            if (window.threadId == threadId) owned.push_back(table.FindShared(window.handle));
        });
        for (auto& window : owned)
            forgotten.emplace_back(window->handle, RetireLocked(table, *window));
    }
    for (auto [handle, announced] : forgotten)
        if (announced) NotifyDestroyed(handle);
}

} // namespace tessak::platform

namespace tp = tessak::platform;

namespace {

// A window whose creation a client's exception broke off goes again as the exception passes, so
// no half-made window stays behind.
class CreationScope {
public:
    explicit CreationScope(HWND window) : window_(window) {}
    ~CreationScope() {
        // Compares with the count taken at construction instead of with zero, so a window created
        // while another exception is already unwinding (count 1) is destroyed only if a second one
        // (count 2) leaves this scope.
        if (std::uncaught_exceptions() <= exceptions_) return;
        try {
            DestroyWindow(window_);
        } catch (...) {
            // A second exception while the first is on its way out could only end the process.
        }
    }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

private:
    HWND window_;
    int exceptions_ = std::uncaught_exceptions();
};

} // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID parameter) {
    return tp::Guarded<HWND>(nullptr, [&]() -> HWND {
        auto windowClass = tp::FindWindowClass(className);
        if (!windowClass) return nullptr;
        // Not a real window's handle, so it is replaced before the parent is checked. A WS_CHILD
        // window asked for under it therefore fails for want of a parent.
        if (parent == HWND_MESSAGE) parent = nullptr;
        if (!tp::ParentIsValid(style, parent)) return nullptr;
        CREATESTRUCTA create{parameter,
                             instance,
                             menu,
                             parent,
                             height,
                             width,
                             y,
                             x,
                             static_cast<LONG>(style),
                             windowName,
                             windowClass->name.c_str(),
                             exStyle};
        // A surface that cannot be had (out of memory) fails the call before anyone sees the
        // window.
        const HWND handle = tp::Guarded<HWND>(
            nullptr, [&] { return tp::Register(tp::NewWindow(windowClass, create)); });
        if (!handle) return nullptr;
        // The structure lives on this stack frame, so procedures may use it only while handling
        // the two creation messages.
        const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
        const CreationScope creation(handle);
        // Clears what earlier calls left behind; otherwise an old ERROR_NOT_ENOUGH_MEMORY would be
        // taken for the procedure's own answer below.
        SetLastError(ERROR_SUCCESS);
        // WM_NCCREATE refuses with 0, and WM_CREATE is then not sent; WM_CREATE refuses with -1.
        if (!SendMessageA(handle, WM_NCCREATE, 0, createParam) ||
            SendMessageA(handle, WM_CREATE, 0, createParam) == -1) {
            // A procedure that ran out of memory says so; any other refusal is the arguments'.
            const DWORD error = GetLastError();
            // The error was read beforehand because the destruction may change it, and is set
            // again afterwards.
            DestroyWindow(handle);
            SetLastError(error == ERROR_NOT_ENOUGH_MEMORY ? error : ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // A procedure may accept creation and yet have destroyed its window while handling these
        // messages.
        if (!IsWindow(handle)) return nullptr;
        tp::NotifyCreated(handle);
        tp::SendSizeAndMove(handle);
        // Tests the caller's style, as NewWindow has cleared the visible bit in the window's own.
        if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
        return handle;
    });
}

BOOL DestroyWindow(HWND window) {
    return tp::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto found = tp::LookupWindow(window);
        if (!found) return FALSE;
        // Destruction calls the window's procedure and touches its thread's lists, so it is left
        // to the owning thread.
        if (found->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        tp::DestroyTree(window);
        return TRUE;
    });
}

BOOL IsWindow(HWND window) {
    tp::WindowTable& table = tp::Windows();
    std::lock_guard lock(table.Mutex());
    // Still true during WM_DESTROY and WM_NCDESTROY, since only retiring a window takes it out of
    // the table.
    return table.Find(window) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    auto found = tp::LookupWindow(window);
    if (!found) return 0;
    // All windows in the table belong to this process, so its own id serves for each of them.
    if (processId) *processId = static_cast<DWORD>(getpid());
    return found->threadId;
}
