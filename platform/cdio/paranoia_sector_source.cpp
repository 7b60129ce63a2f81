#include "platform/cdio/paranoia_sector_source.h"

#include "platform/cdio/sector_recovery.h"

#include <cdio/cdio.h>
#define DO_NOT_WANT_PARANOIA_COMPATIBILITY
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Escalating recovery for one sector: a quick try, then a patient one with single-sector
// reads (the disc may be scratched, and smaller reads get past more of it).
constexpr std::array<RecoveryStep, 2> kLadder = {{{3, false}, {20, true}}};

// Paranoia reports through a plain function; the reader thread counts its own troubles.
thread_local int t_troubles = 0;

void CountTroubles(long, paranoia_cb_mode_t mode) {
    if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP)
        ++t_troubles;
}

} // namespace

std::shared_ptr<ParanoiaSectorSource> ParanoiaSectorSource::Open(std::shared_ptr<CdIo_t> cdio,
                                                                 int leadOut, std::string& error) {
    cdrom_drive_t* drive = cdio_cddap_identify_cdio(cdio.get(), CDDA_MESSAGE_FORGETIT, nullptr);
    if (!drive) {
        error = "The drive cannot read audio digitally.";
        return nullptr;
    }
    if (cdio_cddap_open(drive) != 0) {
        cdio_cddap_close_no_free_cdio(drive);
        error = "The drive cannot read the audio tracks of this disc.";
        return nullptr;
    }
    cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
    if (!paranoia) {
        cdio_cddap_close_no_free_cdio(drive);
        error = "The drive cannot read the audio tracks of this disc.";
        return nullptr;
    }
    cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return std::shared_ptr<ParanoiaSectorSource>(
        new ParanoiaSectorSource(std::move(cdio), drive, paranoia, leadOut));
}

ParanoiaSectorSource::ParanoiaSectorSource(std::shared_ptr<CdIo_t> cdio, cdrom_drive_t* drive,
                                           cdrom_paranoia_t* paranoia, int leadOut)
    : cdio_(std::move(cdio)), drive_(drive), paranoia_(paranoia), leadOut_(leadOut) {}

ParanoiaSectorSource::~ParanoiaSectorSource() {
    cdio_paranoia_free(paranoia_);
    cdio_cddap_close_no_free_cdio(drive_);
}

SectorSource::Result ParanoiaSectorSource::read(int lba, int count, int16_t* out,
                                                std::stop_token stop) {
    if (lba < 0 || count < 0 || lba + count > leadOut_)
        return Result::Lost;
    bool recovered = false;
    for (int i = 0; i < count; ++i) {
        if (gone_)
            return Result::Lost;
        int16_t* sector = out + static_cast<ptrdiff_t>(i) * kSamplesPerSector;
        switch (readSector(lba + i, sector, stop)) {
        case SectorOutcome::Exact:
            break;
        case SectorOutcome::BestEffort:
            recovered = true;
            break;
        case SectorOutcome::Nothing:
            std::fill(sector, sector + kSamplesPerSector, int16_t{0});
            recovered = true;
            break;
        }
    }
    return gone_ ? Result::Lost : recovered ? Result::Recovered : Result::Ok;
}

SectorOutcome ParanoiaSectorSource::readSector(int lba, int16_t* out, const std::stop_token& stop) {
    const int normalSectors = drive_->nsectors;
    return RecoverSector(
        kLadder,
        [&](const RecoveryStep& step, bool& troubled) {
            if (next_ != lba)
                cdio_paranoia_seek(paranoia_, lba, SEEK_SET);
            drive_->nsectors = step.singleSectors ? 1 : normalSectors;
            t_troubles = 0;
            // Paranoia hands out samples in host order already.
            const int16_t* data =
                cdio_paranoia_read_limited(paranoia_, CountTroubles, step.retries);
            drive_->nsectors = normalSectors;
            troubled = t_troubles != 0;
            // A troubled read is tried again from this sector.
            next_ = data && !troubled ? lba + 1 : -1;
            return data;
        },
        [&] { return gone_ || stop.stop_requested(); }, out);
}
