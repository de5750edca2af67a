// The XML armature format: armatures with bones and displays, animations with movements whose
// tracks hold key frames (positions relative to a parent track's frames), and sprite-sheet
// textures with pivots and collision contours.
//
// Bad input is skipped with a log line: elements without their name, animations of armatures
// not loaded, tracks of unknown bones or without frames, negative movement and frame durations,
// colour transforms whose channels no int holds.
#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/CCLog.h"
#include "extensions/armature/ArmatureReading.h"
#include "extensions/armature/CCArmatureDataManager.h"
#include "extensions/armature/CCDataReaderHelper.h"
#include "extensions/armature/CCPoseMath.h"

using tinyxml2::XMLElement;

namespace engine {
namespace extension {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

using reading::Made;
using reading::saturatedSum;

// Reads one XML document into records and hands them to the shared manager. m_engineNames switches
// position and pivot reads to the "engine_" attribute names for files of version 2.0 and above.
class XmlReader
{
  public:
    explicit XmlReader(ArmatureFileContext& context)
        : m_context(context), m_manager(CCArmatureDataManager::sharedArmatureDataManager()), m_engineNames(false)
    {
    }

    void read(const char* text, size_t length)
    {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (!text || document.Parse(text, length) != tinyxml2::XML_SUCCESS) {
            CCLogError("Armature: %s is not a readable XML armature file", m_context.filename.c_str());
            return;
        }
        const XMLElement* root = document.FirstChildElement();
        if (!root || !m_manager)
            return;
        // An absent or unparsable version leaves xmlFormatVersion as the context already had it.
        root->QueryFloatAttribute("version", &m_context.xmlFormatVersion);
        m_engineNames = m_context.xmlFormatVersion >= 2.0f;
        // Armatures go first because each animation is matched by name against an armature the
        // manager already holds.
        forEach(root->FirstChildElement("armatures"), "armature", &XmlReader::readArmature);
        forEach(root->FirstChildElement("animations"), "animation", &XmlReader::readAnimation);
        forEach(root->FirstChildElement("TextureAtlas"), "SubTexture", &XmlReader::readTexture);
    }

  private:
    // A missing section element reads nothing. Children are visited in document order, filtered by
    // element name.
    void forEach(const XMLElement* parent, const char* name, void (XmlReader::*readOne)(const XMLElement*))
    {
        if (!parent)
            return;
        for (const XMLElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name))
            (this->*readOne)(e);
    }

    // The required "name", or null after a log line.
    const char* requiredName(const XMLElement* element)
    {
        const char* name = element->Attribute("name");
        if (!name)
            CCLogError("Armature: <%s> without a name skipped in %s", element->Name(), m_context.filename.c_str());
        return name;
    }

    // A duration attribute in frames; absent or negative (logged) leaves the fallback.
    static int duration(const XMLElement* element, const char* key, const char* what, int fallback)
    {
        // An absent or non-integer attribute leaves value at the fallback before the negativity
        // check.
        int value = fallback;
        element->QueryIntAttribute(key, &value);
        return reading::nonNegativeDuration(value, fallback, what);
    }

    void readArmature(const XMLElement* element)
    {
        const char* name = requiredName(element);
        if (!name)
            return;
        Made<CCArmatureData> armature;
        armature->name = name;
        // An XML bone carries only its name, parent and z; it has no rest transform. An absent "z"
        // keeps the record's default.
        for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
            const char* boneName = requiredName(b);
            if (!boneName)
                continue;
            Made<CCBoneData> bone;
            bone->name = boneName;
            if (const char* parent = b->Attribute("parent"))
                bone->parentName = parent;
            b->QueryIntAttribute("z", &bone->zOrder);
            for (const XMLElement* d = b->FirstChildElement("d"); d; d = d->NextSiblingElement("d"))
                readDisplay(d, bone.record);
            armature->addBoneData(bone.record);
        }
        reading::handOver(m_manager, &CCArmatureDataManager::addArmatureData, name, armature, m_context.filename);
    }

