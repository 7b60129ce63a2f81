#pragma once

#include <QAccessible>

#include <utility>
#include <vector>

// Records the accessibility events the program sends while it lives, as a screen reader
// would receive them. Qt sends none while no assistive technology is active, so it switches
// Qt's accessibility on for the process (it stays on). One at a time; GUI thread only.
class AccessibilityEvents {
public:
    AccessibilityEvents();
    ~AccessibilityEvents();
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    // Events of `type` about `about`.
    int count(const QAccessibleInterface* about, QAccessible::Event type) const;
    // Whether a state change about `about` reported the state `which` picks.
    template <typename Which>
    bool stateChanged(const QAccessibleInterface* about, Which which) const {
        for (const auto& [iface, states] : stateChanges_) {
            if (iface == about && which(states))
                return true;
        }
        return false;
    }
    void clear();

private:
    static void Record(QAccessibleEvent* event);

    std::vector<std::pair<const QAccessibleInterface*, QAccessible::Event>> events_;
    std::vector<std::pair<const QAccessibleInterface*, QAccessible::State>> stateChanges_;
};
