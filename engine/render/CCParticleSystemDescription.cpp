// CCParticleSystem: reading particle description files (property lists of flat emitter keys
// with the texture named, or embedded as base64 text of a gzip- or zlib-compressed image).
// Files are outside data: the particle count is bounded, values of the wrong kind fail the
// load, and a named texture cannot leave the description's folder.
#include "engine/render/CCParticleSystem.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ZipUtils.h"
#include "engine/base/base64.h"
#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccImageCodecs.h"

namespace engine {
namespace {

// Counts above this are not a real effect but a broken or hostile file.
constexpr int kAbsurdParticleCount = 1000000;

// Typed reads of the description's values. A key that is missing reads as empty text (0,
// 0.0, false, ""); a key holding a dictionary or an array is remembered as a wrong kind.
class DescriptionReader
{
  public:
    // Keeps the dictionary without retaining it, so a reader must not outlive the call that owns
    // the dictionary; both readers below live only inside such a call.
    explicit DescriptionReader(CCDictionary* dictionary) : m_dictionary(dictionary) {}

    // Every typed read goes through text(), so each key is checked for its kind before it is
    // converted.
    int integer(const char* key) { return text(key)->intValue(); }
    float real(const char* key) { return text(key)->floatValue(); }
    bool flag(const char* key) { return text(key)->boolValue(); }
    std::string string(const char* key) { return text(key)->getString(); }
    // The first key that held a dictionary or an array, or null when none has; later offenders do
    // not replace it.
    const char* wrongKindKey() const { return m_wrongKind; }

  private:
    // The kind check and the value read are split so that a caller can make a long run of reads
    // and test wrongKindKey() once at the end.
    CCString* text(const char* key)
    {
        CCObject* value = m_dictionary->objectForKey(key);
        if (value && !dynamic_cast<CCString*>(value) && !m_wrongKind)
            m_wrongKind = key;
        return m_dictionary->valueForKey(key);
    }

