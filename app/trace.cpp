#include "app/trace.h"

#include <QtGlobal>

#include <cstdio>

void Trace(const char* event) {
    static const bool enabled = qEnvironmentVariableIsSet("SPINDLO_TRACE");
    if (!enabled)
        return;
    std::printf("spindlo: %s\n", event);
    std::fflush(stdout);
}
