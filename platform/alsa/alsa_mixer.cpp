/*
 * Presents an ALSA card as a mixer device with one speakers line and one volume control, both
 * backed by the card's master element. The first question about devices probes the card list and
 * remembers which cards can be used; open() then makes one of them current. Line, control and
 * value calls go through State::master(), which takes in pending events and looks the element up
 * again, so no element pointer is kept between calls. Raw volumes are scaled to 0 to 65535 on
 * reading and back on writing.
 */
#include "platform/alsa/alsa_mixer.h"

#include "platform/alsa/quiet_errors.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Line and control ids are separate number spaces, so both can be 1; calls with another id fail.
constexpr uint32_t kMasterLine = 1;
constexpr uint32_t kMasterVolume = 1;
constexpr int64_t kFullValue = 65535;

// Order matters: device 0 is the first card here that opens and has a master element.
const char* const kDefaultCards[] = {"default", "pipewire", "pulse"};
const char* const kMasterNames[] = {"Master", "PCM", "Speaker", "Headphone"};

struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

// Tries the preferred names in order, then takes the first element with a playback volume,
// whatever its name. The id lives on this function's stack and needs no free.
snd_mixer_elem_t* MasterElement(snd_mixer_t* mixer) {
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    for (const char* name : kMasterNames) {
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_elem_t* elem = snd_mixer_find_selem(mixer, id);
        if (elem && snd_mixer_selem_has_playback_volume(elem))
            return elem;
    }
    for (snd_mixer_elem_t* elem = snd_mixer_first_elem(mixer); elem;
         elem = snd_mixer_elem_next(elem)) {
        if (snd_mixer_selem_has_playback_volume(elem))
            return elem;
    }
    return nullptr;
}

// A loaded simple mixer on `card` that has a master element; none when it has not.
MixerHandle OpenCard(const std::string& card) {
    const QuietAlsaErrors quiet; // a card that is not there is an expected answer
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0)
        return {};
    // Owned from here on, so each failed step below closes the mixer on return.
    MixerHandle mixer(raw);
    // The order is fixed: elements can be looked up only after the card is attached, the simple
    // element class registered and the mixer loaded.
    if (snd_mixer_attach(raw, card.c_str()) < 0 ||
        snd_mixer_selem_register(raw, nullptr, nullptr) < 0 || snd_mixer_load(raw) < 0 ||
        !MasterElement(raw))
        return {};
    return mixer;
}

// The result maps value positions to channel ids: value i belongs to the i-th channel present,
// which need not have id i.
std::vector<snd_mixer_selem_channel_id_t> PlaybackChannels(snd_mixer_elem_t* elem) {
    std::vector<snd_mixer_selem_channel_id_t> channels;
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
        if (snd_mixer_selem_has_playback_channel(elem, channel))
            channels.push_back(channel);
    }
    return channels;
}

// A reversed range, or one too wide for the arithmetic below, spans nothing: its fader has no
// steps and counts as absent.
struct Range {
    long min = 0;
    long max = 0;
    int64_t span() const {
        int64_t d = 0;
        // The limit of 2^40 keeps the span times 65535 below 2^56, well inside 64 bits.
        if (__builtin_sub_overflow(int64_t{max}, int64_t{min}, &d) || d < 0 ||
            d > (int64_t{1} << 40))
            return 0;
        return d;
    }
};

// Rounds halves up; adding y / 2 is right only for x of 0 or more and y above 0, which both
// callers ensure.
int64_t RoundedDiv(int64_t x, int64_t y) {
    return (x + y / 2) / y;
}

uint32_t ValueFromRaw(long raw, Range r) {
    if (r.span() <= 0)
        return 0;
    const int64_t clamped = std::clamp<int64_t>(raw, r.min, r.max) - r.min;
    // In a range of 0 to 64, raw 32 becomes 32768, and RawFromValue() turns 32768 back into 32.
    return static_cast<uint32_t>(RoundedDiv(clamped * kFullValue, r.span()));
}

long RawFromValue(uint32_t value, Range r) {
    const int64_t v = std::min<int64_t>(value, kFullValue);
    return static_cast<long>(r.min + RoundedDiv(v * r.span(), kFullValue));
}

// The master element's playback volume, ready for a read or write of `channels` × `items`
// values.
struct Fader {
    snd_mixer_elem_t* elem = nullptr;
    Range range;
    std::vector<snd_mixer_selem_channel_id_t> channels;
};

} // namespace

struct AlsaMixer::State {
    std::vector<std::string> cards;
    // Empty optional means not searched yet; an empty list means searched and nothing found, which
    // is not searched again.
    std::optional<std::vector<std::string>> usable; // cards that have a master element
    MixerHandle first;                              // the first of them, open, until open(0)
    MixerHandle mixer;

    void findUsable() {
        usable.emplace();
        for (const std::string& card : cards) {
            if (MixerHandle opened = OpenCard(card)) {
                usable->push_back(card);
                // Keeps the first mixer open so that open(0) need not load it twice; the others
                // close as the loop goes on.
                if (!first)
                    first = std::move(opened);
            }
        }
    }

    const std::vector<std::string>& usableCards() {
        if (!usable)
            findUsable();
        return *usable;
    }

    // The master element as it stands now; none when the device is gone or has lost it.
    snd_mixer_elem_t* master() {
        // Events come before the lookup: they bring volumes up to date and may add or remove
        // elements.
        if (!mixer || snd_mixer_handle_events(mixer.get()) < 0)
            return nullptr;
        return MasterElement(mixer.get());
    }

