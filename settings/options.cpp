/*
 * Edits a player record's on/off options and its two lengths, and writes to the record only when
 * the dialog is accepted. A step of an up-down control arrives as a signal at EvIntroSpin or
 * EvSwitchSpin, which puts the new number into the box; CanClose later reads the lengths back from
 * the boxes' text. The record is held by reference and the help port by pointer, so both must
 * outlive the dialog, whose destructor may still call the port.
 */
#include "settings/options.h"

#include "core/player_state.h"
#include "res/dialog_units.h"
#include "settings/up_down_control.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

// One row of the check list. The member pointer ties the row to its field, so a single loop can
// load all the options and another can store them.
struct OptionItem {
    int stringId;
    const char* text; // at most 49 characters
    uint8_t TPlayerState::*field;
};

// The loops run over OptionItems, which has eight places, and use the same index here, so this
// table and that array must keep the same length. The order is also the order of the rows.
constexpr OptionItem kOptionItems[] = {
    {32016, "Autoload and play when audio CD inserted", &TPlayerState::Autoload},
    {32017, "Play on startup", &TPlayerState::PlayOnStart},
    {32018, "Stop play on exit", &TPlayerState::StopOnExit},
    {32019, "Show fly-by hints", &TPlayerState::FlyByHints},
    {32020, "Minimize on play", &TPlayerState::MinimizeOnPlay},
    {32021, "Track time remaining", &TPlayerState::TrackTime},
    {32022, "Switch display", &TPlayerState::Switch},
    {32023, "Always on top", &TPlayerState::AlwaysOnTop},
};

constexpr int kEditLimit = 25;

QString Named(int id) {
    return QStringLiteral("Control%1").arg(id);
}

// The dialog's template, in dialog units: 250 × 139.
constexpr int kWidth = 250;
constexpr int kHeight = 139;

} // namespace

