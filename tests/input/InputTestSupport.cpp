// Helpers of the input tests.
#include "tests/input/InputTestSupport.h"

#include <algorithm>

#include "engine/base/CCSet.h"
#include "engine/runtime/CCTouch.h"

using namespace engine;

namespace inputtest {

// A function-local static, so every recorder in the process appends to the same log, which is
// created on first use and never cleared here.
std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// Sorting makes the text independent of the set's iteration order: ids 3, 0, 1 give "0 1 3", and
// an empty set gives an empty string.
std::string idsOf(CCSet* touches)
{
    std::vector<int> ids;
    for (CCObject* object : *touches)
        ids.push_back(static_cast<CCTouch*>(object)->getID());
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

// lastTouch is set before the onBegan hook so the hook can see the touch, and the return value is
// the claim: true when claimAll is set or the id is listed in claimIds, so with claimAll false and
// an empty list nothing is claimed.
bool TouchRecorder::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    log().push_back(name + " began " + std::to_string(touch->getID()));
    lastTouch = touch;
    if (onBegan)
        onBegan(this);
    return claimAll || std::find(claimIds.begin(), claimIds.end(), touch->getID()) != claimIds.end();
}

void TouchRecorder::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    log().push_back(name + " moved " + std::to_string(touch->getID()));
}

void TouchRecorder::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    log().push_back(name + " ended " + std::to_string(touch->getID()));
}

void TouchRecorder::ccTouchCancelled(CCTouch* touch, CCEvent*)
{
    log().push_back(name + " cancelled " + std::to_string(touch->getID()));
}

void TouchRecorder::record(const char* call, CCSet* touches)
{
    log().push_back(name + " " + call + " " + idsOf(touches));
}

void TouchRecorder::ccMultiTouchBegan(CCSet* touches, CCEvent*)
{
    record("setBegan", touches);
}
void TouchRecorder::ccMultiTouchMoved(CCSet* touches, CCEvent*)
{
    record("setMoved", touches);
}
void TouchRecorder::ccMultiTouchEnded(CCSet* touches, CCEvent*)
{
    record("setEnded", touches);
}
void TouchRecorder::ccMultiTouchCancelled(CCSet* touches, CCEvent*)
{
    record("setCancelled", touches);
}

// The space is added only for a non-empty set, so an empty set logs just the phase, such as
// "ended"; lastViewPoints is replaced on each call and follows the set's own order, not the sorted
// ids.
void SetRecorder::record(const char* phase, CCSet* touches)
{
    calls.push_back(std::string(phase) + (touches->count() ? " " : "") + idsOf(touches));
    lastViewPoints.clear();
    for (CCObject* object : *touches)
        lastViewPoints.push_back(static_cast<CCTouch*>(object)->getLocationInView());
}

// The length bounds the copy, so the text need not end in a terminator.
void IMERecorder::insertText(const char* text, int length)
{
    log().push_back(name + " insert " + std::string(text, length));
}

void IMERecorder::keyboard(const char* what, CCKeyboardNotificationInfo& info)
{
    log().push_back(name + " " + what);
    lastInfo = info;
}

} // namespace inputtest
