// CCTMXObjectGroup: one object group of a TMX map: its name, pixel offset, properties and
// objects (one dictionary of text values per object, in document order).
#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/ccRetainedRef.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCString;

// The text property of that name in a map, layer or group property dictionary, or null.
CCString* ccTMXPropertyNamed(CCDictionary* properties, const char* name);

class CCTMXObjectGroup : public CCObject
{
  public:
    CCTMXObjectGroup();
    ~CCTMXObjectGroup() override;

    virtual const CCPoint& getPositionOffset() { return m_tPositionOffset; }
    virtual void setPositionOffset(const CCPoint& offset) { m_tPositionOffset = offset; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);
    virtual CCArray* getObjects() { return m_pObjects; }
    virtual void setObjects(CCArray* objects);

    const char* getGroupName() const { return m_sGroupName.c_str(); }
    void setGroupName(const char* name) { m_sGroupName = name ? name : ""; }

    // The first object whose "name" is exactly this text, or null.
    CCDictionary* objectNamed(const char* name);
    // The group property of that name, or null.
    CCString* propertyNamed(const char* name);

  protected:
    CCPoint m_tPositionOffset;
    RetainedRef<CCDictionary> m_pProperties;
    RetainedRef<CCArray> m_pObjects;
    std::string m_sGroupName;
};

} // namespace engine
