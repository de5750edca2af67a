// Pieces both armature file formats share: the reader's reference to a record it is building,
// saturating frame sums, skew unwrapping and the closing frame of a track.
#pragma once

#include <climits>
#include <mutex>
#include <string>

#include "extensions/armature/CCArmatureDataManager.h"
#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {
namespace reading {

// Holds the reader's reference to a new record until the record is handed over.
template <class T> struct Made
{
    Made() : record(new T()) {}
    ~Made()
    {
        if (record)
            record->release();
    }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    T* operator->() const { return record; }
    T* record;
};

// Stores the record in one of the manager's stores and gives up the reader's reference in one
// step under the manager's lock: on the loading thread, the main thread may take the record as
// soon as it is stored, and its reference count must not change on two threads at once.
template <class T>
void handOver(CCArmatureDataManager* manager, void (CCArmatureDataManager::*add)(const char*, T*, const char*),
              const char* id, Made<T>& made, const std::string& configFilePath)
{
    std::lock_guard<std::recursive_mutex> lock(manager->storeMutex());
    (manager->*add)(id, made.record, configFilePath.c_str());
    made.record->release();
    made.record = nullptr;
}

// A duration (in frames) read from a file: a negative one is logged and the fallback kept,
// for movements as for frames.
int nonNegativeDuration(int value, int fallback, const char* what);

// A track's delay read from a file: a start offset as a fraction of the movement. One outside
// -1..1 (NaN and the endless ones too) would put the track's frame position out of every
// pass, where it never comes back to a number: it is logged and read as no delay.
float trackDelay(float value);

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
