/*
 * Builds the panel widget, sizes and lays it out, and routes its events to the handlers defined
 * beside it. The constructor makes the buttons, title label, hints and help key; SetupWindow then
 * gives them geometry, starts the timer cycle and opens the mixer if it is ready. Button presses
 * and private messages meet in Command, which hands on ids that the command table lacks as a
 * signal. Drawing goes through a back buffer: Invalidate marks its content stale, and the next
 * paint event renews it before copying it to the window.
 */
#include "panel/player_panel.h"

#include "cd/cd_control.h"
#include "core/command_ids.h"
#include "core/player_state.h"
#include "core/private_files.h"
#include "panel/display_accessible.h"
#include "panel/plain_font.h"
#include "res/pictures.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>

#include <chrono>

namespace {

constexpr QRgb kPanelGround = PictureColor::Face; // light grey, RGB(192, 192, 192)

// The help pages' entry point: beside an installed program, or in the build tree.
QString FindHelpFile() {
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        program + QStringLiteral("/../share/spindlo/help/index.html"),
        program + QStringLiteral("/../help/index.html"),
    };
    // The order of the candidates decides: an installed copy wins over the build tree's.
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    // With neither file present the installed path is returned all the same, so HelpFile is never
    // empty but may name a file that does not exist.
    return QDir::cleanPath(candidates.front());
}

} // namespace

// A screen of 1920 × 1080 and a panel of 390 × 225 give (765, 427), the odd half pixel being
// dropped. A panel larger than the screen gets a negative origin and overhangs both sides.
QPoint CentredOrigin(QSize screen, QSize panel) {
    return {(screen.width() - panel.width()) / 2, (screen.height() - panel.height()) / 2};
}

// Most services are held as references and used up to the destructor, so they must outlive the
// panel.
TWakoraDlgClient::TWakoraDlgClient(const PanelServices& services, QWidget* parent)
    : QWidget(parent), State(services.state), CDDevice(services.device), Time(services.time),
      Prompts(services.prompter), Store(services.store), Catalogue(services.catalogue),
      SaveSettings(services.saveSettings), LoadSettings(services.loadSettings), Help(services.help),
      Notifier(services.notifier), Volume_(services.mixer) {
    SetProgramPaths();
    InstallPanelAccessibility();

    Buttons_ = CreatePanelButtons(this, State, CDDevice);
    for (TDrawButton* button : Buttons_.all()) {
        connect(button, &TDrawButton::commandRequested, this, &TWakoraDlgClient::Command);
        connect(button, &TDrawButton::seekStarted, this,
                [this] { PrivateMessage(PrivateMessage::SeekStart); });
    }
    TitleStatic = new QLabel(this);
    TitleStatic->setObjectName(QStringLiteral("TitleStatic"));
    TitleStatic->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    TitleStatic->setFont(PlainSansFont(11));
    // A title containing something like "<b>" shows as typed; by default the label would guess
    // whether it is rich text.
    TitleStatic->setTextFormat(Qt::PlainText);

    HelpUsed_ = 0;

    // The back buffer covers the whole client area, light grey around the display.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The display reacts to the pointer passing over it, not only while a button is held.
    setMouseTracking(true);

    MusicBoxIniName = "musicbox.ini";
    CdPlayerIniName = "cdplayer.ini";

    State.Display = 1;
    RightClickPoint_ = QPoint(0, 0);

    CreateHints();
    CreateHelpKeys();
    State.AutoloadChanged = 0;
    State.AlarmStartPending = State.AlarmConfirmed = 0;
    State.StopOn = 0;

    if (!ReadDisplayFont())
        DisplayFont_ = TitleFont();
}

TWakoraDlgClient::~TWakoraDlgClient() {
    // The time service outlives the panel, so a timer left running could fire into a destroyed
    // object.
    Time.killAllTimers(*this);
    // Set by the help command and by a button's pop-up help; a run that used neither leaves the
    // help engine alone.
    if (HelpUsed_)
        QuitHelp();
}

void TWakoraDlgClient::SetProgramPaths() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    MakePrivateDirectory(data);
    // ProgramDir ends in a slash, so a file name can be appended to it directly.
    if (!data.endsWith(QLatin1Char('/')))
        data += QLatin1Char('/');
    State.ProgramDir = data.toStdString();
    State.HelpFile = FindHelpFile().toStdString();
}

