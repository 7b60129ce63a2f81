/*
 * Each guard saves kernel state in its constructor, changes it, and puts the saved state back in
 * its destructor. The size limit applies to the whole process, while capget and capset with pid 0
 * act on the calling thread, so the permissions guard must be destroyed on the thread that made
 * it.
 */
#include "support/file_trouble.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedCurrent_ = limit.rlim_cur;
    savedMaximum_ = limit.rlim_max;
    // Only the soft limit is lowered. The hard limit stays, because raising it again at the end
    // would need a privilege.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    // The limit goes back before the handler, so SIGXFSZ stays ignored for as long as the small
    // limit holds.
    const rlimit limit{savedCurrent_, savedMaximum_};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

namespace {

constexpr unsigned kOverrides =
    1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER;

bool Capabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

ScopedPermissionsEnforced::ScopedPermissionsEnforced() {
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data))
        return;
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    // Permissions already hold here, so the guard is active, but changed_ stays false and the
    // destructor leaves the thread's capabilities alone.
    if ((data[0].effective & kOverrides) == 0) {
        active_ = true;
        return;
    }
    data[0].effective &= ~kOverrides;
    changed_ = active_ = SetCapabilities(data);
}

ScopedPermissionsEnforced::~ScopedPermissionsEnforced() {
    if (!changed_)
        return;
    __user_cap_data_struct data[2] = {};
    if (Capabilities(data)) {
        data[0].effective = saved_[0];
        data[1].effective = saved_[1];
        SetCapabilities(data);
    }
}
