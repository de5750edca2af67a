// CCNode: children, life cycle, scheduling, actions, transforms and space conversion.
#include "engine/runtime/CCNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ccLongestPath.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccTreeDepth.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCGrid.h"
#include "engine/render/CCSpriteRun.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCComponentContainer.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouch.h"
#include "host/MatrixKit.h"

namespace engine {

namespace {

// Given to each child as it is added or re-ordered, so that equal z keeps arrival order.
uint32_t s_globalOrderOfArrival = 1;

const float kDegreesToRadians = 0.017453292f;

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineHolder::sharedInstance()->getScriptEngine();
}

// Walks the children from the first, stopping at a null entry. Reads the storage afresh at
// every step, so a callee that adds or removes children cannot leave it walking freed slots;
// when the callee took a child out at or before the current slot, the child that slid into
// that slot is the next one, so no sibling is passed over.
template <typename Fn> void forEachChild(CCArray* children, Fn fn)
{
    if (!children)
        return;
    for (unsigned int i = 0; i < children->data->count;) {
        CCNode* child = static_cast<CCNode*>(children->data->slots[i]);
        if (!child)
            break;
        fn(child);
        if (i < children->data->count && children->data->slots[i] == child)
            ++i;
    }
}

// A removal with cleanup, or a cleanup, with all that its handlers do: the nodes it cleans
// hear their cleanup once, however the removals that handlers ask for nest in it. Each
// outermost one is a new pass; a node remembers the pass that cleaned it.
uint32_t s_cleanupDepth = 0;
uint32_t s_cleanupPass = 0;

class CleanupPass
{
  public:
    CleanupPass()
    {
        if (s_cleanupDepth++ == 0 && ++s_cleanupPass == 0)
            s_cleanupPass = 1; // 0 is "cleaned in no pass"
    }
    ~CleanupPass() { --s_cleanupDepth; }
    CleanupPass(const CleanupPass&) = delete;
    CleanupPass& operator=(const CleanupPass&) = delete;
};

} // namespace

CCNode::CCNode()
{
    m_sAdditionalTransform = CCAffineTransformMakeIdentity();
    CCDirector* director = CCDirector::sharedDirector();
    m_pScheduler = director->getScheduler();
    if (m_pScheduler)
        m_pScheduler->retain();
    m_pActionManager = director->getActionManager();
    if (m_pActionManager)
        m_pActionManager->retain();
    if (CCScriptEngineProtocol* engine = scriptEngine())
        m_nScriptKind = engine->getScriptKind();
    m_pComponentContainer = new CCComponentContainer(this);
}

CCNode::~CCNode()
{
    unregisterScriptHandler();
    if (m_nUpdateScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine())
            engine->releaseHandler(m_nUpdateScriptHandler);
        m_nUpdateScriptHandler = 0;
    }
    // Cleared as well as released: dropping the components below unschedules through them.
    if (m_pActionManager)
        m_pActionManager->release();
    m_pActionManager = nullptr;
    if (m_pScheduler)
        m_pScheduler->release();
    m_pScheduler = nullptr;
    if (m_pCamera)
        m_pCamera->release();
    if (m_pGrid)
        m_pGrid->release();
    if (m_pShaderProgram)
        m_pShaderProgram->release();
    if (m_pUserObject)
        m_pUserObject->release();
    while (!m_links.empty())
        unlinkNode(m_links.back());
    if (m_pChildren)
        m_pChildren->release();
    m_pComponentContainer->dropAllComponents();
    delete m_pComponentContainer;
}

void CCNode::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pChildren);
    visitor.visitHeld(m_pUserObject);
    visitor.visitHeld(m_pGrid);
    visitor.visitHeld(m_pCamera);
    for (CCNode* link : m_links)
        visitor.visitHeld(link);
}

