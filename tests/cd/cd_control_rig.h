#pragma once

#include "cd/cd_control.h"
#include "cd/disc_record_loader.h"
#include "cd/virtual_drive.h"
#include "core/player_state.h"
#include "failing_drive.h"
#include "support/scripted_prompter.h"
#include "support/virtual_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A disc of audio tracks with the given lengths in seconds, track 1 at 00:02:00.
inline DiscToc TestDisc(const std::vector<int>& seconds, bool firstTrackAudio = true) {
    DiscToc toc;
    int lba = 0;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        toc.tracks.push_back({lba, i != 0 || firstTrackAudio});
        lba += seconds[i] * kFramesPerSecond;
    }
    toc.leadOutLba = lba;
    return toc;
}

// Stands in for the catalogue: counts its calls and loads a fixed order.
class OrderLoader final : public DiscRecordLoader {
public:
    std::vector<int32_t> order;
    int calls = 0;

    void LoadDiscRecord(CDControl& device) override {
        ++calls;
        device.SetOrder(order);
    }
};

// One CD device object on the virtual drive in virtual time, as the panel builds it.
struct CDControlRig {
    explicit CDControlRig(std::optional<DiscToc> disc) : virtualDrive(time, std::move(disc)) {}

    // Builds the object (it opens the device at once) with the disc order, or with `order`
    // loaded through a catalogue, then does what the disc watch's first tick does with an
    // open device: the door is known closed and the disc is taken in as audio.
    CDControl& start(std::optional<std::vector<int32_t>> order = std::nullopt) {
        if (order) {
            loader.order = *order;
        }
        cd.emplace(drive, state, time, prompter, order ? &loader : nullptr);
        if (cd->DeviceOpen) {
            state.DoorClosed = 1;
            cd->GetDeviceInfo();
            cd->GetNumTracks();
        }
        return *cd;
    }

    // The play requests the drive received, in order ("play 3 00:00 to 4 00").
    std::vector<std::string> plays() const {
        std::vector<std::string> result;
        for (const std::string& request : virtualDrive.requestLog()) {
            if (request.rfind("play ", 0) == 0) {
                result.push_back(request);
            }
        }
        return result;
    }

    VirtualTime time;
    VirtualDrive virtualDrive;
    FailingDrive drive{virtualDrive};
    TPlayerState state;
    ScriptedPrompter prompter;
    OrderLoader loader;
    std::optional<CDControl> cd;
};
