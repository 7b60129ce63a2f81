#pragma once

// libcdio's own log handler ends the process on an error (exit) and on a failed check of its
// own (abort). The program's handler keeps errors to itself: every caller turns a failure into
// words of its own, never libcdio's text. A failed libcdio check still ends the process, since
// libcdio would go on past it with its state broken; disc images are first read in a child
// process (ReadInChild) for that reason. Any thread; installs once.
void InstallCdioLogHandler();

// For the child process that reads an image first: a failed libcdio check ends the child at
// once with a failure of its own, without the parent's exit handlers.
void InstallChildCdioLogHandler();
