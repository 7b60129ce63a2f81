#include "alarm/alarm_dialog.h"

#include "alarm/alarm_help.h"
#include "alarm/alarm_ids.h"
#include "alarm/time_of_day_text.h"
#include "alarm/time_spin.h"
#include "catalogue/disc_catalogue.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "core/prompter.h"
#include "help/context_help.h"
#include "help/help_port.h"
#include "res/dialog_units.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kIdProperty = "controlId";

constexpr int kTextLimit = 255;

// The template's rectangles, in dialog units.
struct Placement {
    int id; // 0: the etched frame
    int x, y, w, h;
};

constexpr Placement kPlacements[] = {
    {AlarmId::Ok, 66, 170, 50, 14},
    {AlarmId::Cancel, 136, 170, 50, 14},
    {AlarmId::Help, 206, 170, 50, 14},
    {AlarmId::TimeEdit, 29, 75, 37, 12},
    {AlarmId::SetAlarmTime, 28, 92, 60, 12},
    {AlarmId::SetStopTime, 28, 108, 60, 12},
    {AlarmId::StopCd, 7, 32, 96, 12},
    {AlarmId::AlarmOn, 6, 4, 60, 12},
    {AlarmId::AlarmOff, 6, 17, 60, 12},
    {AlarmId::TimeSpin, 78, 70, 9, 22},
    {AlarmId::DiscList, 132, 36, 176, 80},
    {AlarmId::TrackList, 132, 102, 176, 78},
    {AlarmId::SelectCd, 156, 21, 112, 14},
    {AlarmId::SelectTrack, 159, 88, 104, 13},
    {0, 7, 66, 111, 58},
};

constexpr int kWidth = 322;
constexpr int kHeight = 191;

// A drop-down list's template height includes its open list; the closed box is one line.
bool IsDropDown(int id) {
    return id == AlarmId::DiscList || id == AlarmId::TrackList;
}

// Typed letters become capitals as they are typed, as the time box always did.
class UpperCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

int ControlIdOf(const QObject* object) {
    return object ? object->property(kIdProperty).toInt() : 0;
}

// Sorted as the list always kept itself: without regard to case, a new item after its equals.
void InsertSorted(QComboBox& list, const QString& text) {
    int at = 0;
    while (at < list.count() && QString::compare(list.itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    list.insertItem(at, text);
}

} // namespace

void CloseUpComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit closedUp();
}