CCNode* CCNode::create()
{
    CCNode* node = new CCNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCNode::init()
{
    return true;
}

CCString* CCNode::description()
{
    return CCString::createFormatted("<CCNode | Tag = %d>", m_nTag);
}

// ---- plain properties ----

void CCNode::setZOrder(int z)
{
    storeZOrder(z);
    if (m_pParent)
        m_pParent->reorderChild(this, z);
}
void CCNode::storeZOrder(int z)
{
    m_nZOrder = z;
}
int CCNode::getZOrder()
{
    return m_nZOrder;
}
void CCNode::setVertexZ(float z)
{
    m_fVertexZ = z;
}
float CCNode::getVertexZ()
{
    return m_fVertexZ;
}
void CCNode::setVisible(bool visible)
{
    m_bVisible = visible;
}
bool CCNode::isVisible()
{
    return m_bVisible;
}
void CCNode::setOrderOfArrival(uint32_t order)
{
    m_uOrderOfArrival = order;
}
uint32_t CCNode::getOrderOfArrival()
{
    return m_uOrderOfArrival;
}
void CCNode::setGLServerState(uint32_t state)
{
    m_eGLServerState = state;
}
uint32_t CCNode::getGLServerState()
{
    return m_eGLServerState;
}
CCArray* CCNode::getChildren()
{
    return m_pChildren;
}
unsigned int CCNode::getChildrenCount() const
{
    return m_pChildren ? m_pChildren->count() : 0;
}
void CCNode::setParent(CCNode* parent)
{
    m_pParent = parent;
}
CCNode* CCNode::getParent()
{
    return m_pParent;
}
CCGridBase* CCNode::getGrid()
{
    return m_pGrid;
}
int CCNode::getTag()
{
    return m_nTag;
}
void CCNode::setTag(int tag)
{
    m_nTag = tag;
}
void* CCNode::getUserData()
{
    return m_pUserData;
}
void CCNode::setUserData(void* data)
{
    m_pUserData = data;
}
CCObject* CCNode::getUserObject()
{
    return m_pUserObject;
}
CCGLProgram* CCNode::getShaderProgram()
{
    return m_pShaderProgram;
}
bool CCNode::isRunning()
{
    return m_bRunning;
}

void CCNode::setGrid(CCGridBase* grid)
{
    if (grid)
        grid->retain();
    if (m_pGrid)
        m_pGrid->release();
    m_pGrid = grid;
}

void CCNode::setUserObject(CCObject* object)
{
    if (object)
        object->retain();
    if (m_pUserObject)
        m_pUserObject->release();
    m_pUserObject = object;
}

void CCNode::setShaderProgram(CCGLProgram* program)
{
    if (program)
        program->retain();
    if (m_pShaderProgram)
        m_pShaderProgram->release();
    m_pShaderProgram = program;
}

CCCamera* CCNode::getCamera()
{
    if (!m_pCamera)
        m_pCamera = new CCCamera();
    return m_pCamera;
}

// ---- transform properties ----

void CCNode::markTransformDirty()
{
    m_bTransformDirty = m_bInverseDirty = true;
}

void CCNode::updateAnchorPointInPoints()
{
    m_obAnchorPointInPoints =
        CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
}

void CCNode::setScaleX(float sx)
{
    m_fScaleX = sx;
    markTransformDirty();
}
float CCNode::getScaleX()
{
    return m_fScaleX;
}
void CCNode::setScaleY(float sy)
{
    m_fScaleY = sy;
    markTransformDirty();
}
float CCNode::getScaleY()
{
    return m_fScaleY;
}
void CCNode::setScale(float s)
{
    setScaleXY(s, s);
}
float CCNode::getScale()
{
    return m_fScaleX;
}
void CCNode::setScaleXY(float sx, float sy)
{
    m_fScaleX = sx;
    m_fScaleY = sy;
    markTransformDirty();
}

void CCNode::setPosition(const CCPoint& position)
{
    m_obPosition = position;
    markTransformDirty();
}
const CCPoint& CCNode::positionRef()
{
    return m_obPosition;
}
void CCNode::setPosition(float x, float y)
{
    setPosition(CCPoint(x, y));
}
void CCNode::getPosition(float* x, float* y)
{
    if (x)
        *x = m_obPosition.x;
    if (y)
        *y = m_obPosition.y;
}
void CCNode::setPositionX(float x)
{
    setPosition(CCPoint(x, m_obPosition.y));
}
float CCNode::getPositionX()
{
    return m_obPosition.x;
}
void CCNode::setPositionY(float y)
{
    setPosition(CCPoint(m_obPosition.x, y));
}
float CCNode::getPositionY()
{
    return m_obPosition.y;
}

void CCNode::setSkewX(float degrees)
{
    m_fSkewX = degrees;
    markTransformDirty();
}
float CCNode::getSkewX()
{
    return m_fSkewX;
}
void CCNode::setSkewY(float degrees)
{
    m_fSkewY = degrees;
    markTransformDirty();
}
float CCNode::getSkewY()
{
    return m_fSkewY;
}

void CCNode::setAnchorPoint(const CCPoint& anchor)
{
    if (anchor.equals(m_obAnchorPoint))
        return;
    m_obAnchorPoint = anchor;
    updateAnchorPointInPoints();
    markTransformDirty();
}
const CCPoint& CCNode::getAnchorPoint()
{
    return m_obAnchorPoint;
}
const CCPoint& CCNode::getAnchorPointInPoints()
{
    return m_obAnchorPointInPoints;
}

void CCNode::setContentSize(const CCSize& size)
{
    if (size.equals(m_obContentSize))
        return;
    m_obContentSize = size;
    updateAnchorPointInPoints();
    markTransformDirty();
}
const CCSize& CCNode::getContentSize()
{
    return m_obContentSize;
}

void CCNode::setRotation(float degrees)
{
    m_fRotationX = m_fRotationY = degrees;
    markTransformDirty();
}
float CCNode::getRotation()
{
    return m_fRotationX;
}
void CCNode::setXAxisRotation(float degrees)
{
    m_fRotationX = degrees;
    markTransformDirty();
}
float CCNode::getXAxisRotation()
{
    return m_fRotationX;
}
void CCNode::setYAxisRotation(float degrees)
{
    m_fRotationY = degrees;
    markTransformDirty();
}
float CCNode::getYAxisRotation()
{
    return m_fRotationY;
}

void CCNode::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == m_bIgnoreAnchorPointForPosition)
        return;
    m_bIgnoreAnchorPointForPosition = ignore;
    markTransformDirty();
}
bool CCNode::isIgnoreAnchorPointForPosition()
{
    return m_bIgnoreAnchorPointForPosition;
}

