#pragma once

#include <gtest/gtest.h>

#include <chrono>

// Ends a test process whose test runs far longer than any test should, after printing the
// test's name and every thread's stack. A hang then fails in minutes with the place it hung,
// instead of waiting out the runner's timeout with nothing to show.
void InstallHangWatchdog(std::chrono::seconds limit);
