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

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    TDrawButton* button() const;
};

// Tells assistive technology, when one listens, that `button` became usable or unusable:
// a change of its disabled state. The button calls it when a drawing shows the change.
void ReportUsabilityChange(TDrawButton* button);

// A button's text as it is spoken: "Pa&use" is "Pause", "&&" a single "&".
QString WithoutMnemonic(const QString& text);

// Makes Qt's accessibility ask this file for every TDrawButton; safe to call more than once.
void InstallDrawButtonAccessibility();
