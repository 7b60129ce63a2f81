#pragma once

#include <alsa/asoundlib.h>

#include <cstdarg>

// Declared by <alsa/error.h> of some releases outside its extern "C" block; this names the
// library's C function whatever the header says.
namespace alsa_c {
extern "C" snd_local_error_handler_t snd_lib_error_set_local(snd_local_error_handler_t func);
} // namespace alsa_c

// Holds back the library's own messages on standard error on this thread while it lives:
// the callers say what failed in their own words.
class QuietAlsaErrors {
public:
    QuietAlsaErrors() : previous_(alsa_c::snd_lib_error_set_local(Ignore)) {}
    ~QuietAlsaErrors() { alsa_c::snd_lib_error_set_local(previous_); }
    QuietAlsaErrors(const QuietAlsaErrors&) = delete;
    QuietAlsaErrors& operator=(const QuietAlsaErrors&) = delete;

private:
    static void Ignore(const char*, int, const char*, int, const char*, va_list) {}

    snd_local_error_handler_t previous_;
};
