#pragma once

#include <span>

class QWidget;

// A control's pop-up help: the control's identifier and the help context shown for it.
struct ControlHelp {
    int control;
    int context;
};

// The help engine as the windows see it: the program's help pages, shown beside the program.
// Every call names the window that asks (`caller`), which also places pop-ups; a window that
// has asked for help calls quit() when it goes, and the engine closes once every window that
// used it has quit.
//
// Thread: GUI thread only. Calls return at once; the engine shows its windows from the event
// loop. Failures (no pages, a context without a topic) are the engine's to show or to ignore:
// nothing is returned and the caller goes on.
class HelpPort {
public:
    virtual ~HelpPort() = default;

    // The contents and the topic finder.
    virtual void showContents(QWidget* caller) = 0;
    // The topic of help context `context`.
    virtual void showTopic(QWidget* caller, int context) = 0;
    // The pop-up topic of `context`, a small window at the pointer.
    virtual void showPopup(QWidget* caller, int context) = 0;
    // The pop-up help of control `control` by the caller's `table`; nothing for a control
    // that is not in it. With `offerMenu` a one-item "What's this?" menu comes first.
    virtual void showControlHelp(QWidget* caller, int control, std::span<const ControlHelp> table,
                                 bool offerMenu) = 0;
    // The caller is done with help.
    virtual void quit(QWidget* caller) = 0;
};
