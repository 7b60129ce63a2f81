/*
 * Lets the user put together a font and a colour in a form and draws a sample of them. The widgets
 * hold the choice themselves, except for the pixel size and the colour, which are members. A
 * change in the form ends in showChoice, which builds the font from the widgets and passes it to
 * the sample; a change of size goes through sizeChanged first, which turns points into pixels. The
 * constructor sets the starting values before it connects the signals, and then calls showChoice
 * itself.
 */
#include "settings/font_chooser.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

struct NamedWeight {
    int weight;
    const char* name;
};

// Kept in ascending order: the constructor counts the weights below an unnamed one to find its
// place in the list.
constexpr NamedWeight kWeights[] = {
    {100, "Thin"},      {200, "Extra Light"}, {300, "Light"},      {400, "Normal"}, {500, "Medium"},
    {600, "Demi Bold"}, {700, "Bold"},        {800, "Extra Bold"}, {900, "Black"},
};

const QString kSampleText = QStringLiteral("AaBbYyZz 0123");

} // namespace

// The sample line on the display's black.
class FontChooser::Sample final : public QWidget {
public:
    explicit Sample(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Sample"));
        setMinimumSize(260, 64);
    }
    // Only schedules a repaint, so several changes in a row can be drawn at once.
    void setChoice(const QFont& font, QColor colour) {
        font_ = font;
        colour_ = colour;
        QWidget::update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setFont(font_);
        painter.setPen(colour_);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, kSampleText);
    }

private:
    QFont font_;
    QColor colour_;
};

// FaceNameFits drops the names that LogFontFromFont would have to cut or alter, so an offered face
// can be found again from its record.
QStringList FontChooser::OfferedFaces() {
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (FaceNameFits(family) && !QFontDatabase::isPrivateFamily(family))
            faces.append(family);
    }
    return faces;
}

