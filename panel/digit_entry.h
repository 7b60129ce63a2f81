#pragma once

#include <cstdint>
#include <optional>

// A track number typed on the number buttons: a digit that begins a two-digit number waits
// for its second digit while the progress bar blinks. The panel starts and stops the digit
// timer and plays what the entry yields. GUI thread only.
class DigitEntry {
public:
    // Waiting for the second digit of a number.
    uint8_t SecondDigitPending() const { return SecondDigitPending_; }
    // The digits typed so far as a number; 0 when none.
    int32_t DigitAccumulator() const { return DigitAccumulator_; }
    // The progress bar blinks while the second digit is awaited.
    uint8_t DigitBlink() const { return DigitBlink_; }
    // Progress-bar drawings since the blink began; odd ones are blue.
    int32_t BlinkPhase() const { return BlinkPhase_; }

    // Takes one digit: the first is kept, the second completes the number, which is returned
    // (the digits stay until Clear).
    std::optional<int> EnterDigit(int digit);
    // The first digit is in: the second is awaited, and the progress bar blinks.
    void AwaitSecondDigit();
    // The wait for the second digit is over, whatever it brought.
    void EndWait() { SecondDigitPending_ = 0; }
    void StopBlink() { DigitBlink_ = 0; }
    // Forgets the digits and the wait; the blink is stopped apart.
    void Clear();
    // One drawing of the progress bar: true when its fill is blue.
    bool NextBlinkIsBlue();

private:
    uint8_t SecondDigitPending_ = 0;
    int32_t DigitAccumulator_ = 0;
    uint8_t DigitBlink_ = 0;
    int32_t BlinkPhase_ = 0;
};
