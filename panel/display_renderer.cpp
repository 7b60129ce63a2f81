// The display's paint, its digit mode, the play-mode indicators, the progress bar and the
// volume bar. Everything is drawn into the back buffer; only what changed is brought to the
// screen. GUI thread only.

#include "catalogue/disc_catalogue.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/direct_pixels.h"
#include "panel/display_accessible.h"
#include "panel/display_paint.h"
#include "panel/player_panel.h"
#include "res/pictures.h"

#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr QRgb kGrey = 0xff808080;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kPanelGround = PictureColor::Face;

int Seconds(const CDControl::TTimeInfo& info) {
    return info.Minutes * 60 + info.Seconds;
}

// Lines of one pixel as the bevel is drawn: from the first point up to, not including, the
// second.
void HorizontalLine(QPainter& painter, int x1, int x2, int y, QRgb colour) {
    painter.fillRect(QRect(x1, y, x2 - x1, 1), QColor::fromRgb(colour));
}

void VerticalLine(QPainter& painter, int x, int y1, int y2, QRgb colour) {
    painter.fillRect(QRect(x, y1, 1, y2 - y1), QColor::fromRgb(colour));
}

} // namespace

void TWakoraDlgClient::PaintDisplay() {
    if (BackBuffer_.isNull())
        return;
    const QRect whole(QPoint(0, 0), BackBuffer_.deviceIndependentSize().toSize());
    std::optional<QPainter> painter(std::in_place, &BackBuffer_);
    painter->fillRect(whole, QColor::fromRgb(kPanelGround));
    Cycle_.AskDeviceBusy();

    const int L = Layout_.DisplayRect().left();
    const int T = Layout_.DisplayRect().top();
    const int R = Layout_.DisplayRect().x() + Layout_.DisplayRect().width();
    const int B = Layout_.DisplayRect().y() + Layout_.DisplayRect().height();
    painter->fillRect(Layout_.DisplayRect(), QColor::fromRgb(kDisplayBlack));
    // Sunken: grey above and to the left, white below and to the right.
    HorizontalLine(*painter, L, R + 2, T - 1, kGrey);
    HorizontalLine(*painter, L, R + 2, T - 2, kGrey);
    VerticalLine(*painter, L - 1, T - 2, B + 1, kGrey);
    VerticalLine(*painter, L - 2, T - 2, B + 2, kGrey);
    HorizontalLine(*painter, L, R, B, kWhite);
    HorizontalLine(*painter, L - 1, R, B + 1, kWhite);
    VerticalLine(*painter, R, T - 1, B + 2, kWhite);
    VerticalLine(*painter, R + 1, T - 2, B + 2, kWhite);

    Model_.MarkAllDirty();
    DrawIndicators(painter);
    painter.reset();
    ShowArea(whole);

    Volume_.FindSpeakerLine();
    if (Volume_.HasVolumeControl)
        DrawVolumeBar();
    if (CDDevice.DeviceOpen && CDDevice.GetStatus() != static_cast<int32_t>(DriveMode::Open) &&
        CDDevice.IsAudioDisc())
        RefreshDisplay(false);
}

void TWakoraDlgClient::RefreshDisplay(bool given, const std::array<int, 10>* digits) {
    if (BackBuffer_.isNull())
        return;
    // Taken by the first digit or bar written without a painter, for all of them: taking it
    // makes the buffer its pixels' only owner, and that need not be checked again.
    std::optional<DirectPixels> pixels;
    if (State.Display == 1) {
        if (given) {
            if (digits)
                Model_.SetDigits(*digits);
        } else if (!Drags_.DraggingProgress()) {
            // One position read serves every slot.
            Model_.SetDigits(DigitValues());
        }
        const DisplayGeometry& g = DisplayGeometryOf(*this);
        const QSize digitSize(Layout_.DigitWidth(), Layout_.DigitHeight());
        std::optional<QPainter> painter; // begun by the first picture that needs it
        for (uint16_t due = Model_.DueDigits(); due != 0; due &= uint16_t(due - 1)) {
            const int i = std::countr_zero(due);
            const int d = std::clamp(Model_.DisplayDigits()[i], 0, 9);
            const QImage& wanted = Layout_.DigitBitmap(d);
            const int shown = Model_.ShownDigits()[i];
            // A slot still holding the picture of its last value gets only what differs.
            std::optional<QRect> written;
            if (!Model_.FullRedraw() && shown != DisplayModel::kNothingShown) {
                if (!pixels)
                    pixels = DirectPixels::Of(BackBuffer_);
                const int from = std::clamp(shown, 0, 9);
                if (pixels)
                    written = DigitChanges_.Write(*pixels, g.digitSlots[i], from,
                                                  Layout_.DigitBitmap(from), d, wanted);
            }
            if (written) {
                ++DisplayVars_.PictureCopies;
                ShowArea(*written);
                continue;
            }
            CopyPicture(painter, wanted, g.digitSlots[i]);
            ShowArea(QRect(g.digitSlots[i], digitSize));
        }
        Model_.DigitsShown();
        if (Model_.FullRedraw()) {
            for (const PicturePlace& place : g.colons) {
                const QImage& colon = DisplayPicture(*this, place.picture);
                CopyPicture(painter, colon, place.at);
                ShowArea(QRect(place.at, Picture(place.picture).size()));
            }
            for (const PicturePlace& place : g.labels) {
                const QImage& label = DisplayPicture(*this, place.picture);
                CopyPicture(painter, label, place.at);
                ShowArea(QRect(place.at, Picture(place.picture).size()));
            }
            Model_.FullRedrawDone();
        }
    } else if (Model_.TitleDirty() || CDDevice.CurrentTrack != Title_.LastTitleTrack()) {
        SetDisplayText(DiscCatalogue::TrackTitleText);
        Title_.FollowTrack(CDDevice.CurrentTrack);
    }
    if (!State.SeekBackHeld && !State.SeekAheadHeld && !Drags_.DraggingProgress())
        DrawProgressBar(2.0f, pixels);
    // The position read for the digits was this refresh's only.
    TickPosition_.reset();
    TickTrack_.reset();
    NoteDisplayChange(*this);
}

