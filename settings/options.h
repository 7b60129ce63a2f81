#pragma once

#include "help/help_port.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class UpDownControl;
struct TPlayerState;

// Controls of the preferences dialog, by id (also their object names' numbers).
namespace OptionsControl {
inline constexpr int Ok = 1;
inline constexpr int Help = 9;
inline constexpr int OptionList = 100;
inline constexpr int IntroSpin = 131;
inline constexpr int IntroEdit = 132;
inline constexpr int SwitchSpin = 214;
inline constexpr int SwitchEdit = 215;
} // namespace OptionsControl

// The preferences dialog: the eight on/off options as a check list and the two lengths as
// read-only boxes stepped by up-down controls (3 … 30 seconds). OK writes them back into the
// player record (and notes a changed Autoload for the next settings save); Escape writes
// nothing. Saving and applying are the caller's. Modal over the panel; GUI thread only.
//
// Help: the "HELP" button shows the dialog's topic; F1 shows the check list's pop-up,
// wherever the focus is, and then the dialog tells the help engine it is done when it goes.
class TOptions final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShortest = 3;
    static constexpr int kLongest = 30;

    // `help` may be null: no help is shown.
    TOptions(TPlayerState& state, HelpPort* help, QWidget* parent = nullptr);
    ~TOptions() override;

    // The one control with pop-up help, and its context; also the dialog's topic.
    static constexpr ControlHelp kHelpTable[] = {{OptionsControl::OptionList, 228}};
    static constexpr int kHelpTopic = 228;

public slots:
    // OK: asks CanClose, then ends the dialog.
    void accept() override;

protected:
    // F1 from any control, which leaves the key to its dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetupWindow();
    // Takes the choices into the player record; always agrees.
    bool CanClose();
    void EvIntroSpin(int position, int delta);
    void EvSwitchSpin(int position, int delta);
    void CmHelp();
    void EvHelp();

    TPlayerState& State;
    HelpPort* Help;
    QListWidget* OptionList;
    std::array<QListWidgetItem*, 8> OptionItems{};
    UpDownControl* IntroSpin;
    QLineEdit* IntroEdit;
    QLineEdit* SwitchEdit;
    UpDownControl* SwitchSpin;
    uint8_t HelpUsed = 0;
    uint8_t AutoloadAtOpen = 0;
};
