#include "panel/track_text_font.h"

#include "panel/plain_font.h"

#include <QFontMetrics>

namespace {

constexpr int kCellHeight = 16;

} // namespace

const QFont& TrackTextFont() {
    // A pixel size sets the em, not the cell: step down to the largest em whose cell fits.
    static const QFont font = [] {
        QFont candidate = PlainSansFont(kCellHeight);
        for (int em = kCellHeight; em > 6; --em) {
            candidate = PlainSansFont(em);
            if (QFontMetrics(candidate).height() <= kCellHeight)
                break;
        }
        return candidate;
    }();
    return font;
}

int TrackTextLineHeight() {
    static const int height = [] {
        const QFontMetrics metrics(TrackTextFont());
        return metrics.height() + metrics.leading();
    }();
    return height;
}
