#pragma once

#include "cd/sector_source.h"
#include "platform/cdio/sector_recovery.h"

#include <atomic>
#include <memory>
#include <string>

typedef struct _CdIo CdIo_t;
typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

// Audio from a physical drive through paranoia, which checks overlapping reads against each
// other and fixes jitter. A sector that still fails is read again with more retries and
// single-sector reads; one that fails that too keeps paranoia's best guess (Recovered), and
// only a sector of which nothing could be read is silence.
class ParanoiaSectorSource final : public SectorSource {
public:
    // Sets paranoia up on a disc opened as `cdio` (this reads the disc: not on the GUI
    // thread). Null with `error` set when the drive cannot read audio.
    static std::shared_ptr<ParanoiaSectorSource> Open(std::shared_ptr<CdIo_t> cdio, int leadOut,
                                                      std::string& error);
    ~ParanoiaSectorSource() override;

    Result read(int lba, int count, int16_t* out, std::stop_token stop) override;

    // Any thread: the disc has left the drive; reads end at once with Lost.
    void markGone() { gone_ = true; }

private:
    ParanoiaSectorSource(std::shared_ptr<CdIo_t> cdio, cdrom_drive_t* drive,
                         cdrom_paranoia_t* paranoia, int leadOut);
    SectorOutcome readSector(int lba, int16_t* out, const std::stop_token& stop);

    std::shared_ptr<CdIo_t> cdio_;
    cdrom_drive_t* drive_;
    cdrom_paranoia_t* paranoia_;
    const int leadOut_;
    int next_ = -1; // the sector paranoia reads next without a seek
    std::atomic<bool> gone_{false};
};
