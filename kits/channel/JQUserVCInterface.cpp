// JQUserVCInterface: the maker of user centres, the kit's own unless another is registered.
#include "kits/channel/JQUserVCInterface.h"

#include "kits/channel/JQUserVC.h"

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
    return maker() ? maker()() : std::make_shared<JQUserVC>();
}
