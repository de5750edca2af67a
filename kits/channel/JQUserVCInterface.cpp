// JQUserVCInterface: the registered maker of user centres.
#include "kits/channel/JQUserVCInterface.h"

namespace {

JQUserVCInterface::Maker& maker()
{
    static JQUserVCInterface::Maker* made = new JQUserVCInterface::Maker;
    return *made;
}

} // namespace

void JQUserVCInterface::setMaker(Maker make)
{
    maker() = std::move(make);
}

JQUserVCInterface::Ref JQUserVCInterface::make()
{
    return maker() ? maker()() : nullptr;
}