// CustomizeWindowHint with the title hint alone asks for a title bar without a close button.
TOptions::TOptions(TPlayerState& state, HelpPort* help, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), State(state),
      Help(help) {
    // Lets CanClose compare the final choice with the first one, so ticking the option and
    // unticking it again is no change.
    AutoloadAtOpen = State.Autoload;
    HelpUsed = 0;
    setWindowTitle(tr("Preferences"));
    setModal(true);

    const DialogUnits units = DialogUnits::forFont(font());
    setFixedSize(units.x(kWidth), units.y(kHeight));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(Named(OptionsControl::Ok));
    ok->setGeometry(units.rect(73, 120, 44, 14));
    ok->setDefault(true);

    IntroSpin = new UpDownControl(this);
    IntroSpin->setObjectName(Named(OptionsControl::IntroSpin));
    IntroSpin->setGeometry(units.rect(222, 121, 9, 12));
    IntroEdit = new QLineEdit(this);
    IntroEdit->setObjectName(Named(OptionsControl::IntroEdit));
    IntroEdit->setGeometry(units.rect(203, 121, 20, 12));
    auto* introLabel = new QLabel(tr("Intro Length"), this);
    introLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    introLabel->setGeometry(units.rect(192, 109, 48, 10));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    const QRect lineRect = units.rect(7, 105, 236, 1);
    // A sunken line is drawn as a dark and a light row, so it gets two pixels even where one
    // dialog unit comes to less.
    line->setGeometry(lineRect.x(), lineRect.y(), lineRect.width(), std::max(2, lineRect.height()));

    SwitchSpin = new UpDownControl(this);
    SwitchSpin->setObjectName(Named(OptionsControl::SwitchSpin));
    SwitchSpin->setGeometry(units.rect(43, 121, 9, 12));
    SwitchEdit = new QLineEdit(this);
    SwitchEdit->setObjectName(Named(OptionsControl::SwitchEdit));
    SwitchEdit->setGeometry(units.rect(24, 121, 20, 12));
    auto* switchLabel = new QLabel(tr("Switch Length"), this);
    switchLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    switchLabel->setGeometry(units.rect(13, 109, 48, 10));

    auto* helpButton = new QPushButton(tr("HELP"), this);
    helpButton->setObjectName(Named(OptionsControl::Help));
    helpButton->setGeometry(units.rect(133, 120, 44, 14));
    // Return keeps pressing OK, even while HELP has the focus.
    helpButton->setAutoDefault(false);

    for (QLineEdit* edit : {IntroEdit, SwitchEdit}) {
        // The user cannot type here: the text comes from SetupWindow and the two spin handlers
        // alone.
        edit->setReadOnly(true);
        edit->setMaxLength(kEditLimit);
        // Tab passes over the boxes, but a click can still select their text.
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    IntroSpin->setBuddy(IntroEdit);
    SwitchSpin->setBuddy(SwitchEdit);
    // Each length's label names its box and its arrows to a screen reader.
    introLabel->setBuddy(IntroEdit);
    switchLabel->setBuddy(SwitchEdit);
    IntroSpin->setAccessibleName(introLabel->text());
    SwitchSpin->setAccessibleName(switchLabel->text());

    // The check list comes after the template's controls, as one made at run time does.
    OptionList = new QListWidget(this);
    OptionList->setObjectName(Named(OptionsControl::OptionList));
    for (std::size_t i = 0; i < OptionItems.size(); ++i) {
        const OptionItem& option = kOptionItems[i];
        auto* item = new QListWidgetItem(tr(option.text), OptionList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Any value but 0 shows as ticked, and CanClose stores a tick as 1.
        item->setCheckState(State.*option.field ? Qt::Checked : Qt::Unchecked);
        OptionItems[i] = item;
    }
    setTabOrder(ok, helpButton);
    setTabOrder(helpButton, OptionList);

    connect(ok, &QPushButton::clicked, this, &TOptions::accept);
    connect(helpButton, &QPushButton::clicked, this, &TOptions::CmHelp);
    connect(IntroSpin, &UpDownControl::deltaRequested, this, &TOptions::EvIntroSpin);
    connect(SwitchSpin, &UpDownControl::deltaRequested, this, &TOptions::EvSwitchSpin);

    // Comes last because it places the check list and fills the boxes, which must exist by then.
    SetupWindow();
}

TOptions::~TOptions() {
    // HelpUsed is set by F1 alone, so a dialog in which only the HELP button was pressed does not
    // call quit.
    if (HelpUsed && Help != nullptr)
        Help->quit(this);
}

void TOptions::SetupWindow() {
    for (UpDownControl* spin : {IntroSpin, SwitchSpin})
        spin->setRange(kShortest, kLongest);
    IntroSpin->setPosition(State.IntroLength);
    SwitchSpin->setPosition(State.SwitchLength);
    IntroEdit->setText(QString::number(State.IntroLength));
    SwitchEdit->setText(QString::number(State.SwitchLength));

    const int w = width();
    const int h = height();
    // In a dialog of 500 by 278 pixels the list starts at 25, 13 and measures 450 by 166. It ends
    // at about 65% of the height, above the line, which lies at 105 of 139 units.
    OptionList->setGeometry(int(0.05 * w), int(0.05 * h), int(0.9 * w), int(0.6 * h));
}

// The record is filled before QDialog::accept ends the dialog, so a caller that sees it accepted
// finds the new values there.
void TOptions::accept() {
    if (CanClose())
        QDialog::accept();
}

// F1 together with Shift or another modifier goes on to QDialog, as does Escape, which rejects the
// dialog without passing through CanClose.
void TOptions::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier)
        EvHelp();
    else
        QDialog::keyPressEvent(event);
}

bool TOptions::CanClose() {
    for (std::size_t i = 0; i < OptionItems.size(); ++i)
        State.*kOptionItems[i].field = OptionItems[i]->checkState() == Qt::Checked ? 1 : 0;
    // Two characters are enough for the longest length, 30.
    State.IntroLength = IntroEdit->text().left(2).toInt();
    State.SwitchLength = SwitchEdit->text().left(2).toInt();
    // The mark is set here but never cleared, so a change still waiting for a save survives a
    // later visit that changes nothing.
    if (State.Autoload != AutoloadAtOpen)
        State.AutoloadChanged = 1;
    return true;
}

// A position of 29 with a delta of 5 shows 30, and 3 with a delta of -1 stays at 3.
void TOptions::EvIntroSpin(int position, int delta) {
    IntroEdit->setText(QString::number(std::clamp(position + delta, kShortest, kLongest)));
}

void TOptions::EvSwitchSpin(int position, int delta) {
    SwitchEdit->setText(QString::number(std::clamp(position + delta, kShortest, kLongest)));
}

void TOptions::CmHelp() {
    if (Help != nullptr)
        Help->showTopic(this, kHelpTopic);
}

void TOptions::EvHelp() {
    HelpUsed = 1;
    if (Help != nullptr)
        Help->showControlHelp(this, OptionsControl::OptionList, kHelpTable, false);
}
