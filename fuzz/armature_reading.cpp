// Armature fuzz helpers (see armature_reading.h).
#include "fuzz/armature_reading.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "extensions/armature/CCArmatureDataManager.h"
#include "extensions/armature/CCDataReaderHelper.h"

using namespace engine;
using namespace engine::extension;

namespace fuzzarmature {

namespace {

// Adds the track's delay and duration to fields of each of its frames, so every frame record the
// reader built is read.
double walkFrames(CCMovementBoneData* track)
{
    double sum = track->delay + track->duration;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(&track->frameList, object)
    {
        auto* frame = static_cast<CCFrameData*>(object);
        sum += frame->x + frame->y + frame->skewX + frame->skewY + frame->frameIndex + frame->duration +
               frame->eventName.size() + frame->getColor().a;
    }
    return sum;
}

// Visits armatures with their bones and display entries, animations with their movements and
// per-bone tracks, and textures, adding numeric fields, string sizes and list counts into one
// double.
double walk(CCArmatureDataManager* manager)
{
    double sum = 0;
    CCDICT_FOREACH(manager->getArmatureDatas(), entry)
    {
        auto* armature = static_cast<CCArmatureData*>(entry->getObject());
        CCDICT_FOREACH(&armature->boneDataDic, boneEntry)
        {
            auto* bone = static_cast<CCBoneData*>(boneEntry->getObject());
            sum += bone->x + bone->parentName.size() + bone->displayDataList.count();
            for (unsigned i = 0; i < bone->displayDataList.count(); ++i)
                sum += bone->getDisplayData(static_cast<int>(i))->displayType;
        }
    }
    CCDICT_FOREACH(manager->getAnimationDatas(), entry)
    {
        auto* animation = static_cast<CCAnimationData*>(entry->getObject());
        // Every listed name must find its movement: the runtime plays movements by position.
        for (const std::string& name : animation->movementNames) {
            if (!animation->getMovement(name.c_str())) {
                std::fprintf(stderr, "movement '%s' is listed but not stored\n", name.c_str());
                // Aborting makes a listed name without a stored movement a crash the fuzzer
                // reports, not a silent pass.
                std::abort();
            }
        }
        CCDICT_FOREACH(&animation->movementDataDic, movementEntry)
        {
            auto* movement = static_cast<CCMovementData*>(movementEntry->getObject());
            sum += movement->duration + movement->durationTo + movement->durationTween;
            // The macro's body is the single following statement, one call per track.
            CCDICT_FOREACH(&movement->movementBoneDataDic, trackEntry)
            sum += walkFrames(static_cast<CCMovementBoneData*>(trackEntry->getObject()));
        }
    }
    CCDICT_FOREACH(manager->getTextureDatas(), entry)
    {
        auto* texture = static_cast<CCTextureData*>(entry->getObject());
        sum += texture->pivotX + texture->pivotY + texture->contourDataList.count();
    }
    return sum;
}

} // namespace

void readAndWalk(const uint8_t* data, size_t size, Format format)
{
    // Inputs above 1 << 20 = 1,048,576 bytes are dropped unread.
    if (size > 1 << 20)
        return;
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    ArmatureFileContext context;
    context.filename = "fuzz/input";
    context.baseFilePath = "fuzz/";
    // The bytes need not end in a NUL, so the readers are given the size along with the pointer.
    const char* text = reinterpret_cast<const char*>(data);
    if (format == Format::Xml)
        CCDataReaderHelper::readXmlDocument(text, size, context);
    else
        CCDataReaderHelper::readJsonDocument(text, size, context);
    // Storing into a volatile keeps the compiler from dropping the walk whose result is otherwise
    // unused.
    volatile double sink = walk(manager);
    (void)sink;
    // The purge comes only after the walk has read everything the reader stored in the shared
    // manager.
    CCArmatureDataManager::purge();
}

} // namespace fuzzarmature
