#pragma once

#include "panel/mixer_port.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The program's mixer, made and searched on a thread of its own (prepare()), since making it
// may load the sound system's module and opening a card reads the sound system's
// configuration and may load a sound-server plugin and connect to the server. It stands in
// for the mixer that `create` makes (null: no mixer, no devices) and passes every call on.
//
// ready() is true once the search has ended; a call before that waits for it (or, without
// prepare(), makes the mixer and searches on the calling thread), as the made mixer's own
// first call would.
//
// GUI thread only, like the port; prepare() may be called from any thread, once.
class LateMixer final : public MixerPort {
public:
    explicit LateMixer(std::function<std::unique_ptr<MixerPort>()> create);
    // Waits for a search that prepare() started.
    ~LateMixer() override;
    LateMixer(const LateMixer&) = delete;
    LateMixer& operator=(const LateMixer&) = delete;

    // Makes the mixer and looks for its devices on a thread of its own; `found`, if given, is
    // called on that thread when the search has ended.
    void prepare(std::function<void()> found = {});
    // Waits for a search that prepare() started: once it returns, `found` has been called.
    void finishSearch();

    bool ready() override;
    uint32_t deviceCount() override;
    bool open(uint32_t deviceId) override;
    bool destinationCount(uint32_t deviceId, uint32_t& count) override;
    bool destination(uint32_t index, MixerLineInfo& line) override;
    bool lineById(uint32_t lineId, MixerLineInfo& line) override;
    bool lineControls(uint32_t lineId, std::vector<MixerControlInfo>& controls) override;
    bool readValues(uint32_t controlId, uint32_t channels, uint32_t items,
                    std::span<uint32_t> values) override;
    bool writeValues(uint32_t controlId, uint32_t channels, uint32_t items,
                     std::span<const uint32_t> values) override;

private:
    void search();
    // The made mixer once the search has ended; null when there is none.
    MixerPort* made();

    std::function<std::unique_ptr<MixerPort>()> create_;
    std::unique_ptr<MixerPort> mixer_; // set by the search
    std::atomic<bool> searched_ = false;
    std::thread searching_;
};