    static void readDisplay(const XMLElement* element, CCBoneData* bone)
    {
        int isArmature = 0;
        element->QueryIntAttribute("isArmature", &isArmature);
        const char* name = element->Attribute("name");
        // Any non-zero isArmature, or a parsable value other than 0, makes an armature display.
        // Everything else, including an absent attribute, is a sprite.
        if (isArmature != 0) {
            Made<CCArmatureDisplayData> display;
            if (name)
                display->displayName = name;
            bone->addDisplayData(display.record);
        } else {
            Made<CCSpriteDisplayData> display;
            if (name)
                display->displayName = name;
            bone->addDisplayData(display.record);
        }
    }

    void readAnimation(const XMLElement* element)
    {
        const char* name = requiredName(element);
        if (!name)
            return;
        // The animation must share its armature's name. Bones of every movement are looked up in
        // that armature.
        CCArmatureData* armature = m_manager->getArmatureData(name);
        if (!armature) {
            CCLogError("Armature: animation %s names no loaded armature; skipped", name);
            return;
        }
        Made<CCAnimationData> animation;
        animation->name = name;
        for (const XMLElement* mov = element->FirstChildElement("mov"); mov; mov = mov->NextSiblingElement("mov")) {
            if (const char* movementName = requiredName(mov))
                readMovement(mov, movementName, armature, animation.record);
        }
        reading::handOver(m_manager, &CCArmatureDataManager::addAnimationData, name, animation, m_context.filename);
    }

    static void readEasing(const XMLElement* element, int& easing)
    {
        // An absent twE keeps the current easing and "NaN" sets 0. A parsable 2 is stored as 3 and
        // other numbers as written, so "2" gives 3 and "-1" gives -1. Other text keeps the current
        // value.
        const char* text = element->Attribute("twE");
        if (!text)
            return;
        if (std::strcmp(text, "NaN") == 0) {
            easing = 0;
            return;
        }
        int value = 0;
        if (element->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS)
            easing = value == 2 ? 3 : value;
    }