    CCDictionary* m_dictionary;
    // Stores the caller's key pointer, not a copy; every key passed here is a string literal.
    const char* m_wrongKind = nullptr;
};

// How many bytes the deflated image file may inflate to, from the size its header declares
// (its pixels in their largest form stored uncompressed, plus room for headers and ancillary
// data); 0 when it declares no acceptable size.
unsigned int embeddedImageBound(unsigned char* deflated, unsigned int length)
{
    // Only this much of the inflated file is produced to find its declared size, so a huge image
    // is not fully inflated just to be measured.
    constexpr unsigned int kHeaderBytes = 256u * 1024u;
    constexpr size_t kFileSlack = 1024u * 1024u;
    unsigned char* head = nullptr;
    const int headLength = ZipUtils::inflateBufferPrefix(deflated, length, &head, kHeaderBytes);
    // Owns the prefix buffer, so it is freed on every return below.
    std::unique_ptr<unsigned char[]> headOwner(head);
    long width = 0;
    long height = 0;
    if (!head || !ccDeclaredImageSize(head, size_t(headLength), &width, &height) ||
        !ccImageSizeAcceptable(width, height))
        return 0;
    // Worked in size_t before capping: for a declared 1024 x 1024 image, 1024*1024*8 + 1024 +
    // 1048576 = 9438208 bytes, that is eight bytes a pixel, one byte a row and a fixed slack.
    const size_t bound = size_t(width) * size_t(height) * 8u + size_t(height) + kFileSlack;
    // The cap keeps the bound within the inflater's own maximum and makes the narrowing to
    // unsigned lossless.
    return unsigned(std::min<size_t>(bound, ZipUtils::kMaxUncompressedSize));
}

// The texture named by the file: with the description's folder, the stored name's own part
// (after its last '/') in that folder; without one, the whole name. Judged like every name
// from outside data.
std::string textureNameInDirectory(const std::string& stored, const char* textureDirectory, const std::string& file)
{
    // An empty name stays empty, which makes loadDescriptionTexture skip the file and go to the
    // embedded image.
    if (stored.empty())
        return stored;
    // Without a folder the whole stored name, slashes included, is judged against an empty folder.
    if (!textureDirectory)
        return ccResourcePathInFolder("", stored, "ParticleSystem", file, "a texture");
    const size_t slash = stored.rfind('/');
    // For example "images/fire.png" with the folder "fx" keeps "fire.png" and looks for it in
    // "fx"; a name without '/' is kept whole.
    const std::string own = slash == std::string::npos ? stored : stored.substr(slash + 1);
    return ccResourcePathInFolder(textureDirectory, own, "ParticleSystem", file, "a texture");
}

} // namespace

bool CCParticleSystem::initWithFile(const char* plistFile)
{
    // Rejected before any path lookup, so a null pointer never reaches the file utilities.
    if (!plistFile || !*plistFile) {
        CCLogError("ParticleSystem: no description file given");
        return false;
    }
    // The full path is stored even when loading fails, and it names the file in the texture-name
    // checks.
    m_sPlistFile = CCFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    // The dictionary comes with a reference owned here, given up after configuration.
    CCDictionary* dictionary = CCDictionary::createOwnedWithContentsOfFile(m_sPlistFile.c_str());
    if (!dictionary) {
        CCLogError("ParticleSystem: cannot read description '%s'", plistFile);
        return false;
    }
    // The folder comes from the name as given, not from the resolved full path.
    const std::string directory = ccFolderOf(plistFile);
    const bool loaded = initWithDescription(dictionary, directory.c_str());
    // Released on both outcomes; nothing configured from it holds the dictionary afterwards.
    dictionary->release();
    if (!loaded)
        CCLogError("ParticleSystem: cannot load description '%s'", plistFile);
    return loaded;
}

bool CCParticleSystem::initWithDescription(CCDictionary* dictionary, const char* textureDirectory)
{
    if (!dictionary)
        return false;
    DescriptionReader read(dictionary);
    const int maxParticles = read.integer("maxParticles");
    // Checked while still signed: a negative count converted to unsigned would wrap to a huge
    // value.
    if (maxParticles < 0 || maxParticles > kAbsurdParticleCount) {
        CCLogError("ParticleSystem: \"maxParticles\" %d is out of range", maxParticles);
        return false;
    }
    // Clamped to [1, kMaxParticles]: 0 gives 1, 200 stays 200 and 50000 gives 16384.
    const unsigned int total = std::min(std::max(unsigned(maxParticles), 1u), kMaxParticles);
    // The property reads follow this call, so their values are the ones the system keeps.
    if (!initWithTotalParticles(total))
        return false;

    m_fAngle = read.real("angle");
    m_fAngleVar = read.real("angleVariance");
    m_fDuration = read.real("duration");
    m_tBlendFunc.src = unsigned(read.integer("blendFuncSource"));
    m_tBlendFunc.dst = unsigned(read.integer("blendFuncDestination"));
    m_tStartColor = ccColor4F{read.real("startColorRed"), read.real("startColorGreen"), read.real("startColorBlue"),
                              read.real("startColorAlpha")};
    m_tStartColorVar = ccColor4F{read.real("startColorVarianceRed"), read.real("startColorVarianceGreen"),
                                 read.real("startColorVarianceBlue"), read.real("startColorVarianceAlpha")};
    m_tEndColor = ccColor4F{read.real("finishColorRed"), read.real("finishColorGreen"), read.real("finishColorBlue"),
                            read.real("finishColorAlpha")};
    m_tEndColorVar = ccColor4F{read.real("finishColorVarianceRed"), read.real("finishColorVarianceGreen"),
                               read.real("finishColorVarianceBlue"), read.real("finishColorVarianceAlpha")};
    m_fStartSize = read.real("startParticleSize");
    m_fStartSizeVar = read.real("startParticleSizeVariance");
    m_fEndSize = read.real("finishParticleSize");
    m_fEndSizeVar = read.real("finishParticleSizeVariance");
    const float x = read.real("sourcePositionx");
    const float y = read.real("sourcePositiony");
    // The source position becomes the node's position, not m_tSourcePosition.
    setPosition(CCPoint(x, y));
    m_tPosVar = CCPoint(read.real("sourcePositionVariancex"), read.real("sourcePositionVariancey"));
    m_fStartSpin = read.real("rotationStart");
    m_fStartSpinVar = read.real("rotationStartVariance");
    m_fEndSpin = read.real("rotationEnd");
    m_fEndSpinVar = read.real("rotationEndVariance");

    // Only the chosen mode's keys are read, so the other mode's keys are never checked for kind.
    m_nEmitterMode = read.integer("emitterType");
    if (m_nEmitterMode == kCCParticleModeGravity) {
        modeA.gravity = CCPoint(read.real("gravityx"), read.real("gravityy"));
        modeA.speed = read.real("speed");
        modeA.speedVar = read.real("speedVariance");
        modeA.radialAccel = read.real("radialAcceleration");
        modeA.radialAccelVar = read.real("radialAccelVariance");
        modeA.tangentialAccel = read.real("tangentialAcceleration");
        modeA.tangentialAccelVar = read.real("tangentialAccelVariance");
        modeA.rotationIsDir = read.flag("rotationIsDir");
    } else if (m_nEmitterMode == kCCParticleModeRadius) {
        // Particles start on the larger radius and move to the smaller one; the end radius always
        // has no variance.
        modeB.startRadius = read.real("maxRadius");
        modeB.startRadiusVar = read.real("maxRadiusVariance");
        modeB.endRadius = read.real("minRadius");
        modeB.endRadiusVar = 0.f;
        modeB.rotatePerSecond = read.real("rotatePerSecond");
        modeB.rotatePerSecondVar = read.real("rotatePerSecondVariance");
    } else {
        // The pool already exists at this point; a false result leaves the caller to dispose of
        // the system.
        CCLogError("ParticleSystem: unknown \"emitterType\" %d", m_nEmitterMode);
        return false;
    }

    m_fLife = read.real("particleLifespan");
    m_fLifeVar = read.real("particleLifespanVariance");
    // Uses the clamped total: 200 particles with a life of 2 give 100 a second, enough to refill
    // the pool once per life.
    m_fEmissionRate = float(m_uTotalParticles) / m_fLife;
    // One check covers every read made above.
    if (read.wrongKindKey()) {
        CCLogError("ParticleSystem: \"%s\" holds a value of the wrong kind", read.wrongKindKey());
        return false;
    }

    // A batched system draws with its batch node's texture.
    if (m_pBatchNode)
        return true;
    m_bOpacityModifyRGB = false;
    return loadDescriptionTexture(dictionary, textureDirectory);
}

bool CCParticleSystem::loadDescriptionTexture(CCDictionary* dictionary, const char* textureDirectory)
{
    DescriptionReader read(dictionary);
    // A fresh reader, so its kind check covers only the texture keys read here.
    const std::string name = textureNameInDirectory(read.string("textureFileName"), textureDirectory, m_sPlistFile);
    if (!name.empty()) {
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        // Popup notification is switched off around the load and its earlier setting restored,
        // since a named texture that fails to load is not an error here: the embedded image is
        // tried next.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(name.c_str());
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    const std::string encoded = read.string("textureImageData");
    // Checked after both reads, so a wrong kind under "textureFileName" is also reported here.
    if (read.wrongKindKey()) {
        CCLogError("ParticleSystem: \"%s\" holds a value of the wrong kind", read.wrongKindKey());
        return false;
    }
    // Neither a loadable named texture nor embedded data: the load still succeeds, with no texture
    // set.
    if (encoded.empty())
        return true;

    unsigned char* decoded = nullptr;
    const int decodedLength =
        decodeBase64Buffer(reinterpret_cast<const unsigned char*>(encoded.data()), unsigned(encoded.size()), &decoded);
    // Owns the decoded bytes, freeing them on every return below.
    std::unique_ptr<unsigned char[]> decodedOwner(decoded);
    if (!decoded || decodedLength <= 0) {
        CCLogError("ParticleSystem: \"textureImageData\" is not base64 text");
        return false;
    }
    // The bound comes from the header before the full inflation, so the output can never exceed
    // what the image declares.
    const unsigned int bound = embeddedImageBound(decoded, unsigned(decodedLength));
    if (!bound) {
        CCLogError("ParticleSystem: \"textureImageData\" declares no image of a usable size");
        return false;
    }
    unsigned char* inflated = nullptr;
    const int inflatedLength = ZipUtils::inflateBufferWithLimit(decoded, unsigned(decodedLength), &inflated, bound);
    std::unique_ptr<unsigned char[]> inflatedOwner(inflated);
    if (!inflated || inflatedLength <= 0) {
        CCLogError("ParticleSystem: \"textureImageData\" does not inflate");
        return false;
    }
    auto* image = new CCImage();
    // kFmtUnKnown leaves the detection of the image format to CCImage.
    if (!image->initWithImageData(inflated, inflatedLength, CCImage::kFmtUnKnown, 0, 0, 8)) {
        image->release();
        CCLogError("ParticleSystem: \"textureImageData\" is not an image");
        return false;
    }
    // Cached under the named texture's path, which is empty when no file was named.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addUIImage(image, name.c_str());
    // The local reference is dropped whether or not a texture was made.
    image->release();
    if (!texture) {
        CCLogError("ParticleSystem: no texture from \"textureImageData\"");
        return false;
    }
    setTexture(texture);
    return true;
}

} // namespace engine
