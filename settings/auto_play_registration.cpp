#include "settings/auto_play_registration.h"

#include "core/player_state.h"
#include "settings/disc_handler_registry.h"

#include <utility>

AutoPlayRegistration::AutoPlayRegistration(TPlayerState& state, DiscHandlerRegistry& registry,
                                           std::string executable)
    : state_(state), registry_(registry), executable_(std::move(executable)) {}

int AutoPlayRegistration::RegisterAutoPlay() {
    const bool done = state_.Autoload ? registry_.makeHandler(executable_) : registry_.giveBack();
    return done ? 0 : 1;
}

void AutoPlayRegistration::CheckAutoPlay() {
    const std::vector<std::string> command = registry_.currentHandler();
    // Exactly: on this system a path in other letter case names another file.
    if (command.size() == 1 && command.front() == executable_)
        return;
    RegisterAutoPlay();
}
