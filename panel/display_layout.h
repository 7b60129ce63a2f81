#pragma once

#include "panel/display_geometry.h"

#include <QImage>
#include <QPen>
#include <QRect>

#include <array>
#include <optional>

// Where the display lies in the panel and what it is drawn with: the layout units, the
// display's rectangle and its areas (indicators, mode switch, progress and volume bars), the
// three pens and the ratio of the digit pictures. Placed once by the panel's set-up; the volume
// bar's place is fixed by its first drawing. Rectangles in client coordinates, null until placed.
// GUI thread only.
class DisplayLayout {
public:
    // Makes the pens; nothing is placed yet.
    DisplayLayout();

    // Lays the display out in the panel's client area: a twentieth of its width and a tenth of
    // its height are the units everything is measured in.
    void Place(const QRect& clientArea);
    // Where every element of the display lies, with a title `titleWidth` wide. Worked out
    // once per placing and title width: every refresh asks for it.
    const DisplayGeometry& Geometry(int titleWidth) const {
        if (Geometry_ && GeometryTitleWidth_ == titleWidth)
            return *Geometry_;
        return WorkOutGeometry(titleWidth);
    }

    // The volume bar's column and its ends, fixed by the first call and kept when the window
    // changes; VolumeRect follows from it.
    struct VolumePlace {
        int x = 0;
        int top = 0;
        int bottom = 0;
        int length = 0;
    };
    const VolumePlace& PlaceVolumeBar(int titleWidth);

    const QRect& ClientArea() const { return ClientArea_; }
    int UnitX() const { return UnitX_; }
    int UnitY() const { return UnitY_; }
    int DigitWidth() const { return DigitWidth_; }
    int DigitHeight() const { return DigitHeight_; }
    const QRect& DisplayRect() const { return DisplayRect_; }
    const QRect& ContinuousRect() const { return ContinuousRect_; }
    const QRect& IntroRect() const { return IntroRect_; }
    const QRect& RandomRect() const { return RandomRect_; }
    const QRect& DisplayToggleRect() const { return DisplayToggleRect_; }
    const QRect& ProgressRect() const { return ProgressRect_; }
    const QRect& VolumeRect() const { return VolumeRect_; } // none until the bar is drawn
    const QPen& GrayPen() const { return GrayPen_; }
    const QPen& GreenPen() const { return GreenPen_; }
    const QPen& BluePen() const { return BluePen_; }
    // The green and blue pens' colours as pixels, for drawing without a painter.
    QRgb GreenPixel() const { return GreenPixel_; }
    QRgb BluePixel() const { return BluePixel_; }
    // Digit d's picture, at the ratio of the last UseDigitsAt (1 until then); drawn when it is
    // first shown.
    const QImage& DigitBitmap(int d) const {
        const QImage* picture = Digits_.at(static_cast<std::size_t>(d));
        return picture ? *picture : TakeDigit(d);
    }
    // The progress bar's ground at the same ratio.
    const QImage& ProgressGround() const {
        return ProgressGround_ ? *ProgressGround_ : TakeProgressGround();
    }
    // From now on the digit pictures are those drawn at `ratio` device pixels to a pixel; their
    // logical size, and so DigitWidth and DigitHeight, stay as they are.
    void UseDigitsAt(qreal ratio);

private:
    // The slow paths of the three above, inline as every refresh asks for them.
    const DisplayGeometry& WorkOutGeometry(int titleWidth) const;
    const QImage& TakeDigit(int d) const;
    const QImage& TakeProgressGround() const;

    QRect ClientArea_;
    int UnitX_ = 0;
    int UnitY_ = 0;
    int DigitWidth_ = 0;
    int DigitHeight_ = 0;
    int IndicatorWidth_ = 0;
    int IndicatorHeight_ = 0;
    QRect DisplayRect_;
    QRect ContinuousRect_;
    QRect IntroRect_;
    QRect RandomRect_;
    QRect DisplayToggleRect_;
    QRect ProgressRect_;
    QRect VolumeRect_;
    bool VolumePlaced_ = false;
    VolumePlace VolumeGeometry_;
    QPen GrayPen_;
    QPen GreenPen_;
    QPen BluePen_;
    QRgb GreenPixel_;
    QRgb BluePixel_;
    qreal DigitRatio_ = 1.0;
    // The pictures at DigitRatio_ once asked for: pictures never change once drawn, and these
    // are asked for at every refresh.
    mutable std::array<const QImage*, 10> Digits_{};
    mutable const QImage* ProgressGround_ = nullptr;
    mutable std::optional<DisplayGeometry> Geometry_;
    mutable int GeometryTitleWidth_ = 0;
};
