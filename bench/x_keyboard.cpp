/*
 * Sends synthetic key events to an X server over one connection, opened in the constructor and
 * closed in the destructor. Callers check usable() first, since the later methods use the
 * connection without testing it, then focus a window, then press keys, which the server delivers
 * to whatever holds the focus.
 */
#include "x_keyboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <optional>

XKeyboard::XKeyboard(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}

XKeyboard::~XKeyboard() {
    if (x_)
        XCloseDisplay(x_);
}

bool XKeyboard::usable() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return x_ && XTestQueryExtension(x_, &event, &error, &major, &minor);
}

bool XKeyboard::focusWindowOf(pid_t pid) {
    const Atom pidAtom = XInternAtom(x_, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count))
        return false;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x_, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        // Xlib returns 32-bit property items as an array of unsigned long, however wide a long is,
        // so the value is read through that type. A window without the property gives no item and
        // is passed over.
        if (XGetWindowProperty(x_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &value) == Success &&
            value && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(value)) == pid)
            found = children[i];
        if (value)
            XFree(value);
    }
    if (children)
        XFree(children);
    if (!found)
        return false;
    XSetInputFocus(x_, *found, RevertToParent, CurrentTime);
    // Waits until the server has processed the focus request, so that a key sent next finds it
    // done.
    XSync(x_, False);
    return true;
}

std::chrono::steady_clock::time_point XKeyboard::pressWithAlt(char letter) {
    const KeyCode alt = XKeysymToKeycode(x_, XK_Alt_L);
    // Keysyms of the lower-case letters are consecutive: 'c' gives XK_a + 2.
    const KeyCode key = XKeysymToKeycode(x_, XK_a + (letter - 'a'));
    XTestFakeKeyEvent(x_, alt, True, CurrentTime);
    // The round trip keeps the handling of the Alt press out of the time measured from the next
    // line on.
    XSync(x_, False);
    const auto pressed = std::chrono::steady_clock::now();
    XTestFakeKeyEvent(x_, key, True, CurrentTime);
    XFlush(x_);
    XTestFakeKeyEvent(x_, key, False, CurrentTime);
    XTestFakeKeyEvent(x_, alt, False, CurrentTime);
    XSync(x_, False);
    return pressed;
}
