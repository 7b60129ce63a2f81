/*
 * Every request becomes one Call appended to the list; fields that a kind of request doesn't use
 * keep their defaults, so whole calls can be compared with ==.
 */
#include "support/recording_help.h"

void RecordingHelp::showContents(QWidget* caller) {
    calls.push_back({Kind::Contents, caller});
}

void RecordingHelp::showTopic(QWidget* caller, int context) {
    calls.push_back({Kind::Topic, caller, context});
}

void RecordingHelp::showPopup(QWidget* caller, int context) {
    calls.push_back({Kind::Popup, caller, context});
}

void RecordingHelp::showControlHelp(QWidget* caller, int control,
                                    std::span<const ControlHelp> table, bool offerMenu) {
    // The first entry for the control wins, and a control missing from the table is recorded with
    // context 0. With entries {5, 50} and {5, 60}, control 5 gives 50.
    int context = 0;
    for (const ControlHelp& entry : table) {
        if (entry.control == control) {
            context = entry.context;
            break;
        }
    }
    calls.push_back({Kind::ControlHelp, caller, context, control, offerMenu});
}

void RecordingHelp::quit(QWidget* caller) {
    calls.push_back({Kind::Quit, caller});
}
