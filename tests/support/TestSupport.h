// Helpers shared by the test programs.
#pragma once
#include <cstddef>
#include <string>

namespace testsupport {

// Path of a file under tests/data.
std::string dataPath(const std::string& name);

// A fresh empty directory in the run's scratch folder (ScratchFolder.h), unique per call.
std::string makeTempDir(const std::string& tag);

// How many times `part` occurs in `text` (a log line's count in captured output).
size_t countOf(const std::string& text, const std::string& part);

// The process's resident memory now, in bytes (0 where it cannot be read).
size_t residentBytes();

} // namespace testsupport