std::array<int, 10> TWakoraDlgClient::DigitValues() {
    if (!CDDevice.DeviceOpen || Model_.TrackTable().empty())
        return {};
    if (const std::optional<DisplayModel::TrackBounds> bounds =
            Model_.BoundsOf(CDDevice.CurrentTrack)) {
        // A disc that stands is shown at the start of the track that Play would play,
        // wherever the drive's head was left: position, track time and progress bar all
        // tell the same place.
        int position = bounds->start;
        if (!DiscStands()) {
            bool answered = false;
            int headTrack = 0;
            position = Seconds(CDDevice.GetTimeInfo(
                CDControl::StatusPosition, CDControl::StatusItem, 0, &answered, &headTrack));
            // The progress bar of the same refresh shows the same moment.
            if (answered)
                TickPosition_ = position;
            if (headTrack != 0)
                TickTrack_ = headTrack;
        }
        Model_.TakePosition(position, *bounds, State.TrackTime != 0);
    }
    const std::array<int, 2> track = TwoDigits(CDDevice.CurrentTrack);
    const std::array<int, 2> minutes = TwoDigits(Model_.DiscMinutes());
    const std::array<int, 2> seconds = TwoDigits(Model_.DiscSeconds());
    const std::array<int, 4> time = TimeDigits(Model_.TrackSeconds());
    return {track[0],   track[1], minutes[0], minutes[1], seconds[0],
            seconds[1], time[0],  time[1],    time[2],    time[3]};
}

bool TWakoraDlgClient::DiscStands() const {
    // The device still counts a play whose order ran out as playing; the buttons (or the
    // end not yet taken in by the poll) tell that it stands.
    return !CDDevice.Playing || State.PlayEnded || State.PlayEnabled;
}

void TWakoraDlgClient::BuildTrackTable() {
    Model_.BuildTrackTable(CDDevice);
}

void TWakoraDlgClient::DrawIndicators(std::optional<QPainter>& painter) {
    using Which = DisplayModel::Indicator;
    struct Indicator {
        Which which;
        uint8_t on;
        int onPicture;
        int offPicture;
        const QRect& square;
    };
    const Indicator indicators[] = {
        {Which::Continuous, State.ContPlay, PictureId::ContinuousOn, PictureId::ContinuousOff,
         Layout_.ContinuousRect()},
        {Which::Intro, State.IntroPlay, PictureId::IntroOn, PictureId::IntroOff,
         Layout_.IntroRect()},
        {Which::Random, State.RandPlay, PictureId::RandomOn, PictureId::RandomOff,
         Layout_.RandomRect()},
    };
    for (const Indicator& indicator : indicators) {
        if (!Model_.IndicatorDirty(indicator.which))
            continue;
        const int picture = indicator.on ? indicator.onPicture : indicator.offPicture;
        CopyPicture(painter, DisplayPicture(*this, picture), indicator.square.topLeft());
        ShowArea(QRect(indicator.square.topLeft(), Picture(picture).size()));
        Model_.IndicatorDrawn(indicator.which);
    }
}

void TWakoraDlgClient::RedrawIndicators() {
    if (BackBuffer_.isNull())
        return;
    std::optional<QPainter> painter;
    DrawIndicators(painter);
    NoteDisplayChange(*this);
}

