// One scratch folder per run of a test program, fuzz target or benchmark, removed when the
// run ends however it ends, so runs leave nothing behind in the temporary folder.
#pragma once
#include <string>

namespace testsupport {

// $TMPDIR/<program>-XXXXXX (/tmp without TMPDIR), made on the first call; a run that cannot
// make it cannot do its work and ends there, with a message. The folder is removed at exit
// and, when the process ends otherwise (a crash, an abort, a signal, _exit), by a watcher
// process that waits for that end. The watcher keeps the process's standard output and
// error open until the folder is gone, so a reader that waits for their end (ctest does)
// never sees it.
const std::string& scratchFolder();

// For a child the run forks to start a program that may write into the folder (the client):
// called in the child between fork and exec, it hands the watcher a handle on the child, so
// that a run ending before the child has the watcher end the child and wait for it before
// removing the folder. Async-signal-safe; the folder must exist before the fork. Sent by the
// child, which holds the run's end of the watcher's socket until its exec, the handle always
// reaches the watcher before the watcher can see the run end.
void watchThisChild();

} // namespace testsupport
