// The JSON armature format: like the XML one, plus rest transforms of bones and skins, a content
// scale, a per-armature format version that changes how the rest of the file is read, and the
// sprite sheets that can be loaded with the file. Every value is read through the JSON
// dictionary helper, so a value of the wrong kind reads as absent.
//
// Paths named inside the file (particle plists, sprite sheets) are joined to the file's folder;
// names that would leave the game (absolute, climbing out of its root, or with a NUL byte) are
// refused with a log line.
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/ccResourceName.h"
#include "extensions/armature/ArmatureReading.h"
#include "extensions/armature/CCArmatureDataManager.h"
#include "extensions/armature/CCDataReaderHelper.h"
#include "extensions/gui/JsonDictionaryHelper.h"

namespace engine {
namespace extension {

namespace {

using rapidjson::Value;
using reading::Made;

// Reads one parsed JSON document into records and hands them to the shared armature data manager.
// The file context is held by reference, so the content scale and format version written during
// the read are seen by every later step and stay in the context afterwards.
class JsonReader
{
  public:
    explicit JsonReader(ArmatureFileContext& context)
        : m_context(context), m_manager(CCArmatureDataManager::sharedArmatureDataManager()),
          m_json(*JsonDictionaryHelper::instance())
    {
    }

    // The order of steps matters. The content scale is stored before any armature so that
    // positionScale sees it. Each armature overwrites jsonFormatVersion, so animations are read
    // under the version of the last armature listed. With no armatures, animations keep the
    // version already in the context. Null text or a parse failure logs the parser's message and
    // reads nothing.
    void read(const char* text, size_t length)
    {
        rapidjson::Document document;
        std::string error;
        if (!text || !parseJsonDocument(document, text, length, error) || !document.IsObject()) {
            CCLogError("Armature: %s is not a readable JSON armature file: %s", m_context.filename.c_str(),
                       error.c_str());
            return;
        }
        // A document that parses but has no manager to receive its records is dropped without a
        // log line.
        if (!m_manager)
            return;
        m_context.contentScale = m_json.floatValue(document, "content_scale", 1.f);
        forEach(document, "armature_data", &JsonReader::readArmature);
        forEach(document, "animation_data", &JsonReader::readAnimation);
        forEach(document, "texture_data", &JsonReader::readTexture);
        loadSpriteSheets(document);
    }

  private:
    // arraySize falls back to 0, so a missing key makes the loop read nothing. Each element is
    // passed to the reader chosen by the member pointer, in file order.
    void forEach(const Value& object, const char* key, void (JsonReader::*readOne)(const Value&))
    {
        const int count = m_json.arraySize(object, key, 0);
        for (int i = 0; i < count; ++i)
            (this->*readOne)(m_json.objectAt(object, key, i));
    }

    // The "name" member, or null after a log line naming what was skipped.
    const char* requiredName(const Value& object, const char* what)
    {
        const char* name = m_json.stringValue(object, "name", nullptr);
        if (!name)
            CCLogError("Armature: %s without a name skipped in %s", what, m_context.filename.c_str());
        return name;
    }

    // A path named in the file, joined to the file's folder; false (logged) when it would leave the game.
    bool relativePath(const Value& text, std::string& path)
    {
        // An empty or non-string value returns false and leaves path unchanged. For a particle
        // this leaves its displayName as it was.
        if (!text.IsString() || text.GetStringLength() == 0)
            return false;
        // An empty result from the join means the name was refused and already logged. The return
        // below turns that into false.
        path = ccResourcePathInFolder(m_context.baseFilePath, std::string(text.GetString(), text.GetStringLength()),
                                      "Armature", m_context.filename, "a file");
        return !path.empty();
    }

    // Only x and y use this factor; skews and scales are taken as written. Example: a read scale
    // of 2 with content_scale 0.5 gives 1, so an x of 10 stays 10.
    float positionScale() const { return CCDataReaderHelper::getPositionReadScale() * m_context.contentScale; }

