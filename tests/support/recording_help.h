#pragma once

#include "help/help_port.h"

#include <vector>

// A HelpPort that shows nothing and keeps every call, in order.
class RecordingHelp final : public HelpPort {
public:
    enum class Kind { Contents, Topic, Popup, ControlHelp, Quit };
    struct Call {
        Kind kind;
        const QWidget* caller;
        int context = 0;        // Topic, Popup; ControlHelp: the table's context of control
        int control = 0;        // ControlHelp
        bool offerMenu = false; // ControlHelp
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;

    void showContents(QWidget* caller) override;
    void showTopic(QWidget* caller, int context) override;
    void showPopup(QWidget* caller, int context) override;
    void showControlHelp(QWidget* caller, int control, std::span<const ControlHelp> table,
                         bool offerMenu) override;
    void quit(QWidget* caller) override;
};
