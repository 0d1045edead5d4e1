// Message boxes and the presenter that shows them.
#include <cstdio>
#include <mutex>

#include "drawing/DisplayBackend.h"
#include "kernel/CallBoundary.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/winuser.h"
#include "windows/MessageBoxLayout.h"
#include "windows/MessageBoxScreen.h"

namespace tessak::platform {
namespace {

// Every box goes to standard error as "caption: text", so logs keep it. Where the display back
// end in use can show boxes (X11 with a server that answers) the box also appears there and
// waits for its answer; otherwise (headless) it is answered at once with its default button.
class DefaultPresenter : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        std::fflush(stderr);
        const std::shared_ptr<DisplayBackend> display = CurrentDisplayBackend();
        if (auto* screen = dynamic_cast<MessageBoxScreen*>(display.get()))
            if (const auto answer = screen->ShowMessageBox(request)) return *answer;
        return DefaultButton(request.style);
    }
};

struct PresenterSlot {
    std::mutex mutex;
    std::shared_ptr<MessageBoxPresenter> presenter = std::make_shared<DefaultPresenter>();
};

PresenterSlot& Slot() {
    static auto* slot = new PresenterSlot;
    return *slot;
}

std::shared_ptr<MessageBoxPresenter> CurrentPresenter() {
    std::lock_guard lock(Slot().mutex);
    return Slot().presenter;
}

} // namespace

std::shared_ptr<MessageBoxPresenter>
SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter) {
    if (!presenter) presenter = std::make_shared<DefaultPresenter>();
    std::lock_guard lock(Slot().mutex);
    std::swap(Slot().presenter, presenter);
    return presenter;
}

int DefaultButton(UINT style) {
    return ButtonsOf(style)[DefaultButtonIndex(style)].id;
}

int RecordingPresenter::Present(const MessageBoxRequest& request) {
    std::lock_guard lock(mutex_);
    shown_.push_back(request);
    return answer_ ? answer_ : DefaultButton(request.style);
}

void RecordingPresenter::Answer(int button) {
    std::lock_guard lock(mutex_);
    answer_ = button;
}

std::vector<MessageBoxRequest> RecordingPresenter::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

ScopedRecordingPresenter::ScopedRecordingPresenter()
    : recorder_(std::make_shared<RecordingPresenter>()),
      previous_(SetMessageBoxPresenter(recorder_)) {}

ScopedRecordingPresenter::~ScopedRecordingPresenter() {
    SetMessageBoxPresenter(previous_);
}

} // namespace tessak::platform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return tessak::platform::Guarded<int>(0, [&]() -> int {
        const tessak::platform::MessageBoxRequest request{owner, text ? text : "",
                                                          caption ? caption : "Error", type};
        return tessak::platform::CurrentPresenter()->Present(request);
    });
}

BOOL MessageBeep(UINT) {
    return TRUE;
}