float TWakoraDlgClient::TrackFraction() {
    if (DiscStands())
        return 0.0f;
    const int32_t track = static_cast<int32_t>(
        (TickTrack_ ? static_cast<uint32_t>(*TickTrack_) : CDDevice.GetCurrentTrack()) & 0xff);
    // The track's start and length are the disc's and were kept with the track table; the
    // drive is asked only where it gave no answer then.
    constexpr int32_t perTrack = CDControl::StatusItem | CDControl::StatusTrack;
    const std::optional<DisplayModel::DriveTrackTimes> kept = Model_.DriveTimesOf(track);
    int length = kept ? kept->length
                      : Seconds(CDDevice.GetTimeInfo(CDControl::StatusLength, perTrack, track));
    const int position =
        TickPosition_
            ? *TickPosition_
            : Seconds(CDDevice.GetTimeInfo(CDControl::StatusPosition, CDControl::StatusItem, 0));
    const int start =
        kept ? kept->start
             : Seconds(CDDevice.GetTimeInfo(CDControl::StatusPosition, perTrack, track));
    length = std::max(length, 1);
    return static_cast<float>(position - start) / static_cast<float>(length);
}

void TWakoraDlgClient::DrawProgressBar(float f) {
    std::optional<DirectPixels> pixels;
    DrawProgressBar(f, pixels);
}

void TWakoraDlgClient::DrawProgressBar(float f, std::optional<DirectPixels>& pixels) {
    if (BackBuffer_.isNull())
        return;
    if (f > 1.0f)
        f = TrackFraction();
    const DisplayGeometry& g = DisplayGeometryOf(*this);
    const int span = g.progressBar.width();
    // Whatever lies beyond the bar's ends is cut off below; keep the column in range.
    const double fill = std::isfinite(f) ? std::clamp(double(f) * span, -8.0, span + 8.0) : 0.0;
    const int m = static_cast<int>(fill);

    const bool blue = Entry_.NextBlinkIsBlue();
    const QImage& ground = Layout_.ProgressGround();

    // The pens are 4 pixels wide: the fill runs along the bar's middle from its left end up
    // to, not including, column m − 1; the marker runs down column m and covers
    // m − 2 … m + 1. Both are opaque, over a ground that is opaque too.
    const QRect place(g.progressBar.topLeft(), QSize(span, 4));
    if (ProgressPixels_.UseGround(ground, span)) {
        // At ratio 1 the bar is written straight into the buffer: one already there is neither
        // written nor brought to the screen, and where the buffer still holds the last one only
        // the columns that changed are.
        const ProgressBarPixels::Bar bar = ProgressPixels_.Shape(
            place.topLeft(), m, blue ? Layout_.BluePixel() : Layout_.GreenPixel(),
            Layout_.BluePixel());
        const ProgressBarPixels::Columns due = ProgressPixels_.Due(bar);
        if (due.empty())
            return;
        if (!pixels)
            pixels = DirectPixels::Of(BackBuffer_);
        if (pixels && pixels->Holds(place)) {
            ProgressPixels_.Write(*pixels, bar, due);
            ++DisplayVars_.PictureCopies;
            BringToScreen(QRect(g.progressBar.x() + due.from, g.progressBar.y(), due.to - due.from,
                                g.progressBar.height()));
            return;
        }
    }
    ProgressPixels_.Forget();
    const QColor fillColour = blue ? Layout_.BluePen().color() : Layout_.GreenPen().color();
    const QColor markerColour = Layout_.BluePen().color();
    // A fresh ground each time, so no earlier fill remains.
    QImage bar = ground.copy();
    {
        QPainter composer(&bar);
        if (m - 1 > 0)
            composer.fillRect(QRect(0, 0, m - 1, 4), fillColour);
        composer.fillRect(QRect(m - 2, 0, 4, 4), markerColour);
    }
    QPainter painter(&BackBuffer_);
    const qreal ratio = bar.devicePixelRatio();
    painter.drawImage(QRectF(g.progressBar.topLeft(), QSizeF(span, 4)), bar,
                      QRectF(0, 0, span * ratio, 4 * ratio));
    ++DisplayVars_.PictureCopies;
    ShowArea(g.progressBar);
}

void TWakoraDlgClient::DrawVolumeBar() {
    if (BackBuffer_.isNull())
        return;
    const DisplayLayout::VolumePlace& v = Layout_.PlaceVolumeBar(Title_.TitleWidth());
    // Without steps there is no scale: the bar shows silence.
    const double scale = Volume_.VolumeSteps > 0 ? double(v.length) / Volume_.VolumeSteps : 0.0;
    const int level = std::clamp(Volume_.VolumeLevel, 0, std::max(Volume_.VolumeSteps, 0));
    const int y = v.bottom - static_cast<int>(level * scale);

    // Strokes 4 pixels wide (x − 2 … x + 1), each from its first row up to, not including,
    // its last: the grey bar from the bottom up to the top, the green level from two rows
    // below the bar up to the level, and the blue mark at the level.
    QPainter painter(&BackBuffer_);
    const auto stroke = [&](int fromY, int toY, QColor colour) {
        painter.fillRect(QRect(v.x - 2, toY + 1, 4, fromY - toY), colour);
    };
    stroke(v.bottom, v.top, Layout_.GrayPen().color());
    stroke(v.bottom + 2, y, Layout_.GreenPen().color());
    stroke(y + 1, y, Layout_.BluePen().color());
    ShowArea(QRect(v.x - 2, std::min(v.top, y), 4, v.bottom + 3 - std::min(v.top, y)));
}
