// Fuzz target: property-list readers (XML and binary), the XML writer on what was read,
// and the conversion into engine containers through the file utilities.
#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCPropertyList.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <string>

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlistValue value;
    if (CCPropertyList::parse(data, size, value)) {
        std::string xml = CCPropertyList::toXml(value);
        PlistValue again;
        CCPropertyList::parseXml(xml.data(), xml.size(), again);
    }

    static const std::string path = testsupport::scratchFolder() + "/input.plist";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        if (CCDictionary* dict = CCFileUtils::sharedFileUtils()->dictionaryFromPropertyListFile(path))
            dict->release();
        if (CCArray* array = CCFileUtils::sharedFileUtils()->arrayFromPropertyListFile(path))
            array->release();
        std::remove(path.c_str());
    }
    return 0;
}
