#pragma once

#include <cstdint>
#include <string>

// The record of settings and player state shared by the panel, the buttons, the CD device
// object and the dialogs. One instance is owned by the application and handed out by
// reference; everything touches it on the GUI thread only. Flags hold 0 or 1.
struct TPlayerState {
    std::string ProgramDir; // user's data directory, ending with '/'
    std::string HelpFile;   // help entry point below the installed help pages

    uint8_t PlayEnded = 0;
    uint8_t Autoload = 0;
    uint8_t AutoloadChanged = 0;
    uint8_t PlayOnStart = 0;
    uint8_t StopOnExit = 0;
    uint8_t FlyByHints = 0;
    uint8_t MinimizeOnPlay = 0;
    uint8_t TrackTime = 0;
    uint8_t Switch = 0;
    uint8_t AlwaysOnTop = 0;
    uint8_t SeekAheadHeld = 0;
    uint8_t SeekBackHeld = 0;
    uint32_t DeviceId = 0;
    uint8_t ContPlay = 0;
    uint8_t IntroPlay = 0;
    uint8_t RandPlay = 0;
    int32_t IntroLength = 0;
    int32_t SwitchLength = 0;
    uint8_t Display = 0;
    uint8_t DoorClosed = 0;

    // Button-enable flags, written by SetButtonState.
    uint8_t StopEnabled = 0;
    uint8_t PlayEnabled = 0;
    uint8_t PauseEnabled = 0;
    uint8_t EjectEnabled = 0;
    uint8_t SkipAheadEnabled = 0;
    uint8_t SkipBackEnabled = 0;
    uint8_t SeekAheadEnabled = 0;
    uint8_t SeekBackEnabled = 0;
    uint8_t EditEnabled = 0;
    uint8_t TracksEnabled = 0;

    uint8_t AlarmOn = 0;
    uint8_t StopOn = 0;
    uint8_t AlarmStartPending = 0;
    uint8_t AlarmConfirmed = 0;
    uint32_t AlarmTime = 0; // minutes after midnight
    uint32_t StopTime = 0;  // minutes after midnight
    int32_t AlarmTrackNumber = 0;
    int32_t AlarmWeekday = 0; // 1 = Monday … 7 = Sunday
    int32_t StopWeekday = 0;
};
