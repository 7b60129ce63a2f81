#include "res/pictures.h"

#include <QPixmap>

#include <algorithm>
#include <array>

namespace {

// '#' outline, '+' fill, '.' transparent.
constexpr std::array<const char*, 32> kHand = {
    "................................", "................................",
    ".........##.....................", "........#++#....................",
    "........#++#....................", "........#++#....................",
    "........#++#....................", "........#++###..................",
    "........#++#++###...............", "........#++#++#++##.............",
    "........#++#++#++#+#............", "....##..#++#++#++#++#...........",
    "....#+#.#++++++++#++#...........", "....#++##++++++++++++#..........",
    ".....#+#+++++++++++++#..........", ".....#++++++++++++++++#.........",
    "......#+++++++++++++++#.........", "......#+++++++++++++++#.........",
    ".......#+++++++++++++#..........", ".......#+++++++++++++#..........",
    "........#+++++++++++#...........", "........#+++++++++++#...........",
    "........#############...........", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
};

} // namespace

QImage HandCursorImage(qreal ratio) {
    // The hand is pixel art: at a higher ratio its pixels grow square, so the outline stays
    // as sharp as the screen allows instead of being smoothed by the window system.
    const QSize size = DeviceSize(QSize(32, 32), ratio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const char cell = kHand[std::min(31, static_cast<int>(y / ratio))]
                                   [std::min(31, static_cast<int>(x / ratio))];
            if (cell == '#')
                image.setPixel(x, y, 0xff000000);
            else if (cell == '+')
                image.setPixel(x, y, 0xffffffff);
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QCursor MakeHandCursor(qreal ratio) {
    // The hot spot is given in logical pixels, as the pixmap's ratio says.
    return QCursor(QPixmap::fromImage(HandCursorImage(ratio)), HandCursorHotSpot.x(),
                   HandCursorHotSpot.y());
}