void CCNode::setExtraTransform(const CCAffineTransform& transform)
{
    m_sAdditionalTransform = transform;
    m_bAdditionalTransformDirty = true;
    markTransformDirty();
}

// ---- children ----

void CCNode::addChild(CCNode* child)
{
    addChild(child, child ? child->m_nZOrder : 0, child ? child->m_nTag : kCCNodeTagInvalid);
}
void CCNode::addChild(CCNode* child, int z)
{
    addChild(child, z, child ? child->m_nTag : kCCNodeTagInvalid);
}

bool CCNode::canAdoptChild(const CCNode* child) const
{
    if (!child) {
        CCLogError("Node: addChild needs a child");
        return false;
    }
    if (child->m_pParent) {
        CCLogError("Node: the child already has a parent; remove it from there first");
        return false;
    }
    switch (placementOf(child)) {
    case Placement::kLoop:
        CCLogError("Node: a node cannot be a child of itself or of its own descendant");
        return false;
    case Placement::kTooDeep:
        CCLogError("Node: a child is refused: the tree would be more than %u levels deep", kCCMaxTreeDepth);
        return false;
    case Placement::kFits:
        return true;
    }
    return true;
}

bool CCNode::canLinkNode(const CCNode* node, const char* what) const
{
    switch (placementOf(node)) {
    case Placement::kLoop:
        CCLogError("%s is refused: it is this node or holds it, so it would draw itself forever", what);
        return false;
    case Placement::kTooDeep:
        CCLogError("%s is refused: the nodes drawn through it would be more than %u levels deep", what,
                   kCCMaxTreeDepth);
        return false;
    case Placement::kFits:
        return true;
    }
    return true;
}

bool CCNode::linkNode(CCNode* old, CCNode* node, const char* what)
{
    if (node == old)
        return true;
    if (node) {
        if (!canLinkNode(node, what))
            return false;
        node->retain();
        m_links.push_back(node);
        node->m_linkers.push_back(this);
    }
    if (old)
        unlinkNode(old);
    return true;
}

void CCNode::unlinkNode(CCNode* node)
{
    const auto link = std::find(m_links.begin(), m_links.end(), node);
    if (link == m_links.end())
        return;
    m_links.erase(link);
    node->m_linkers.erase(std::find(node->m_linkers.begin(), node->m_linkers.end(), this));
    node->release();
}

unsigned int CCNode::waysUp(const CCNode* node)
{
    return (node->m_pParent ? 1u : 0u) + static_cast<unsigned int>(node->m_linkers.size());
}

unsigned int CCNode::waysDown(const CCNode* node)
{
    return (node->m_pChildren ? node->m_pChildren->data->count : 0u) + static_cast<unsigned int>(node->m_links.size());
}

const CCNode* CCNode::wayDown(const CCNode* node, unsigned int index)
{
    const unsigned int children = node->m_pChildren ? node->m_pChildren->data->count : 0u;
    return index < children ? static_cast<const CCNode*>(node->m_pChildren->data->slots[index])
                            : node->m_links.data()[index - children];
}

