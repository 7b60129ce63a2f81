#include "platform/cdio/cdio_log.h"

#include <cdio/logging.h>

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace {

void KeepQuiet(cdio_log_level_t level, const char*) {
    if (level == CDIO_LOG_ASSERT)
        std::abort();
}

void EndChild(cdio_log_level_t level, const char*) {
    if (level == CDIO_LOG_ASSERT)
        ::_exit(2);
}

} // namespace

void InstallCdioLogHandler() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(KeepQuiet); });
}

void InstallChildCdioLogHandler() {
    cdio_log_set_handler(EndChild);
}
