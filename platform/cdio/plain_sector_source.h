#pragma once

#include "cd/sector_source.h"

#include <memory>

typedef struct _CdIo CdIo_t;

// Plain reads of a disc's audio: for disc images, and for drives where paranoia cannot be
// set up. A read that fails ends playback (Lost): an image reads the same every time, so it
// is damaged there, and a drive without paranoia has nothing better to offer.
class PlainSectorSource final : public SectorSource {
public:
    // Reads stop at `leadOut`: beyond it some image drivers return whatever the file holds.
    PlainSectorSource(std::shared_ptr<CdIo_t> disc, int leadOut);

    Result read(int lba, int count, int16_t* out, std::stop_token stop) override;

private:
    std::shared_ptr<CdIo_t> disc_;
    const int leadOut_;
};

// CD audio is little-endian; puts `count` sectors of it into host order.
void AudioToHostOrder(int16_t* samples, int count);