// Every walk over the scene graph (life cycle, drawing, colour, destruction) recurses once a
// level, through child edges and links alike, and a link lets a node lie below several
// others. `node` fits below this node when the longest chain from a top down to this node
// and on down from `node` stays within kCCMaxTreeDepth, and `node` is not one of the nodes
// that chain leads down from. Both walks stop at the bound, so a check costs no more than
// entering what it walks; a node several ways lead to is walked once.
CCNode::Placement CCNode::placementOf(const CCNode* node) const
{
    // Up from this node: a plain chain first, the general walk from the first node with
    // several ways up.
    unsigned int above = 0;
    const CCNode* up = this;
    for (; up && waysUp(up) < 2;
         up = up->m_pParent ? up->m_pParent.get() : (waysUp(up) ? up->m_linkers.front() : nullptr)) {
        if (up == node)
            return Placement::kLoop;
        if (waysUp(up) > 0 && ++above >= kCCMaxTreeDepth)
            return Placement::kTooDeep;
    }
    if (up) {
        const auto upward = [](const CCNode* n, std::vector<const CCNode*>& out) {
            if (n->m_pParent)
                out.push_back(n->m_pParent);
            out.insert(out.end(), n->m_linkers.begin(), n->m_linkers.end());
        };
        const auto severalWaysDown = [](const CCNode* n) { return waysDown(n) > 1; };
        const ccLongestPathResult rest = ccLongestPath(up, kCCMaxTreeDepth - 1 - above, node, upward, severalWaysDown);
        if (rest.reached)
            return Placement::kLoop;
        above += rest.edges;
        if (above >= kCCMaxTreeDepth)
            return Placement::kTooDeep;
    }
    // Down from `node`: the levels it may have below itself.
    const unsigned int room = kCCMaxTreeDepth - above - 1;
    return levelsBelow(node, room) > room ? Placement::kTooDeep : Placement::kFits;
}

// A chain (one node a level with more below it, whatever leaves hang beside it: a chain built
// from its bottom, transitions each holding the one before) is followed node by node, with
// none of the general walk's lists to allocate and fill: building such a chain checks the
// whole chain below at every level, and a script offering a chain at the bound over and over
// has it walked for every refusal. The general walk takes over at the first fork.
unsigned int CCNode::levelsBelow(const CCNode* node, unsigned int limit)
{
    const auto downward = [](const CCNode* n, std::vector<const CCNode*>& out) {
        for (unsigned int i = 0, ways = waysDown(n); i < ways; ++i)
            out.push_back(wayDown(n, i));
    };
    const auto severalWaysUp = [](const CCNode* n) { return waysUp(n) > 1; };
    const CCNode* const noTarget = nullptr;
    unsigned int levels = 0;
    for (const CCNode* at = node; levels <= limit; ++levels) {
        bool fork = false;
        const CCNode* deeper = soleDeeperWayDown(at, &fork);
        if (fork)
            return levels + ccLongestPath(at, limit - levels, noTarget, downward, severalWaysUp).edges;
        if (!deeper)
            return waysDown(at) > 0 ? levels + 1 : levels;
        at = deeper;
    }
    return levels;
}

// Runs at every level of every chain a check walks, so it reads the lists through their
// fields: in a build without inlining each accessor call costs more than the read.
const CCNode* CCNode::soleDeeperWayDown(const CCNode* node, bool* fork)
{
    const ccObjectList* children = node->m_pChildren ? node->m_pChildren->data : nullptr;
    const unsigned int childCount = children ? children->count : 0u;
    CCNode* const* links = node->m_links.data();
    const unsigned int ways = childCount + static_cast<unsigned int>(node->m_links.size());
    const CCNode* deeper = nullptr;
    for (unsigned int i = 0; i < ways; ++i) {
        const CCNode* below = i < childCount ? static_cast<const CCNode*>(children->slots[i]) : links[i - childCount];
        const bool leaf = (!below->m_pChildren || below->m_pChildren->data->count == 0) && below->m_links.size() == 0;
        if (leaf)
            continue;
        if (deeper) {
            *fork = true;
            return nullptr;
        }
        deeper = below;
    }
    return deeper;
}

