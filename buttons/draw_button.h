#pragma once

#include "buttons/button_face.h"
#include "buttons/button_state.h"
#include "buttons/button_table.h"
#include "core/player_state.h"

#include <QAbstractButton>

#include <array>
#include <optional>

class CDControl;

// An owner-drawn button of the panel. Painting is all it adds to QAbstractButton: keyboard,
// mnemonics, auto-repeat and the pressed/released/clicked signals are the base class's. It is
// never disabled: whether it is usable is read from the player state at every drawing, and
// the command it sends checks the same flag. GUI thread only.
class TDrawButton final : public QAbstractButton {
    Q_OBJECT
public:
    // `row` must outlive the button (the rows of ButtonTable do).
    TDrawButton(QWidget* parent, const ButtonRow& row, TPlayerState& state, CDControl& device);

    const ButtonRow& row() const { return row_; }
    int controlId() const { return row_.id; }
    int kind() const { return row_.kind; }

    // Read anew at each call; number buttons ask the device for the track count.
    bool isUsable() const;
    // Whether a press shows the pressed face.
    bool pressGate() const;
    // The dialog's current default push button: the one that has, or last had, the keyboard
    // focus in its window. Only it shows the focus frame, and not on its pressed face.
    bool isDefaultPushButton() const;

    QSize sizeHint() const override;

signals:
    // A click: the panel's dispatcher runs the command of this control.
    void commandRequested(int controlId);
    // A seek button went down (after its held flag was set), usable or not.
    void seekStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Its Alt mnemonic runs the command at once (see draw_button.cpp).
    bool event(QEvent* event) override;

private:
    void onPressed();
    void onReleased();

    const ButtonRow& row_;
    TPlayerState& state_;
    CDControl& device_;
    // Whether the last drawing showed the button usable; none before the first.
    std::optional<bool> drawnUsable_;
};

// The panel's 22 buttons by field name.
struct TPanelButtons {
    TDrawButton* StopButton = nullptr;
    TDrawButton* PlayButton = nullptr;
    TDrawButton* PauseButton = nullptr;
    TDrawButton* EjectButton = nullptr;
    TDrawButton* SkipBackButton = nullptr;
    TDrawButton* SeekBackButton = nullptr;
    TDrawButton* SeekAheadButton = nullptr;
    TDrawButton* SkipAheadButton = nullptr;
    std::array<TDrawButton*, 10> TrackButtons{};
    TDrawButton* PowerButton = nullptr;
    TDrawButton* EditButton = nullptr;
    TDrawButton* MinimizeButton = nullptr;
    TDrawButton* MenuButton = nullptr;

    // All 22 in construction order.
    std::array<TDrawButton*, 22> all() const;
    TDrawButton* byId(int controlId) const;
};

// Builds the 22 buttons as children of `parent` in the construction order, each at the face
// picture's size (LayoutControls moves them).
TPanelButtons CreatePanelButtons(QWidget* parent, TPlayerState& state, CDControl& device);
