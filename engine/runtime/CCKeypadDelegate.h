// CCKeypadDelegate: what objects that want the back and menu keys implement. Every registered
// delegate must also be a CCObject (its handler keeps a reference to it).
#pragma once

namespace engine {

class CCKeypadDelegate
{
  public:
    virtual ~CCKeypadDelegate() {}
    virtual void onBackKey() {}
    virtual void onMenuKey() {}
};

} // namespace engine