void CCNode::addChild(CCNode* child, int z, int tag)
{
    if (!canAdoptChild(child))
        return;
    if (!m_pChildren) {
        // Owned outright (not pooled), so a destroyed node lets go of its children at once.
        m_pChildren = new CCArray();
        m_pChildren->initWithReservedCapacity(4);
    }
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->m_uCleanedInPass = 0; // a new stay: a removal ends it with a cleanup of its own
    child->storeZOrder(z);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

CCNode* CCNode::getChildByTag(int tag)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        CCNode* child = static_cast<CCNode*>(object);
        if (child->m_nTag == tag)
            return child;
    }
    return nullptr;
}

// Tells a leaving child what it must know before its parent link goes. A handler run on the
// way may ask to remove the same child again, alone or with its siblings; that request is
// ignored for it (the removal under way finishes the job), so the exit and cleanup events
// are not sent over and over. The exit goes to a child that is running, whatever this node
// is in the middle of: one that has left already (by this node's own exit, under way) is not
// told twice, and one entered while this node enters or leaves is not left running. The
// cleanup goes to a child that the removal or cleanup under way (the outermost one, with the
// removals its handlers asked for) has not cleaned yet: see cleanup.
void CCNode::exitChild(CCNode* child, bool cleanup)
{
    child->m_bLeavingParent = true;
    if (child->m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup && !child->cleanedInThisPass())
        child->cleanup();
    child->setParent(nullptr);
    child->m_bLeavingParent = false;
}

// Whether removing `child` from this node has anything to do: it is listed among the
// children, has this node as its parent and is not on its way out already. A child that a
// removal of all children has taken out stays listed, without its parent link, until that
// removal ends: a removal asked for meanwhile (by a handler of a sibling's exit or cleanup)
// finds it gone, so it is told nothing twice.
bool CCNode::holdsChild(const CCNode* child) const
{
    return m_pChildren && child && !child->m_bLeavingParent && child->m_pParent == this &&
           ccObjectListLastIndexOf(m_pChildren->data, const_cast<CCNode*>(child)) != UINT_MAX;
}

// Children mostly leave from the end (the newest one, or all of them from the last), so they
// are looked for from there: clearing n children one by one stays O(n). The search runs again
// after leaving, as the child's exit may have changed the list.
void CCNode::removeChild(CCNode* child, bool cleanup)
{
    if (!holdsChild(child))
        return;
    CleanupPass pass;
    exitChild(child, cleanup);
    ccObjectListRemoveLastOf(m_pChildren->data, child);
}

void CCNode::removeChildCleaning(CCNode* child)
{
    removeChild(child, true);
}

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    if (CCNode* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void CCNode::removeChildByTagCleaning(int tag)
{
    removeChildByTag(tag, true);
}

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void CCNode::detachFromParent()
{
    removeFromParentAndCleanup(true);
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren || m_pChildren->count() == 0)
        return;
    CleanupPass pass;
    // Each child leaves once: one on its way out in a removal this one runs inside (a handler
    // of its exit or cleanup asked for this one) is left to that removal, and one that an outer
    // removal of all children has taken out already (listed until it ends) is not told again.
    forEachChild(m_pChildren, [this, cleanup](CCNode* child) {
        if (!child->m_bLeavingParent && child->m_pParent == this)
            exitChild(child, cleanup);
    });
    // Called from the exit of a child on its way out, which stays listed until that removal
    // ends; none else, so the children list does not hold a child without its parent link.
    std::vector<CCNode*> leaving;
    forEachChild(m_pChildren, [&leaving](CCNode* child) {
        if (child->m_bLeavingParent) {
            child->retain();
            leaving.push_back(child);
        }
    });
    m_pChildren->removeAllObjects();
    for (CCNode* child : leaving) {
        m_pChildren->addObject(child);
        child->release();
    }
}

void CCNode::removeAllChildrenCleaning()
{
    removeAllChildrenWithCleanup(true);
}

void CCNode::reorderChild(CCNode* child, int z)
{
    if (!child)
        return;
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->storeZOrder(z);
}

void CCNode::sortAllChildren()
{
    if (!m_bReorderChildDirty || !m_pChildren)
        return;
    // Stable insertion sort by (z, order of arrival); children are mostly sorted already.
    CCObject** slots = m_pChildren->data->slots;
    const unsigned int count = m_pChildren->data->count;
    for (unsigned int i = 1; i < count; ++i) {
        CCNode* moving = static_cast<CCNode*>(slots[i]);
        unsigned int j = i;
        while (j > 0) {
            CCNode* before = static_cast<CCNode*>(slots[j - 1]);
            const bool after =
                moving->m_nZOrder < before->m_nZOrder ||
                (moving->m_nZOrder == before->m_nZOrder && moving->m_uOrderOfArrival < before->m_uOrderOfArrival);
            if (!after)
                break;
            slots[j] = slots[j - 1];
            --j;
        }
        slots[j] = moving;
    }
    m_bReorderChildDirty = false;
}

