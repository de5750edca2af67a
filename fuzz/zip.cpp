// Fuzz target: base64, in-memory inflate, CCZ and gzip files, and zip archive entries.
// The first input byte picks the reader; the rest is its input.
#include "engine/base/ZipUtils.h"
#include "engine/base/base64.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// Each reader's input file has the same name in the scratch folder, differing only by extension.
std::string scratchFile(const char* extension)
{
    return testsupport::scratchFolder() + "/input" + extension;
}

// True only when every byte was written and the file then closed without error.
bool writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The mode byte is used up here: 0 base64, 1 inflate, 2 CCZ, 3 gzip, 4 zip; e.g. a first byte
    // of 7 gives 7 % 5 = 2, a CCZ file.
    uint8_t mode = data[0] % 5;
    const uint8_t* in = data + 1;
    size_t length = size - 1;
    unsigned char* out = nullptr;
    switch (mode) {
    case 0:
        decodeBase64Buffer(in, unsigned(length), &out);
        delete[] out;
        break;
    case 1: {
        // A private copy gives the inflater a writable buffer holding the input.
        std::string copy(reinterpret_cast<const char*>(in), length);
        // The size hint is derived from the input length, e.g. 5000 bytes give a hint of 5000 %
        // 4096 = 904.
        ZipUtils::inflateBufferWithHint(reinterpret_cast<unsigned char*>(&copy[0]), unsigned(length), &out,
                                        unsigned(length % 4096));
        delete[] out;
        break;
    }
    case 2:
    case 3: {
        std::string path = scratchFile(mode == 2 ? ".ccz" : ".gz");
        if (writeFile(path, in, length)) {
            int n = mode == 2 ? ZipUtils::readCCZFile(path.c_str(), &out) : ZipUtils::readGzipFile(path.c_str(), &out);
            (void)n;
            // out starts null, so releasing it does nothing when the reader stored no buffer.
            std::free(out);
            // The scratch file is removed so the next run starts without it.
            std::remove(path.c_str());
        }
        break;
    }
    default: {
        std::string path = scratchFile(".zip");
        if (writeFile(path, in, length)) {
            unsigned long entrySize = 0;
            // The archive is searched for the fixed entry name "a.txt"; whatever comes back is
            // released at once.
            delete[] CCFileUtils::sharedFileUtils()->readFileDataFromZip(path.c_str(), "a.txt", &entrySize);
            std::remove(path.c_str());
        }
        break;
    }
    }
    return 0;
}
