#pragma once

#include "cd/drive_port.h"
#include "core/time_service.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TPlayerState;
class Prompter;
class DiscRecordLoader;

// The one CD device object: the program's only gateway to the drive. It caches what the rest
// of the program asks about the disc, reports device errors once per run, and holds the play
// order with its cursor. GUI thread only; the drive's notices and its own timer arrive on it.
class CDControl final : private DriveNotifyTarget, private TimerTarget {
public:
    // Status items and flags of GetTimeInfo.
    static constexpr int32_t StatusLength = 1;
    static constexpr int32_t StatusPosition = 2;
    static constexpr int32_t StatusItem = 0x100;
    static constexpr int32_t StatusTrack = 0x10;

    // Labels of ReportError, by code.
    enum ErrorLabel : int {
        LabelGetStatus = 1,
        LabelGetTrackCount,
        LabelGetCurrentTrack,
        LabelGetTMSFInfo,
        LabelOpenCD,
        LabelGetDeviceInfo,
        LabelEject,
        LabelGetInfo,
        LabelPlayRange,
    };

    struct TTimeInfo {
        int32_t Minutes = 0;
        int32_t Seconds = 0;
        int32_t Track = 0;
    };

    // The id of the skip-back window timer on this object.
    static constexpr int BackTimerId = 1;

    // Opens the device at once (and loads the disc record through `records`, which may be
    // null until the catalogue exists).
    CDControl(DrivePort& drive, TPlayerState& state, TimeService& time, Prompter& prompter,
              DiscRecordLoader* records);
    ~CDControl();
    CDControl(const CDControl&) = delete;
    CDControl& operator=(const CDControl&) = delete;

    void setDiscRecordLoader(DiscRecordLoader* records) { records_ = records; }
    DrivePort& drive() { return drive_; }

    // Device access and status.
    void OpenCD();
    void CloseCD();
    int32_t GetStatus();
    bool IsReady();
    void GetDeviceInfo();
    bool IsAudioDisc() const { return IsAudio != 0; }
    void GetTrackCount();
    int32_t GetNumTracks();
    uint32_t GetCurrentTrack();
    // The shared record with the drive's answer; a failed query leaves the last answer in it.
    // `answered`, when given, tells which of the two it holds. `headTrack`, when given, is
    // set to the track under the head from the same reading where the disc position was read
    // from the drive, and left alone otherwise.
    TTimeInfo& GetTimeInfo(int32_t item, int32_t flags, int32_t track, bool* answered = nullptr,
                           int* headTrack = nullptr);
    // The same query for callers outside the panel (the media controls): the answer, or none
    // when the drive gave none, and the shared record is left alone.
    std::optional<TTimeInfo> QueryTimeInfo(int32_t item, int32_t flags, int32_t track,
                                           int* headTrack = nullptr);
    DriveError PlayRange(uint8_t fromTrack, uint8_t toTrack, uint8_t fromMinutes,
                         uint8_t fromSeconds, uint8_t toSeconds,
                         std::chrono::milliseconds fadeIn = {});
    DriveError Stop();
    void PauseResume();
    void Eject();
    // The identity in decimal, or in lowercase hexadecimal when hex is 1; "0" on failure.
    std::string GetInfo(int hex = 0);
    void ReportError(DriveError error, int code);
    // Applies "StopOnExit" as the program closes; always agrees to close.
    bool CanClose();

    // Play sequencing.
    void Play();
    void NextTrack();
    void PreviousTrack();
    // The whole track; `fadeIn` as PlayRequest has it.
    void PlayTrack(int32_t track, std::chrono::milliseconds fadeIn = {});
    void SeekOrderTo(int32_t track);
    void PlayFromOrder(int advance);
    int32_t PickRandom(int32_t n);
    void SetOrderEnd(int which);
    int32_t GetOrderPos() const { return OrderPos; }
    int32_t GetOrderCount() const { return OrderCount; }
    void StepOrderForward() { ++OrderPos; }
    void StepOrderBack() { --OrderPos; }
    void EvMciNotify(PlayNotice notice, uint32_t deviceId);
    void EvTimer(int id);

    // The disc record: loads Order and OrderCount (through the catalogue).
    void LoadDiscRecord();
    // Replaces the play order; the cursor is kept within the new order.
    void SetOrder(std::vector<int32_t> order);
    // Zero-based track indices of a play list text, in order.
    static std::vector<int32_t> ParsePlayList(const std::string& text);

    // The random source: a uniform generator of 31-bit values. Seeded once from the clock;
    // tests inject their own.
    void setRandomSource(std::function<uint32_t()> source) { random_ = std::move(source); }

    // Whether the one error message of the run has been shown.
    bool errorShown() const { return ErrorShown; }

    // Members read (and some written) directly by the panel, the frame and the alarm.
    uint8_t CanEject = 0;
    int32_t NumTracks = 0;
    int32_t BackTimerIdle = 1;
    uint8_t MediaPresent = 0;
    uint8_t IsAudio = 0;
    int32_t BackPresses = 0;
    int32_t OrderCount = 1;
    int32_t OrderPos = 0;
    int32_t PlayOn = 1;
    uint8_t Paused = 0;
    uint8_t CurrentTrack = 0;
    uint8_t Playing = 0;
    uint8_t DeviceOpen = 0;
    std::vector<int32_t> Order{1};

private:
    void driveNotify(PlayNotice notice, uint32_t deviceId) override;
    void driveDoorFailed(DriveError error, uint32_t deviceId) override;
    // After the entry now starting: whether the next sequencing step ends the order.
    void ArmOrderEnd();
    // A play the drive gave up on: reported once, and the order stops.
    void EndFailedPlay();
    // The one message of the run, unless it has been shown: `text` under the label of `code`.
    void ReportOnce(const std::string& text, int code);
    void timerFired(int id) override;

    DrivePort& drive_;
    TPlayerState& state_;
    TimeService& time_;
    Prompter& prompter_;
    DiscRecordLoader* records_;
    std::function<uint32_t()> random_;
    TTimeInfo TimeInfo;
    bool ErrorShown = false;
    int32_t LastPick = 0;
    int32_t PrevPick = 0;
    // Whether the running play's end may advance the order (not after a resume fallback).
    bool noticeWanted_ = true;
};
