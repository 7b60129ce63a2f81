#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QHelpEvent;

// The text of hint string `stringId` (32032 … 32067) as the string table holds it; null for
// a number that is no hint.
const char* HintString(int stringId);
// The hint as it is shown: a mnemonic marker is no part of it ("Seek A&head" shows as
// "Seek Ahead"; "&&" as "&").
QString HintText(int stringId);

// The fly-by hints of the panel: a name for each button and for the display's active areas,
// shown as tool tips while the hints are active. The tools are registered once; activation
// switches all of them at once; after Destroy() nothing is shown any more.
//
// GUI thread only.
class FlyByHints {
public:
    // The hints exist from here on, inactive and without tools.
    void Create();
    // An area of the panel named by `stringId`; with `onlyWhile`, only while it is nonzero.
    void AddArea(QRect area, int stringId, const int32_t* onlyWhile = nullptr);
    // A button named by `stringId`.
    void AddButton(QWidget* button, int stringId);
    void Activate(bool on);
    void Destroy();

    bool Exists() const { return Exists_; }
    bool Active() const { return Exists_ && Active_; }

    // The hint of the panel's area under `point`; empty where there is none or while inactive.
    QString AreaHintAt(QPoint point) const;
    // Answers the panel's tool-tip event: the hint of the area under the pointer, or none.
    void ShowAreaHint(QWidget& panel, const QHelpEvent& event) const;

private:
    struct Area {
        QRect rect;
        int stringId;
        const int32_t* onlyWhile;
    };
    struct Button {
        QPointer<QWidget> widget;
        int stringId;
    };
    const Area* AreaAt(QPoint point) const;
    void ApplyToButtons() const;

    bool Exists_ = false;
    bool Active_ = false;
    std::vector<Area> Areas;
    std::vector<Button> Buttons;
};
