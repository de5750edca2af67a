// Pieces both armature file formats share: the reader's reference to a record it is building,
// saturating frame sums, skew unwrapping and the closing frame of a track.
#pragma once

#include <climits>

#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {
namespace reading {

// Holds the reader's reference to a new record until the record is handed over.
template <class T>
struct Made
{
    Made() : record(new T()) {}
    ~Made() { record->release(); }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    T* operator->() const { return record; }
    T* record;
};

inline int saturatedSum(int a, int b)
{
    return a > INT_MAX - b ? INT_MAX : a + b;
}

// Keeps neighbouring frames' skews within half a turn of each other, adjusting each frame
// against the already adjusted frame after it.
void unwrapSkews(CCMovementBoneData* track);

// Appends a copy of the last frame at the track's duration.
void appendClosingFrame(CCMovementBoneData* track);

} // namespace reading
} // namespace extension
} // namespace engine
