#include "settings/settings_store.h"

#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "settings/auto_play_registration.h"

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

constexpr std::string_view kRecordParent = "Software\\Varnick\\Spindlo\\";
constexpr std::string_view kChecked = "Checked";
// The identity CDControl answers when the disc's could not be read.
constexpr std::string_view kNoIdentity = "0";

using Field =
    std::variant<uint8_t TPlayerState::*, int32_t TPlayerState::*, uint32_t TPlayerState::*>;

struct Setting {
    std::string_view name;
    Field field;
    uint32_t firstRun;
};

// In the order of writing.
constexpr std::array<Setting, 18> kSettings{{
    {"Autoload", &TPlayerState::Autoload, 1},
    {"PlayOnStart", &TPlayerState::PlayOnStart, 1},
    {"StopOnExit", &TPlayerState::StopOnExit, 0},
    {"FlyByHints", &TPlayerState::FlyByHints, 1},
    {"MinimizeOnPlay", &TPlayerState::MinimizeOnPlay, 0},
    {"RandPlay", &TPlayerState::RandPlay, 0},
    {"IntroPlay", &TPlayerState::IntroPlay, 0},
    {"ContPlay", &TPlayerState::ContPlay, 1},
    {"Switch", &TPlayerState::Switch, 0},
    {"AlwaysOnTop", &TPlayerState::AlwaysOnTop, 0},
    {"IntroLength", &TPlayerState::IntroLength, 7},
    {"SwitchLength", &TPlayerState::SwitchLength, 5},
    {"AlarmTime", &TPlayerState::AlarmTime, 0},
    {"StopTime", &TPlayerState::StopTime, 0},
    {"Display", &TPlayerState::Display, 1},
    {"TrackTime", &TPlayerState::TrackTime, 1},
    {"AlarmOn", &TPlayerState::AlarmOn, 0},
    {"AlarmTrackNumber", &TPlayerState::AlarmTrackNumber, 1},
}};

// The flags first, then the numbers.
constexpr std::array<std::string_view, 18> kReadOrder{
    "Autoload",  "PlayOnStart", "StopOnExit",   "FlyByHints", "MinimizeOnPlay", "RandPlay",
    "IntroPlay", "ContPlay",    "Display",      "TrackTime",  "Switch",         "AlwaysOnTop",
    "AlarmOn",   "IntroLength", "SwitchLength", "AlarmTime",  "StopTime",       "AlarmTrackNumber",
};

constexpr std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kSettings.size(); ++i)
        if (kSettings[i].name == name)
            return i;
    throw "not a setting"; // fails the build: kReadOrder names only known settings
}

constexpr auto kReadIndices = [] {
    std::array<std::size_t, kReadOrder.size()> indices{};
    for (std::size_t i = 0; i < kReadOrder.size(); ++i)
        indices[i] = IndexOf(kReadOrder[i]);
    return indices;
}();

template <class T> using Bytes = std::array<unsigned char, sizeof(T)>;

template <class T> Bytes<T> LittleEndian(T value) {
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    Bytes<T> bytes{};
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(bits & 0xFFu);
        bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
    }
    return bytes;
}

template <class T> T FromLittleEndian(const Bytes<T>& bytes) {
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | bytes[i]);
    return static_cast<T>(bits);
}

void Write(StoreKey& key, TPlayerState& state, const Setting& setting) {
    std::visit(
        [&](auto member) {
            const auto bytes = LittleEndian(state.*member);
            key.writeValue(setting.name, StoreValueType::Binary, bytes.data(), bytes.size());
        },
        setting.field);
}

// A fixed-buffer read the width of the field: a missing value, or one longer than the field,
// leaves the field as it was; a shorter one replaces only its first bytes.
void Read(StoreKey& key, TPlayerState& state, const Setting& setting) {
    std::visit(
        [&](auto member) {
            auto bytes = LittleEndian(state.*member);
            if (key.readValue(setting.name, bytes.data(), bytes.size()))
                state.*member =
                    FromLittleEndian<std::remove_reference_t<decltype(state.*member)>>(bytes);
        },
        setting.field);
}

void SetFirstRunDefaults(TPlayerState& state) {
    for (const Setting& setting : kSettings)
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(state.*member)>;
                state.*member = static_cast<T>(setting.firstRun);
            },
            setting.field);
    state.StopOn = 0;
}

void WriteAll(StoreKey& key, TPlayerState& state) {
    for (const Setting& setting : kSettings)
        Write(key, state, setting);
}

} // namespace

SettingsStore::SettingsStore(KeyValueStore& store, TPlayerState& state, CDControl& device,
                             AutoPlayRegistration& autoPlay, Hooks hooks)
    : store_(store), state_(state), device_(device), autoPlay_(autoPlay), hooks_(std::move(hooks)) {
}

void SettingsStore::ReadSettings() {
    KeyDisposition disposition = KeyDisposition::OpenedExisting;
    if (auto key = store_.createKey(kKeyPath, &disposition)) {
        if (disposition == KeyDisposition::CreatedNew) {
            // The defaults go into the transaction that creates the key, so a key that
            // exists always holds them.
            SetFirstRunDefaults(state_);
            WriteAll(*key, state_);
            key->close();
            // Registers whatever the value, which also settles a pending change.
            state_.AutoloadChanged = static_cast<uint8_t>(autoPlay_.RegisterAutoPlay());
        } else {
            for (std::size_t index : kReadIndices)
                Read(*key, state_, kSettings[index]);
            key->close();
            if (state_.Autoload)
                autoPlay_.CheckAutoPlay();
        }
    }
}

void SettingsStore::LoadSettings() {
    ReadSettings();
    firstContact();
    if (hooks_.ShowDiscTitle)
        hooks_.ShowDiscTitle();
    if (hooks_.SetTopmost)
        hooks_.SetTopmost();
}

void SettingsStore::SaveSettings() {
    if (auto key = store_.createKey(kKeyPath)) {
        WriteAll(*key, state_);
        key->close();
    }
    applyAutoloadChange();
}

void SettingsStore::applyAutoloadChange() {
    if (state_.AutoloadChanged)
        state_.AutoloadChanged = static_cast<uint8_t>(autoPlay_.RegisterAutoPlay());
}

// Marks the current disc's record as checked; the first time, imports its titles. A disc
// whose identity could not be read, or whose record holds no readable "Checked", counts as
// checked: the import would replace titles the record may already hold.
void SettingsStore::firstContact() {
    const std::string identity = device_.GetInfo();
    if (identity == kNoIdentity)
        return;
    auto record = store_.openKey(std::string(kRecordParent) + identity);
    if (!record)
        return;
    uint8_t checked = 1;
    record->readValue(kChecked, &checked, sizeof checked);
    if (checked != 0) {
        record->close();
        return;
    }
    checked = 1;
    record->writeValue(kChecked, StoreValueType::Binary, &checked, sizeof checked);
    record->close();
    if (hooks_.ImportTitles)
        hooks_.ImportTitles();
}
