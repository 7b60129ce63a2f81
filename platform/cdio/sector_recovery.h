#pragma once

#include <functional>
#include <span>

#include <cstdint>

// One step of the escalating recovery of a sector that reads badly: how many retries paranoia
// may make, and whether the drive is asked for one sector at a time.
struct RecoveryStep {
    int retries;
    bool singleSectors;
};

enum class SectorOutcome {
    Exact,      // a step read the sector without trouble
    BestEffort, // every step had trouble; the last data read is in `out`
    Nothing,    // no step gave data (or the read was given up): `out` is untouched
};

// Reads one sector (kSamplesPerSector samples into `out`) through `attempt`, step by step,
// until a step reads it without trouble. `attempt` gives the samples it read (null for none)
// and sets `troubled` when paranoia reported a read error or a skip on the way; its samples
// are then paranoia's best guess, which is close to right on a scratched disc and much
// better than a hole. `giveUp` is asked before each step.
SectorOutcome
RecoverSector(std::span<const RecoveryStep> ladder,
              const std::function<const int16_t*(const RecoveryStep&, bool& troubled)>& attempt,
              const std::function<bool()>& giveUp, int16_t* out);