    // Position, skews and scales: all a skin carries.
    void readTransform(const Value& object, CCBaseData& node)
    {
        // With the defaults, an object without these keys reads as position 0,0, no skew and unit
        // scale.
        node.x = m_json.floatValue(object, "x", 0.f) * positionScale();
        node.y = m_json.floatValue(object, "y", 0.f) * positionScale();
        node.skewX = m_json.floatValue(object, "kX", 0.f);
        node.skewY = m_json.floatValue(object, "kY", 0.f);
        node.scaleX = m_json.floatValue(object, "cX", 1.f);
        node.scaleY = m_json.floatValue(object, "cY", 1.f);
    }

    void readNode(const Value& object, CCBaseData& node)
    {
        readTransform(object, node);
        node.zOrder = m_json.intValue(object, "z", 0);
        const Value* color = nullptr;
        // Before 1.1 the colour is an array, and only its first element is used. An empty or
        // absent array leaves hasColor and the channels untouched. The member form always yields
        // an object, so from 1.1 every node gets hasColor set.
        if (m_context.jsonFormatVersion < 1.1f) {
            if (m_json.arraySize(object, "color", 0) > 0)
                color = &m_json.objectAt(object, "color", 0);
        } else {
            // From 1.1 on an absent colour reads as an empty object: white, opaque.
            color = &m_json.memberObject(object, "color");
        }
        if (color) {
            node.a = m_json.intValue(*color, "a", 255);
            node.r = m_json.intValue(*color, "r", 255);
            node.g = m_json.intValue(*color, "g", 255);
            node.b = m_json.intValue(*color, "b", 255);
            node.hasColor = true;
        }
    }

    // Bones without a name are skipped one by one; the armature itself is skipped only when it
    // lacks a name.
    void readArmature(const Value& object)
    {
        const char* name = requiredName(object, "armature");
        if (!name)
            return;
        Made<CCArmatureData> armature;
        armature->name = name;
        // The version is stored in the context before the bones are read, so readNode applies this
        // armature's colour rules. An absent version reads as 0.1, which is below both the 0.3 and
        // the 1.1 thresholds.
        armature->dataVersion = m_json.floatValue(object, "version", 0.1f);
        m_context.jsonFormatVersion = armature->dataVersion;
        const int count = m_json.arraySize(object, "bone_data", 0);
        for (int i = 0; i < count; ++i) {
            const Value& boneObject = m_json.objectAt(object, "bone_data", i);
            const char* boneName = requiredName(boneObject, "bone");
            if (!boneName)
                continue;
            Made<CCBoneData> bone;
            readNode(boneObject, *bone.record);
            bone->name = boneName;
            if (const char* parent = m_json.stringValue(boneObject, "parent", nullptr))
                bone->parentName = parent;
            const int displays = m_json.arraySize(boneObject, "display_data", 0);
            for (int d = 0; d < displays; ++d)
                readDisplay(m_json.objectAt(boneObject, "display_data", d), bone.record);
            armature->addBoneData(bone.record);
        }
        reading::handOver(m_manager, &CCArmatureDataManager::addArmatureData, name, armature, m_context.filename);
    }

    void readDisplay(const Value& object, CCBoneData* bone)
    {
        // Any type other than armature or particle becomes a sprite display. Only DISPLAY_SPRITE
        // reads the name and skin, and displayType keeps the raw number from the file. A
        // particle's name comes from its plist path, not from "name".
        const int type = m_json.intValue(object, "displayType", DISPLAY_SPRITE);
        const char* name = m_json.stringValue(object, "name", nullptr);
        CCDisplayData* display = nullptr;
        if (type == DISPLAY_ARMATURE) {
            auto* armature = new CCArmatureDisplayData();
            if (name)
                armature->displayName = name;
            display = armature;
        } else if (type == DISPLAY_PARTICLE) {
            auto* particle = new CCParticleDisplayData();
            relativePath(m_json.memberObject(object, "plist"), particle->displayName);
            display = particle;
        } else {
            auto* sprite = new CCSpriteDisplayData();
            if (type == DISPLAY_SPRITE) {
                if (name)
                    sprite->displayName = name;
                // Only the first skin_data element is used. Its position is scaled like a bone's.
                if (m_json.arraySize(object, "skin_data", 0) > 0)
                    readTransform(m_json.objectAt(object, "skin_data", 0), sprite->skinData);
            }
            display = sprite;
        }
        display->displayType = type;
        bone->addDisplayData(display);
        // This balances the reference taken by new above, so from here the bone's display list is
        // what keeps the display.
        display->release();
    }

