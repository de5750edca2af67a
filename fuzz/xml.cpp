// Fuzz target: the SAX-style XML reader with a delegator that reads every string it gets.
#include "engine/base/CCSAXParser.h"

#include <cstdint>
#include <cstring>

using namespace engine;

namespace {

class Toucher : public CCSAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        total += std::strlen(name);
        // The attribute array is walked up to its null terminator, names and values alike, so
        // every string the reader hands over is read.
        for (const char** a = atts; *a; ++a)
            total += std::strlen(*a);
    }
    // Summing into total gives every byte read a use.
    void endElement(void*, const char* name) override { total += std::strlen(name); }
    void textHandler(void*, const char* s, int len) override
    {
        // Text arrives with a length rather than a terminator, so only len bytes are read.
        for (int i = 0; i < len; ++i)
            total += uint8_t(s[i]);
    }
    size_t total = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 1 MiB (1 << 20 bytes) are skipped.
    if (size > 1 << 20)
        return 0;
    CCSAXReader reader;
    Toucher toucher;
    // The encoding is set and the delegator attached before parsing starts.
    reader.prepare("UTF-8");
    reader.setCallbackTarget(&toucher);
    reader.parseBuffer(reinterpret_cast<const char*>(data), int(size));
    return 0;
}
