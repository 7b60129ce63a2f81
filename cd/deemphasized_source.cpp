#include "cd/deemphasized_source.h"

#include <algorithm>

DeemphasizedSource::DeemphasizedSource(std::shared_ptr<SectorSource> inner, const DiscToc& toc)
    : inner_(std::move(inner)) {
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
        const int end = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].startLba : toc.leadOutLba;
        runs_.push_back(Run{toc.tracks[i].startLba, end, toc.tracks[i].preEmphasis});
    }
}

SectorSource::Result DeemphasizedSource::read(int lba, int count, int16_t* out,
                                              std::stop_token stop) {
    const Result result = inner_->read(lba, count, out, std::move(stop));
    if (result == Result::Lost)
        return result;
    for (const Run& run : runs_) {
        const int from = std::max(lba, run.startLba);
        const int to = std::min(lba + count, run.endLba);
        if (from >= to || !run.preEmphasis)
            continue;
        // Where the filtered audio does not go on from the last filtered block (a seek, or
        // tracks without the flag between), the past is someone else's.
        if (from != nextLba_)
            filter_.reset();
        filter_.process(out + static_cast<size_t>(from - lba) * kSamplesPerSector,
                        static_cast<size_t>(to - from) * kFramesPerSector);
        nextLba_ = to;
    }
    return result;
}

std::shared_ptr<SectorSource> WithDeemphasis(std::shared_ptr<SectorSource> source,
                                             const DiscToc& toc) {
    const bool any = std::any_of(toc.tracks.begin(), toc.tracks.end(),
                                 [](const DiscTrack& track) { return track.preEmphasis; });
    if (!any || !source)
        return source;
    return std::make_shared<DeemphasizedSource>(std::move(source), toc);
}
