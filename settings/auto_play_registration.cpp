#include "settings/auto_play_registration.h"

#include "core/player_state.h"
#include "settings/disc_handler_registry.h"

#include <utility>

AutoPlayRegistration::AutoPlayRegistration(TPlayerState& state, DiscHandlerRegistry& registry,
                                           std::string executable)
    : state_(state), registry_(registry), executable_(std::move(executable)) {}

int AutoPlayRegistration::RegisterAutoPlay() {
    if (held_) {
        pending_ = Pending::Registration;
        return 0;
    }
    return registerNow();
}

void AutoPlayRegistration::CheckAutoPlay() {
    if (held_) {
        if (pending_ == Pending::Nothing)
            pending_ = Pending::Check;
        return;
    }
    const std::vector<std::string> command = registry_.currentHandler();
    // Exactly: on this system a path in other letter case names another file.
    if (command.size() == 1 && command.front() == executable_)
        return;
    registerNow();
}

void AutoPlayRegistration::Hold() {
    held_ = true;
}

void AutoPlayRegistration::Release() {
    held_ = false;
    switch (std::exchange(pending_, Pending::Nothing)) {
    case Pending::Nothing:
        break;
    case Pending::Check:
        CheckAutoPlay();
        break;
    case Pending::Registration:
        // The answer 0 was given for it; a change the desktop did not take is tried again at
        // the next save.
        if (registerNow() != 0)
            state_.AutoloadChanged = 1;
        break;
    }
}

int AutoPlayRegistration::registerNow() {
    const bool done = state_.Autoload ? registry_.makeHandler(executable_) : registry_.giveBack();
    return done ? 0 : 1;
}
