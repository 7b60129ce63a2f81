/*
 * Runs the mixer's creation and first device search either on the thread prepare() starts or,
 * failing that, inside the first port call. Each forwarded call goes through made(), which joins a
 * running search before it touches mixer_, so the two threads never use the mixer at once. Without
 * a mixer the calls answer 0 or false.
 */
#include "platform/alsa/late_mixer.h"

#include <utility>

LateMixer::LateMixer(std::function<std::unique_ptr<MixerPort>()> create)
    : create_(std::move(create)) {}

LateMixer::~LateMixer() {
    finishSearch();
}

void LateMixer::search() {
    mixer_ = create_();
    // The mixer's own first call is its search.
    if (mixer_)
        mixer_->deviceCount();
    // Set last, and also when there is no mixer: ready() reads it without joining, so true has to
    // mean that mixer_ is final.
    searched_ = true;
}

void LateMixer::prepare(std::function<void()> found) {
    if (searched_ || searching_.joinable())
        return;
    searching_ = std::thread([this, found = std::move(found)] {
        search();
        // ready() is already true here, but `found` still runs on the searching thread: it must
        // not make port calls itself, since made() would join the thread from within.
        if (found)
            found();
    });
}

void LateMixer::finishSearch() {
    if (searching_.joinable())
        searching_.join();
}

bool LateMixer::ready() {
    return searched_;
}

MixerPort* LateMixer::made() {
    // After the join searched_ is true if prepare() was used; otherwise the search runs here,
    // once.
    finishSearch();
    if (!searched_)
        search();
    return mixer_.get();
}

uint32_t LateMixer::deviceCount() {
    MixerPort* mixer = made();
    return mixer ? mixer->deviceCount() : 0;
}

bool LateMixer::open(uint32_t deviceId) {
    MixerPort* mixer = made();
    return mixer && mixer->open(deviceId);
}

bool LateMixer::destinationCount(uint32_t deviceId, uint32_t& count) {
    MixerPort* mixer = made();
    return mixer && mixer->destinationCount(deviceId, count);
}

bool LateMixer::destination(uint32_t index, MixerLineInfo& line) {
    MixerPort* mixer = made();
    return mixer && mixer->destination(index, line);
}

bool LateMixer::lineById(uint32_t lineId, MixerLineInfo& line) {
    MixerPort* mixer = made();
    return mixer && mixer->lineById(lineId, line);
}

bool LateMixer::lineControls(uint32_t lineId, std::vector<MixerControlInfo>& controls) {
    MixerPort* mixer = made();
    return mixer && mixer->lineControls(lineId, controls);
}

bool LateMixer::readValues(uint32_t controlId, uint32_t channels, uint32_t items,
                           std::span<uint32_t> values) {
    MixerPort* mixer = made();
    return mixer && mixer->readValues(controlId, channels, items, values);
}

bool LateMixer::writeValues(uint32_t controlId, uint32_t channels, uint32_t items,
                            std::span<const uint32_t> values) {
    MixerPort* mixer = made();
    return mixer && mixer->writeValues(controlId, channels, items, values);
}
