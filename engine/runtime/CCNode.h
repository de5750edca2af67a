// CCNode: the element of the scene graph. Children ordered by z, life-cycle events,
// scheduler and action-manager hooks, the cached node-to-parent transform and the
// conversions between node, world and touch spaces.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/ccWeakRef.h"
#include "engine/runtime/CCScheduler.h"
#include "engine/runtime/CCScriptSupport.h"

namespace engine {

class CCAction;
class CCActionManager;
class CCArray;
class CCCamera;
class CCComponent;
class CCComponentContainer;
class CCGLProgram;
class CCGridBase;
class CCString;
class CCTouch;
class CCSpriteRun;

enum { kCCNodeTagInvalid = -1 };

class CCNode : public CCObject
{
  public:
    CCNode();
    ~CCNode() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    static CCNode* create();
    CCString* description();

    virtual bool init();

    // Z order and vertex Z.
    virtual void setZOrder(int z);
    virtual void storeZOrder(int z);
    virtual int getZOrder();
    virtual void setVertexZ(float z);
    virtual float getVertexZ();

    // Scale.
    virtual void setScaleX(float sx);
    virtual float getScaleX();
    virtual void setScaleY(float sy);
    virtual float getScaleY();
    virtual void setScale(float s);
    virtual float getScale();
    virtual void setScaleXY(float sx, float sy);

    // Position (in the parent's space, points).
    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& positionRef();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();

    // Skew, anchor, size, visibility, rotation.
    virtual void setSkewX(float degrees);
    virtual float getSkewX();
    virtual void setSkewY(float degrees);
    virtual float getSkewY();
    virtual void setAnchorPoint(const CCPoint& anchor);
    virtual const CCPoint& getAnchorPoint();
    virtual const CCPoint& getAnchorPointInPoints();
    virtual void setContentSize(const CCSize& size);
    virtual const CCSize& getContentSize();
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    virtual void setRotation(float degrees);
    virtual float getRotation();
    virtual void setXAxisRotation(float degrees);
    virtual float getXAxisRotation();
    virtual void setYAxisRotation(float degrees);
    virtual float getYAxisRotation();

    virtual void setOrderOfArrival(uint32_t order);
    virtual uint32_t getOrderOfArrival();
    virtual void setGLServerState(uint32_t state);
    virtual uint32_t getGLServerState();
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // Children.
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int z);
    virtual void addChild(CCNode* child, int z, int tag);
    // False, with a log line, for a child this node cannot take: none, one that has a parent
    // already, this node itself or one it lies under (the tree would become a loop), or one
    // that would leave a chain of nodes more than kCCMaxTreeDepth levels deep.
    bool canAdoptChild(const CCNode* child) const;
    // Keeps `node`, which this node enters, visits, draws or holds without adopting it as a
    // child (a clipping node's stencil, a transition's scenes, a bone's display), in place of
    // `old` (null for none): the depth and loop checks walk through such links as through
    // child edges. False, with a log line beginning with `what`, and nothing changed, when
    // `node` is this node or one it lies under, or the chain through it would be more than
    // kCCMaxTreeDepth levels deep. The caller keeps its own reference to `node` as before.
    bool linkNode(CCNode* old, CCNode* node, const char* what);
    // The check linkNode makes, with its log line, without linking.
    bool canLinkNode(const CCNode* node, const char* what) const;
    // Drops a link linkNode made.
    void unlinkNode(CCNode* node);
    virtual CCArray* getChildren();
    virtual void setParent(CCNode* parent);
    virtual CCNode* getParent();
    virtual void detachFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChildCleaning(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTagCleaning(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildrenCleaning();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(CCNode* child, int z);
    virtual void sortAllChildren();

    virtual CCGridBase* getGrid();
    virtual void setGrid(CCGridBase* grid);
    virtual int getTag();
    virtual void setTag(int tag);
    virtual void* getUserData();
    virtual void setUserData(void* data);
    virtual CCObject* getUserObject();
    virtual void setUserObject(CCObject* object);
    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* program);
    virtual CCCamera* getCamera();
    virtual bool isRunning();

    // Script handler of the life-cycle events (0: none).
    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();

    // Life cycle; overrides call the base version.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    virtual void cleanup();

    virtual void draw();
    virtual void visit();
    // Visits the node as one quad of its parent's run of sprites (see CCSpriteRun) when it
    // can be drawn that way; false when the parent must flush the run and visit it itself.
    virtual bool visitInSpriteRun() { return false; }

    virtual void setActionManager(CCActionManager* manager);
    virtual CCActionManager* getActionManager();
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler();

    virtual void updateTransform();
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();

    virtual bool insertComponent(CCComponent* component);
    virtual bool dropComponent(const char* name);
    virtual void detachAllComponents();

    // Per-frame update from the scheduler: the script update handler, then components.
    void update(float dt) override;

    unsigned int getChildrenCount() const;
    CCNode* getChildByTag(int tag);
    int getScriptHandler() const { return m_nScriptHandler; }
    int getUpdateScriptHandler() const { return m_nUpdateScriptHandler; }
    int getScriptKind() const { return m_nScriptKind; }

    // Scheduling (paused while the node is not running).
    void scheduleFrameUpdate();
    void scheduleFrameUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    void scheduleTimer(SEL_SCHEDULE callback);
    void scheduleTimer(SEL_SCHEDULE callback, float interval);
    void scheduleTimer(SEL_SCHEDULE callback, float interval, unsigned int repeat, float delay);
    void unscheduleTimer(SEL_SCHEDULE callback);
    void unscheduleEverything();
    void pauseTimersAndActions();
    void resumeTimersAndActions();

    // Actions.
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // Transform helpers.
    void setExtraTransform(const CCAffineTransform& transform);
    void transform();
    void transformAncestors();
    CCRect boundingBox();
    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    // A touch's location (GL orientation) in this node's space, and relative to its anchor.
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);