    void readMovement(const XMLElement* element, const char* name, CCArmatureData* armature, CCAnimationData* animation)
    {
        Made<CCMovementData> movement;
        movement->name = name;
        // Each fallback is the record's own default, so absent or negative durations keep it.
        movement->duration = duration(element, "dr", "movement", movement->duration);
        movement->durationTo = duration(element, "to", "movement", movement->durationTo);
        movement->durationTween = duration(element, "drTW", "movement", movement->durationTween);
        int loop = 1;
        // Any non-zero "lp" loops and 0 does not. An absent or unparsable value keeps the record's
        // default.
        if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
            movement->loop = loop != 0;
        readEasing(element, movement->tweenEasing);

        for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
            const char* boneName = requiredName(b);
            // A second track for the same bone is skipped silently; only the first is read.
            if (!boneName || movement->getMovementBoneData(boneName))
                continue;
            CCBoneData* bone = armature->getBoneData(boneName);
            if (!bone) {
                CCLogError("Armature: movement %s names unknown bone %s; skipped", name, boneName);
                continue;
            }
            // The parent track is the first <b> of this same movement named like the bone's
            // parent, and it may appear later in the file. If the parent has no track here, parent
            // stays null and the frames stay absolute.
            const XMLElement* parent = nullptr;
            if (!bone->parentName.empty()) {
                for (const XMLElement* p = element->FirstChildElement("b"); p; p = p->NextSiblingElement("b")) {
                    const char* pName = p->Attribute("name");
                    if (pName && bone->parentName == pName) {
                        parent = p;
                        break;
                    }
                }
            }
            readMovementBone(b, boneName, parent, movement.record);
        }
        animation->addMovement(movement.record);
    }

    void readMovementBone(const XMLElement* element, const char* name, const XMLElement* parent,
                          CCMovementData* movement)
    {
        Made<CCMovementBoneData> track;
        // A positive delay is lowered by one before trackDelay: "dl" 0.5 gives -0.5. Zero and
        // negative delays pass through as read.
        element->QueryFloatAttribute("sc", &track->scale);
        float delay = 0.f;
        if (element->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS)
            track->delay = reading::trackDelay(delay > 0.f ? delay - 1.f : delay);
        track->name = name;

        std::vector<const XMLElement*> parentFrames;
        if (parent)
            for (const XMLElement* f = parent->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
                parentFrames.push_back(f);

        // For each child frame, the loop advances to the parent frame whose span [parentTotal,
        // parentTotal + parentDuration) holds the child's start. It only moves forward and keeps
        // the last parent frame once they run out. Example: parent durations 4, 4 and child
        // durations 2, 3, 3 start at 0, 2 and 5, which pair with parent frames 0, 0 and 1.
        int total = 0, parentTotal = 0, parentDuration = 0;
        size_t parentIndex = 0;
        const XMLElement* parentFrame = nullptr;
        for (const XMLElement* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
            while (parentIndex < parentFrames.size() &&
                   (!parentFrame || total < parentTotal || total >= saturatedSum(parentTotal, parentDuration))) {
                parentFrame = parentFrames[parentIndex++];
                parentTotal = saturatedSum(parentTotal, parentDuration);
                int dr = parentDuration;
                // A parent frame with an absent or negative "dr" keeps the previous parent frame's
                // duration.
                if (parentFrame->QueryIntAttribute("dr", &dr) == tinyxml2::XML_SUCCESS && dr >= 0)
                    parentDuration = dr;
            }
            Made<CCFrameData> frame;
            readFrame(f, parentFrame, frame.record);
            track->addFrameData(frame.record);
            frame->frameIndex = total;
            total = saturatedSum(total, frame->duration);
            track->duration = static_cast<float>(total);
        }
        // The count is checked after reading, so a track with no <f> children is logged and
        // dropped.
        const int count = static_cast<int>(track->frameList.count());
        if (count == 0) {
            CCLogError("Armature: track %s of movement %s has no frames; skipped", name, movement->name.c_str());
            return;
        }
        // XML tracks always get skew unwrapping and a closing frame, whatever the format version.
        reading::unwrapSkews(track.record);
        reading::appendClosingFrame(track.record);
        movement->addMovementBoneData(track.record);
    }

    const char* xName() const { return m_engineNames ? "engine_x" : "x"; }
    const char* yName() const { return m_engineNames ? "engine_y" : "y"; }

    void readFrame(const XMLElement* element, const XMLElement* parentFrame, CCFrameData* frame)
    {
        // Optional attributes: an absent one leaves the field as it was, because every Query call
        // below leaves its target untouched when it fails.
        if (const char* text = element->Attribute("mov"))
            frame->movementName = text;
        if (const char* text = element->Attribute("evt"))
            frame->eventName = text;
        if (const char* text = element->Attribute("sd"))
            frame->soundName = text;
        if (const char* text = element->Attribute("sdE"))
            frame->soundEffectName = text;
        const float readScale = CCDataReaderHelper::getPositionReadScale();
        float value = 0.f;
        if (element->QueryFloatAttribute(xName(), &value) == tinyxml2::XML_SUCCESS)
            frame->x = value * readScale;
        // The y axis and kY are flipped, and skews turn from degrees to radians. Example: y 10
        // with read scale 1 gives -10, and kX 90 gives about 1.5708.
        if (element->QueryFloatAttribute(yName(), &value) == tinyxml2::XML_SUCCESS)
            frame->y = -(value * readScale);
        element->QueryFloatAttribute("cX", &frame->scaleX);
        element->QueryFloatAttribute("cY", &frame->scaleY);
        if (element->QueryFloatAttribute("kX", &value) == tinyxml2::XML_SUCCESS)
            frame->skewX = value * kDegreesToRadians;
        if (element->QueryFloatAttribute("kY", &value) == tinyxml2::XML_SUCCESS)
            frame->skewY = value * -kDegreesToRadians;
        frame->duration = duration(element, "dr", "frame", frame->duration);
        element->QueryIntAttribute("dI", &frame->displayIndex);
        element->QueryIntAttribute("z", &frame->zOrder);
        element->QueryIntAttribute("bd", &frame->blendType);
        if (const XMLElement* color = element->FirstChildElement("colorTransform"))
            readColor(color, frame);
        readEasing(element, frame->tweenEasing);
        // makeRelative runs last so that it works on the fully read frame.
        if (parentFrame)
            makeRelative(parentFrame, frame);
    }

    void readColor(const XMLElement* element, CCFrameData* frame)
    {
        // Each row pairs a channel's offset attribute with its multiplier attribute, in a, r, g, b
        // order.
        static const char* const kAttributes[4][2] = {{"a", "aM"}, {"r", "rM"}, {"g", "gM"}, {"b", "bM"}};
        int channels[4];
        for (int i = 0; i < 4; ++i) {
            // A missing offset adds nothing; a missing multiplier keeps the channel whole.
            int offset = 0, multiplier = 100;
            element->QueryIntAttribute(kAttributes[i][0], &offset);
            element->QueryIntAttribute(kAttributes[i][1], &multiplier);
            // A multiplier is a percentage of 255. Example: aM 50 with a 10 gives 137.5, and the
            // cast below truncates it to 137. Both attributes absent gives 255.
            const double channel = 2.55 * multiplier + offset;
            // Converting a double outside int's range is undefined, so the check comes before the
            // cast. A refusal returns before any channel is written, leaving hasColor and the
            // channels as they were.
            if (!(channel > INT_MIN - 1.0 && channel < INT_MAX + 1.0)) {
                CCLogError("Armature: colour channel \"%s\" of %g in %s refused; the frame keeps no colour",
                           kAttributes[i][0], channel, m_context.filename.c_str());
                return;
            }
            channels[i] = static_cast<int>(channel);
        }
        frame->a = channels[0];
        frame->r = channels[1];
        frame->g = channels[2];
        frame->b = channels[3];
        frame->hasColor = true;
    }

    void makeRelative(const XMLElement* parentFrame, CCFrameData* frame)
    {
        // Only the parent frame's position and skews are read. The other helper fields keep
        // CCBaseData's defaults.
        CCBaseData helper;
        parentFrame->QueryFloatAttribute(xName(), &helper.x);
        parentFrame->QueryFloatAttribute(yName(), &helper.y);
        parentFrame->QueryFloatAttribute("kX", &helper.skewX);
        parentFrame->QueryFloatAttribute("kY", &helper.skewY);
        // These are the same y and kY flips and degree-to-radian conversion that readFrame
        // applies, so both poses agree before relativeToParent combines them.
        helper.y = -helper.y;
        helper.skewX *= kDegreesToRadians;
        helper.skewY *= -kDegreesToRadians;
        CCPoseMath::relativeToParent(*frame, helper);
    }

    void readTexture(const XMLElement* element)
    {
        Made<CCTextureData> texture;
        if (const char* name = element->Attribute("name"))
            texture->name = name;
        float px = 0.f, py = 0.f, width = 0.f, height = 0.f;
        element->QueryFloatAttribute(m_engineNames ? "engine_pX" : "pX", &px);
        element->QueryFloatAttribute(m_engineNames ? "engine_pY" : "pY", &py);
        element->QueryFloatAttribute("width", &width);
        element->QueryFloatAttribute("height", &height);
        // A zero or missing size leaves the pivot in the middle instead of dividing by zero.
        if (width != 0.f)
            texture->pivotX = px / width;
        if (height != 0.f)
            texture->pivotY = (height - py) / height;
        for (const XMLElement* con = element->FirstChildElement("con"); con; con = con->NextSiblingElement("con")) {
            Made<CCContourData> contour;
            for (const XMLElement* v = con->FirstChildElement("con_vt"); v; v = v->NextSiblingElement("con_vt")) {
                float x = 0.f, y = 0.f;
                v->QueryFloatAttribute("x", &x);
                v->QueryFloatAttribute("y", &y);
                // Contour vertices keep file order, with y negated and no scaling.
                contour->addVertex(CCPoint(x, -y));
            }
            texture->addContourData(contour.record);
        }
        reading::handOver(m_manager, &CCArmatureDataManager::addTextureData, texture->name.c_str(), texture,
                          m_context.filename);
    }

    ArmatureFileContext& m_context;
    CCArmatureDataManager* m_manager;
    bool m_engineNames;
};

} // namespace

void CCDataReaderHelper::readXmlDocument(const char* text, size_t length, ArmatureFileContext& context)
{
    // A fresh reader is made for each call. Format version and other lasting state live in the
    // context.
    XmlReader(context).read(text, length);
}

} // namespace extension
} // namespace engine
