// Whole-file writes that never leave a half-written file behind: the bytes go to a
// temporary file in the same folder, which is synced and then renamed over the target.
#pragma once

#include <string>
#include <sys/types.h>

namespace engine {

// Returns true only when the whole content reached the disk under path.
bool ccWriteFileAtomically(const std::string& path, const void* bytes, size_t length, mode_t mode);

}  // namespace engine
