// The display's texts: the title of title mode with its scrolling, and the small
// track-and-time text of a drag or a seek. GUI thread only.

#include "catalogue/disc_catalogue.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/display_paint.h"
#include "panel/player_panel.h"
#include "panel/track_text_font.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdio>

void TWakoraDlgClient::ClearTitleArea() {
    if (BackBuffer_.isNull())
        return;
    const QRect area = DisplayGeometryOf(*this).titleErase;
    QPainter(&BackBuffer_).fillRect(area, QColor::fromRgb(kDisplayBlack));
    ShowArea(area);
}

void TWakoraDlgClient::ShowTitle() {
    if (BackBuffer_.isNull())
        return;
    const QString text = QString::fromStdString(Title_.TitleText());
    if (QFontMetrics(DisplayFont_.font()).horizontalAdvance(text) > Title_.TitleWidth()) {
        Title_.StartScrolling();
        ClearTitleArea();
    } else {
        Title_.StopScrolling();
        const DisplayGeometry g = DisplayGeometryOf(*this);
        QPainter painter(&BackBuffer_);
        ShowArea(DrawOpaqueText(painter, DisplayFont_.font(), DisplayFont_.colour(), text,
                                g.titleOrigin, g.titleArea));
    }
    UpdateIdleSteps();
}

void TWakoraDlgClient::ScrollTitleStep() {
    if (BackBuffer_.isNull())
        return;
    const DisplayGeometry g = DisplayGeometryOf(*this);
    Title_.PrepareStep(g.titleArea, g.titleOrigin, CDDevice.CurrentTrack);

    // The opaque cell overdraws the previous step; every title ends in a space, which wipes
    // the two columns the text has left behind.
    const QString text = QString::fromStdString(Title_.TitleText());
    const int width = QFontMetrics(DisplayFont_.font()).horizontalAdvance(text);
    {
        QPainter painter(&BackBuffer_);
        ShowArea(DrawOpaqueText(painter, DisplayFont_.font(), DisplayFont_.colour(), text,
                                Title_.ScrollPosition(), Title_.ScrollClip()));
    }
    Title_.AdvanceScroll(width, Layout_.UnitX());

    if (Title_.ProgressBarDue() && !State.SeekBackHeld && !State.SeekAheadHeld &&
        !Drags_.DraggingProgress()) {
        Title_.ProgressBarDrawn();
        DrawProgressBar(2.0f);
    }
    if (CDDevice.CurrentTrack != Title_.ScrollTrack())
        SetDisplayText(DiscCatalogue::TrackTitleText);
}

void TWakoraDlgClient::ShowDragPosition(float f) {
    const PointerDrags::DragPreview& v = Drags_.Preview(CDDevice);
    // The remaining time is counted from where the release will play, so the two never
    // disagree by a second.
    const int elapsed = static_cast<int>(v.PreviewTrackLength * double(f));
    const int shown = State.TrackTime ? v.PreviewTrackLength - elapsed : elapsed;
    const std::array<int, 4> time = TimeDigits(shown);
    if (State.Display == 1) {
        const auto track = TwoDigits(CDDevice.CurrentTrack);
        const auto minutes = TwoDigits(v.PreviewMinutes);
        const auto seconds = TwoDigits(v.PreviewSeconds);
        const std::array<int, 10> digits = {track[0],   track[1],   minutes[0], minutes[1],
                                            seconds[0], seconds[1], time[0],    time[1],
                                            time[2],    time[3]};
        RefreshDisplay(true, &digits);
    } else {
        DrawTrackText(CDDevice.CurrentTrack, time);
    }
}

void TWakoraDlgClient::DrawTrackText(int track, const std::array<int, 4>& timeDigits) {
    if (BackBuffer_.isNull())
        return;
    char text[64];
    std::snprintf(text, sizeof text, "Track %.2d (%d%d:%d%d) ", track, timeDigits[0], timeDigits[1],
                  timeDigits[2], timeDigits[3]);
    const QString line = QString::fromLatin1(text);
    const QFont& font = TrackTextFont();
    const QFontMetrics metrics(font);
    Title_.SetExtent(QSize(metrics.horizontalAdvance(line), metrics.height()));
    QPainter painter(&BackBuffer_);
    ShowArea(DrawOpaqueText(painter, font, DisplayFont_.colour(), line,
                            DisplayGeometryOf(*this).trackTextOrigin));
}

void TWakoraDlgClient::ClearTrackText() {
    if (BackBuffer_.isNull() || State.Display != 0)
        return;
    const QRect area(DisplayGeometryOf(*this).trackTextOrigin, Title_.TitleExtent());
    QPainter(&BackBuffer_).fillRect(area, QColor::fromRgb(kDisplayBlack));
    ShowArea(area);
}
