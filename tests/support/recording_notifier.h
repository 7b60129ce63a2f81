/*
 * Each notification is appended as a pair of copied strings and nothing here removes any, so a
 * test can compare the whole list.
 */
#pragma once

#include "core/desktop_notifier.h"

#include <vector>

// A DesktopNotifier that keeps every notification, in order.
class RecordingNotifier final : public DesktopNotifier {
public:
    struct Notice {
        QString summary;
        QString body;
        bool operator==(const Notice&) const = default;
    };

    std::vector<Notice> notices;

    void notify(const QString& summary, const QString& body) override {
        notices.push_back({summary, body});
    }
};
