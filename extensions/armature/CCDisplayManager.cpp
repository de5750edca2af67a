// A bone's displays (see CCDisplayManager.h).
#include "extensions/armature/CCDisplayManager.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/render/CCParticleSystemQuad.h"
#include "engine/render/CCSprite.h"
#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCColliderDetector.h"
#include "extensions/armature/CCDisplayBuilder.h"
#include "extensions/armature/CCSkin.h"

namespace engine {
namespace extension {

namespace {

// Readies `display`, which `bone` shows from now on, to be drawn through it.
void readyDisplay(CCBone* bone, CCNode* display, bool visible)
{
    // A nested armature becomes the bone's child armature; a particle system restarts each time it
    // becomes current.
    if (auto* armature = dynamic_cast<CCArmature*>(display))
        bone->setChildArmature(armature);
    else if (auto* particle = dynamic_cast<CCParticleSystemQuad*>(display))
        particle->resetSystem();
    // Any node with colour takes the bone's displayed colour and opacity, so a newly shown display
    // matches the bone at once.
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(display)) {
        rgba->setColor(bone->getDisplayedColor());
        rgba->setOpacity(bone->getDisplayedOpacity());
    }
    // Follows the manager's stored visibility, so a bone hidden earlier keeps new displays hidden.
    display->setVisible(visible);
}

} // namespace

CCDisplayManager* CCDisplayManager::create(CCBone* bone)
{
    auto* manager = new CCDisplayManager();
    manager->init(bone);
    manager->autorelease();
    return manager;
}

bool CCDisplayManager::init(CCBone* bone)
{
    m_bone = bone;
    // A null bone gives an empty list.
    initDisplayList(bone ? bone->getBoneData() : nullptr);
    return true;
}

CCDisplayManager::~CCDisplayManager()
{
    // The manager calls onEnter on its current node itself, so it owes that node a matching
    // onExit.
    if (m_displayRenderNode && m_displayRenderNode->isRunning())
        m_displayRenderNode->onExit();
    // The list was made with new, so the manager owns one reference and gives it back here.
    if (m_decoDisplayList) {
        m_decoDisplayList->removeAllObjects();
        m_decoDisplayList->release();
    }
}

void CCDisplayManager::initDisplayList(CCBoneData* boneData)
{
    // Replacing the list releases the old entries; the weak current entry and node then read null
    // once nothing else holds them.
    if (m_decoDisplayList)
        m_decoDisplayList->release();
    m_decoDisplayList = new CCArray();
    if (!boneData)
        return;
    CCObject* object = nullptr;
    // Entries share the bone data's records, unlike addDisplay, which gives each entry its own
    // copy.
    CCARRAY_FOREACH(&boneData->displayDataList, object)
    {
        CCDecorativeDisplay* entry = CCDecorativeDisplay::create();
        entry->setDisplayData(static_cast<CCDisplayData*>(object));
        CCDisplayBuilder::createDisplay(m_bone, entry);
        m_decoDisplayList->addObject(entry);
    }
}

CCDecorativeDisplay* CCDisplayManager::entryForIndex(int index)
{
    // Any index outside the list appends: with two entries, both 5 and -1 give a new entry at
    // index 2.
    if (index >= 0 && static_cast<unsigned>(index) < m_decoDisplayList->count())
        return static_cast<CCDecorativeDisplay*>(m_decoDisplayList->objectAtIndex(static_cast<unsigned>(index)));
    CCDecorativeDisplay* entry = CCDecorativeDisplay::create();
    m_decoDisplayList->addObject(entry);
    return entry;
}

bool CCDisplayManager::hasBone(const char* operation) const
{
    if (!m_bone)
        CCLogError("Armature: the display manager's bone is gone; %s ignored", operation);
    return m_bone;
}

void CCDisplayManager::showIfCurrent(int index)
{
    // Clearing the index first defeats the same-index return in changeDisplayByIndex, so the
    // rebuilt entry is shown again.
    if (index == m_displayIndex) {
        m_displayIndex = -1;
        changeDisplayByIndex(index, false);
    }
}

void CCDisplayManager::addDisplay(CCDisplayData* displayData, int index)
{
    if (!hasBone("addDisplay"))
        return;
    // showIfCurrent gets the requested index, so an entry appended at another position is not
    // shown even when that index is current.
    CCDecorativeDisplay* entry = entryForIndex(index);
    CCDisplayBuilder::addDisplay(m_bone, entry, displayData);
    showIfCurrent(index);
}

void CCDisplayManager::addDisplay(CCNode* display, int index)
{
    // The armature draws the display through the bone: one that holds the bone, such as the
    // armature itself, would draw itself forever.
    if (!hasBone("addDisplay") || (display && !m_bone->canLinkNode(display, "Armature: a bone's display")))
        return;
    CCDecorativeDisplay* entry = entryForIndex(index);
    CCDisplayData* record = nullptr;
    if (auto* skin = dynamic_cast<CCSkin*>(display)) {
        skin->setBone(m_bone);
        auto* spriteData = CCSpriteDisplayData::create();
        record = spriteData;
        CCDisplayBuilder::initSpriteDisplay(m_bone, entry, skin->getDisplayName(), skin);
        // The skin keeps the placement of the entry it replaces, or of the nearest entry before
        // it that has one.
        auto* source = dynamic_cast<CCSpriteDisplayData*>(entry->getDisplayData());
        // With three entries and a fourth just appended, entries 2, 1 and 0 are tried in that
        // order, stopping at the first sprite record.
        for (int i = static_cast<int>(m_decoDisplayList->count()) - 2; !source && i >= 0; --i)
            source = dynamic_cast<CCSpriteDisplayData*>(getDecorativeDisplayByIndex(i)->getDisplayData());
        if (source) {
            skin->setSkinData(source->skinData);
            // The new record takes the source's name and skin placement, so later rebuilds place
            // the skin the same way.
            spriteData->copy(source);
        } else {
            // No sprite entry to copy from: the skin sits at the origin with scale 1 and no skew.
            skin->setSkinData(CCBaseData());
        }
    } else if (auto* particle = dynamic_cast<CCParticleSystemQuad*>(display)) {
        record = CCParticleDisplayData::create();
        CCDisplayBuilder::adoptParticleSystem(m_bone, particle);
    } else if (auto* armature = dynamic_cast<CCArmature*>(display)) {
        record = CCArmatureDisplayData::create();
        armature->setParentBone(m_bone);
    } else {
        // A plain node gets a DISPLAY_NONE record, so updateDisplay moves it by the bone's extra
        // transform.
        record = CCDisplayData::create();
    }
    entry->setDisplay(display);
    // The new record replaces whatever the entry held before, including one set by an earlier
    // addDisplay.
    entry->setDisplayData(record);
    showIfCurrent(index);
}

void CCDisplayManager::removeDisplay(int index)
{
    // An index outside the list is ignored without a log.
    if (!hasBone("removeDisplay") || index < 0 || static_cast<unsigned>(index) >= m_decoDisplayList->count())
        return;
    // Held so the entry outlives its removal from the list until this call ends.
    const RetainedRef<CCObject> entry(m_decoDisplayList->objectAtIndex(static_cast<unsigned>(index)));
    m_decoDisplayList->removeObjectAtIndex(static_cast<unsigned>(index));
    // Hidden last: a handler of its exit may show another display, which then stays.
    if (index == m_displayIndex) {
        m_displayIndex = -1;
        setCurrentDecorativeDisplay(nullptr);
    }
}

void CCDisplayManager::changeDisplayByIndex(int index, bool force)
{
    if (!hasBone("changeDisplayByIndex"))
        return;
    // The force flag is recorded even when the index does not change.
    m_forceChangeDisplay = force;
    // An index too large is logged and hides the display; a negative one hides it without a log.
    if (index >= static_cast<int>(m_decoDisplayList->count())) {
        CCLogError("Armature: bone %s has no display %d; hidden", m_bone->getName().c_str(), index);
        index = -1;
    }
    if (index == m_displayIndex)
        return;
    m_displayIndex = index;
    if (index < 0) {
        if (m_displayRenderNode) {
            // Held so the old node survives being unset, because it is compared and removed
            // afterwards.
            const RetainedRef<CCNode> old(m_displayRenderNode);
            setCurrentDecorativeDisplay(nullptr);
            // Unless a handler of its exit showed it again.
            if (old != m_displayRenderNode)
                old->removeFromParentAndCleanup(true);
        }
        return;
    }
    setCurrentDecorativeDisplay(getDecorativeDisplayByIndex(index));
}

void CCDisplayManager::setCurrentDecorativeDisplay(CCDecorativeDisplay* display)
{
    if (!hasBone("setCurrentDecorativeDisplay"))
        return;
    // What the bone's tree has become since the display was added may refuse it now.
    CCNode* shown = display ? display->getDisplay() : nullptr;
    // Linking to the bone can fail; the entry is then not made current and nothing is shown.
    if (shown && shown != m_displayRenderNode && !m_bone->linkNode(nullptr, shown, "Armature: a bone's display"))
        display = nullptr;
    // Only the current entry's detector is active: the old one is switched off before the new one
    // on.
    if (m_currentDecoDisplay && m_currentDecoDisplay->getColliderDetector())
        m_currentDecoDisplay->getColliderDetector()->setActive(false);
    m_currentDecoDisplay = display;
    if (display && display->getColliderDetector())
        display->getColliderDetector()->setActive(true);

    const RetainedRef<CCNode> old(m_displayRenderNode);
    // The same node shown again stays linked; only a different node is unlinked.
    if (m_displayRenderNode != shown)
        m_bone->unlinkNode(m_displayRenderNode);
    m_displayRenderNode = display ? shown : nullptr;
    // An entry without a record leaves the type DISPLAY_NONE.
    m_displayType = DISPLAY_NONE;
    if (m_displayRenderNode) {
        readyDisplay(m_bone, m_displayRenderNode, m_visible);
        if (display->getDisplayData())
            m_displayType = display->getDisplayData()->displayType;
    }
    // The old display leaves once the new one is in place: a handler of its exit may show
    // another display, and the one shown last is the one that enters.
    if (old && old->isRunning())
        old->onExit();
    // Only a node still current after the old node's exit handlers gets onEnter, so a display
    // shown from a handler is not entered twice.
    if (m_displayRenderNode && m_displayRenderNode == shown)
        m_displayRenderNode->onEnter();
}

CCDecorativeDisplay* CCDisplayManager::getDecorativeDisplayByIndex(int index)
{
    if (index < 0 || static_cast<unsigned>(index) >= m_decoDisplayList->count())
        return nullptr;
    return static_cast<CCDecorativeDisplay*>(m_decoDisplayList->objectAtIndex(static_cast<unsigned>(index)));
}

void CCDisplayManager::setVisible(bool visible)
{
    // With nothing shown the flag is not stored either, so a display shown later uses the earlier
    // visibility.
    if (!m_displayRenderNode)
        return;
    m_visible = visible;
    m_displayRenderNode->setVisible(visible);
}

CCSize CCDisplayManager::getContentSize()
{
    // Each getter answers zero when nothing is shown.
    return m_displayRenderNode ? m_displayRenderNode->getContentSize() : CCSize(0, 0);
}

CCRect CCDisplayManager::getBoundingBox()
{
    return m_displayRenderNode ? m_displayRenderNode->boundingBox() : CCRect(0, 0, 0, 0);
}

CCPoint CCDisplayManager::getAnchorPoint()
{
    return m_displayRenderNode ? m_displayRenderNode->getAnchorPoint() : CCPoint(0, 0);
}

CCPoint CCDisplayManager::getAnchorPointInPoints()
{
    return m_displayRenderNode ? m_displayRenderNode->getAnchorPointInPoints() : CCPoint(0, 0);
}

bool CCDisplayManager::containPoint(const CCPoint& point)
{
    // Only a current sprite entry, shown while visible, can be hit.
    if (!m_visible || m_displayIndex < 0 || !m_currentDecoDisplay || !m_currentDecoDisplay->getDisplayData() ||
        m_currentDecoDisplay->getDisplayData()->displayType != DISPLAY_SPRITE || !m_displayRenderNode)
        return false;
    // Skins carry no sprite child: the display itself is the sprite tested.
    CCNode* tested = m_displayRenderNode->getChildByTag(0);
    if (!tested)
        tested = m_displayRenderNode;
    const CCPoint local = tested->convertToNodeSpace(point);
    const CCSize& size = tested->getContentSize();
    // The test is in the node's own space from the origin to its content size: for a 40 by 20
    // node, local (10, 5) hits and (-1, 5) misses.
    return CCRect(0, 0, size.width, size.height).containsPoint(local);
}

bool CCDisplayManager::containPoint(float x, float y)
{
    return containPoint(CCPoint(x, y));
}

} // namespace extension
} // namespace engine
