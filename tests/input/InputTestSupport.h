// Helpers of the input tests: a touch delegate that records what it hears, a GL view without
// a surface, and a text-input delegate with switchable answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/CCObject.h"
#include "engine/platform/ios/CCEGLViewProtocol.h"
#include "engine/runtime/CCIMEDelegate.h"
#include "engine/runtime/CCTouchDelegateProtocol.h"

namespace inputtest {

// Every recording delegate appends "<name> <call> <touch ids>" here.
std::vector<std::string>& log();

// Claims touches whose id is in `claimIds` (all of them when `claimAll`).
class TouchRecorder : public engine::CCObject, public engine::CCTouchDelegate
{
  public:
    explicit TouchRecorder(std::string name, bool claimAll = true) : name(std::move(name)), claimAll(claimAll) {}

    bool ccTouchBegan(engine::CCTouch* touch, engine::CCEvent*) override;
    void ccTouchMoved(engine::CCTouch* touch, engine::CCEvent*) override;
    void ccTouchEnded(engine::CCTouch* touch, engine::CCEvent*) override;
    void ccTouchCancelled(engine::CCTouch* touch, engine::CCEvent*) override;
    void ccMultiTouchBegan(engine::CCSet* touches, engine::CCEvent*) override;
    void ccMultiTouchMoved(engine::CCSet* touches, engine::CCEvent*) override;
    void ccMultiTouchEnded(engine::CCSet* touches, engine::CCEvent*) override;
    void ccMultiTouchCancelled(engine::CCSet* touches, engine::CCEvent*) override;

    std::string name;
    bool claimAll;
    std::vector<int> claimIds;
    // Runs inside ccTouchBegan, before the answer, with lastTouch set to the touch.
    void (*onBegan)(TouchRecorder*) = nullptr;
    engine::CCTouch* lastTouch = nullptr;

  private:
    void record(const char* call, engine::CCSet* touches);
};

// Records the sets it is handed: "<phase> <ids>", ids in ascending order.
class SetRecorder : public engine::EGLTouchDelegate
{
  public:
    void touchSetBegan(engine::CCSet* touches, engine::CCEvent*) override { record("began", touches); }
    void touchSetMoved(engine::CCSet* touches, engine::CCEvent*) override { record("moved", touches); }
    void touchSetEnded(engine::CCSet* touches, engine::CCEvent*) override { record("ended", touches); }
    void touchSetCancelled(engine::CCSet* touches, engine::CCEvent*) override { record("cancelled", touches); }
    std::vector<std::string> calls;
    std::vector<engine::CCPoint> lastViewPoints;

  private:
    void record(const char* phase, engine::CCSet* touches);
};

// A GL view with no surface behind it.
class BareGLView : public engine::CCEGLViewProtocol
{
  public:
    void closeView() override {}
    bool isGLReady() override { return false; }
    void swapBuffers() override {}
    void setKeyboardOpen(bool) override {}
};

// Ids of a set, ascending, joined by spaces.
std::string idsOf(engine::CCSet* touches);

class IMERecorder : public engine::CCIMEDelegate
{
  public:
    explicit IMERecorder(std::string name) : name(std::move(name)) {}
    bool canAttachToIME() override { return canAttach; }
    bool canDetachFromIME() override { return canDetach; }
    void onAttachedToIME() override { log().push_back(name + " attached"); }
    void onDetachedFromIME() override { log().push_back(name + " detached"); }
    void insertText(const char* text, int length) override;
    void deleteBackward() override { log().push_back(name + " delete"); }
    void onKeyboardWillShow(engine::CCKeyboardNotificationInfo& info) override { keyboard("willShow", info); }
    void onKeyboardDidShow(engine::CCKeyboardNotificationInfo& info) override { keyboard("didShow", info); }
    void onKeyboardWillHide(engine::CCKeyboardNotificationInfo& info) override { keyboard("willHide", info); }
    void onKeyboardDidHide(engine::CCKeyboardNotificationInfo& info) override { keyboard("didHide", info); }

    std::string name;
    bool canAttach = true;
    bool canDetach = true;
    engine::CCKeyboardNotificationInfo lastInfo;

  private:
    void keyboard(const char* what, engine::CCKeyboardNotificationInfo& info);
};

} // namespace inputtest
