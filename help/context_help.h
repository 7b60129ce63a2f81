#pragma once

#include "help/help_port.h"

#include <QObject>

#include <functional>
#include <span>
#include <utility>
#include <vector>

class QWidget;

// The context help of a dialog's controls, for a dialog to install with its table:
//
// - a right click on a control offers the one-item "What's this?" menu, then its pop-up;
// - F1 asks for the control with the focus (or always for one control, `f1Control`), with
//   or without the menu first (`f1OffersMenu`);
// - in what's-this mode (the caption's help button of a dialog with
//   Qt::WindowContextHelpButtonHint, or Shift+F1 in such a dialog, where the window manager
//   shows no such button) the next click on a control shows its pop-up.
//
// Controls not in the table show nothing. Each of these asks `help` in the dialog's name and
// then calls `used`, which the dialog sets its HelpUsed flag with; the dialog still sends
// quit() itself when it goes (and its Help button stays its own).
//
// Use, in the dialog's constructor once its controls exist, with the table kept beside the
// dialog (a dialog with the caption's help button sets Qt::WindowContextHelpButtonHint before):
//
//     // alarm dialog and play list editor: right click, F1 and what's-this, menu first
//     static constexpr ControlHelp kAlarmHelp[] = {{345, 256}, {346, 256}, ...};
//     new ContextHelp(*this, help, kAlarmHelp, {{alarmOn, 345}, {alarmOff, 346}, ...}, {},
//                     [this] { HelpUsed = true; });
//
//     // preferences: F1 alone, the check list's pop-up wherever the focus is
//     static constexpr ControlHelp kOptionsHelp[] = {{100, 228}};
//     new ContextHelp(*this, help, kOptionsHelp, {{optionList, 100}},
//                     {.rightClick = false, .f1OffersMenu = false, .f1Control = 100},
//                     [this] { HelpUsed = true; });
//
// The Help buttons stay the dialog's: help->showTopic(this, 255) and so on, setting HelpUsed
// only where the dialog's rules say; the destructor sends help->quit(this) when HelpUsed is set.
//
// A click on a part of a control (a combo box's field, a spin box's editor) counts as the
// control. The object is a child of the dialog and goes with it; `help` may be null (then
// nothing is shown and `used` is not called).
//
// GUI thread only.
class ContextHelp final : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool rightClick = true;   // a right click offers "What's this?"
        bool f1OffersMenu = true; // F1 offers "What's this?" before the pop-up
        int f1Control = 0; // F1 shows this control's help wherever the focus is; 0: the focus
    };
    using Control = std::pair<QWidget*, int>; // a control and its identifier

    ContextHelp(QWidget& dialog, HelpPort* help, std::span<const ControlHelp> table,
                std::vector<Control> controls, Options options, std::function<void()> used);

    // The identifier of the control `widget` is or is part of; 0 for none.
    int controlOf(const QWidget* widget) const;
    // What F1 does (also run by the F1 shortcut).
    void helpKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inTable(int control) const;
    void ask(int control, bool offerMenu);
    void watch(QWidget* widget);

    QWidget& dialog_;
    HelpPort* help_;
    std::span<const ControlHelp> table_;
    std::vector<Control> controls_;
    Options options_;
    std::function<void()> used_;
};
