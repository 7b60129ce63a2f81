#pragma once

#include <QAccessibleWidget>

class TDrawButton;

// What a screen reader learns of a drawn button: its text without the mnemonic marker as its
// name, its Alt shortcut, and whether it can be pressed now. The buttons are never disabled
// as widgets (see TDrawButton), so "unavailable" comes from the same player state the face is
// drawn from. GUI thread only.
class TDrawButtonAccessible final : public QAccessibleWidget {
public:
    explicit TDrawButtonAccessible(TDrawButton* button);
    ~TDrawButtonAccessible() override;

    // Called at each drawing of `button`: once something has asked for the button's
    // accessibility, a change of usability is reported as a change of its disabled state.
    // Without a screen reader nothing has asked, and this costs a lookup.
    static void NoteDrawing(TDrawButton* button, bool usable);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    TDrawButton* button() const;

    TDrawButton* const button_;
    bool reportedUsable_;
};

// A button's text as it is spoken: "Pa&use" is "Pause", "&&" a single "&".
QString WithoutMnemonic(const QString& text);

// Makes Qt's accessibility ask this file for every TDrawButton; safe to call more than once.
void InstallDrawButtonAccessibility();
