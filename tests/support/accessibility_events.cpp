/*
 * Captures Qt's accessibility updates for tests: while an AccessibilityEvents object lives, a
 * process-wide handler finds it through one static pointer and appends to the lists that count and
 * stateChanged search.
 */
#include "support/accessibility_events.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

AccessibilityEvents* recording = nullptr;

} // namespace

AccessibilityEvents::AccessibilityEvents() {
    // The one private call: what an assistive technology's arrival does on a real desktop.
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(true);
    // Set before the handler goes in, and cleared in the destructor only after the handler is out,
    // so an installed handler has an object to record into.
    recording = this;
    QAccessible::installUpdateHandler(&AccessibilityEvents::Record);
}

AccessibilityEvents::~AccessibilityEvents() {
    QAccessible::installUpdateHandler(nullptr);
    recording = nullptr;
}

int AccessibilityEvents::count(const QAccessibleInterface* about, QAccessible::Event type) const {
    int n = 0;
    for (const auto& [iface, t] : events_)
        n += iface == about && t == type;
    return n;
}

void AccessibilityEvents::clear() {
    events_.clear();
    stateChanges_.clear();
}

void AccessibilityEvents::Record(QAccessibleEvent* event) {
    if (!recording)
        return;
    QAccessibleInterface* about = event->accessibleInterface();
    recording->events_.emplace_back(about, event->type());
    // Only a StateChanged event is of the class that carries changedStates, so the type has to be
    // checked before the cast.
    if (event->type() == QAccessible::StateChanged)
        recording->stateChanges_.emplace_back(
            about, static_cast<QAccessibleStateChangeEvent*>(event)->changedStates());
}
