/*
 * Walks the ladder of recovery steps for one sector, keeping the latest troubled data in the
 * caller's buffer until a step comes through untroubled.
 */
#include "platform/cdio/sector_recovery.h"

#include "cd/sector_source.h"

#include <algorithm>

SectorOutcome
RecoverSector(std::span<const RecoveryStep> ladder,
              const std::function<const int16_t*(const RecoveryStep&, bool& troubled)>& attempt,
              const std::function<bool()>& giveUp, int16_t* out) {
    SectorOutcome outcome = SectorOutcome::Nothing;
    for (const RecoveryStep& step : ladder) {
        if (giveUp())
            break;
        bool troubled = false;
        const int16_t* data = attempt(step, troubled);
        // A step without data does not undo an earlier one: troubled, then null, still ends as
        // BestEffort.
        if (!data)
            continue;
        std::copy(data, data + kSamplesPerSector, out);
        if (!troubled)
            return SectorOutcome::Exact;
        outcome = SectorOutcome::BestEffort;
    }
    return outcome;
}
