// The render code's road to resource files: names go through the file utilities' search
// paths and reading un-scrambles marked files.
#pragma once

#include <string>

namespace engine {

// The full path of a resource name (empty when the name is empty).
std::string ccFullPathForResource(const char* name);

// The whole content of a resource as a new[] array owned by the caller, or null (size 0).
unsigned char* ccReadResourceFile(const char* name, unsigned long* size);

}  // namespace engine