void TWakoraDlgClient::SetupWindow() {
    // The button picture is the unit of the whole layout: a face of 30 × 25 makes a panel of 390 ×
    // 225.
    const QSize face = Picture(PictureId::ButtonUp).size();
    const int w = face.width();
    const int h = face.height();

    QWidget* frame = window();
    const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->geometry() : QRect(0, 0, 13 * w, 9 * h);

    // The frame has no border or caption, so it is exactly the panel's size.
    resize(13 * w, 9 * h);
    // When the panel sits inside a frame, the frame is fixed to the panel's size; otherwise the
    // panel is itself the window.
    if (frame != this) {
        move(0, 0);
        frame->setFixedSize(size());
    }
    // The screen's own corner is added because a second screen may begin at, say, x = 1920.
    frame->move(screenArea.topLeft() + CentredOrigin(screenArea.size(), size()));

    // Reads the panel's width and height, so it has to follow the resize.
    LayoutControls(w, h);

    // Comes before the title width and the hints, which take their unit and areas from the layout.
    Layout_.Place(rect());
    Title_.SetWidth(static_cast<int>(Layout_.UnitX() * 11.5));

    EnterCycleState(CycleState::WaitingForDisc);
    LoadCommandMenu();

    MakeBackBuffer(devicePixelRatioF());

    // A mixer still looking for its cards is opened when it has found them (AttachMixer), so
    // that the first frame never waits for the sound system.
    Volume_.OpenMixerIfReady();
    if (Volume_.HasVolumeControl)
        DrawVolumeBar();

    // Follows the mixer's opening, since the volume hint is registered only if there is a volume
    // control by now.
    RegisterHints();

    frame->setWindowTitle(QStringLiteral("Spindlo"));
}

// The late counterpart of the mixer steps in SetupWindow: RegisterHints has already run without
// the volume area, so its hint is added here.
void TWakoraDlgClient::AttachMixer() {
    if (!Volume_.OpenLateMixer())
        return;
    DrawVolumeBar();
    RegisterVolumeHint();
}

// Two rows of ten columns are centred and measured up from the bottom edge. With 30 × 25 buttons
// in 390 × 225, x0 is 45, y2 is 193 and y1 is 166, which leaves 7 pixels below the lower row and 2
// between the rows. The corner buttons start at 24 and 56.
void TWakoraDlgClient::LayoutControls(int w, int h) {
    const int cw = width();
    const int ch = height();
    const int x0 = (cw - 10 * w) / 2;
    const int y2 = ch - h - 7;
    const int y1 = y2 - (h + 2);
    const int top = ch / 10 + 2;
    const int second = h + ch / 10 + 9;

    const auto place = [w, h](TDrawButton* button, int x, int y) {
        button->setGeometry(x, y, w, h);
    };
    place(Buttons_.StopButton, x0, y2);
    place(Buttons_.PlayButton, x0 + w, y2);
    place(Buttons_.PauseButton, x0 + 2 * w, y2);
    place(Buttons_.EjectButton, x0 + 3 * w, y2);
    // Columns 4 and 5 stay empty, which separates the transport buttons from the skip and seek
    // buttons.
    place(Buttons_.SkipBackButton, x0 + 6 * w, y2);
    place(Buttons_.SeekBackButton, x0 + 7 * w, y2);
    place(Buttons_.SeekAheadButton, x0 + 8 * w, y2);
    place(Buttons_.SkipAheadButton, x0 + 9 * w, y2);
    for (int i = 0; i < 10; ++i)
        place(Buttons_.TrackButtons[i], x0 + i * w, y1);
    place(Buttons_.PowerButton, 5, top);
    place(Buttons_.EditButton, cw - w - 6, top);
    place(Buttons_.MinimizeButton, cw - w - 6, second);
    place(Buttons_.MenuButton, 5, second);
    // The title strip ends above the corner buttons: at a height of 225 it is 21 pixels high and
    // they begin at 24.
    TitleStatic->setGeometry(2, 0, cw - 4, ch / 10 - 1);
}

void TWakoraDlgClient::SetTopmost() {
    QWidget* frame = window();
    const bool wanted = State.AlwaysOnTop != 0;
    // Without this check each call, such as the one after the preferences dialog, would hide and
    // reshow the window for nothing.
    if (frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == wanted)
        return;
    // Changing a flag hides the window; it comes back in the state it had.
    const bool visible = frame->isVisible();
    // Read before the flag changes, so that a minimised or maximised window can be put back as it
    // was.
    const Qt::WindowStates states = frame->windowState();
    frame->setWindowFlag(Qt::WindowStaysOnTopHint, wanted);
    // A window that was hidden takes the flag but stays hidden.
    if (visible) {
        frame->setWindowState(states);
        frame->show();
    }
}

// Always agrees to the close; the steps only finish the panel's work beforehand.
bool TWakoraDlgClient::CanClose() {
    CDDevice.CanClose();
    // The settings were read at start-up, so what memory holds is always worth keeping.
    if (SaveSettings)
        SaveSettings();
    DestroyHints();
    return true;
}

