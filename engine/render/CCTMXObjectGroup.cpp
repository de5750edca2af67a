// The object groups of TMX maps.
#include "engine/render/CCTMXObjectGroup.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"

namespace engine {

// A new group starts with its own empty property dictionary and empty object array, so a lookup on
// a group the reader filled nothing into finds nothing.
CCTMXObjectGroup::CCTMXObjectGroup()
    : m_pProperties(RetainedRef<CCDictionary>::adopt(new CCDictionary())),
      m_pObjects(RetainedRef<CCArray>::adopt(new CCArray()))
{
    m_pObjects->initEmpty();
}

CCTMXObjectGroup::~CCTMXObjectGroup() = default;

void CCTMXObjectGroup::setProperties(CCDictionary* properties)
{
    m_pProperties = properties;
}

void CCTMXObjectGroup::setObjects(CCArray* objects)
{
    m_pObjects = objects;
}

CCDictionary* CCTMXObjectGroup::objectNamed(const char* name)
{
    if (!name || !m_pObjects)
        return nullptr;
    CCObject* object = nullptr;
    // Entries that are not dictionaries, or whose "name" is missing or not a string, are skipped.
    // The match is exact and case-sensitive, so of several objects sharing a name the first in
    // document order wins.
    CCARRAY_FOREACH(m_pObjects, object)
    {
        auto* dictionary = dynamic_cast<CCDictionary*>(object);
        auto* value = dictionary ? dynamic_cast<CCString*>(dictionary->objectForKey(std::string("name"))) : nullptr;
        if (value && value->getString() == name)
            return dictionary;
    }
    return nullptr;
}

CCString* ccTMXPropertyNamed(CCDictionary* properties, const char* name)
{
    if (!name || !properties)
        return nullptr;
    // A value under that key that is not a CCString gives null, as a missing key does.
    return dynamic_cast<CCString*>(properties->objectForKey(std::string(name)));
}

CCString* CCTMXObjectGroup::propertyNamed(const char* name)
{
    return ccTMXPropertyNamed(m_pProperties, name);
}

} // namespace engine
