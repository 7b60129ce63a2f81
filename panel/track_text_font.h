#pragma once

#include <QFont>

// The display's small font: the track-and-time text and the measure of the volume bar's top.
// A plain face whose character cell (ascent plus descent) is 16 pixels high, the height the
// display's layout was drawn for. Needs a QGuiApplication.
const QFont& TrackTextFont();
// Its character height plus external leading.
int TrackTextLineHeight();
