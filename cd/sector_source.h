#pragma once

#include <cstdint>
#include <stop_token>

// Audio sectors of a disc, for the playback engine's reader thread. A sector is 1/75 s:
// 588 frames of 44.1 kHz stereo, 1176 signed 16-bit samples interleaved left first, in host
// byte order.
inline constexpr int kFramesPerSector = 588;
inline constexpr int kSamplesPerSector = kFramesPerSector * 2;
inline constexpr int kBytesPerSector = kSamplesPerSector * 2;

class SectorSource {
public:
    enum class Result {
        Ok,        // every sector as on the disc
        Recovered, // some sectors read badly: `out` holds the source's best guess for them,
                   // or silence where nothing could be read
        Lost,      // the disc is gone or unreadable: playback must end
    };

    virtual ~SectorSource() = default;

    // Reads `count` sectors from logical block `lba` on into `out` (count * kSamplesPerSector
    // samples). Called on the reader thread only, never beyond the range the engine plays.
    // A source that retries may give up early when `stop` is requested; what it returns then
    // is discarded.
    virtual Result read(int lba, int count, int16_t* out, std::stop_token stop) = 0;
};
