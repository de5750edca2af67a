// Fuzz target: the JSON armature reader, every record it produces walked.
#include "fuzz/armature_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzarmature::readAndWalk(data, size, fuzzarmature::Format::Json);
    return 0;
}
