#include "panel/display_accessible.h"

#include "buttons/draw_button_accessible.h"
#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/player_panel.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <array>

namespace {

using Panel = TWakoraDlgClient;

// The three play-mode indicators, top to bottom.
struct IndicatorRow {
    const char* name;
    const char* word; // in the reading, when on
    uint8_t TPlayerState::*flag;
    const QRect& (DisplayLayout::*square)() const;
    int command;
};

constexpr std::array<IndicatorRow, 3> kIndicators = {{
    {"Continuous play", "continuous", &TPlayerState::ContPlay, &DisplayLayout::ContinuousRect,
     MenuId::ContinuousPlay},
    {"Intro play", "intro", &TPlayerState::IntroPlay, &DisplayLayout::IntroRect, MenuId::IntroPlay},
    {"Random order", "random", &TPlayerState::RandPlay, &DisplayLayout::RandomRect,
     MenuId::RandomOrder},
}};

QString MinutesSeconds(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The current track's length in seconds, from the track table as the digits count it.
int TrackLength(const Panel& panel, int track) {
    const auto& table = panel.Model().TrackTable();
    const int tracks = static_cast<int>(table.size() / 2) - 1;
    if (track < 1 || track > tracks)
        return 0;
    const auto entry = [&table](int i) { return table[2 * i] * 60 + table[2 * i + 1]; };
    const int next = track < tracks ? entry(track) : entry(0) + entry(tracks);
    return std::max(0, next - entry(track - 1));
}

// The track time the digit slots 6 … 9 show, in seconds; -1 when they show none yet.
int ShownTrackSeconds(const Panel& panel) {
    const auto& d = panel.Model().ShownDigits();
    if (std::any_of(d.begin() + 6, d.end(), [](int digit) { return digit < 0 || digit > 9; }))
        return -1;
    return (d[6] * 10 + d[7]) * 60 + d[8] * 10 + d[9];
}

QString Trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

// The reading; without the running time when `withTime` is false.
QString Reading(const Panel& panel, bool withTime) {
    if (!panel.Device().DeviceOpen || panel.Model().TrackTable().empty()) {
        const QString message = Trimmed(panel.Title().TitleText());
        return message.isEmpty() ? QStringLiteral("No disc") : message;
    }
    const int track = panel.Device().CurrentTrack;
    QString text = QStringLiteral("Track %1").arg(track);
    if (panel.PlayerState().Display == 1) {
        const int length = TrackLength(panel, track);
        const int shown = ShownTrackSeconds(panel);
        if (withTime && shown >= 0) {
            const int elapsed = std::clamp(panel.PlayerState().TrackTime ? length - shown : shown,
                                           0, std::max(length, 0));
            text +=
                QStringLiteral(", %1 of %2").arg(MinutesSeconds(elapsed), MinutesSeconds(length));
        }
    } else if (!Trimmed(panel.Title().TitleText()).isEmpty()) {
        text += QStringLiteral(", title: ") + Trimmed(panel.Title().TitleText());
    }
    for (const IndicatorRow& row : kIndicators) {
        if (panel.PlayerState().*row.flag)
            text += QStringLiteral(", ") + QLatin1String(row.word);
    }
    return text;
}

QRect OnScreen(const Panel& panel, const QRect& area) {
    return QRect(panel.mapToGlobal(area.topLeft()), area.size());
}

// An element drawn on the panel, not a widget of its own.
class DrawnElement : public QAccessibleInterface {
public:
    DrawnElement(Panel* panel, QAccessibleInterface* parent) : panel_(panel), parent_(parent) {}

    bool isValid() const override { return !panel_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return panel_ ? panel_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<Panel> panel_;
    QAccessibleInterface* parent_;
};

class IndicatorAccessible final : public DrawnElement, public QAccessibleActionInterface {
public:
    IndicatorAccessible(Panel* panel, QAccessibleInterface* display, const IndicatorRow& row)
        : DrawnElement(panel, display), row_(row),
          reportedOn_(panel->PlayerState().*row.flag != 0) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromLatin1(row_.name) : QString();
    }
    QRect rect() const override {
        return panel_ ? OnScreen(*panel_, (panel_->Layout().*row_.square)()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.checkable = true;
        state.checked = on();
        state.invisible = !panel_ || !panel_->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& actionName) override {
        // As a click on the indicator: the mode's command, which draws it again.
        if (actionName == toggleAction() && panel_)
            panel_->Command(row_.command);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // Reports a check state that changed since it was last reported.
    void Follow() {
        if (on() == reportedOn_)
            return;
        reportedOn_ = on();
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }

private:
    bool on() const { return panel_ && panel_->PlayerState().*row_.flag != 0; }

    const IndicatorRow& row_;
    bool reportedOn_;
};

class DisplayAccessible final : public DrawnElement {
public:
    DisplayAccessible(Panel* panel, QAccessibleInterface* parent)
        : DrawnElement(panel, parent), reported_(Reading(*panel, false)) {
        for (const IndicatorRow& row : kIndicators) {
            auto* indicator = new IndicatorAccessible(panel, this, row);
            indicators_.push_back(indicator);
            ids_.push_back(QAccessible::registerAccessibleInterface(indicator));
        }
    }
    ~DisplayAccessible() override {
        for (const QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        for (IndicatorAccessible* indicator : indicators_) {
            if (indicator->rect().contains(x, y))
                return indicator;
        }
        return nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? indicators_[static_cast<size_t>(index)]
                                                  : nullptr;
    }
    int childCount() const override { return static_cast<int>(indicators_.size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto found = std::find(indicators_.begin(), indicators_.end(), child);
        return found == indicators_.end() ? -1 : static_cast<int>(found - indicators_.begin());
    }
    QString text(QAccessible::Text t) const override {
        if (!panel_)
            return {};
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
            return Reading(*panel_, true);
        case QAccessible::Description:
            return QStringLiteral("The player's display");
        default:
            return {};
        }
    }
    QRect rect() const override {
        return panel_ ? OnScreen(*panel_, panel_->Layout().DisplayRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !panel_ || !panel_->isVisible();
        return state;
    }

    void Follow() {
        if (!panel_)
            return;
        const QString summary = Reading(*panel_, false);
        if (summary != reported_) {
            reported_ = summary;
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        for (IndicatorAccessible* indicator : indicators_)
            indicator->Follow();
    }

private:
    std::vector<IndicatorAccessible*> indicators_;
    std::vector<QAccessible::Id> ids_;
    QString reported_; // the reading without its running time, as last announced
};

// The panel's own children, then the display.
class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(Panel* panel)
        : QAccessibleWidget(panel, QAccessible::Client),
          display_(new DisplayAccessible(panel, this)),
          displayId_(QAccessible::registerAccessibleInterface(display_)) {}
    ~PanelAccessible() override { QAccessible::deleteAccessibleInterface(displayId_); }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index == widgets)
            return display_;
        return index >= 0 && index < widgets ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == display_)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (display_->rect().contains(x, y)) {
            QAccessibleInterface* indicator = display_->childAt(x, y);
            return indicator ? indicator : display_;
        }
        return QAccessibleWidget::childAt(x, y);
    }

    DisplayAccessible& display() const { return *display_; }

private:
    DisplayAccessible* display_;
    QAccessible::Id displayId_;
};

QAccessibleInterface* MakePanelAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("TWakoraDlgClient"))
        return nullptr;
    return new PanelAccessible(static_cast<Panel*>(object));
}

} // namespace

QString DisplayReading(const TWakoraDlgClient& panel) {
    return Reading(panel, true);
}

void NoteDisplayChange(TWakoraDlgClient& panel) {
    // Without a listener there is no one to tell, and the display stays as cheap as it was.
    if (!QAccessible::isActive())
        return;
    if (auto* iface = dynamic_cast<PanelAccessible*>(QAccessible::queryAccessibleInterface(&panel)))
        iface->display().Follow();
}

void InstallPanelAccessibility() {
    InstallDrawButtonAccessibility();
    static const bool installed = [] {
        QAccessible::installFactory(MakePanelAccessible);
        return true;
    }();
    (void)installed;
}