    void readAnimation(const Value& object)
    {
        const char* name = requiredName(object, "animation");
        if (!name)
            return;
        Made<CCAnimationData> animation;
        animation->name = name;
        const int count = m_json.arraySize(object, "mov_data", 0);
        for (int i = 0; i < count; ++i)
            readMovement(m_json.objectAt(object, "mov_data", i), animation.record);
        reading::handOver(m_manager, &CCArmatureDataManager::addAnimationData, name, animation, m_context.filename);
    }

    void readMovement(const Value& object, CCAnimationData* animation)
    {
        const char* name = requiredName(object, "movement");
        if (!name)
            return;
        Made<CCMovementData> movement;
        movement->loop = m_json.boolValue(object, "lp", true);
        // Negative durations are left to nonNegativeDuration with 0 as the fallback. The order in
        // which the three are read has no effect.
        movement->durationTween = reading::nonNegativeDuration(m_json.intValue(object, "drTW", 0), 0, "movement");
        movement->durationTo = reading::nonNegativeDuration(m_json.intValue(object, "to", 0), 0, "movement");
        movement->duration = reading::nonNegativeDuration(m_json.intValue(object, "dr", 0), 0, "movement");
        movement->scale = m_json.floatValue(object, "sc", 1.f);
        movement->tweenEasing = m_json.intValue(object, "twE", 0);
        movement->name = name;
        const int count = m_json.arraySize(object, "mov_bone_data", 0);
        for (int i = 0; i < count; ++i)
            readMovementBone(m_json.objectAt(object, "mov_bone_data", i), movement.record);
        animation->addMovement(movement.record);
    }

    void readMovementBone(const Value& object, CCMovementData* movement)
    {
        const char* name = requiredName(object, "movement track");
        if (!name)
            return;
        Made<CCMovementBoneData> track;
        track->delay = reading::trackDelay(m_json.floatValue(object, "dl", 0.f));
        track->name = name;
        // Before 0.3, frames carry durations ("dr") and their start indices are built here as a
        // running total. From 0.3, each frame carries its own "fi". Example: durations 2 and 3
        // give indices 0 and 2 and a track duration of 5.
        const bool totalled = m_context.jsonFormatVersion < 0.3f;
        const int count = m_json.arraySize(object, "frame_data", 0);
        int total = 0;
        for (int i = 0; i < count; ++i) {
            Made<CCFrameData> frame;
            readFrame(m_json.objectAt(object, "frame_data", i), frame.record);
            // The first key frame is marked coloured whatever the file says.
            if (i == 0)
                frame->hasColor = true;
            // The frame is added before frameIndex is written. This works because the track holds
            // the same frame object, so later writes show through.
            track->addFrameData(frame.record);
            if (totalled) {
                frame->frameIndex = total;
                total = reading::saturatedSum(total, frame->duration);
                track->duration = static_cast<float>(total);
            }
        }
        // The check comes after the loop: a track with zero frames is logged and never added to
        // the movement.
        if (count == 0) {
            CCLogError("Armature: track %s of movement %s has no frames; skipped", name, movement->name.c_str());
            return;
        }
        // Skew unwrapping applies to files before 1.0. The closing frame is appended only when the
        // indices were totalled here.
        if (m_context.jsonFormatVersion < 1.0f)
            reading::unwrapSkews(track.record);
        if (totalled)
            reading::appendClosingFrame(track.record);
        movement->addMovementBoneData(track.record);
    }

