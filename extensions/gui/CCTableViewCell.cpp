// A table cell (see the header).
#include "extensions/gui/CCTableViewCell.h"

namespace engine {
namespace extension {

CCTableViewCell* CCTableViewCell::create()
{
    auto* cell = new CCTableViewCell();
    cell->init();
    cell->autorelease();
    return cell;
}

} // namespace extension
} // namespace engine