  protected:
    static void visitChild(CCNode* child, CCSpriteRun& run);
    void markTransformDirty();
    CCAffineTransform rotatedOrSkewedTransform(float x, float y, bool rotated, bool needsSkew, bool hasAnchor) const;
    void updateAnchorPointInPoints();
    void sendScriptNodeEvent(int event);
    void exitChild(CCNode* child, bool cleanup);
    // Whether removing `child` from this node has anything to do (see removeChild).
    bool holdsChild(const CCNode* child) const;
    // Whether the removal or cleanup under way has cleaned this node already (see cleanup).
    bool cleanedInThisPass() const;
    // Points `part`, a RetainedRef to a node this one draws or holds besides its children,
    // at `node` when linkNode takes it; false, with linkNode's log line, when it does not.
    template <class Ref, class T> bool setLinkedPart(Ref& part, T* node, const char* what)
    {
        if (!linkNode(part, node, what))
            return false;
        part = node;
        return true;
    }
    // Whether `node` can lie one level below this node (see canAdoptChild, linkNode).
    enum class Placement { kFits, kLoop, kTooDeep };
    Placement placementOf(const CCNode* node) const;
    // The edges of the graph the checks walk: a node's parent and linkers lie above it, its
    // children and then its links below it.
    static unsigned int waysUp(const CCNode* node);
    static unsigned int waysDown(const CCNode* node);
    static const CCNode* wayDown(const CCNode* node, unsigned int index);
    // The most levels of nodes below `node`, or more than `limit` once there are more.
    static unsigned int levelsBelow(const CCNode* node, unsigned int limit);
    // The one node just below `node` that has nodes below it in turn: null when none has, or
    // when several have, which sets `fork`.
    static const CCNode* soleDeeperWayDown(const CCNode* node, bool* fork);

    float m_fRotationX = 0.f;
    float m_fRotationY = 0.f;
    float m_fScaleX = 1.f;
    float m_fScaleY = 1.f;
    float m_fVertexZ = 0.f;
    CCPoint m_obPosition;
    float m_fSkewX = 0.f;
    float m_fSkewY = 0.f;
    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sAdditionalTransform;
    CCAffineTransform m_sTransform;
    CCAffineTransform m_sInverse;
    CCCamera* m_pCamera = nullptr;
    CCGridBase* m_pGrid = nullptr;
    int m_nZOrder = 0;
    CCArray* m_pChildren = nullptr;
    // Null once the parent is deleted, also for a node that only names it as its parent.
    WeakRef<CCNode> m_pParent;
    int m_nTag = kCCNodeTagInvalid;
    void* m_pUserData = nullptr;
    CCObject* m_pUserObject = nullptr;
    CCGLProgram* m_pShaderProgram = nullptr;
    uint32_t m_eGLServerState = 0;
    uint32_t m_uOrderOfArrival = 0;
    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    bool m_bRunning = false;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;
    bool m_bAdditionalTransformDirty = false;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
    int m_nScriptHandler = 0;
    int m_nUpdateScriptHandler = 0;
    int m_nScriptKind = 0;
    CCComponentContainer* m_pComponentContainer = nullptr;
    bool m_bLeavingParent = false;  // set while the parent sends this node its exit events
    uint32_t m_uCleanedInPass = 0;  // the removal or cleanup pass that cleaned it (see cleanup)
    std::vector<CCNode*> m_links;   // retained; see linkNode
    std::vector<CCNode*> m_linkers; // the nodes that link this one, each once a link
};

} // namespace engine
