#pragma once

// One line "spindlo: <event>" on standard output when SPINDLO_TRACE is set: markers for the
// tests and benchmarks that watch the program from outside ("listening", "first paint",
// "activated …").
void Trace(const char* event);
