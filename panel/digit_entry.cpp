#include "panel/digit_entry.h"

std::optional<int> DigitEntry::EnterDigit(int digit) {
    if (DigitAccumulator_ == 0) {
        DigitAccumulator_ = digit;
        return std::nullopt;
    }
    return DigitAccumulator_ * 10 + digit;
}

void DigitEntry::AwaitSecondDigit() {
    SecondDigitPending_ = 1;
    DigitBlink_ = 1;
}

void DigitEntry::Clear() {
    DigitAccumulator_ = 0;
    SecondDigitPending_ = 0;
}

bool DigitEntry::NextBlinkIsBlue() {
    if (DigitBlink_)
        ++BlinkPhase_;
    else
        BlinkPhase_ = 0;
    return (BlinkPhase_ & 1) != 0;
}
