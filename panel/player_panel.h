#pragma once

#include "alarm/alarm_schedule.h"
#include "buttons/draw_button.h"
#include "core/time_service.h"
#include "panel/command_menu.h"
#include "panel/digit_changes.h"
#include "panel/digit_entry.h"
#include "panel/direct_pixels.h"
#include "panel/display_layout.h"
#include "panel/display_model.h"
#include "panel/display_variables.h"
#include "panel/fly_by_hints.h"
#include "panel/held_seek.h"
#include "panel/panel_cycle_state.h"
#include "panel/panel_services.h"
#include "panel/pointer_drags.h"
#include "panel/progress_bar_pixels.h"
#include "panel/scrolling_title.h"
#include "panel/title_font.h"
#include "panel/volume_bar.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QContextMenuEvent;
class QLabel;
class QPainter;
class CDControl;
class KeyValueStore;
class DiscCatalogue;
class HelpPort;
class Prompter;
class DesktopNotifier;

// The panel's timers, by id (started and killed through the TimeService).
namespace PanelTimer {
inline constexpr int Digit = 1;  // 2500 ms: wait for the second digit of a track number
inline constexpr int Poll = 3;   // 1000 ms: follow the loaded disc
inline constexpr int Disc = 4;   // 1000 ms: wait for an audio disc
inline constexpr int Seek = 6;   // 125 ms: move while a seek button is held
inline constexpr int Iconic = 7; // 1000 ms: wait for the minimised window to be restored
inline constexpr int Alarm = 12; // 1000 ms: wait for the alarm time
// The idle steps, which run while their flag is set.
inline constexpr int TitleScroll = 20;   // 70 ms: one step of the scrolling title
inline constexpr int ProgressBlink = 21; // 200 ms: one drawing of the blinking progress bar
} // namespace PanelTimer

// Where the frame goes so that a panel of `panel` size is centred on a screen of `screen`
// size; negative when the screen is the smaller (divisions truncate toward zero).
QPoint CentredOrigin(QSize screen, QSize panel);

// The player panel: the whole visible program, the only client of the main frame.
//
// Its public face is the operations other parts call: set-up, commands, the timer cycle's
// EnterCycleState and the display's drawing. Its state lives in parts that own it, each a
// type of its own in panel/ (the timer cycle's state, the display's layout and model, the
// two-digit entry, the held seek, the pointer drags, the scrolling title, the volume bar);
// the panel's member functions, in files by subject (commands, timer cycle, display, pointer,
// command menu and hints, alarm), change a part only through that part's operations.
//
// Drawing: the panel keeps a back buffer the size of its client area. The display's
// operations draw into BackBuffer and call update() on the rectangles they changed; the paint
// handler only copies the buffer to the screen. Invalidate() asks for the display's whole
// paint (PaintDisplay) before the next copy, as a window-system repaint did.
//
// Rectangles are QRects: left() and top() are the first pixels inside, x() + width() and
// y() + height() the first outside, and contains() agrees. A null QRect means "none yet".
//
// GUI thread only.
class TWakoraDlgClient final : public QWidget, public TimerTarget {
    Q_OBJECT
public:
    // Builds the children and the state; nothing is sized or started until SetupWindow().
    TWakoraDlgClient(const PanelServices& services, QWidget* parent = nullptr);
    ~TWakoraDlgClient() override;

    // Sizes the panel to 13 × 9 button faces, shrinks the main window to it and centres it,
    // lays out the children, starts the disc wait. Runs once, after the panel has its parent.
    void SetupWindow();
    // The mixer was not ready at SetupWindow() and now is: the volume bar, its hint and its
    // drag come as set-up would have brought them. Nothing when it was opened at set-up.
    void AttachMixer();
    // Places the 23 children for a button face of w × h.
    void LayoutControls(int w, int h);
    // Fills ProgramDir and HelpFile of the player state.
    void SetProgramPaths();
    // Keeps the main window above others while AlwaysOnTop is set.
    void SetTopmost();
    // Switches the fly-by hints on or off after FlyByHints.
    void ActivateHints();
    // The close query, asked by the frame before the program ends; always agrees.
    bool CanClose();

