// Fly-by hints: the hint strings, the hint tools and the panel's registration of them.

#include "panel/fly_by_hints.h"

#include "core/command_ids.h"
#include "core/player_state.h"
#include "panel/player_panel.h"

#include <QHelpEvent>
#include <QToolTip>

namespace {

struct HintEntry {
    int stringId;
    const char* text;
};

constexpr HintEntry kHintStrings[] = {
    {32032, "Track 1 Alt+1"},        {32033, "Track 2 Alt+2"},
    {32034, "Track 3 Alt+3"},        {32035, "Track 4 Alt+4"},
    {32036, "Track 5 Alt+5"},        {32037, "Track 6 Alt+6"},
    {32038, "Track 7 Alt+7"},        {32039, "Track 8 Alt+8"},
    {32040, "Track 9 Alt+9"},        {32041, "Track 10 Alt+0"},
    {32048, "Stop Alt+S"},           {32049, "Play Alt+P"},
    {32050, "Pause Alt+U"},          {32051, "Eject Alt+E"},
    {32052, "Skip Back Alt+B"},      {32053, "Seek Back"},
    {32054, "Seek A&head"},          {32055, "Skip Ahea&d Alt+D"},
    {32056, "Exit Alt+X or Alt+F4"}, {32057, "Edit Playlist Alt+T"},
    {32058, "Minimize Alt+Z"},       {32059, "Menu Alt+M"},
    {32060, "Continuous Play"},      {32061, "Introduction Play"},
    {32062, "Random Order Play"},    {32066, "Progress bar"},
    {32067, "Volume control"},
};

struct ButtonHint {
    int control;
    int stringId;
};

// In the order they are registered.
constexpr ButtonHint kButtonHints[] = {
    {ControlId::Stop, 32048},         {ControlId::Play, 32049},
    {ControlId::Pause, 32050},        {ControlId::Eject, 32051},
    {ControlId::SkipBack, 32052},     {ControlId::SeekBack, 32053},
    {ControlId::SeekAhead, 32054},    {ControlId::SkipAhead, 32055},
    {ControlId::TrackOne, 32032},     {ControlId::TrackOne + 1, 32033},
    {ControlId::TrackOne + 2, 32034}, {ControlId::TrackOne + 3, 32035},
    {ControlId::TrackOne + 4, 32036}, {ControlId::TrackOne + 5, 32037},
    {ControlId::TrackOne + 6, 32038}, {ControlId::TrackOne + 7, 32039},
    {ControlId::TrackOne + 8, 32040}, {ControlId::TrackZero, 32041},
    {ControlId::Power, 32056},        {ControlId::Edit, 32057},
    {ControlId::Minimize, 32058},     {ControlId::Menu, 32059},
};

} // namespace

const char* HintString(int stringId) {
    for (const HintEntry& entry : kHintStrings) {
        if (entry.stringId == stringId)
            return entry.text;
    }
    return nullptr;
}

QString HintText(int stringId) {
    const char* text = HintString(stringId);
    if (text == nullptr)
        return {};
    QString shown;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '&' && c[1] != '\0')
            ++c;
        shown += QLatin1Char(*c);
    }
    return shown;
}

void FlyByHints::Create() {
    Exists_ = true;
    Active_ = false;
}

void FlyByHints::AddArea(QRect area, int stringId, const int32_t* onlyWhile) {
    if (Exists_)
        Areas.push_back({area, stringId, onlyWhile});
}

void FlyByHints::AddButton(QWidget* button, int stringId) {
    if (!Exists_ || button == nullptr)
        return;
    Buttons.push_back({button, stringId});
    ApplyToButtons();
}

void FlyByHints::Activate(bool on) {
    if (!Exists_)
        return;
    Active_ = on;
    ApplyToButtons();
    if (!on)
        QToolTip::hideText();
}

void FlyByHints::Destroy() {
    Activate(false);
    Exists_ = false;
    Areas.clear();
    Buttons.clear();
}

void FlyByHints::ApplyToButtons() const {
    for (const Button& button : Buttons) {
        if (button.widget)
            button.widget->setToolTip(Active() ? HintText(button.stringId) : QString());
    }
}

const FlyByHints::Area* FlyByHints::AreaAt(QPoint point) const {
    if (!Active())
        return nullptr;
    for (const Area& area : Areas) {
        if (area.onlyWhile != nullptr && *area.onlyWhile == 0)
            continue;
        if (area.rect.contains(point))
            return &area;
    }
    return nullptr;
}

QString FlyByHints::AreaHintAt(QPoint point) const {
    const Area* area = AreaAt(point);
    return area != nullptr ? HintText(area->stringId) : QString();
}

void FlyByHints::ShowAreaHint(QWidget& panel, const QHelpEvent& event) const {
    const Area* area = AreaAt(event.pos());
    if (area == nullptr) {
        QToolTip::hideText();
        return;
    }
    // The tip goes when the pointer leaves the area.
    QToolTip::showText(event.globalPos(), HintText(area->stringId), &panel, area->rect);
}

void TWakoraDlgClient::CreateHints() {
    Hints_.Create();
}

void TWakoraDlgClient::RegisterHints() {
    Hints_.AddArea(Layout_.ContinuousRect(), 32060);
    Hints_.AddArea(Layout_.IntroRect(), 32061);
    Hints_.AddArea(Layout_.RandomRect(), 32062);
    Hints_.AddArea(Layout_.ProgressRect(), 32066);
    // A volume bar that goes later in the run takes its hint along.
    if (Volume_.HasVolumeControl)
        Hints_.AddArea(Layout_.VolumeRect(), 32067, &Volume_.HasVolumeControl);
    for (const ButtonHint& hint : kButtonHints)
        Hints_.AddButton(Buttons_.byId(hint.control), hint.stringId);
}

void TWakoraDlgClient::DestroyHints() {
    Hints_.Destroy();
}

void TWakoraDlgClient::ActivateHints() {
    Hints_.Activate(State.FlyByHints != 0);
}