FontChooser::FontChooser(const QFont& current, QColor colour, QWidget* parent)
    : QDialog(parent), colour_(colour) {
    setWindowTitle(tr("Font"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    face_ = new QComboBox(this);
    face_->setObjectName(QStringLiteral("Face"));
    face_->addItems(OfferedFaces());
    // The face Qt really draws with, which differs from the requested one when that is not
    // installed.
    const QString drawnWith = QFontInfo(current).family();
    int faceIndex = face_->findText(current.family());
    if (faceIndex < 0)
        faceIndex = face_->findText(drawnWith);
    // findText answers -1 for a face that is not in the list; if both searches fail, the first
    // face is taken.
    face_->setCurrentIndex(std::max(0, faceIndex));

    // pixelSize() is -1 for a font that was sized in points; QFontInfo then gives the size in
    // pixels.
    pixelSize_ = current.pixelSize() > 0 ? current.pixelSize() : QFontInfo(current).pixelSize();
    size_ = new QSpinBox(this);
    size_->setObjectName(QStringLiteral("Size"));
    size_->setRange(1, kLargestPoints);
    size_->setSuffix(tr(" pt"));
    // At 96 dots per inch, 40 pixels are 30 points: the box shows 24 and the kept size comes down
    // to 32 pixels.
    const int points = int(std::lround(pixelSize_ * 72.0 / dotsPerInch()));
    size_->setValue(std::clamp(points, 1, kLargestPoints));
    // A size above the limit comes down to it.
    if (points > kLargestPoints)
        pixelSize_ = int(std::lround(kLargestPoints * dotsPerInch() / 72.0));

    weight_ = new QComboBox(this);
    weight_->setObjectName(QStringLiteral("Weight"));
    for (const NamedWeight& w : kWeights)
        weight_->addItem(tr(w.name), w.weight);
    const int weight = int(current.weight());
    int weightIndex = weight_->findData(weight);
    // A weight of 450 is not among the named ones. Four of them are lighter, so it goes in at
    // index 4, between Normal and Medium, with "450" as its text.
    if (weightIndex < 0) {
        // A weight between the named ones stays selectable as it is.
        weightIndex =
            int(std::count_if(std::begin(kWeights), std::end(kWeights),
                              [weight](const NamedWeight& w) { return w.weight < weight; }));
        weight_->insertItem(weightIndex, QString::number(weight), weight);
    }
    weight_->setCurrentIndex(weightIndex);

    italic_ = new QCheckBox(tr("&Italic"), this);
    italic_->setChecked(current.italic());
    underline_ = new QCheckBox(tr("&Underline"), this);
    underline_->setChecked(current.underline());
    strikeOut_ = new QCheckBox(tr("Stri&ke-out"), this);
    strikeOut_->setChecked(current.strikeOut());
    colourButton_ = new QPushButton(tr("&Colour..."), this);
    colourButton_->setObjectName(QStringLiteral("Colour"));
    // Keeps the Return key for OK even while this button has the focus.
    colourButton_->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(tr("&Face:"), face_);
    form->addRow(tr("&Size:"), size_);
    form->addRow(tr("&Weight:"), weight_);
    auto* effects = new QHBoxLayout;
    effects->addWidget(italic_);
    effects->addWidget(underline_);
    effects->addWidget(strikeOut_);
    form->addRow(effects);
    form->addRow(colourButton_);

    auto* sampleBox = new QGroupBox(tr("Sample"), this);
    sample_ = new Sample(sampleBox);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sampleBox);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(colourButton_, &QPushButton::clicked, this, &FontChooser::chooseColour);
    // Connected only after setValue, because sizeChanged replaces the kept pixels. At 144 dots per
    // inch a font of 25 pixels shows as 13 points, which would turn it into 26 pixels.
    connect(size_, &QSpinBox::valueChanged, this, &FontChooser::sizeChanged);
    connect(face_, &QComboBox::currentIndexChanged, this, &FontChooser::showChoice);
    connect(weight_, &QComboBox::currentIndexChanged, this, &FontChooser::showChoice);
    for (QCheckBox* box : {italic_, underline_, strikeOut_})
        connect(box, &QCheckBox::toggled, this, &FontChooser::showChoice);
    showChoice();
}

// Takes the size from the kept pixels, not from the points in the box, and the weight from the
// item's data, not its text, so named and unnamed weights are read alike.
QFont FontChooser::chosenFont() const {
    QFont font(face_->currentText());
    font.setPixelSize(pixelSize_);
    font.setWeight(QFont::Weight(weight_->currentData().toInt()));
    font.setItalic(italic_->isChecked());
    font.setUnderline(underline_->isChecked());
    font.setStrikeOut(strikeOut_->isChecked());
    return font;
}

LogFont FontChooser::chosenRecord() const {
    return LogFontFromFont(chosenFont(), dotsPerInch());
}

void FontChooser::setColour(QColor colour) {
    colour_ = colour;
    showChoice();
}

// Cancelling the colour dialog leaves both the colour and the sample as they were.
void FontChooser::chooseColour() {
    QColorDialog dialog(colour_, this);
    dialog.setWindowTitle(tr("Colour"));
    if (dialog.exec() == QDialog::Accepted)
        setColour(dialog.selectedColor());
}

void FontChooser::sizeChanged(int points) {
    // 24 points at 96 dots per inch give 32 pixels. The lower bound matters because QFont does not
    // accept a pixel size of 0.
    pixelSize_ = std::max(1, int(std::lround(points * dotsPerInch() / 72.0)));
    showChoice();
}

// Uses the button, the sample and all the choice widgets, so it must not run before the
// constructor has made them.
void FontChooser::showChoice() {
    QPixmap swatch(16, 16);
    swatch.fill(colour_);
    colourButton_->setIcon(swatch);
    sample_->setChoice(chosenFont(), colour_);
}

// Asked anew for each conversion, so a dialog moved to another screen uses that screen's
// resolution from the next change of size on; 96 stands in when there is no screen.
double FontChooser::dotsPerInch() const {
    const QScreen* screen = this->screen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
