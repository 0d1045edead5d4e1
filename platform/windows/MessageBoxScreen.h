// A display back end that can put message boxes on its screen. The default presenter looks for
// this in the back end in use; where it is missing (headless), boxes are answered at once.
#pragma once

#include <optional>

#include "tessak/platform/presenter.h"

namespace tessak::platform {

class MessageBoxScreen {
public:
    virtual ~MessageBoxScreen() = default;
    // Shows the box until one of its buttons is chosen and returns that button; meanwhile the
    // calling thread handles messages sent to its windows (so no sender dead-locks on it),
    // while posted ones wait in its queue. Nothing when the box cannot be shown.
    virtual std::optional<int> ShowMessageBox(const MessageBoxRequest& request) = 0;
};

} // namespace tessak::platform
