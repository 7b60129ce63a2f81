#pragma once

// Conditions of a real file system that a test run as root cannot get from modes alone.
// Each holds for its scope only, in the calling process.

// Writes that would take any regular file past `bytes` fail (EFBIG), as on a full disk;
// SIGXFSZ is ignored meanwhile, so the write answers the error instead of ending the process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long savedCurrent_ = 0;
    unsigned long savedMaximum_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

// File permissions hold for the superuser too: the capabilities that override them are taken
// out of the effective set (kept in the permitted set, so they come back at the end). Without
// those capabilities, as for an ordinary user, nothing changes. `active()` is false when the
// kernel refused the change.
class ScopedPermissionsEnforced {
public:
    ScopedPermissionsEnforced();
    ~ScopedPermissionsEnforced();
    ScopedPermissionsEnforced(const ScopedPermissionsEnforced&) = delete;
    ScopedPermissionsEnforced& operator=(const ScopedPermissionsEnforced&) = delete;

    bool active() const { return active_; }

private:
    bool active_ = false;
    bool changed_ = false;
    unsigned saved_[2] = {};
};
