/*
 * Creates a window whose procedure copies each text or data message into a mutex-guarded list and
 * then calls the matching handler, if one is set. The window's user data points back to its
 * Listener, so messages are recorded only from the end of the constructor until the destructor
 * clears that pointer. The getters return copies taken under the same mutex.
 */
#include "ListenerWindow.h"

namespace soundtest {
namespace {

constexpr const char* kClassName = "TessakTestListener";

void RegisterListenerClass(WNDPROC procedure) {
    // A window class is registered once per process, however many Listeners a test makes.
    static std::once_flag once;
    std::call_once(once, [&] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = kClassName;
        RegisterClassA(&windowClass);
    });
}

} // namespace

Listener::Listener() {
    RegisterListenerClass(Procedure);
    window_ = CreateWindowExA(0, kClassName, "listener", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Listener::~Listener() {
    // Cut the link first, so that messages sent during DestroyWindow go to DefWindowProcA and not
    // to this object.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

LRESULT CALLBACK Listener::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Listener*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && (message == kText || message == kData)) {
        self->Receive(message, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Listener::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kText) {
        const auto* text = reinterpret_cast<const char*>(wParam);
        Record(texts_, std::string(text));
        // Record has released the mutex by now, so a handler may call Texts or BlockCount without
        // deadlock.
        if (onText) onText(text);
        return;
    }
    const auto* samples = reinterpret_cast<const float*>(wParam);
    // lParam counts floats, not bytes.
    Record(blocks_, std::vector<float>(samples, samples + lParam));
    if (onData) onData(samples, lParam);
}

template <class Entry>
void Listener::Record(std::vector<Entry>& record, Entry entry) {
    std::lock_guard lock(mutex_);
    record.push_back(std::move(entry));
}

std::vector<std::string> Listener::Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::vector<std::vector<float>> Listener::Blocks() const {
    std::lock_guard lock(mutex_);
    return blocks_;
}

std::size_t Listener::BlockCount() const {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

} // namespace soundtest