    // The private messages that reach the panel (PrivateMessage::*); direct calls.
    void PrivateMessage(int message);
    // Runs a command from a button, a menu or the frame. Commands that are not the panel's
    // travel on to the frame (CommandUnhandled).
    void Command(int id);

    // Asks for the display's whole paint before the next copy of `area` to the screen.
    void Invalidate(const QRect& area);
    void Invalidate() { Invalidate(rect()); }

    TPanelButtons& Buttons() { return Buttons_; }
    QLabel* TitleLine() const { return TitleStatic; }

    // ---- The parts and the drawing's state, to read.
    const QImage& BackBuffer() const { return BackBuffer_; }
    const DisplayVariables& DisplayRecord() const { return DisplayVars_; }
    const TitleFont& DisplayFont() const { return DisplayFont_; }
    // The mixer's volume: HasVolumeControl, VolumeSteps, VolumeLevel, VolumeWritePending.
    const VolumeControl& Volume() const { return Volume_; }
    const FlyByHints& Hints() const { return Hints_; }
    // Where the last right click on the display was, for "What's this?".
    QPoint RightClickPoint() const { return RightClickPoint_; }
    // The help viewer was asked for something in this run.
    uint8_t HelpUsed() const { return HelpUsed_; }
    const PanelCycleState& Cycle() const { return Cycle_; }
    const DisplayLayout& Layout() const { return Layout_; }
    // The shared record and the device as the panel shows them, for views of the panel that
    // are not its own (the accessibility tree).
    const TPlayerState& PlayerState() const { return State; }
    const CDControl& Device() const { return CDDevice; }
    const DisplayModel& Model() const { return Model_; }
    const DigitEntry& Entry() const { return Entry_; }
    const HeldSeek& Seek() const { return Seek_; }
    const PointerDrags& Drags() const { return Drags_; }
    const ScrollingTitle& Title() const { return Title_; }

    // ---- Timer cycle (timer_cycle.cpp, seek_by_buttons.cpp).
    // Moves the cycle to `next`: the other state timers stop, next's timer starts (again).
    // Every start and stop of the timers Poll, Disc, Seek, Iconic and Alarm goes through here.
    void EnterCycleState(CycleState next);
    CycleState CurrentCycleState() const { return Cycle_.State(); }
    // Starts or stops the idle steps after TitleScrollOn, the digit entry's blink and AlarmOn;
    // to be called after either begins (each step stops by itself once its flag is 0).
    void UpdateIdleSteps();

    // ---- The display's drawing operations, called by the commands, the timer cycle and the
    // pointer (display_renderer.cpp and its neighbours).
    // Digit mode: copies the digit pictures whose value changed (all after FullRedraw);
    // `digits` are shown as given, otherwise each slot's value comes from DigitValues.
    void RefreshDisplay(bool given, const std::array<int, 10>* digits = nullptr);
    // Every slot's value (track, disc m:s, track m:s) at once: the position is read once for
    // all of them, the refresh's only drive query for the digits.
    std::array<int, 10> DigitValues();
    // The disc is not playing as the panel shows it: stopped, or its order has run out.
    bool DiscStands() const;
    void BuildTrackTable();
    void RedrawIndicators();
    void DrawIndicators(std::optional<QPainter>& painter);
    // f above 1 means the device's own position.
    void DrawProgressBar(float f);
    // The same with the buffer's pixels of the refresh under way, taken here if it has none.
    void DrawProgressBar(float f, std::optional<DirectPixels>& pixels);
    float TrackFraction();
    void ShowDragPosition(float f);
    // The small text of a seek or drag: the track and four track-time digits.
    void DrawTrackText(int track, const std::array<int, 4>& timeDigits);
    void ClearTrackText();
    void ClearTitleArea();
    void ShowTitle();
    void ScrollTitleStep();
    // Title text from the disc record: 0 the current track's title, 10 "No audio CD ",
    // 11 "CD in use ", any other kind keeps the text; then the title is drawn again.
    void SetDisplayText(int kind);
    // The title line (control 125) from the disc record; the titles file learns the disc.
    void ShowDiscTitle();
    // Plays the current track from `seconds` into it and shows the buttons playing, as the
    // end of a drag on the progress bar does; the media controls seek through it too.
    void PlayCurrentTrackFrom(int seconds);
    // A play started from a chosen place: the buttons show Playing (unless Play is not usable
    // and nothing was paused), and a pause it replaced is over.
    void ShowNewPlay();
    // The volume bar at VolumeLevel; its place is fixed by the first drawing.
    void DrawVolumeBar();
    // A new, blank back buffer of the panel's size at `ratio` device pixels to a pixel, and
    // the digit pictures at that ratio (display_density.cpp).
    void MakeBackBuffer(qreal ratio);
    // After a move to a screen of another density: the buffer at `ratio` and a whole paint.
    void FollowDensity(qreal ratio);

