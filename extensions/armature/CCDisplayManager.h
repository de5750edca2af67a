// A bone's displays: the list of entries it can show, which one is current, and the current
// entry's node, which the armature draws. The manager moves nodes through onEnter/onExit itself
// as they become and stop being current, and switches collider detectors with them.
// The bone and the current entry and node are weak links: a manager kept past its bone, or past
// a list it replaced, finds them null, and without its bone it changes nothing.
#pragma once

#include "engine/base/CCArray.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/ccWeakRef.h"
#include "extensions/armature/CCDatas.h"
#include "extensions/armature/CCDecorativeDisplay.h"

namespace engine {
namespace extension {

class CCBone;

class CCDisplayManager : public CCObject
{
  public:
    static CCDisplayManager* create(CCBone* bone);
    ~CCDisplayManager() override;
    virtual bool init(CCBone* bone);

    virtual void initDisplayList(CCBoneData* boneData);
    void addDisplay(CCDisplayData* displayData, int index);
    void addDisplay(CCNode* display, int index);
    void removeDisplay(int index);
    // An index outside the list hides the bone's display.
    void changeDisplayByIndex(int index, bool force);

    virtual void setCurrentDecorativeDisplay(CCDecorativeDisplay* display);
    virtual CCDecorativeDisplay* getCurrentDecorativeDisplay() { return m_currentDecoDisplay; }
    virtual CCDecorativeDisplay* getDecorativeDisplayByIndex(int index);
    CCArray* getDecorativeDisplayList() { return m_decoDisplayList; }
    CCBone* getBone() const { return m_bone; }
    CCNode* getDisplayRenderNode() { return m_displayRenderNode; }
    int getDisplayRenderNodeType() { return m_displayType; }
    int getCurrentDisplayIndex() { return m_displayIndex; }
    virtual bool getForceChangeDisplay() { return m_forceChangeDisplay; }
    virtual void setForceChangeDisplay(bool force) { m_forceChangeDisplay = force; }

    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_visible; }
    CCSize getContentSize();
    CCRect getBoundingBox();
    CCPoint getAnchorPoint();
    CCPoint getAnchorPointInPoints();
    virtual bool containPoint(const CCPoint& point);
    virtual bool containPoint(float x, float y);

  private:
    // The entry at index, or a new one appended when index is outside the list.
    CCDecorativeDisplay* entryForIndex(int index);
    void showIfCurrent(int index);
    // Whether the bone is still there; logs that `operation` is ignored when it is not.
    bool hasBone(const char* operation) const;

    CCArray* m_decoDisplayList = nullptr;
    WeakRef<CCNode> m_displayRenderNode;
    int m_displayType = DISPLAY_NONE;
    WeakRef<CCDecorativeDisplay> m_currentDecoDisplay;
    int m_displayIndex = -1;
    bool m_forceChangeDisplay = false;
    bool m_visible = true;
    WeakRef<CCBone> m_bone;
};

} // namespace extension
} // namespace engine
