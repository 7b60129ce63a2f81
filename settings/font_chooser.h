#pragma once

#include "settings/log_font.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

// The chooser of the display's title font: a face whose name a font record can keep, a size
// of up to 24 points, a weight, italic, underline, strike-out and a colour (through the
// platform's colour dialog), with a sample line drawn as the display shows it: in the chosen
// font and colour on black. Modal; GUI thread only.
class FontChooser final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLargestPoints = 24;

    // Starts on `current` in `colour`. A face that is not offered (the built-in one, or one
    // no longer installed) starts on the face it is drawn with.
    FontChooser(const QFont& current, QColor colour, QWidget* parent = nullptr);

    // What is chosen now, as a font at the chosen pixel size; its record at this screen's
    // resolution; its colour.
    QFont chosenFont() const;
    LogFont chosenRecord() const;
    QColor chosenColour() const { return colour_; }
    void setColour(QColor colour);

    // The faces offered: installed, not private, and whose names fit a record.
    static QStringList OfferedFaces();

private:
    void chooseColour();
    void sizeChanged(int points);
    // The colour button's swatch and the sample after the choice.
    void showChoice();
    double dotsPerInch() const;

    QComboBox* face_ = nullptr;
    QSpinBox* size_ = nullptr;
    QComboBox* weight_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    class Sample;
    Sample* sample_ = nullptr;
    // Kept in pixels, so a size the user leaves alone comes back exactly.
    int pixelSize_ = 0;
    QColor colour_;
};
