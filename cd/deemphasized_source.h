#pragma once

#include "cd/deemphasis_filter.h"
#include "cd/disc_toc.h"
#include "cd/sector_source.h"

#include <memory>
#include <vector>

// The audio of a disc with the de-emphasis applied to the tracks mastered with
// pre-emphasis; every other track passes bit for bit. The filter starts afresh wherever the
// filtered audio does not go on without a break (after tracks without the flag, after a
// seek), so nothing of other music rings into a track; from one flagged track into the next
// the disc's audio is continuous and so is the filter. Read on one thread, as any
// SectorSource.
class DeemphasizedSource final : public SectorSource {
public:
    DeemphasizedSource(std::shared_ptr<SectorSource> inner, const DiscToc& toc);

    Result read(int lba, int count, int16_t* out, std::stop_token stop) override;

private:
    struct Run {
        int startLba;
        int endLba;
        bool preEmphasis;
    };

    std::shared_ptr<SectorSource> inner_;
    std::vector<Run> runs_; // the tracks, in disc order
    DeemphasisFilter filter_;
    int nextLba_ = -1; // where the filter's past ends
};

// `source` itself when no track of `toc` has pre-emphasis, else the source through the
// de-emphasis.
std::shared_ptr<SectorSource> WithDeemphasis(std::shared_ptr<SectorSource> source,
                                             const DiscToc& toc);