// Most messages become ordinary commands, so the gates of the command table apply to them as they
// do to a button press. Unknown messages are ignored.
void TWakoraDlgClient::PrivateMessage(int message) {
    switch (message) {
    case PrivateMessage::SeekStart:
        EvSeekStart();
        break;
    case PrivateMessage::TitlesChanged:
        EvTitlesChanged();
        break;
    case PrivateMessage::CommandMenu:
        ShowCommandMenu(QCursor::pos());
        break;
    case PrivateMessage::Pause:
        Command(ControlId::Pause);
        break;
    case PrivateMessage::Eject:
        Command(ControlId::Eject);
        break;
    case PrivateMessage::Play:
        Command(ControlId::Play);
        break;
    case PrivateMessage::Stop:
        Command(ControlId::Stop);
        break;
    case PrivateMessage::NextTrack:
        Command(ControlId::SkipAhead);
        break;
    case PrivateMessage::PrevTrack:
        Command(MenuId::PreviousTrack);
        break;
    case PrivateMessage::TrackStart:
        Command(MenuId::BeginningOfTrack);
        break;
    case PrivateMessage::AlarmCancel:
        DisarmAlarm();
        break;
    case PrivateMessage::TracksPopup:
        emit TracksPopupRequested();
        break;
    case PrivateMessage::VolumeControl:
        emit VolumeControlRequested();
        break;
    default:
        break;
    }
}

void TWakoraDlgClient::Command(int id) {
    // A command stopped by its closed gate still counts as handled; the signal goes out only for
    // ids the table does not hold.
    if (!DispatchCommand(id))
        emit CommandUnhandled(id);
}

// Needed when the display's content has changed. A plain update() merely copies the existing
// buffer again.
void TWakoraDlgClient::Invalidate(const QRect& area) {
    PaintPending = true;
    update(area);
}

void TWakoraDlgClient::paintEvent(QPaintEvent* event) {
    if (PaintPending && !BackBuffer_.isNull()) {
        // Cleared before drawing, so that an Invalidate made while the display is drawn still
        // leads to another pass. Without a buffer the request stays pending.
        PaintPending = false;
        PaintDisplay();
    }
    QPainter painter(this);
    // The widget is declared opaque, so Qt clears nothing beforehand and the area has to be filled
    // even without a buffer.
    if (BackBuffer_.isNull())
        painter.fillRect(event->rect(), QColor::fromRgb(kPanelGround));
    else {
        // The buffer is in device pixels of the window's ratio. Only the rectangles asked for
        // are copied, not the whole span between them.
        const qreal ratio = BackBuffer_.devicePixelRatio();
        for (const QRect& rect : event->region()) {
            const QRectF area(rect);
            // At a ratio of 1.5 the rectangle (10, 20) of 40 × 30 is read from (15, 30) of 60 × 45
            // in the buffer.
            painter.drawImage(area, BackBuffer_,
                              QRectF(area.topLeft() * ratio, area.size() * ratio));
        }
    }
    // Ended by hand so that no painter is active on the widget while the slots of FirstPainted
    // run.
    painter.end();
    if (!Painted) {
        // Set before the signal, so that a repaint caused by one of its slots cannot emit it
        // twice.
        Painted = true;
        emit FirstPainted();
    }
}

void TWakoraDlgClient::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        EvLButtonDown(point);
    else if (event->button() == Qt::RightButton)
        EvRButtonDown(point);
}

void TWakoraDlgClient::mouseMoveEvent(QMouseEvent* event) {
    // With mouse tracking on, this also runs while no button is held.
    EvMouseMove(event->position().toPoint());
}

void TWakoraDlgClient::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EvLButtonUp(event->position().toPoint());
}

bool TWakoraDlgClient::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        Hints_.ShowAreaHint(*this, *static_cast<QHelpEvent*>(event));
        // The event ends here whether or not the pointer was over an area with a hint.
        return true;
    }
    // Away from a button EvContextMenu returns false, and the event goes on to the base class.
    if (event->type() == QEvent::ContextMenu &&
        EvContextMenu(*static_cast<QContextMenuEvent*>(event)))
        return true;
    // A move to a screen of another density; newer Qt also says when a screen's own scale
    // changes.
    bool densityMayChange = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    densityMayChange = densityMayChange || event->type() == QEvent::DevicePixelRatioChange;
#endif
    // The event is not consumed: QWidget still gets it after the panel has followed the new ratio.
    if (densityMayChange)
        FollowDensity(devicePixelRatioF());
    return QWidget::event(event);
}

void TWakoraDlgClient::timerFired(int id) {
    EvTimer(id);
}
