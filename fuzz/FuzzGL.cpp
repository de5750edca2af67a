// One offscreen GL context for a fuzz target (see FuzzGL.h).
#include "fuzz/FuzzGL.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/runtime/CCConfiguration.h"
#include "host/GLSurface.h"

namespace fuzzgl {

bool haveGL(const char* target)
{
    // The lambda runs only on the first call, so later calls reuse its result: a failed creation
    // is never retried, and the message prints once, naming the first caller's target.
    static const std::unique_ptr<host::GLSurface> surface = [target] {
        std::string error;
        std::unique_ptr<host::GLSurface> made = host::GLSurface::create(64, 64, &error);
        if (made) {
            // The context is made current before the configuration gathers GPU information.
            made->makeCurrent();
            engine::CCConfiguration::sharedInstance()->gatherGPUInfo();
        } else {
            std::fprintf(stderr, "%s: no GL context: %s\n", target, error.c_str());
        }
        return made;
    }();
    return surface != nullptr;
}

} // namespace fuzzgl
