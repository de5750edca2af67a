// A cell of the table view: a node that knows its index (also its sort id).
#pragma once

#include "engine/runtime/CCNode.h"
#include "extensions/gui/CCSorting.h"

namespace engine {
namespace extension {

class CCTableViewCell : public CCNode, public CCSortableObject
{
  public:
    CCTableViewCell() = default;
    static CCTableViewCell* create();

    unsigned int getIdx() { return m_idx; }
    void setIdx(unsigned int idx) { m_idx = idx; }
    // Back to the invalid index, as a freed cell.
    void reset() { m_idx = CC_INVALID_INDEX; }
    void setObjectID(unsigned int objectID) override { m_idx = objectID; }
    unsigned int getObjectID() override { return m_idx; }

  private:
    unsigned int m_idx = CC_INVALID_INDEX;
};

} // namespace extension
} // namespace engine
