// Pieces shared by the armature file formats (see ArmatureReading.h).
#include "extensions/armature/ArmatureReading.h"

#include "engine/base/CCLog.h"

namespace engine {
namespace extension {
namespace reading {

// A negative value is refused, not clamped to zero: with a fallback of 12 and a value of -3, the
// log names the field and 12 is returned.
int nonNegativeDuration(int value, int fallback, const char* what)
{
    if (value >= 0)
        return value;
    CCLogError("Armature: negative %s duration %d ignored", what, value);
    return fallback;
}

float trackDelay(float value)
{
    if (value >= -1.f && value <= 1.f)
        return value;
    CCLogError("Armature: track delay %g is not a fraction of the movement; ignored", double(value));
    return 0.f;
}

// Walks from the last frame down, so each earlier frame is compared with the later one as already
// adjusted. For example, with a later skew of 3.0 and an earlier one of -3.0, the difference of
// 6.0 is above pi, so the earlier skew becomes about 3.28. Only one turn is added or taken per
// frame and axis.
void unwrapSkews(CCMovementBoneData* track)
{
    constexpr double kPi = 3.141592653589793;
    constexpr double kTwoPi = 2 * kPi;
    for (int i = static_cast<int>(track->frameList.count()) - 1; i > 0; --i) {
        CCFrameData* later = track->getFrameData(i);
        CCFrameData* earlier = track->getFrameData(i - 1);
        for (float CCBaseData::*skew : {&CCBaseData::skewX, &CCBaseData::skewY}) {
            const float difference = later->*skew - earlier->*skew;
            if (difference < -kPi)
                earlier->*skew = static_cast<float>(earlier->*skew - kTwoPi);
            else if (difference > kPi)
                earlier->*skew = static_cast<float>(earlier->*skew + kTwoPi);
        }
    }
}

void appendClosingFrame(CCMovementBoneData* track)
{
    // An empty track gets no closing frame, because there is no last frame to copy.
    const int count = static_cast<int>(track->frameList.count());
    if (count == 0)
        return;
    // Made gives up the reader's reference when this function returns, after addFrameData has been
    // handed the record.
    Made<CCFrameData> closing;
    closing->copy(track->getFrameData(count - 1));
    closing->frameIndex = frameCountOf(track->duration);
    track->addFrameData(closing.record);
}

} // namespace reading
} // namespace extension
} // namespace engine
