#include "settings/auto_play_registration.h"

#include "core/player_state.h"
#include "settings/disc_handler_registry.h"

#include <algorithm>
#include <utility>

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

} // namespace

AutoPlayRegistration::AutoPlayRegistration(TPlayerState& state, DiscHandlerRegistry& registry,
                                           std::string executable)
    : state_(state), registry_(registry), executable_(std::move(executable)) {}

int AutoPlayRegistration::RegisterAutoPlay() {
    if (state_.Autoload)
        registry_.makeHandler(executable_);
    else
        registry_.giveBack();
    return 0;
}

void AutoPlayRegistration::CheckAutoPlay() {
    const std::vector<std::string> command = registry_.currentHandler();
    if (command.size() == 1 && EqualIgnoringCase(command.front(), executable_))
        return;
    RegisterAutoPlay();
}
