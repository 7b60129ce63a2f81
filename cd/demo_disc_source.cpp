#include "cd/demo_disc_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRate = 44100.0;
// Half a second of fade at each edge of a track, so track changes never click.
constexpr double kFadeSeconds = 0.5;
// A quiet level: the chords are background, not a test tone at full scale.
constexpr double kLevel = 0.18 * 32767.0;

struct Chord {
    double root; // Hz
    int third;   // semitones above the root
    int fifth;
};

// Triads that share no note with their neighbours: consecutive tracks never sound alike.
constexpr std::array<Chord, 12> kChords = {{
    {220.00, 4, 7}, // A major
    {246.94, 3, 7}, // B minor
    {261.63, 4, 7}, // C major
    {293.66, 3, 7}, // D minor
    {329.63, 3, 7}, // E minor
    {349.23, 4, 7}, // F major
    {196.00, 4, 7}, // G major
    {220.00, 3, 7}, // A minor
    {233.08, 4, 7}, // B flat major
    {164.81, 4, 7}, // E major
    {293.66, 4, 7}, // D major
    {311.13, 4, 7}, // E flat major
}};

double Semitones(double frequency, int steps) {
    return frequency * std::pow(2.0, steps / 12.0);
}

} // namespace

DemoDiscSource::DemoDiscSource(DiscToc toc) : toc_(std::move(toc)) {}

SectorSource::Result DemoDiscSource::read(int lba, int count, int16_t* out, std::stop_token) {
    for (int i = 0; i < count; ++i)
        fill(lba + i, out + static_cast<ptrdiff_t>(i) * kSamplesPerSector);
    return Result::Ok;
}

void DemoDiscSource::fill(int lba, int16_t* out) const {
    int index = 0;
    while (index + 1 < toc_.trackCount() && toc_.tracks[index + 1].startLba <= lba)
        ++index;
    if (toc_.tracks.empty() || lba < toc_.tracks.front().startLba || lba >= toc_.leadOutLba ||
        !toc_.tracks[index].audio) {
        std::fill(out, out + kSamplesPerSector, int16_t{0});
        return;
    }
    const int start = toc_.tracks[index].startLba;
    const int end =
        index + 1 < toc_.trackCount() ? toc_.tracks[index + 1].startLba : toc_.leadOutLba;
    const Chord& chord = kChords[static_cast<size_t>(index) % kChords.size()];
    const std::array<double, 3> frequencies = {chord.root, Semitones(chord.root, chord.third),
                                               Semitones(chord.root, chord.fifth)};
    const double trackFrames = static_cast<double>(end - start) * kFramesPerSector;
    const double fadeFrames = std::min(kFadeSeconds * kRate, trackFrames / 2);
    const int64_t first = static_cast<int64_t>(lba - start) * kFramesPerSector;
    for (int frame = 0; frame < kFramesPerSector; ++frame) {
        const double n = static_cast<double>(first + frame);
        const double t = n / kRate;
        // Raised-cosine fades from silence at the start and to silence at the end.
        const double edge = std::min(n, trackFrames - 1 - n);
        const double fade =
            edge >= fadeFrames ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fadeFrames);
        std::array<double, 3> voice{};
        for (size_t v = 0; v < voice.size(); ++v)
            voice[v] = std::sin(2 * std::numbers::pi * frequencies[v] * t);
        // The root in the middle, the third to the left, the fifth to the right.
        const double left = 0.45 * voice[0] + 0.35 * voice[1] + 0.2 * voice[2];
        const double right = 0.45 * voice[0] + 0.2 * voice[1] + 0.35 * voice[2];
        out[2 * frame] = static_cast<int16_t>(std::lround(kLevel * fade * left));
        out[2 * frame + 1] = static_cast<int16_t>(std::lround(kLevel * fade * right));
    }
}
