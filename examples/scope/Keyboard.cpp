/*
 * Switches the terminal to unbuffered input without echo for the object's lifetime and polls it
 * for keys; terminal_ records whether the switch worked, and so whether there are settings to
 * restore.
 */
#include "Keyboard.h"

#include <poll.h>
#include <unistd.h>

namespace scope {

Keyboard::Keyboard() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~(ICANON | ECHO);
    // With both VMIN and VTIME at zero, a read returns at once even when no byte is there.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    terminal_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

Keyboard::~Keyboard() {
    if (terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

bool Keyboard::KeyPressed() {
    if (!terminal_) return false;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) != 1) return false;
    char key;
    // Takes one byte per call, so a key that sends several bytes is reported by several calls.
    return read(STDIN_FILENO, &key, 1) == 1;
}

} // namespace scope
