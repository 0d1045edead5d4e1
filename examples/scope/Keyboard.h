// A key press on the terminal ends the recording early. Without a terminal there are no keys.
#pragma once

#include <termios.h>

namespace scope {

class Keyboard {
public:
    // Puts the terminal (if standard input is one) into single-key mode, without echo.
    Keyboard();
    // Gives the terminal its settings back.
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // True once a key has been pressed; never waits.
    bool KeyPressed();

private:
    bool terminal_ = false;
    termios saved_{};
};

} // namespace scope
