#include "buttons/draw_button.h"

#include "buttons/draw_button_accessible.h"
#include "cd/cd_control.h"
#include "res/pictures.h"

#include <QPainter>
#include <QShortcutEvent>
#include <QTimer>

namespace {

// How long a mnemonic's press shows the pressed face, as the base class's animated click does.
constexpr int kPressedFaceMs = 100;

} // namespace

TDrawButton::TDrawButton(QWidget* parent, const ButtonRow& row, TPlayerState& state,
                         CDControl& device)
    : QAbstractButton(parent), row_(row), state_(state), device_(device) {
    setObjectName(QString::fromLatin1(row.field));
    // Never drawn: the text gives the button its Alt mnemonic.
    setText(QString::fromUtf8(row.text));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
    InstallDrawButtonAccessibility();

    connect(this, &QAbstractButton::clicked, this, [this] { emit commandRequested(row_.id); });
    if (row.seek != SeekRole::None) {
        connect(this, &QAbstractButton::pressed, this, &TDrawButton::onPressed);
        connect(this, &QAbstractButton::released, this, &TDrawButton::onReleased);
    }
}

bool TDrawButton::event(QEvent* event) {
    // The base class shows the pressed face first and sends the click 100 ms later; a key is
    // a command, so it runs now and the face follows it. The seek buttons keep the animated
    // click: the time they are held down is the seek.
    if (event->type() == QEvent::Shortcut && row_.seek == SeekRole::None &&
        !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        click();
        setDown(true);
        QTimer::singleShot(kPressedFaceMs, this, [this] { setDown(false); });
        return true;
    }
    return QAbstractButton::event(event);
}

bool TDrawButton::isUsable() const {
    // A number button asks for the track count at every drawing, whatever the flag says: the
    // question is also what reopens a device closed while the alarm waited.
    const bool enoughTracks = row_.trackNumber == 0 || device_.GetNumTracks() >= row_.trackNumber;
    return pressGate() && enoughTracks;
}

bool TDrawButton::pressGate() const {
    return row_.flag == nullptr || state_.*row_.flag != 0;
}

bool TDrawButton::isDefaultPushButton() const {
    const QWidget* top = window();
    return top != nullptr && top->focusWidget() == this;
}

QSize TDrawButton::sizeHint() const {
    return Picture(PictureId::ButtonUp).size();
}

void TDrawButton::paintEvent(QPaintEvent*) {
    const bool usable = isUsable();
    if (drawnUsable_ && *drawnUsable_ != usable)
        ReportUsabilityChange(this);
    drawnUsable_ = usable;
    // A press shows only where the gate lets it; a gated-off button keeps its raised face.
    const bool pressed = isDown() && pressGate();
    QImage face = DrawFace(row_.kind, usable, pressed, devicePixelRatioF());
    // The pressed face goes without the frame, which would cut through the lifted glyph; the
    // frame comes back with the release.
    if (isDefaultPushButton() && !pressed)
        DrawFocusFrame(face, row_.wideFrame);
    QPainter painter(this);
    painter.drawImage(0, 0, face);
}

void TDrawButton::onPressed() {
    // The held flag is set whether or not the button is usable; the panel decides whether to
    // seek. It is set before the report so the panel's handler already sees it.
    state_.SeekBackHeld = row_.seek == SeekRole::Back ? 1 : 0;
    state_.SeekAheadHeld = row_.seek == SeekRole::Ahead ? 1 : 0;
    emit seekStarted();
}

void TDrawButton::onReleased() {
    if (row_.seek == SeekRole::Back)
        state_.SeekBackHeld = 0;
    else
        state_.SeekAheadHeld = 0;
}

std::array<TDrawButton*, 22> TPanelButtons::all() const {
    return {StopButton,      PlayButton,      PauseButton,     EjectButton,     SkipBackButton,
            SeekBackButton,  SeekAheadButton, SkipAheadButton, TrackButtons[0], TrackButtons[1],
            TrackButtons[2], TrackButtons[3], TrackButtons[4], TrackButtons[5], TrackButtons[6],
            TrackButtons[7], TrackButtons[8], TrackButtons[9], PowerButton,     EditButton,
            MinimizeButton,  MenuButton};
}

TDrawButton* TPanelButtons::byId(int controlId) const {
    for (TDrawButton* button : all()) {
        if (button != nullptr && button->controlId() == controlId)
            return button;
    }
    return nullptr;
}

TPanelButtons CreatePanelButtons(QWidget* parent, TPlayerState& state, CDControl& device) {
    std::array<TDrawButton*, 22> made{};
    const auto table = ButtonTable();
    for (size_t i = 0; i < table.size(); ++i)
        made[i] = new TDrawButton(parent, table[i], state, device);

    TPanelButtons buttons;
    buttons.StopButton = made[0];
    buttons.PlayButton = made[1];
    buttons.PauseButton = made[2];
    buttons.EjectButton = made[3];
    buttons.SkipBackButton = made[4];
    buttons.SeekBackButton = made[5];
    buttons.SeekAheadButton = made[6];
    buttons.SkipAheadButton = made[7];
    for (size_t n = 0; n < buttons.TrackButtons.size(); ++n)
        buttons.TrackButtons[n] = made[8 + n];
    buttons.PowerButton = made[18];
    buttons.EditButton = made[19];
    buttons.MinimizeButton = made[20];
    buttons.MenuButton = made[21];
    return buttons;
}
