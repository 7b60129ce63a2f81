#pragma once

#include <optional>
#include <string>
#include <string_view>

// The drive that a cdda: URI names, as the desktop hands one to the program it starts for an
// inserted audio disc: "cdda://sr0" (the form of the desktop's disc mounts, possibly with a
// track file after it), "cdda:///dev/sr0" and "cdda://%2Fdev%2Fsr0". The answer is a path
// below /dev/ without "." or ".." steps; anything else, and every other URI, gives none.
std::optional<std::string> CddaUriDevice(std::string_view uri);
