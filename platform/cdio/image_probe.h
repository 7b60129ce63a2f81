#pragma once

#include <chrono>
#include <functional>
#include <string>

// Runs `read` in a short-lived child process and returns what it returned: for the first
// parse of a disc image, which libcdio may answer by ending the process, crashing or never
// returning. A child that dies or is still at it after `deadline` gives the reason in words
// instead. The caller's thread waits at most `deadline`; the child is killed then.
//
// `read` runs in a forked copy of a threaded process: it may use the heap and files, nothing
// that waits for another thread (no Qt, no locks that other threads take).
std::string ReadInChild(const std::function<std::string()>& read,
                        std::chrono::milliseconds deadline);
