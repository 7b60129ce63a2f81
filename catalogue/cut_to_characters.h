#pragma once

#include <cstddef>
#include <string>

// Cuts UTF-8 text to at most `limit` characters without splitting a character's bytes. A
// byte that cannot start a character (a stray continuation byte) stays with the character
// before it, so text that is not valid UTF-8 is cut without harm too.
inline void CutToCharacters(std::string& text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            continue;
        }
        if (characters == limit) {
            text.resize(i);
            return;
        }
        ++characters;
    }
}
