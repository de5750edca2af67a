// The GL context of fuzz targets that build drawable nodes (textures, atlases, particle
// buffers): one small offscreen surface per process, made current, with the configuration
// told the GPU's limits.
#pragma once

namespace fuzzgl {

// False (after one message naming the target) when no context can be had.
bool haveGL(const char* target);

} // namespace fuzzgl
