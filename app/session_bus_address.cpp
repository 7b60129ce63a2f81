#include "app/session_bus_address.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void KeepSessionBusFromAutolaunching() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string directory =
        runtime && *runtime ? std::string(runtime) : "/run/user/" + std::to_string(getuid());
    const std::string socket = directory + "/bus";
    // A bus at the standard place is what libdbus finds by itself; nothing to change then.
    struct stat info {};
    if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
}
