// The keys and mouse buttons as the calling thread has seen them in its messages.
#pragma once

#include "tessak/platform/winuser.h"

namespace tessak::platform {

// Called for each message a thread takes from its queue.
void NoteInputMessage(const MSG& msg);

} // namespace tessak::platform