    // One value stands for every channel, or there is one per channel; one item each.
    std::optional<Fader> fader(uint32_t controlId, uint32_t channels, uint32_t items, size_t size) {
        Fader f;
        f.elem = controlId == kMasterVolume ? master() : nullptr;
        if (!f.elem || items != 1 || size != channels ||
            snd_mixer_selem_get_playback_volume_range(f.elem, &f.range.min, &f.range.max) < 0)
            return std::nullopt;
        f.channels = PlaybackChannels(f.elem);
        // The channel count comes from an earlier lineById(), so it is checked against the element
        // as it is now. A count of 1 fits any element with a channel.
        if (f.channels.empty() || (channels != 1 && channels != f.channels.size()))
            return std::nullopt;
        return f;
    }
};

AlsaMixer::AlsaMixer()
    : AlsaMixer(std::vector<std::string>(std::begin(kDefaultCards), std::end(kDefaultCards))) {}

AlsaMixer::AlsaMixer(std::vector<std::string> cards) : state_(std::make_unique<State>()) {
    state_->cards = std::move(cards);
}

AlsaMixer::~AlsaMixer() = default;

uint32_t AlsaMixer::deviceCount() {
    return static_cast<uint32_t>(state_->usableCards().size());
}

bool AlsaMixer::open(uint32_t deviceId) {
    const std::vector<std::string>& cards = state_->usableCards();
    if (deviceId >= cards.size())
        return false;
    // The kept mixer can be handed over once; a later open(0) opens the card afresh.
    MixerHandle mixer =
        deviceId == 0 && state_->first ? std::move(state_->first) : OpenCard(cards[deviceId]);
    if (!mixer)
        return false;
    // Replaces and closes the previous mixer only now, so a failed open leaves that one in use.
    state_->mixer = std::move(mixer);
    return true;
}

bool AlsaMixer::destinationCount(uint32_t deviceId, uint32_t& count) {
    if (deviceId >= state_->usableCards().size())
        return false;
    count = 1;
    return true;
}

bool AlsaMixer::destination(uint32_t index, MixerLineInfo& line) {
    // Needs an open mixer, unlike destinationCount(), which answers from the card list alone.
    return index == 0 && lineById(kMasterLine, line);
}

bool AlsaMixer::lineById(uint32_t lineId, MixerLineInfo& line) {
    snd_mixer_elem_t* elem = lineId == kMasterLine ? state_->master() : nullptr;
    if (!elem)
        return false;
    line.lineId = kMasterLine;
    line.component = MixerComponent::Speakers;
    line.channels = static_cast<uint32_t>(PlaybackChannels(elem).size());
    line.controls = 1;
    return true;
}

bool AlsaMixer::lineControls(uint32_t lineId, std::vector<MixerControlInfo>& controls) {
    snd_mixer_elem_t* elem = lineId == kMasterLine ? state_->master() : nullptr;
    Range r;
    if (!elem || snd_mixer_selem_get_playback_volume_range(elem, &r.min, &r.max) < 0)
        return false;
    MixerControlInfo volume;
    volume.controlId = kMasterVolume;
    volume.type = MixerControlType::Volume;
    // One volume serves all channels here, so callers are told to pass a single value.
    if (snd_mixer_selem_has_playback_volume_joined(elem) || snd_mixer_selem_is_playback_mono(elem))
        volume.flags |= MixerControlFlag::Uniform;
    if (!snd_mixer_selem_is_active(elem))
        volume.flags |= MixerControlFlag::Disabled;
    volume.items = 1;
    // A span of 0 gives 0 steps, by which VolumeControl passes the fader over.
    volume.steps = static_cast<uint32_t>(std::clamp<int64_t>(r.span(), 0, UINT32_MAX));
    controls.assign(1, volume);
    return true;
}

bool AlsaMixer::readValues(uint32_t controlId, uint32_t channels, uint32_t items,
                           std::span<uint32_t> values) {
    const std::optional<Fader> f = state_->fader(controlId, channels, items, values.size());
    if (!f)
        return false;
    // Collected apart first, so a channel that fails midway leaves the caller's values untouched.
    std::vector<uint32_t> read(channels);
    for (uint32_t i = 0; i < channels; ++i) {
        long raw = 0;
        if (snd_mixer_selem_get_playback_volume(f->elem, f->channels[i], &raw) < 0)
            return false;
        read[i] = ValueFromRaw(raw, f->range);
    }
    std::copy(read.begin(), read.end(), values.begin());
    return true;
}

bool AlsaMixer::writeValues(uint32_t controlId, uint32_t channels, uint32_t items,
                            std::span<const uint32_t> values) {
    const std::optional<Fader> f = state_->fader(controlId, channels, items, values.size());
    if (!f)
        return false;
    // A single value goes to all channels, also on an element that has several.
    if (channels == 1)
        return snd_mixer_selem_set_playback_volume_all(f->elem,
                                                       RawFromValue(values[0], f->range)) >= 0;
    // Channels are set one by one; when one fails, those before it keep their new volume.
    for (uint32_t i = 0; i < channels; ++i) {
        const long raw = RawFromValue(values[i], f->range);
        if (snd_mixer_selem_set_playback_volume(f->elem, f->channels[i], raw) < 0)
            return false;
    }
    return true;
}
