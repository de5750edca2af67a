// The MD5 message digest of RFC 1321, for the scripts' checksums of texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest md5Digest(const void* data, size_t size);

// The digest as 32 lower-case hexadecimal digits.
std::string md5Hex(const std::string& bytes);