    // ---- Commands (panel_commands.cpp; ids, actions and gates in command_table.cpp).
    // Command(id) runs an action behind its gate, as a button, a menu item and a forwarded
    // item all do; an action called directly is not gated.
    void CmStop();
    void CmPlay();
    void CmPause();
    void CmEject();
    void CmSkipBack(int presses); // presses in a row: 1 restarts the entry, 2 goes back one
    void CmSkipAhead();
    void CmTrackDigit(int digit); // 1 … 9, or 0 for the "0" button
    // What the DigitTimer tick (timer 1) does: plays the single digit typed. EvTimer calls it.
    void DigitTimeout();
    void CmExit();
    void CmMinimize();
    void CmMenuButton();
    void CmEditPlayList();
    void CmToggleContinuous();
    void CmToggleIntro();
    void CmToggleRandom();
    void CmToggleSwitch();
    // Track times ↔ title; also the automatic switch and a click on the display.
    void ToggleDisplay();
    void CmSystemMixer();
    void CmPreferences();
    void CmHelp();
    // "What's this?": the popup topic of the region under RightClickPoint.
    void CmWhatsThis();
    // Dialogs; each runs modally and returns.
    void OpenPreferences();
    void OpenPlayListEditor();
    void SetupAlarm();
    void ToggleAlarm();
    void CmFont();

    // ---- Alarm (alarm_link.cpp): arming, the alarm tick's verdict and the stop time.
    // Asks whether AlarmTime is right; No opens the alarm dialog with "Alarm On" chosen.
    bool ConfirmAlarm();
    // With AlarmOn and AlarmConfirmed: closes the device, minimises the frame and waits for
    // the next AlarmTime. Otherwise nothing.
    void ArmAlarm();
    // With StopOn: the stop is due at the next StopTime.
    void ScheduleStop();
    // 12: the alarm's due moment and AlarmWeekday; any other value: the stop's and StopWeekday.
    void ComputeWeekday(int which);
    // The stop check of the poll tick: stops the disc when the stop is due.
    void CheckStopTime();

signals:
    // Requests to the frame.
    void TracksPopupRequested();
    void VolumeControlRequested();
    void CommandUnhandled(int id);
    // The first time the panel reached the screen.
    void FirstPainted();
    // A tick of the timer cycle has run (the disc wait, the poll, the restore wait, the alarm
    // wait or a seek step): once a second or more often, whatever the cycle's state. Whoever
    // follows the player rides on it instead of waking the program with a timer of its own.
    void CycleTicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tool tips of the display's areas (the buttons answer their own).
    bool event(QEvent* event) override;

private:
    // Tests set up states that no operation reaches in one step through it.
    friend struct PanelProbe;

    void timerFired(int id) override;

