#pragma once

#include "cd/disc_toc.h"
#include "cd/sector_source.h"

// The sound of a disc that exists only as a table of contents (the virtual drive's demo
// disc): every track holds a chord of its own, fading in at the track's start and out at its
// end. The samples depend only on the block, so reads may come in any order.
class DemoDiscSource final : public SectorSource {
public:
    explicit DemoDiscSource(DiscToc toc);

    Result read(int lba, int count, int16_t* out, std::stop_token stop) override;

private:
    void fill(int lba, int16_t* out) const;

    const DiscToc toc_;
};
