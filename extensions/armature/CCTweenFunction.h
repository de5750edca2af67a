// The easing curves key frames and movements name by number (0 linear to 30 bounce in-out).
#pragma once

namespace engine {
namespace extension {

class CCTweenFunction
{
  public:
    // The curve of `kind` at time / duration, scaled by change and offset by begin. Kinds above
    // 30, negative ones included, ease as sine in-out. The amplitude and period of the elastic
    // curves take their defaults when 0.
    static float tweenValue(float begin, float change, float time, float duration, int kind, float amplitude = 0.f,
                            float period = 0.f);
};

} // namespace extension
} // namespace engine