    // ---- Entry points of the other parts.
    // Commands: true when the id is one of the panel's.
    bool DispatchCommand(int id);
    // Timer cycle.
    void EvTimer(int id);
    void EvSeekStart();
    void DiscTick();
    void TakeInDisc();
    void PollTick();
    // Redraws the volume bar when the mixer's level has changed.
    void FollowVolume();
    void IconicTick();
    void DigitTick();
    void AlarmTick();
    void IdleStep(int id);
    void SeekTick();
    void ShowSeekPosition();
    void FinishSeek();
    // Display: the whole paint into the back buffer.
    void PaintDisplay();
    // Pointer on the display (client coordinates).
    void EvLButtonDown(QPoint point);
    void EvMouseMove(QPoint point);
    void EvLButtonUp(QPoint point);
    // The volume level for a pointer height on the volume bar, within 0 … VolumeSteps.
    int LevelFromPoint(int y) const;
    // Plays the current track from the dragged position.
    void CommitDragSeek();
    // Command menu and hints.
    void LoadCommandMenu();
    void ShowCommandMenu(QPoint globalPoint);
    void EvRButtonDown(QPoint point);
    void CreateHints();
    void RegisterHints();
    void RegisterVolumeHint();
    void DestroyHints();
    // Disc records: title, artist and titles file again after the play list editor.
    void EvTitlesChanged();
    // Alarm: the armed alarm was switched off (PM_ALARMCANCEL).
    void DisarmAlarm();
    // Display font file; false when there is none to use.
    bool ReadDisplayFont();
    // Help (help_link.cpp): tells the help viewer that this window is done with it; F1 for
    // the contents; a right click on a button: its pop-up help (false when the click was on
    // no button).
    void QuitHelp();
    void CreateHelpKeys();
    bool EvContextMenu(const QContextMenuEvent& event);
    // Number buttons: plays a track chosen by its number, which ends the entry of a number.
    void PlayChosenTrack(int track);
    // One digit into the entry; plays the number it completes.
    void TakeDigit(int digit);
    // The alarm goes without playing (alarm_link.cpp).
    void Disarm();
    // Copies a whole picture into the back buffer with its top-left corner at `at`, and
    // counts the copy. The picture covers its logical size whatever its ratio. `painter`
    // draws into the back buffer; one not yet begun is begun only when a picture needs it.
    void CopyPicture(std::optional<QPainter>& painter, const QImage& picture, QPoint at);
    // Asks for `area` of the back buffer, just drawn, to be copied to the screen.
    void ShowArea(const QRect& area);
    // The same for the progress bar's own drawing, which alone leaves the bar's pixels known.
    void BringToScreen(const QRect& area);

    // ---- Shared with the rest of the program (owned by the application).
    TPlayerState& State;
    CDControl& CDDevice;
    TimeService& Time;
    Prompter& Prompts;
    KeyValueStore& Store;
    DiscCatalogue* Catalogue;
    std::function<void()> SaveSettings;
    std::function<void()> LoadSettings;
    HelpPort* Help;            // null: no help is shown
    DesktopNotifier* Notifier; // null: the title line alone tells

    // ---- The children.
    TPanelButtons Buttons_;
    QLabel* TitleStatic = nullptr; // control 125: title and artist of the disc

    // ---- The parts.
    PanelCycleState Cycle_;
    DisplayLayout Layout_;
    DisplayModel Model_;
    DigitEntry Entry_;
    HeldSeek Seek_;
    PointerDrags Drags_;
    ScrollingTitle Title_;
    VolumeControl Volume_;
    // The title's font and colour, from the font file or built in.
    TitleFont DisplayFont_;
    // When the alarm and the stop are due, and what the alarm dialog keeps for the run.
    AlarmSchedule Alarm;
    // The command menu and the hints.
    PanelMenus Menus_;
    FlyByHints Hints_;

    // ---- The drawing and the pointer.
    // Stands for the display's device contexts: every display drawing goes here first.
    QImage BackBuffer_;
    DisplayVariables DisplayVars_;
    QPoint RightClickPoint_;
    uint8_t HelpUsed_ = 0;
    // The progress bar's ground at ratio 1 and the bar the buffer holds, if it holds one.
    ProgressBarPixels ProgressPixels_;
    // Where each pair of digit pictures differs, so a changed slot is written in part.
    DigitChanges DigitChanges_;
    // The disc position the digits of the refresh under way were read at.
    std::optional<int> TickPosition_;
    std::optional<int> TickTrack_; // the drive's track of the same reading
    bool PaintPending = true;
    bool Painted = false;
    std::string MusicBoxIniName;
    std::string CdPlayerIniName;
};
