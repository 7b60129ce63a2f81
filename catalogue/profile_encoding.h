#pragma once

#include <string>
#include <string_view>

// The text of an ini file written on another platform, as UTF-8. A byte-order mark chooses
// UTF-8 or UTF-16 (either byte order); without one, text that is valid UTF-8 is taken as
// it is and anything else is read as Windows-1252, the code page such files were written
// in. Malformed sequences become U+FFFD; zero bytes are kept.
std::string ProfileTextToUtf8(std::string_view bytes);
