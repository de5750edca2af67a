// Fuzz target: the PVR version 2 and 3 header readers. Every level they record must lie
// inside the buffer they were given.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/CCTexturePVR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> copy(data, data + size);
    engine::CCTexturePVR* pvr = new engine::CCTexturePVR();
    const unsigned length = static_cast<unsigned>(copy.size());
    if (pvr->unpackV2(copy.data(), length) || pvr->unpackV3(copy.data(), length)) {
        for (unsigned level = 0; level < pvr->getNumberOfMipmaps(); ++level) {
            const engine::ccPVRMipmap& mipmap = pvr->getMipmap(level);
            if (mipmap.address < copy.data() || mipmap.address + mipmap.len > copy.data() + copy.size())
                std::abort();
        }
    }
    pvr->release();
    return 0;
}
