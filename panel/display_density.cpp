// The back buffer at the window's device pixel ratio. Every position stays in logical pixels:
// the buffer carries the ratio, so the painter scales, and the pictures copied into it are
// drawn at the same ratio from their recipes. GUI thread only.

#include "panel/player_panel.h"
#include "res/pictures.h"

void TWakoraDlgClient::MakeBackBuffer(qreal ratio) {
    BackBuffer_ = QImage(DeviceSize(size(), ratio), QImage::Format_RGB32);
    BackBuffer_.setDevicePixelRatio(ratio);
    // Light grey around the display.
    BackBuffer_.fill(PictureColor::Face);
    ProgressPixels_.Forget();
    Layout_.UseDigitsAt(ratio);
}

void TWakoraDlgClient::FollowDensity(qreal ratio) {
    if (BackBuffer_.isNull() || qFuzzyCompare(BackBuffer_.devicePixelRatio(), ratio))
        return;
    MakeBackBuffer(ratio);
    Invalidate();
}
