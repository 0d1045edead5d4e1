// The X11 display's message boxes: each a small X window of its own (X11MessageBox), answered on
// the event thread while its caller waits.
#include "display/X11DisplayState.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/winuser.h"

namespace tessak::platform {
namespace {

// The window a box is centred over and kept above: the owner's top-level window.
HWND TopLevelOf(HWND window) {
    while (window && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

} // namespace

void X11Display::State::Answer(PendingBox& pending, int button) {
    if (button == 0 || pending.answer != 0) return;
    pending.answer = button;
    SetEvent(pending.done);
}

// Nobody can press a button any more: each box up answers as an unattended one does.
void X11Display::State::AnswerBoxesOfLostServer() {
    for (auto& [xWindow, pending] : boxes)
        Answer(*pending, DefaultButton(pending->style));
}

std::shared_ptr<PendingBox> X11Display::State::OpenBox(const MessageBoxRequest& request, HWND owner,
                                                       HANDLE done) {
    if (lost) return nullptr;
    const Mirror* over = Find(owner);
    const int screen = DefaultScreen(display);
    const RECT area =
        over ? over->windowRect
             : RECT{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    auto box = X11MessageBox::Open(boxServer, request, area, over ? over->xWindow : 0);
    std::shared_ptr<PendingBox> pending;
    if (box) {
        pending = std::make_shared<PendingBox>(PendingBox{std::move(box), request.style, done});
        boxes[pending->box->XWindow()] = pending;
    }
    // Loading the font waited for the server, which may have read events of other windows
    // that the connection will not announce again.
    HandleEvents();
    return pending;
}

// The box is off the screen once this returns: the server has carried out its removal.
void X11Display::State::CloseBox(PendingBox& pending) {
    boxes.erase(pending.box->XWindow());
    Dispose(std::move(pending.box));
    if (!lost) XSync(display, False);
    HandleEvents(); // those the round trip read
}

// A box of a lost connection cannot be taken down; it is kept aside, as the connection is.
void X11Display::State::Dispose(std::unique_ptr<X11MessageBox> box) {
    if (lost) {
        static auto* abandoned = new std::vector<std::unique_ptr<X11MessageBox>>;
        abandoned->push_back(std::move(box));
    } else {
        box.reset();
        XFlush(display);
    }
}

std::optional<int> X11Display::ShowMessageBox(const MessageBoxRequest& request) {
    const DWORD error = GetLastError(); // callers may still want to read theirs
    const HWND owner = TopLevelOf(request.owner);
    std::optional<int> answer;
    if (HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        std::shared_ptr<PendingBox> pending;
        {
            const State::Hold hold(*state_);
            pending = state_->OpenBox(request, owner, done);
        }
        if (pending) {
            WaitForSingleObjectServingSends(done, INFINITE);
            const State::Hold hold(*state_);
            answer = pending->answer;
            state_->CloseBox(*pending);
        }
        CloseHandle(done);
    }
    SetLastError(error);
    return answer;
}

} // namespace tessak::platform