TAlarm::TAlarm(const Services& services, QWidget* parent)
    : QDialog(parent), services_(services), State(services.state) {
    State.AlarmConfirmed = 0;
    HelpUsed = 0;
    setWindowTitle(QStringLiteral("Alarm Setup"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    BuildControls();
    SetupWindow();
}

TAlarm::~TAlarm() {
    // The controls go after this object's own part: nothing they say on the way may reach it.
    for (QObject* child : children())
        QObject::disconnect(child, nullptr, this, nullptr);
    if (HelpUsed && services_.help)
        services_.help->quit(this);
}

void TAlarm::BuildControls() {
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    TimeEdit = new QLineEdit(QStringLiteral("10:13 AM"), this);
    SetAlarmTimeRadio = new QRadioButton(QStringLiteral("Set Alarm Time"), this);
    SetStopTimeRadio = new QRadioButton(QStringLiteral("Set Stop Time"), this);
    StopCDBox = new QCheckBox(QStringLiteral("Stop CD at Stop Time"), this);
    AlarmOnRadio = new QRadioButton(QStringLiteral("Alarm On"), this);
    AlarmOffRadio = new QRadioButton(QStringLiteral("Alarm Off"), this);
    TimeSpinner = new TimeSpin(this);
    DiscList = new CloseUpComboBox(this);
    TrackList = new QComboBox(this);
    auto* selectCd = new QLabel(QStringLiteral("Select CD"), this);
    auto* selectTrack = new QLabel(QStringLiteral("Select Track"), this);
    auto* frame = new QFrame(this);

    const std::pair<QWidget*, int> ids[] = {
        {OkButton, AlarmId::Ok},
        {CancelButton, AlarmId::Cancel},
        {HelpButton, AlarmId::Help},
        {TimeEdit, AlarmId::TimeEdit},
        {SetAlarmTimeRadio, AlarmId::SetAlarmTime},
        {SetStopTimeRadio, AlarmId::SetStopTime},
        {StopCDBox, AlarmId::StopCd},
        {AlarmOnRadio, AlarmId::AlarmOn},
        {AlarmOffRadio, AlarmId::AlarmOff},
        {TimeSpinner, AlarmId::TimeSpin},
        {DiscList, AlarmId::DiscList},
        {TrackList, AlarmId::TrackList},
        {selectCd, AlarmId::SelectCd},
        {selectTrack, AlarmId::SelectTrack},
    };
    std::vector<ContextHelp::Control> helpControls;
    for (const auto& [widget, id] : ids) {
        widget->setProperty(kIdProperty, id);
        helpControls.emplace_back(widget, id);
    }
    // A right click, F1 and the caption's help button: the control's pop-up, menu first
    // except after the caption's button.
    new ContextHelp(*this, services_.help, AlarmHelp::ControlTable(), std::move(helpControls), {},
                    [this] { HelpUsed = 1; });
    // Tab stops in the template's order; the labels, the frame and the spin take no focus.
    QWidget* previous = nullptr;
    for (QWidget* stop : std::initializer_list<QWidget*>{
             OkButton, CancelButton, HelpButton, TimeEdit, SetAlarmTimeRadio, SetStopTimeRadio,
             StopCDBox, AlarmOnRadio, AlarmOffRadio, DiscList, TrackList}) {
        stop->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            setTabOrder(previous, stop);
        previous = stop;
    }
    TimeSpinner->setFocusPolicy(Qt::NoFocus);

    const DialogUnits units = DialogUnits::forFont(font());
    setFixedSize(units.x(kWidth), units.y(kHeight));
    for (const Placement& p : kPlacements) {
        QWidget* widget = p.id == 0 ? frame : control(p.id);
        QRect area = units.rect(p.x, p.y, p.w, p.h);
        if (IsDropDown(p.id))
            area.setHeight(std::max(widget->sizeHint().height(), units.y(12)));
        // This style's check marks and radio circles are wider than the template allowed
        // for: a text is never cut, its control grows to the right instead.
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget))
            area.setWidth(std::max(area.width(), widget->sizeHint().width()));
        widget->setGeometry(area);
    }
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->lower();
    selectCd->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    selectTrack->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The labels name their lists to a screen reader, as the lists' label relation (here a
    // list's own name is its current item); the time box has no label of its own.
    selectCd->setBuddy(DiscList);
    selectTrack->setBuddy(TrackList);
    TimeEdit->setAccessibleName(QStringLiteral("Time"));

    TimeEdit->setMaxLength(kTextLimit);
    TimeEdit->setValidator(new UpperCaseValidator(TimeEdit));

    auto* timeGroup = new QButtonGroup(this);
    timeGroup->addButton(SetAlarmTimeRadio);
    timeGroup->addButton(SetStopTimeRadio);
    auto* onOffGroup = new QButtonGroup(this);
    onOffGroup->addButton(AlarmOnRadio);
    onOffGroup->addButton(AlarmOffRadio);
    StopCDBox->setChecked(services_.memory.stopCdChecked);

    // A click on the time button already chosen changes nothing: it would copy the shown
    // time into the other one.
    connect(SetAlarmTimeRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            CmSetAlarmTime();
    });
    connect(SetStopTimeRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            CmSetStopTime();
    });
    connect(OkButton, &QPushButton::clicked, this, &TAlarm::CmOk);
    connect(CancelButton, &QPushButton::clicked, this, &TAlarm::CmCancel);
    connect(HelpButton, &QPushButton::clicked, this, &TAlarm::CmHelp);
    connect(TimeSpinner, &TimeSpin::stepped, this, &TAlarm::EvTimeSpin);
    connect(DiscList, &CloseUpComboBox::closedUp, this, &TAlarm::FillTrackList);
    OkButton->setDefault(true);
}

QWidget* TAlarm::control(int id) const {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (ControlIdOf(child) == id)
            return child;
    }
    return nullptr;
}

void TAlarm::SetupWindow() {
    // The time buttons are set before they are listened to: set-up stores no time.
    const QSignalBlocker alarmTime(SetAlarmTimeRadio);
    const QSignalBlocker stopTime(SetStopTimeRadio);
    SetAlarmTimeRadio->setChecked(true);
    SetStopTimeRadio->setChecked(false);
    if (State.AlarmOn)
        AlarmOnRadio->setChecked(true);
    else
        AlarmOffRadio->setChecked(true);
    if (State.StopOn)
        StopCDBox->setChecked(true);
    TimeSpinner->setPosition(static_cast<int>(State.AlarmTime));
    FormatAlarmTime(static_cast<int>(State.AlarmTime));
    FillDiscList();
}