// ---- script handlers ----

void CCNode::registerScriptHandler(int handler)
{
    unregisterScriptHandler();
    m_nScriptHandler = handler;
}

void CCNode::unregisterScriptHandler()
{
    if (!m_nScriptHandler)
        return;
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->releaseHandler(m_nScriptHandler);
    m_nScriptHandler = 0;
}

void CCNode::sendScriptNodeEvent(int event)
{
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->sendNodeEvent(this, event);
}

// ---- life cycle ----

// Enter and exit alternate: a node already running is not entered again, nor one that has
// left told again, whoever asks (a handler removing or re-adding nodes while they change).
void CCNode::onEnter()
{
    if (m_bRunning)
        return;
    forEachChild(m_pChildren, [](CCNode* child) { child->onEnter(); });
    resumeTimersAndActions();
    m_bRunning = true;
    if (m_nScriptKind != kScriptTypeNone)
        sendScriptNodeEvent(kCCNodeOnEnter);
}

void CCNode::onEnterTransitionDidFinish()
{
    forEachChild(m_pChildren, [](CCNode* child) { child->onEnterTransitionDidFinish(); });
    if (m_nScriptKind == kScriptTypeReportAllObjects)
        sendScriptNodeEvent(kCCNodeOnEnterTransitionDidFinish);
}

void CCNode::onExitTransitionDidStart()
{
    forEachChild(m_pChildren, [](CCNode* child) { child->onExitTransitionDidStart(); });
    if (m_nScriptKind == kScriptTypeReportAllObjects)
        sendScriptNodeEvent(kCCNodeOnExitTransitionDidStart);
}

void CCNode::onExit()
{
    if (!m_bRunning)
        return;
    pauseTimersAndActions();
    m_bRunning = false;
    if (m_nScriptKind != kScriptTypeNone)
        sendScriptNodeEvent(kCCNodeOnExit);
    // Unless the handler added it back to a running node: then its children stay with it.
    if (!m_bRunning)
        forEachChild(m_pChildren, [](CCNode* child) { child->onExit(); });
}

bool CCNode::cleanedInThisPass() const
{
    return s_cleanupDepth > 0 && m_uCleanedInPass == s_cleanupPass;
}

// One cleanup per removal: a removal with cleanup, or a cleanup (the director's of a scene it
// replaces), is one pass with all the removals its handlers ask for, however they nest (the
// exit or cleanup handler of a child that empties its parent while the script's own removal
// of all children runs; a handler of the cleanup a leaving parent sends that removes its
// children). A node the pass has cleaned is not cleaned again in it, unless it was added to a
// parent since: a handler that cleaned up after it on its cleanup does not find its things
// gone on a second one.
void CCNode::cleanup()
{
    CleanupPass pass;
    if (cleanedInThisPass())
        return;
    m_uCleanedInPass = s_cleanupPass;
    // Outside a parent's children list the action manager or the scheduler may hold the last
    // reference: the node goes only when its cleanup, children included, is done.
    const auto self = holdAlive(m_pParent ? nullptr : this);
    stopAllActions();
    unscheduleEverything();
    if (m_nScriptKind != kScriptTypeNone)
        sendScriptNodeEvent(kCCNodeOnCleanup);
    forEachChild(m_pChildren, [](CCNode* child) {
        if (!child->cleanedInThisPass())
            child->cleanup();
    });
}

// ---- drawing ----

void CCNode::draw() {}

void CCNode::visit()
{
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    CCGridBase* grid = m_pGrid && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid)
        grid->startCapture();
    transform();
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        // The storage is read afresh each step: a child's visit may add or remove siblings.
        const ccObjectList* list = m_pChildren->data;
        unsigned int i = 0;
        CCSpriteRun& run = CCSpriteRun::shared();
        const CCSpriteRun::ParentScope scope; // this node's matrix, for the children that join runs
        for (; i < list->count && list->slots[i]; ++i) {
            CCNode* child = static_cast<CCNode*>(list->slots[i]);
            if (child->m_nZOrder >= 0)
                break;
            visitChild(child, run);
        }
        run.flush();
        draw();
        for (; i < list->count; ++i) {
            if (list->slots[i])
                visitChild(static_cast<CCNode*>(list->slots[i]), run);
        }
        run.flush();
    } else {
        draw();
    }
    m_uOrderOfArrival = 0;
    if (grid)
        grid->finishCapture(this);
    kmGLPopMatrix();
}

