#pragma once

#include "cd/sector_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _CdIo CdIo_t;

// Plain reads of a disc's audio: for disc images, and for drives where paranoia cannot be
// set up. A read that fails ends playback (Lost): an image reads the same every time, so it
// is damaged there, and a drive without paranoia has nothing better to offer.
class PlainSectorSource final : public SectorSource {
public:
    // An image's data file and its size when the image was opened.
    struct DataFile {
        std::string path;
        uint64_t size = 0;
    };

    // Reads stop at `leadOut`: beyond it some image drivers return whatever the file holds.
    // A data file in `files` that has become shorter ends the play (Lost): libcdio reads past
    // a file's end as success and leaves the samples unwritten.
    PlainSectorSource(std::shared_ptr<CdIo_t> disc, int leadOut, std::vector<DataFile> files = {});

    Result read(int lba, int count, int16_t* out, std::stop_token stop) override;

private:
    bool filesShrank() const;

    std::shared_ptr<CdIo_t> disc_;
    const int leadOut_;
    const std::vector<DataFile> files_;
};

// CD audio is little-endian; puts `count` sectors of it into host order.
void AudioToHostOrder(int16_t* samples, int count);
