#pragma once

#include "cd/sector_source.h"

#include <memory>

typedef struct _CdIo CdIo_t;

// Plain reads of the audio in a disc image. An image reads the same every time, so a read
// that fails means the image is damaged there: playback ends (Lost).
class ImageSectorSource final : public SectorSource {
public:
    // Reads stop at `leadOut`: beyond it some image drivers return whatever the file holds.
    ImageSectorSource(std::shared_ptr<CdIo_t> image, int leadOut);

    Result read(int lba, int count, int16_t* out, std::stop_token stop) override;

private:
    std::shared_ptr<CdIo_t> image_;
    const int leadOut_;
};

// CD audio is little-endian; puts `count` sectors of it into host order.
void AudioToHostOrder(int16_t* samples, int count);
