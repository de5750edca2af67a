// CCLabelProtocol: the text interface every label (char-map, bitmap-font, platform-rendered)
// answers, so menu items and scripts can set and read a label's text without its kind.
#pragma once

namespace engine {

class CCLabelProtocol
{
  public:
    virtual ~CCLabelProtocol() {}
    virtual void setString(const char* label) = 0;
    virtual const char* getString() = 0;
};

} // namespace engine
