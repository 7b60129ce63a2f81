/*
 * Turns Maximized into Normal and passes the other values through.
 */
#include "app/show_command.h"

ShowCommand NormaliseShowCommand(ShowCommand command) {
    if (command == ShowCommand::Hidden || command == ShowCommand::MinimizedNoActivate)
        return command;
    return ShowCommand::Normal;
}