void CCNode::visitChild(CCNode* child, CCSpriteRun& run)
{
    if (child->visitInSpriteRun())
        return;
    run.flush();
    child->visit();
}

void CCNode::updateTransform()
{
    forEachChild(m_pChildren, [](CCNode* child) { child->updateTransform(); });
}

// ---- scheduler and action manager ----

void CCNode::setActionManager(CCActionManager* manager)
{
    if (manager == m_pActionManager)
        return;
    retain(); // the old one may hold the last reference
    stopAllActions();
    if (manager)
        manager->retain();
    if (m_pActionManager)
        m_pActionManager->release();
    m_pActionManager = manager;
    release();
}
CCActionManager* CCNode::getActionManager()
{
    return m_pActionManager;
}

void CCNode::setScheduler(CCScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
        return;
    retain(); // the old one may hold the last reference
    unscheduleEverything();
    if (scheduler)
        scheduler->retain();
    if (m_pScheduler)
        m_pScheduler->release();
    m_pScheduler = scheduler;
    release();
}
CCScheduler* CCNode::getScheduler()
{
    return m_pScheduler;
}

void CCNode::scheduleFrameUpdate()
{
    scheduleFrameUpdateWithPriority(0);
}

void CCNode::scheduleFrameUpdateWithPriority(int priority)
{
    if (m_pScheduler)
        m_pScheduler->registerFrameUpdate(this, priority, !m_bRunning);
}

void CCNode::scheduleUpdateWithPriorityLua(int handler, int priority)
{
    retain(); // unscheduleUpdate may give back the only reference
    unscheduleUpdate();
    m_nUpdateScriptHandler = handler;
    scheduleFrameUpdateWithPriority(priority);
    release();
}

void CCNode::unscheduleUpdate()
{
    if (m_nUpdateScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine())
            engine->releaseHandler(m_nUpdateScriptHandler);
        m_nUpdateScriptHandler = 0;
    }
    // Last: the scheduler's reference may be the node's only one, so this may destroy it.
    if (m_pScheduler)
        m_pScheduler->unregisterFrameUpdate(this);
}

void CCNode::scheduleTimer(SEL_SCHEDULE callback)
{
    scheduleTimer(callback, 0.f, kCCRepeatForever, 0.f);
}

void CCNode::scheduleTimer(SEL_SCHEDULE callback, float interval)
{
    scheduleTimer(callback, interval, kCCRepeatForever, 0.f);
}