void TAlarm::FormatAlarmTime(int minutes) {
    // Past either end of the day the time goes round.
    if (minutes >= 1440)
        minutes = 0;
    else if (minutes < 0)
        minutes = 1439;
    TimeSpinner->setPosition(minutes);
    TimeEdit->setText(TimeOfDayText(static_cast<uint32_t>(minutes)));
}

void TAlarm::EvTimeSpin(int step) {
    FormatAlarmTime(TimeSpinner->position() + step);
}

bool TAlarm::ReadTimeBox(uint32_t& minutes) {
    const QString text = TimeEdit->text();
    if (CheckTimeText(text)) {
        services_.prompter.showMessage(QStringLiteral("Incorrect format for time input"),
                                       QStringLiteral("Error"), PromptIcon::Warning);
        return false;
    }
    minutes = ParseTimeText(text);
    return true;
}

void TAlarm::CmSetAlarmTime() {
    // The box still shows the stop time, which was being edited.
    uint32_t minutes = 0;
    if (!ReadTimeBox(minutes))
        return;
    State.StopTime = minutes;
    FormatAlarmTime(static_cast<int>(State.AlarmTime));
}

void TAlarm::CmSetStopTime() {
    uint32_t minutes = 0;
    if (!ReadTimeBox(minutes))
        return;
    State.AlarmTime = minutes;
    FormatAlarmTime(static_cast<int>(State.StopTime));
}

void TAlarm::CmOk() {
    if (State.AlarmOn == 1 && !AlarmOnRadio->isChecked() && services_.cancelAlarm)
        services_.cancelAlarm();
    State.AlarmOn = AlarmOnRadio->isChecked() ? 1 : 0;
    State.StopOn = StopCDBox->isChecked() ? 1 : 0;
    uint32_t minutes = 0;
    const bool good = ReadTimeBox(minutes);
    if (good) {
        if (SetAlarmTimeRadio->isChecked())
            State.AlarmTime = minutes;
        else
            State.StopTime = minutes;
        State.AlarmConfirmed = 1;
    }
    // Also when the text was rejected and the dialog stays open.
    State.AlarmTrackNumber = TrackList->currentIndex() + 1;
    if (good)
        Close(QDialog::Accepted);
}

void TAlarm::CmCancel() {
    State.AlarmConfirmed = 0;
    Close(QDialog::Rejected);
}

void TAlarm::reject() {
    CmCancel();
}

void TAlarm::Close(int result) {
    services_.memory.stopCdChecked = StopCDBox->isChecked();
    QDialog::done(result);
}

void TAlarm::closeEvent(QCloseEvent* event) {
    // The close box ends the dialog as it stands: nothing is stored, nothing remembered.
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void TAlarm::CmHelp() {
    if (services_.help)
        services_.help->showTopic(this, AlarmHelp::kTopic);
}

void TAlarm::FillDiscList() {
    DiscList->clear();
    if (services_.catalogue) {
        const TitlesFile::Listing listing =
            services_.catalogue->titlesFile().listTitles(services_.device.GetInfo(0));
        for (const std::string& title : listing.titles)
            InsertSorted(*DiscList, QString::fromStdString(title));
        int chosen = -1;
        if (listing.currentTitle)
            chosen = DiscList->findText(QString::fromStdString(*listing.currentTitle),
                                        Qt::MatchStartsWith);
        // Nothing is chosen unless the disc in the drive is listed.
        DiscList->setCurrentIndex(chosen);
    }
    FillTrackList();
}

void TAlarm::FillTrackList() {
    TrackList->clear();
    if (!services_.catalogue)
        return;
    const std::optional<std::string> identity =
        services_.catalogue->titlesFile().findByTitle(DiscList->currentText().toStdString());
    std::unique_ptr<StoreKey> record;
    if (identity)
        record = services_.store.openKey(DiscRecord::KeyPath(*identity));
    if (!record) {
        // The file names a disc the store does not know: it is out of date.
        services_.catalogue->RebuildTitlesFile();
        return;
    }
    for (int index = 0;; ++index) {
        const std::optional<std::string> title = ReadText(*record, std::to_string(index));
        if (!title)
            break;
        TrackList->addItem(QString::fromStdString(*title));
    }
    record->close();
    const int32_t chosen = State.AlarmTrackNumber;
    TrackList->setCurrentIndex(chosen <= TrackList->count() ? std::max(chosen - 1, -1) : 0);
}