    void readFrame(const Value& object, CCFrameData* frame)
    {
        readNode(object, *frame);
        frame->tweenEasing = m_json.intValue(object, "twE", 0);
        frame->displayIndex = m_json.intValue(object, "dI", 0);
        frame->blendType = m_json.intValue(object, "bd", 0);
        frame->tweenFrame = m_json.boolValue(object, "tweenFrame", true);
        if (const char* event = m_json.stringValue(object, "evt", nullptr))
            frame->eventName = event;
        if (m_context.jsonFormatVersion < 0.3f) {
            // Before 0.3 an absent "dr" counts as 1. A negative value falls back to the frame's
            // current duration.
            frame->duration = reading::nonNegativeDuration(m_json.intValue(object, "dr", 1), frame->duration, "frame");
        } else {
            const int index = m_json.intValue(object, "fi", 0);
            // A negative "fi" is logged and leaves frameIndex at its default.
            if (index >= 0)
                frame->frameIndex = index;
            else
                CCLogError("Armature: negative frame index %d ignored", index);
        }
    }

    // A texture without a name is handed over under an empty name. Width, height and pivots are
    // stored as written, with no scaling or normalising.
    void readTexture(const Value& object)
    {
        Made<CCTextureData> texture;
        if (const char* name = m_json.stringValue(object, "name", nullptr))
            texture->name = name;
        texture->width = m_json.floatValue(object, "width", 0.f);
        texture->height = m_json.floatValue(object, "height", 0.f);
        texture->pivotX = m_json.floatValue(object, "pX", 0.f);
        texture->pivotY = m_json.floatValue(object, "pY", 0.f);
        const int contours = m_json.arraySize(object, "contour_data", 0);
        for (int c = 0; c < contours; ++c) {
            const Value& contourObject = m_json.objectAt(object, "contour_data", c);
            Made<CCContourData> contour;
            // Vertices are walked from last to first, so the contour holds them in reverse file
            // order. Their coordinates are not scaled.
            for (int v = m_json.arraySize(contourObject, "vertex", 0) - 1; v >= 0; --v) {
                const Value& vertex = m_json.objectAt(contourObject, "vertex", v);
                contour->addVertex(CCPoint(m_json.floatValue(vertex, "x", 0.f), m_json.floatValue(vertex, "y", 0.f)));
            }
            texture->addContourData(contour.record);
        }
        reading::handOver(m_manager, &CCArmatureDataManager::addTextureData, texture->name.c_str(), texture,
                          m_context.filename);
    }

    void loadSpriteSheets(const Value& root)
    {
        // With a request the reader takes that request's flag; without one it uses the manager's
        // setting.
        const bool autoLoad =
            m_context.request ? m_context.request->autoLoadSpriteFile : m_manager->isAutoLoadSpriteFile();
        if (!autoLoad)
            return;
        const int count = m_json.arraySize(root, "config_file_path", 0);
        for (int i = 0; i < count; ++i) {
            const Value& entry = m_json.objectAt(root, "config_file_path", i);
            // A null entry ends the whole list, not just that entry. An entry that is not a string
            // is skipped by relativePath.
            if (entry.IsNull())
                break;
            std::string path;
            if (!relativePath(entry, path))
                continue;
            // Only an extension in the last path segment is stripped. Example: "ui/a.b/sheet.png"
            // gives "ui/a.b/sheet", while "ui/a.b/sheet" is kept whole because its last dot comes
            // before the last slash.
            const size_t dot = path.rfind('.');
            const size_t slash = path.rfind('/');
            const std::string base =
                dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
            if (m_context.request) {
                // The main thread loads it when it finishes the file.
                m_context.spriteSheetQueue.push_back(base);
            } else {
                // Without a request the sheet is loaded at once, as base + ".plist" and base +
                // ".png".
                m_manager->addSpriteFrameFromFile((base + ".plist").c_str(), (base + ".png").c_str(),
                                                  m_context.filename.c_str());
            }
        }
    }

    ArmatureFileContext& m_context;
    CCArmatureDataManager* m_manager;
    const JsonDictionaryHelper& m_json;
};

} // namespace

void CCDataReaderHelper::readJsonDocument(const char* text, size_t length, ArmatureFileContext& context)
{
    // A fresh reader is made for each call. Everything that outlives the call is in the context.
    JsonReader(context).read(text, length);
}

} // namespace extension
} // namespace engine