void CCNode::scheduleTimer(SEL_SCHEDULE callback, float interval, unsigned int repeat, float delay)
{
    if (!callback || !m_pScheduler)
        return;
    m_pScheduler->scheduleTimerCallback(callback, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::unscheduleTimer(SEL_SCHEDULE callback)
{
    if (!callback || !m_pScheduler)
        return;
    m_pScheduler->unscheduleTimerCallback(callback, this);
}

void CCNode::unscheduleEverything()
{
    if (m_pScheduler)
        m_pScheduler->unscheduleEverythingForTarget(this);
}

void CCNode::pauseTimersAndActions()
{
    if (m_pScheduler)
        m_pScheduler->pauseTarget(this);
    if (m_pActionManager)
        m_pActionManager->pauseTarget(this);
}

void CCNode::resumeTimersAndActions()
{
    if (m_pScheduler)
        m_pScheduler->resumeTarget(this);
    if (m_pActionManager)
        m_pActionManager->resumeTarget(this);
}

void CCNode::update(float dt)
{
    if (m_nUpdateScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine())
            engine->sendScheduleTick(m_nUpdateScriptHandler, dt, this);
    }
    if (!m_pComponentContainer->isEmpty())
        m_pComponentContainer->tickComponents(dt);
}

CCAction* CCNode::runAction(CCAction* action)
{
    if (!action) {
        CCLogError("Node: runAction needs an action");
        return nullptr;
    }
    if (!m_pActionManager)
        return action;
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions()
{
    if (m_pActionManager)
        m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action)
{
    if (m_pActionManager)
        m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag)
{
    if (m_pActionManager)
        m_pActionManager->removeActionByTag(tag, this);
}

CCAction* CCNode::getActionByTag(int tag)
{
    return m_pActionManager ? m_pActionManager->getActionByTag(tag, this) : nullptr;
}

unsigned int CCNode::numberOfRunningActions()
{
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// ---- components ----

bool CCNode::insertComponent(CCComponent* component)
{
    return m_pComponentContainer->insertComponent(component);
}
bool CCNode::dropComponent(const char* name)
{
    return m_pComponentContainer->dropComponent(name);
}
void CCNode::detachAllComponents()
{
    m_pComponentContainer->dropAllComponents();
}

// ---- transforms ----

CCAffineTransform CCNode::nodeToParentTransform()
{
    if (!m_bTransformDirty)
        return m_sTransform;

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    if (m_bIgnoreAnchorPointForPosition) {
        x += m_obAnchorPointInPoints.x;
        y += m_obAnchorPointInPoints.y;
    }

    const bool rotated = m_fRotationX != 0.f || m_fRotationY != 0.f;
    const bool needsSkew = m_fSkewX != 0.f || m_fSkewY != 0.f;
    const float ax = m_obAnchorPointInPoints.x;
    const float ay = m_obAnchorPointInPoints.y;
    const bool hasAnchor = !m_obAnchorPointInPoints.equals(CCPoint(0.f, 0.f));
    if (!rotated && !needsSkew) {
        // Scale and translation alone: what most moving nodes have, worked out directly.
        if (hasAnchor) {
            x -= ax * m_fScaleX;
            y -= ay * m_fScaleY;
        }
        m_sTransform = __CCAffineTransformMake(m_fScaleX, 0.f, 0.f, m_fScaleY, x, y);
    } else {
        m_sTransform = rotatedOrSkewedTransform(x, y, rotated, needsSkew, hasAnchor);
    }

    if (m_bAdditionalTransformDirty) {
        m_sTransform = CCAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
        m_bAdditionalTransformDirty = false;
    }
    m_bTransformDirty = false;
    return m_sTransform;
}

// The node-to-parent transform under rotation or skew, from the position (x, y) that the
// anchor is not yet taken from.
CCAffineTransform CCNode::rotatedOrSkewedTransform(float x, float y, bool rotated, bool needsSkew, bool hasAnchor) const
{
    float cx = 1.f, sx = 0.f, cy = 1.f, sy = 0.f;
    if (rotated) {
        const float radiansX = -m_fRotationX * kDegreesToRadians;
        const float radiansY = -m_fRotationY * kDegreesToRadians;
        cx = cosf(radiansX);
        sx = sinf(radiansX);
        cy = cosf(radiansY);
        sy = sinf(radiansY);
    }

    const float ax = m_obAnchorPointInPoints.x;
    const float ay = m_obAnchorPointInPoints.y;
    if (!needsSkew && hasAnchor) {
        x += cy * -ax * m_fScaleX + -sx * -ay * m_fScaleY;
        y += sy * -ax * m_fScaleX + cx * -ay * m_fScaleY;
    }

    CCAffineTransform transform =
        __CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);
    if (needsSkew) {
        const CCAffineTransform skew = __CCAffineTransformMake(1.f, tanf(m_fSkewY * kDegreesToRadians),
                                                               tanf(m_fSkewX * kDegreesToRadians), 1.f, 0.f, 0.f);
        transform = CCAffineTransformConcat(skew, transform);
        if (hasAnchor)
            transform = CCAffineTransformTranslate(transform, -ax, -ay);
    }
    return transform;
}

CCAffineTransform CCNode::parentToNodeTransform()
{
    if (m_bInverseDirty) {
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* p = m_pParent; p; p = p->getParent())
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

CCAffineTransform CCNode::worldToNodeTransform()
{
    return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch)
{
    return touch ? convertToNodeSpace(touch->getLocation()) : CCPointZero;
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch)
{
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : CCPointZero;
}

CCRect CCNode::boundingBox()
{
    const CCRect rect(0.f, 0.f, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

void CCNode::transform()
{
    kmMat4 matrix;
    ccAffineToGLMatrix(nodeToParentTransform(), matrix.mat);
    matrix.mat[14] = m_fVertexZ;
    kmGLMultMatrix(&matrix);

    // An active grid applies the camera itself when it draws its mesh.
    if (!m_pCamera || (m_pGrid && m_pGrid->isActive()))
        return;
    const bool hasAnchor = !m_obAnchorPointInPoints.equals(CCPoint(0.f, 0.f));
    if (hasAnchor)
        kmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0.f);
    m_pCamera->locate();
    if (hasAnchor)
        kmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0.f);
}

void CCNode::transformAncestors()
{
    if (!m_pParent)
        return;
    m_pParent->transformAncestors();
    m_pParent->transform();
}

} // namespace engine
