#pragma once

#include <string>
#include <vector>

// The desktop's choice of the program it starts when an audio disc is inserted. GUI thread
// only. Failures are answered, never shown: the caller decides what they mean.
class DiscHandlerRegistry {
public:
    virtual ~DiscHandlerRegistry() = default;

    // The command the desktop runs for an inserted audio disc, split into its arguments with
    // the placeholders for the disc's location left out; empty when no program is chosen or
    // its command cannot be read.
    virtual std::vector<std::string> currentHandler() = 0;
    // Makes the program at `executable` (an absolute path) the one started for audio discs;
    // false when that could not be recorded.
    virtual bool makeHandler(const std::string& executable) = 0;
    // Withdraws this program's claim, so the desktop's own choice applies again. A choice of
    // another program is left as it is. False when the claim could not be withdrawn.
    virtual bool giveBack() = 0;
};
