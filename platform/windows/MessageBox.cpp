// Message boxes and the presenter that shows them.
#include <cstdio>
#include <mutex>

#include "tessak/platform/presenter.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

// Headless: the box goes to standard error as "caption: text" and is answered at once.
class StandardErrorPresenter : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        std::fflush(stderr);
        return DefaultButton(request.style);
    }
};

struct PresenterSlot {
    std::mutex mutex;
    std::shared_ptr<MessageBoxPresenter> presenter = std::make_shared<StandardErrorPresenter>();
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
    if (!presenter) presenter = std::make_shared<StandardErrorPresenter>();
    std::lock_guard lock(Slot().mutex);
    std::swap(Slot().presenter, presenter);
    return presenter;
}

int DefaultButton(UINT style) {
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const UINT type = style & MB_TYPEMASK;
    const UINT index = (style & MB_DEFMASK) >> 8;
    if (type >= std::size(kButtons)) return IDOK;
    return kButtons[type][index > 2 ? 0 : index];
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
    const tessak::platform::MessageBoxRequest request{owner, text ? text : "",
                                                      caption ? caption : "Error", type};
    return tessak::platform::CurrentPresenter()->Present(request);
}

BOOL MessageBeep(UINT) {
    return TRUE;
}
