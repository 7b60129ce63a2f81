#pragma once

#include <QComboBox>
#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CDControl;
class DiscCatalogue;
class HelpPort;
class KeyValueStore;
class Prompter;
class TimeSpin;
struct TPlayerState;

// A drop-down list that says when its drop-down has closed (and only then: a selection
// changed with the arrow keys while it is closed says nothing).
class CloseUpComboBox final : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void closedUp();
};

// "Alarm Setup": switches the alarm on or off, edits the alarm time and the stop time in one
// time box, chooses whether play stops at the stop time, and picks the track that the alarm
// plays by disc and title (only the track's number is kept). It writes its results straight
// into the player state. Run modally with the panel as parent; GUI thread only.
class TAlarm final : public QDialog {
    Q_OBJECT
public:
    // What the controls keep from one opening to the next within a run. The set-up overwrites
    // every other control's state, so only the stop box's shows through.
    struct Memory {
        bool stopCdChecked = false;
    };

    struct Services {
        TPlayerState& state;
        CDControl& device;
        KeyValueStore& store;
        DiscCatalogue* catalogue; // null: no disc list
        Prompter& prompter;
        HelpPort* help; // null: no help
        Memory& memory;
        // Switches the armed alarm off at once; called before OK stores anything.
        std::function<void()> cancelAlarm;
    };

    // Clears AlarmConfirmed; the controls are set up at once, from the state of this moment.
    TAlarm(const Services& services, QWidget* parent);
    ~TAlarm() override;

    // The control with this identifier (AlarmId), for the help tables and for tests.
    QWidget* control(int id) const;

    // Cancel and Escape.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SetupWindow();
    void FormatAlarmTime(int minutes);
    void EvTimeSpin(int step);
    // The time box's minutes; false (after telling the user) when its text is not a time.
    bool ReadTimeBox(uint32_t& minutes);
    void CmSetAlarmTime();
    void CmSetStopTime();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void FillDiscList();
    void FillTrackList();
    void Close(int result);

    Services services_;
    TPlayerState& State;
    uint8_t HelpUsed = 0;
    QCheckBox* StopCDBox;
    QRadioButton* SetAlarmTimeRadio;
    QRadioButton* SetStopTimeRadio;
    QRadioButton* AlarmOnRadio;
    QRadioButton* AlarmOffRadio;
    QLineEdit* TimeEdit;
    TimeSpin* TimeSpinner;
    CloseUpComboBox* DiscList;
    QComboBox* TrackList;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
};
