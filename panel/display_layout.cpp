#include "panel/display_layout.h"

#include "panel/track_text_font.h"
#include "res/pictures.h"

#include <QColor>

DisplayLayout::DisplayLayout()
    : GrayPen_(QColor(128, 128, 128), 4, Qt::SolidLine, Qt::FlatCap),
      GreenPen_(QColor(0, 255, 0), 4, Qt::SolidLine, Qt::FlatCap),
      BluePen_(QColor(0, 0, 255), 4, Qt::SolidLine, Qt::FlatCap),
      GreenPixel_(GreenPen_.color().rgb()), BluePixel_(BluePen_.color().rgb()) {
    const QSize digit = PictureSize(PictureId::Digit0);
    DigitWidth_ = digit.width();
    DigitHeight_ = digit.height();
}

const QImage& DisplayLayout::TakeDigit(int d) const {
    const QImage*& picture = Digits_.at(static_cast<std::size_t>(d));
    picture = &Picture(PictureId::Digit0 + d, DigitRatio_);
    return *picture;
}

const QImage& DisplayLayout::TakeProgressGround() const {
    ProgressGround_ = &Picture(PictureId::ProgressGround, DigitRatio_);
    return *ProgressGround_;
}

void DisplayLayout::UseDigitsAt(qreal ratio) {
    DigitRatio_ = ratio;
    Digits_.fill(nullptr);
    ProgressGround_ = nullptr;
}

void DisplayLayout::Place(const QRect& clientArea) {
    Geometry_.reset();
    ClientArea_ = clientArea;
    UnitX_ = ClientArea_.width() / 20;
    UnitY_ = ClientArea_.height() / 10;

    const int right = ClientArea_.x() + ClientArea_.width() - 2 * UnitX_;
    const int bottom = static_cast<int>(UnitY_ * 6.7 + 2);
    DisplayRect_ =
        QRect(QPoint(ClientArea_.left() + 2 * UnitX_, UnitY_ + 2), QPoint(right - 1, bottom - 1));

    const QSize indicator = PictureSize(PictureId::RandomOn);
    IndicatorWidth_ = indicator.width();
    IndicatorHeight_ = indicator.height();
    const int dLeft = DisplayRect_.left();
    const int dTop = DisplayRect_.top();
    const int dRight = DisplayRect_.x() + DisplayRect_.width();
    const int iw = IndicatorWidth_;
    const int ih = IndicatorHeight_;
    ContinuousRect_ = QRect(dRight - iw, dTop, iw, ih);
    IntroRect_ = QRect(dRight - iw, dTop + ih, iw, ih);
    RandomRect_ = QRect(dRight - iw, dTop + 2 * ih, iw, ih);
    DisplayToggleRect_ = QRect(dLeft, dTop, dRight - iw - dLeft, 3 * ih);
    ProgressRect_ = QRect(QPoint(4 * UnitX_, 6 * UnitY_ - 5), QPoint(15 * UnitX_ - 1, 6 * UnitY_));
}

const DisplayGeometry& DisplayLayout::WorkOutGeometry(int titleWidth) const {
    DisplayMetrics metrics;
    metrics.display = DisplayRect_;
    metrics.unitX = UnitX_;
    metrics.unitY = UnitY_;
    metrics.digit = QSize(DigitWidth_, DigitHeight_);
    metrics.indicator = QSize(IndicatorWidth_, IndicatorHeight_);
    metrics.titleWidth = titleWidth;
    Geometry_ = ComputeDisplayGeometry(metrics);
    GeometryTitleWidth_ = titleWidth;
    return *Geometry_;
}

const DisplayLayout::VolumePlace& DisplayLayout::PlaceVolumeBar(int titleWidth) {
    if (!VolumePlaced_) {
        VolumePlaced_ = true;
        const DisplayGeometry g = Geometry(titleWidth);
        const int top = VolumeBarTop(UnitY_, TrackTextLineHeight());
        VolumeGeometry_ = {g.volumeX, top, g.volumeBottom, g.volumeBottom - top};
        VolumeRect_ = QRect(VolumeGeometry_.x - 3, VolumeGeometry_.top, 6,
                            VolumeGeometry_.bottom - VolumeGeometry_.top);
    }
    return VolumeGeometry_;
}
