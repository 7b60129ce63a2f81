// Fly-by hints: the hint strings and the hint tools.

#include "panel/fly_by_hints.h"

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
    // Only the new one: the others have theirs already, and the panel registers its buttons
    // one after another before its first frame.
    button->setToolTip(Active() ? HintText(stringId) : QString());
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
