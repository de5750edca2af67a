// One display a bone can show: its node, the record it was made from and, for sprites whose
// texture has contours, its collider detector.
#pragma once

#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCNode.h"
#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {

class CCColliderDetector;

class CCDecorativeDisplay : public CCObject
{
  public:
    static CCDecorativeDisplay* create();
    ~CCDecorativeDisplay() override;
    virtual bool init() { return true; }

    virtual CCNode* getDisplay() { return m_display; }
    virtual void setDisplay(CCNode* display);
    virtual CCDisplayData* getDisplayData() { return m_displayData; }
    virtual void setDisplayData(CCDisplayData* data);
    virtual CCColliderDetector* getColliderDetector() { return m_colliderDetector; }
    virtual void setColliderDetector(CCColliderDetector* detector);

  private:
    RetainedRef<CCNode> m_display;
    RetainedRef<CCDisplayData> m_displayData;
    RetainedRef<CCColliderDetector> m_colliderDetector;
};

} // namespace extension
} // namespace engine
