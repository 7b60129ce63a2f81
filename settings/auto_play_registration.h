#pragma once

#include <string>

struct TPlayerState;
class DiscHandlerRegistry;

// Keeps the desktop's handler for inserted audio discs in step with the "Autoload" setting:
// this program while it is on, the desktop's own choice once it is turned off. GUI thread
// only, called from the settings load and save.
//
// The start-up's check waits for the first frame: between Hold() and Release() the registry
// is not reached; what was asked meanwhile runs at Release().
class AutoPlayRegistration {
public:
    // `executable` is the running program's full path, as the handler's command names it.
    AutoPlayRegistration(TPlayerState& state, DiscHandlerRegistry& registry,
                         std::string executable);

    // Registers this program when Autoload is set, else gives the handler back. Failures are
    // silent to the user; the answer, for the caller to store into AutoloadChanged, is 0 when
    // the desktop took the change and 1 when it did not, so that the next save tries again.
    // While held it answers 0, and a registration that then fails at Release() sets
    // AutoloadChanged itself.
    int RegisterAutoPlay();
    // Registers again unless the handler's command is exactly this executable alone; a
    // missing or unreadable command counts as different.
    void CheckAutoPlay();

    // From now on the registry waits: a registration or check asked for is only noted.
    void Hold();
    // Runs what was noted while held, a registration before (and in place of) a check, and
    // reaches the registry directly from then on.
    void Release();

    const std::string& executable() const { return executable_; }

private:
    int registerNow();

    enum class Pending { Nothing, Check, Registration };

    TPlayerState& state_;
    DiscHandlerRegistry& registry_;
    std::string executable_;
    bool held_ = false;
    Pending pending_ = Pending::Nothing;
};
