#pragma once

// Presses keys on another program's window on an X server, through the server's test
// extension, as a keyboard would: for benchmarks that time the path from a key to its effect.
// Kept apart so that Xlib's macros stay out of the code that uses it.

#include <chrono>
#include <string>

#include <sys/types.h>

struct _XDisplay;

class XKeyboard {
public:
    explicit XKeyboard(const std::string& display);
    ~XKeyboard();
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    // Connected, and the server has the test extension.
    bool usable() const;
    // Focuses the viewable top-level window of process `pid`; false when there is none.
    bool focusWindowOf(pid_t pid);
    // Alt+`letter` (a lower-case letter); the moment the letter's key went down, Alt already
    // held.
    std::chrono::steady_clock::time_point pressWithAlt(char letter);

private:
    _XDisplay* x_;
};
