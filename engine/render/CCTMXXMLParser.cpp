// The TMX map reader. Every element is interpreted against the parse state kept in the
// description (parent element, last tileset, layer or object group).
#include "engine/render/CCTMXXMLParser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ZipUtils.h"
#include "engine/base/base64.h"
#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCTMXObjectGroup.h"

namespace engine {

namespace {

// Longest base64 text kept for one data element: room for the largest layer, deflated or not.
constexpr size_t kMaxDataText = 64u * 1024u * 1024u;

// The integer part of a real, held inside int so that huge document values cannot overflow.
long long integerPart(double value)
{
    // NaN is the only value unequal to itself, so it becomes 0. Values past int's range clamp to
    // its ends, so 3e10 gives 2147483647.
    if (!(value == value))
        return 0;
    if (value > 2147483647.0)
        return 2147483647;
    if (value < -2147483648.0)
        return -2147483648LL;
    return static_cast<long long>(value);
}

// Returns null for a null or empty array, or when the last element is not a T.
template <class T> T* lastObjectOf(CCArray* array)
{
    // Scripts can store arrays of anything here, so the type is checked.
    return array && array->count() ? dynamic_cast<T*>(array->lastObject()) : nullptr;
}

// Layer data in base64, plain or deflated, is the one form read.
bool readableEncoding(const std::string& encoding, const std::string& compression)
{
    // CSV and XML tile elements (an empty encoding) are refused, as is any compression other than
    // none, gzip or zlib.
    return encoding == "base64" && (compression.empty() || compression == "gzip" || compression == "zlib");
}

// Layer data's encoding as log lines name it.
std::string encodingName(const std::string& encoding, const std::string& compression)
{
    if (encoding.empty())
        return "XML tile elements";
    // For example, "base64" with "zlib" gives "base64 with zlib compression", and "csv" with no
    // compression gives "CSV".
    const std::string name = encoding == "csv" ? "CSV" : encoding;
    return compression.empty() ? name : name + " with " + compression + " compression";
}

// The one line for layer data that leaves its layer without tiles.
void logNoTiles(const CCTMXLayerInfo& layer, const std::string& why)
{
    CCLogError("TMX: layer '%s' %s; it keeps no tiles", layer.m_sName.c_str(), why.c_str());
}

bool fileFound(const std::string& name)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    return files->fileExists(files->fullPathForFilename(name.c_str()));
}

// Why a file the reader was given or named could not be parsed, as log lines say it.
const char* unreadReason(const std::string& path)
{
    // This is only asked after a parse failed: a file that exists is taken to be malformed, and
    // one that does not is reported missing.
    return fileFound(path) ? "is not a well-formed XML document" : "cannot be found";
}

// The layers an unread tileset file leaves cells empty in, as its log line names them.
std::string emptiedLayersText(const std::vector<std::string>& layers)
{
    // At most eight layers are named. Ten layers give eight quoted names followed by " and 2
    // more".
    constexpr size_t kNamed = 8;
    if (layers.empty())
        return "";
    std::string text = layers.size() == 1 ? "; its tiles stay empty in layer " : "; its tiles stay empty in layers ";
    for (size_t i = 0; i < layers.size() && i < kNamed; ++i)
        text += (i ? ", '" : "'") + layers[i] + "'";
    if (layers.size() > kNamed)
        text += " and " + std::to_string(layers.size() - kNamed) + " more";
    return text;
}

} // namespace

// The attributes of one element start, by name; a repeated name keeps its first value.
class CCTMXMapInfo::Attributes
{
  public:
    explicit Attributes(const char** atts)
    {
        // Reading stops at the first null name or value, so a name without a value is dropped.
        // emplace leaves an existing key untouched, which keeps a repeated name's first value.
        for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2)
            m_values.emplace(atts[i], atts[i + 1]);
    }
    std::string text(const char* name) const
    {
        auto found = m_values.find(name);
        return found == m_values.end() ? std::string() : found->second;
    }
    // A missing or non-numeric attribute reads as 0.
    int integer(const char* name) const { return std::atoi(text(name).c_str()); }
    float real(const char* name) const { return static_cast<float>(std::atof(text(name).c_str())); }

  private:
    std::map<std::string, std::string> m_values;
};

// ---- records ----

CCRect CCTMXTilesetInfo::rectForGID(uint32_t gid)
{
    const uint32_t id = (gid & kCCFlippedMask) - m_uFirstGid;
    const float stride = m_tTileSize.width + float(m_uSpacing);
    // Columns are the usable width plus one spacing, divided by the stride. For an image 100 wide
    // with margin 2, spacing 1 and 16x16 tiles: (100-4+1)/17 ≈ 5.7, so 5 columns. Local id 7 then
    // lies in column 2, row 1, with origin (2+34, 2+17) = (36, 19).
    const float across = (m_tImageSize.width - 2.0f * float(m_uMargin) + float(m_uSpacing)) / stride;
    // An image narrower than one tile (or a zero stride) still has one column.
    const uint32_t columns = across >= 1.0f && across < 4294967295.0f ? static_cast<uint32_t>(across) : 1u;
    CCRect rect;
    rect.size = m_tTileSize;
    rect.origin.x = float(m_uMargin) + float(id % columns) * stride;
    rect.origin.y = float(m_uMargin) + float(id / columns) * (m_tTileSize.height + float(m_uSpacing));
    return rect;
}

// Each layer info owns a property dictionary from construction, so startProperty always has a
// target for it.
CCTMXLayerInfo::CCTMXLayerInfo() : m_pProperties(RetainedRef<CCDictionary>::adopt(new CCDictionary())) {}

CCTMXLayerInfo::~CCTMXLayerInfo()
{
    // The tile array comes from malloc and is owned here unless handOverTiles took it.
    std::free(m_pTiles);
}

void CCTMXLayerInfo::setProperties(CCDictionary* properties)
{
    m_pProperties = properties;
}

void CCTMXLayerInfo::takeTiles(uint32_t* tiles)
{
    // Any earlier array is freed first, so the layer holds at most one.
    std::free(m_pTiles);
    m_pTiles = tiles;
}

uint32_t* CCTMXLayerInfo::handOverTiles()
{
    // The caller takes ownership and must free the array; this record frees nothing afterwards.
    uint32_t* tiles = m_pTiles;
    m_pTiles = nullptr;
    return tiles;
}

// ---- the description ----

CCTMXMapInfo::~CCTMXMapInfo() = default;

// emptyTilesOfUnreadTilesets runs whether or not the parse worked, so an unread tileset file is
// always logged. A failed or refused parse releases the description and gives null; otherwise it
// is autoreleased.
template <class Parse> CCTMXMapInfo* CCTMXMapInfo::parsed(const char* tmxFile, const char* resourcePath, Parse parse)
{
    auto* info = new CCTMXMapInfo();
    info->prepareParse(tmxFile, resourcePath);
    const bool read = parse(info);
    info->emptyTilesOfUnreadTilesets();
    if (!read || info->m_bRefused) {
        info->release();
        return nullptr;
    }
    info->autorelease();
    return info;
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    return parsed(tmxFile, nullptr, [tmxFile](CCTMXMapInfo* info) {
        if (!tmxFile)
            return false;
        // This parses the full path that prepareParse stored, not the name as it was given.
        if (info->parseXMLFile(info->m_sTMXFileName.c_str()))
            return true;
        CCLogError("TMX: map file '%s' %s; not read", tmxFile, unreadReason(info->m_sTMXFileName));
        return false;
    });
}

CCTMXMapInfo* CCTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath)
{
    return parsed(nullptr, resourcePath, [tmxString](CCTMXMapInfo* info) {
        if (info->parseXMLString(tmxString))
            return true;
        CCLogError("TMX: map text %s; not read",
                   tmxString && *tmxString ? "is not a well-formed XML document" : "is empty");
        return false;
    });
}

void CCTMXMapInfo::prepareParse(const char* tmxFile, const char* resourcePath)
{
    // Every container is made fresh before parsing. Handlers that find a null container just
    // return, so without these nothing would be collected.
    setLayers(CCArray::create());
    setTilesets(CCArray::create());
    if (tmxFile)
        m_sTMXFileName = CCFileUtils::sharedFileUtils()->fullPathForFilename(tmxFile);
    if (resourcePath)
        m_sResources = resourcePath;
    setObjectGroups(CCArray::createWithCapacity(4));
    setProperties(CCDictionary::create());
    setTileProperties(CCDictionary::create());
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
}

bool CCTMXMapInfo::parseXMLFile(const char* xmlFilename)
{
    if (!xmlFilename)
        return false;
    CCSAXReader reader;
    if (!reader.prepare("UTF-8"))
        return false;
    reader.setCallbackTarget(this);
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
    // The path is recorded before parsing, so readTilesetFile refuses any file already being read,
    // including the map itself.
    m_readFiles.insert(path);
    // A tileset file is read inside the map's parse; names in it are its own until it ends.
    const std::string outer = std::exchange(m_sReadingFile, path);
    const bool read = reader.parseFile(path.c_str());
    m_sReadingFile = outer;
    return read;
}

bool CCTMXMapInfo::parseXMLString(const char* xmlString)
{
    if (!xmlString || !*xmlString)
        return false;
    CCSAXReader reader;
    if (!reader.prepare("UTF-8"))
        return false;
    reader.setCallbackTarget(this);
    // Text has no path of its own: m_sReadingFile is left as it is and names resolve against the
    // resource path.
    return reader.parseBuffer(xmlString, int(std::strlen(xmlString)));
}

void CCTMXMapInfo::setLayers(CCArray* layers)
{
    m_pLayers = layers;
}

void CCTMXMapInfo::setTilesets(CCArray* tilesets)
{
    m_pTilesets = tilesets;
}

void CCTMXMapInfo::setObjectGroups(CCArray* groups)
{
    m_pObjectGroups = groups;
}

void CCTMXMapInfo::setProperties(CCDictionary* properties)
{
    m_pProperties = properties;
}

void CCTMXMapInfo::setTileProperties(CCDictionary* properties)
{
    m_pTileProperties = properties;
}

std::string CCTMXMapInfo::resolveResourceName(const std::string& name) const
{
    // Without a folder the name is found through the search paths, never at the file-system root.
    std::string mapFolder = ccFolderOf(m_sTMXFileName);
    if (mapFolder.empty() && !m_sResources.empty())
        mapFolder = m_sResources + "/";
    const std::string folder = m_sReadingFile.empty() ? mapFolder : ccFolderOf(m_sReadingFile);
    // For the map itself, or a tileset file in the map's folder, names resolve against the map's
    // folder only.
    if (folder == mapFolder)
        return ccResourcePathInFolder(mapFolder, name, "TMX", m_sTMXFileName, "a file");
    // Tileset files name their images from their own folder, but files written for the map's
    // folder exist too: the map's folder is taken when the name is found only there.
    const std::string own = ccContainedResourcePath(folder, name);
    const std::string fromMap = ccContainedResourcePath(mapFolder, name);
    if (own.empty() && fromMap.empty())
        return ccResourcePathInFolder(folder, name, "TMX", m_sReadingFile, "a file");
    // The file's own folder wins unless only the map's folder has the file on disk. A tileset in
    // "tiles/" naming "a.png" that exists only beside the map gets the map's copy.
    if (own.empty() || (!fromMap.empty() && !fileFound(own) && fileFound(fromMap)))
        return fromMap;
    return own;
}

// ---- element starts ----

void CCTMXMapInfo::startElement(void*, const char* name, const char** atts)
{
    // Once the map is refused, every later element is ignored, so the parse just runs to the end.
    if (!name || m_bRefused)
        return;
    // Inside layer data only chunks matter: a cell's tile element is not a tileset's.
    if (m_bInData) {
        if (std::strcmp(name, "chunk") == 0)
            startChunk();
        return;
    }
    const Attributes attributes(atts);
    // Elements without a handler are ignored; the table is built once and shared by every parse.
    static const std::map<std::string, void (CCTMXMapInfo::*)(const Attributes&)> handlers = {
        {"map", &CCTMXMapInfo::startMap},
        {"tileset", &CCTMXMapInfo::startTileset},
        {"tile", &CCTMXMapInfo::startTile},
        {"layer", &CCTMXMapInfo::startLayer},
        {"objectgroup", &CCTMXMapInfo::startObjectGroup},
        {"image", &CCTMXMapInfo::startImage},
        {"data", &CCTMXMapInfo::startData},
        {"object", &CCTMXMapInfo::startObject},
        {"property", &CCTMXMapInfo::startProperty},
        {"polygon", &CCTMXMapInfo::startPolygon},
    };
    auto handler = handlers.find(name);
    if (handler != handlers.end())
        (this->*handler->second)(attributes);
}

bool CCTMXMapInfo::readSize(const Attributes& attributes, const char* element, const char* widthKey,
                            const char* heightKey, CCSize& size)
{
    // Both sides are read as reals, so a missing attribute gives 0 and ccTMXUsableSize decides. A
    // refused size refuses the whole map, not just this element.
    const CCSize read(attributes.real(widthKey), attributes.real(heightKey));
    if (!ccTMXUsableSize(read)) {
        CCLogError("TMX: %s %s x %s of %g x %g refused (each at most %g); the map is not read", element, widthKey,
                   heightKey, double(read.width), double(read.height), double(kCCTMXMaxSide));
        m_bRefused = true;
        return false;
    }
    size = read;
    return true;
}

bool CCTMXMapInfo::countLayerCells(const std::string& name, const CCSize& size)
{
    // The cells of all layers are summed in double so the total cannot overflow. The layer that
    // takes the total past the limit refuses the map.
    m_dLayerCells += double(size.width) * double(size.height);
    if (m_dLayerCells <= kCCTMXMaxMapCells)
        return true;
    CCLogError("TMX: layer '%s' takes the map's layers past %.0f cells in all; the map is not read", name.c_str(),
               kCCTMXMaxMapCells);
    m_bRefused = true;
    return false;
}

std::string CCTMXMapInfo::mapName() const
{
    // Text-read maps have no file name, so log lines name them by this fixed text.
    return m_sTMXFileName.empty() ? std::string("(read from text)") : m_sTMXFileName;
}

void CCTMXMapInfo::refuseTilesetFile(const std::string& source, unsigned int firstGid, const char* reason)
{
    m_unreadTilesets.push_back({source, firstGid, reason});
}

void CCTMXMapInfo::emptyTilesOfUnreadTilesets()
{
    if (m_unreadTilesets.empty())
        return;
    // A tile belongs to the tileset with the largest first GID not above its gid; a tileset
    // that was read wins over an unread one with the same first GID. -1 marks a read one.
    std::map<uint32_t, int> owners;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pTilesets, object)
    {
        if (auto* tileset = dynamic_cast<CCTMXTilesetInfo*>(object))
            owners[tileset->m_uFirstGid] = -1;
    }
    // emplace keeps an existing key, so a read tileset, or an earlier unread file, keeps a first
    // gid that a later file shares.
    for (size_t i = 0; i < m_unreadTilesets.size(); ++i)
        owners.emplace(m_unreadTilesets[i].firstGid, int(i));
    // The layers the first unread file leaves cells empty in, as its log line names them.
    std::vector<std::string> emptiedByFirst;
    CCARRAY_FOREACH(m_pLayers, object)
    {
        auto* layer = dynamic_cast<CCTMXLayerInfo*>(object);
        if (!layer || !layer->m_pTiles)
            continue;
        const auto cells =
            static_cast<size_t>(layer->m_tLayerSize.width) * static_cast<size_t>(layer->m_tLayerSize.height);
        bool emptiedHere = false;
        for (size_t i = 0; i < cells; ++i) {
            // upper_bound followed by one step back finds the largest first gid not above the gid.
            // With owners {1: -1, 50: 0}, gid 60 falls to the unread file 0 and the cell is set to
            // 0. A gid below every first gid, or one owned by a read tileset, is kept.
            auto owner = owners.upper_bound(layer->m_pTiles[i] & kCCFlippedMask);
            if (layer->m_pTiles[i] == 0 || owner == owners.begin() || (--owner)->second < 0)
                continue;
            layer->m_pTiles[i] = 0;
            // Only the first unread file is logged, so only the layers it emptied are listed.
            emptiedHere = emptiedHere || owner->second == 0;
        }
        if (emptiedHere)
            emptiedByFirst.push_back(layer->m_sName);
    }
    const UnreadTileset& first = m_unreadTilesets.front();
    // One line per map, however many files went unread.
    CCLogError("TMX: map '%s': tileset file '%s' %s; not read%s (later refusals of this map are not logged)",
               mapName().c_str(), first.file.c_str(), first.reason, emptiedLayersText(emptiedByFirst).c_str());
}

void CCTMXMapInfo::ignoreOutside(const char* element, const char* owner)
{
    // Only the first stray element of a map is logged.
    if (m_bOutsideIgnored)
        return;
    m_bOutsideIgnored = true;
    CCLogError("TMX: map '%s': %s element outside any %s ignored (later ones of this map are not logged)",
               mapName().c_str(), element, owner);
}

void CCTMXMapInfo::readTilesetFile(const std::string& source, unsigned int firstGid)
{
    // A tileset file naming itself, or a loop of files, must not recurse without end.
    if (m_nTilesetNesting >= kCCTMXMaxTilesetNesting)
        return refuseTilesetFile(source, firstGid, "is nested too deeply");
    const std::string path = resolveResourceName(source);
    if (path.empty())
        return refuseTilesetFile(source, firstGid, "lies outside the game");
    // Each file is read once: one naming itself many times would be read again for every
    // path through the names.
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    if (m_readFiles.count(fullPath))
        return refuseTilesetFile(fullPath, firstGid, "was read already");
    // The tileset count before the read shows whether the file added a tileset.
    const unsigned int tilesets = m_pTilesets ? m_pTilesets->count() : 0;
    // The file's inline tileset takes this first gid in place of its own attribute. If the map
    // gives 0, the file's own firstgid is used instead.
    m_uCurrentFirstGID = firstGid;
    ++m_nTilesetNesting;
    const bool read = parseXMLFile(fullPath.c_str());
    --m_nTilesetNesting;
    // The file's own tileset took the first GID; one without a tileset must not hand it on to
    // the next tileset of the map.
    m_uCurrentFirstGID = 0;
    if (!read)
        refuseTilesetFile(fullPath, firstGid, unreadReason(fullPath));
    else if (m_pTilesets && m_pTilesets->count() == tilesets && !m_bRefused)
        refuseTilesetFile(fullPath, firstGid, "holds no tileset");
}

void CCTMXMapInfo::startMap(const Attributes& attributes)
{
    const std::string orientation = attributes.text("orientation");
    // An unknown orientation leaves the orientation as it was.
    if (orientation == "orthogonal")
        m_nOrientation = CCTMXOrientationOrtho;
    else if (orientation == "isometric")
        m_nOrientation = CCTMXOrientationIso;
    else if (orientation == "hexagonal")
        m_nOrientation = CCTMXOrientationHex;
    if (!readSize(attributes, "map", "width", "height", m_tMapSize) ||
        !readSize(attributes, "map", "tilewidth", "tileheight", m_tTileSize))
        return;
    // Properties attach to the map only when both sizes were accepted.
    m_nParentElement = TMXPropertyMap;
}

void CCTMXMapInfo::startTileset(const Attributes& attributes)
{
    const std::string source = attributes.text("source");
    // The external file's parse adds its tileset; this element adds nothing of its own.
    if (!source.empty())
        return readTilesetFile(source, static_cast<unsigned int>(attributes.integer("firstgid")));
    if (!m_pTilesets)
        return;
    auto* tileset = new CCTMXTilesetInfo();
    tileset->m_sName = attributes.text("name");
    if (m_uCurrentFirstGID) {
        tileset->m_uFirstGid = m_uCurrentFirstGID;
        m_uCurrentFirstGID = 0;
    } else {
        tileset->m_uFirstGid = static_cast<uint32_t>(attributes.integer("firstgid"));
    }
    // A missing spacing, margin or tile size reads as 0.
    tileset->m_uSpacing = static_cast<uint32_t>(attributes.integer("spacing"));
    tileset->m_uMargin = static_cast<uint32_t>(attributes.integer("margin"));
    tileset->m_tTileSize = CCSize(attributes.real("tilewidth"), attributes.real("tileheight"));
    m_pTilesets->addObject(tileset);
    // The array holds its own reference, so the one from new is dropped.
    tileset->release();
}

void CCTMXMapInfo::startTile(const Attributes& attributes)
{
    auto* tileset = lastObjectOf<CCTMXTilesetInfo>(m_pTilesets);
    if (!tileset)
        return ignoreOutside("tile", "tileset");
    if (!m_pTileProperties)
        return;
    // The key is the tileset's first gid plus the local id; a repeated id replaces the earlier
    // dictionary.
    m_uParentGID = tileset->m_uFirstGid + static_cast<unsigned int>(attributes.integer("id"));
    m_pTileProperties->setObject(CCDictionary::create(), static_cast<int>(m_uParentGID));
    m_nParentElement = TMXPropertyTile;
}

void CCTMXMapInfo::startLayer(const Attributes& attributes)
{
    CCSize size;
    const std::string name = attributes.text("name");
    // A refused size or cell total also refuses the map, so nothing after this element is read.
    if (!m_pLayers || !readSize(attributes, "layer", "width", "height", size) || !countLayerCells(name, size))
        return;
    auto* layer = new CCTMXLayerInfo();
    layer->m_sName = name;
    layer->m_tLayerSize = size;
    // Only the exact text "0" hides a layer; a missing attribute leaves it visible.
    layer->m_bVisible = attributes.text("visible") != "0";
    const std::string opacity = attributes.text("opacity");
    layer->m_cOpacity =
        opacity.empty() ? 255 : static_cast<unsigned char>(integerPart(std::atof(opacity.c_str()) * 255.0) & 0xff);
    layer->m_tOffset = CCPoint(attributes.real("x"), attributes.real("y"));
    m_pLayers->addObject(layer);
    layer->release();
    m_nParentElement = TMXPropertyLayer;
}

void CCTMXMapInfo::startObjectGroup(const Attributes& attributes)
{
    if (!m_pObjectGroups)
        return;
    auto* group = new CCTMXObjectGroup();
    group->setGroupName(attributes.text("name").c_str());
    group->setPositionOffset(
        CCPoint(attributes.real("x") * m_tTileSize.width, attributes.real("y") * m_tTileSize.height));
    m_pObjectGroups->addObject(group);
    group->release();
    m_nParentElement = TMXPropertyObjectGroup;
}

void CCTMXMapInfo::startImage(const Attributes& attributes)
{
    auto* tileset = lastObjectOf<CCTMXTilesetInfo>(m_pTilesets);
    if (!tileset)
        return ignoreOutside("image", "tileset");
    tileset->m_sSourceImage = resolveResourceName(attributes.text("source"));
}

void CCTMXMapInfo::startData(const Attributes& attributes)
{
    // Each data element stands alone: no encoding or leftover text carries over to the next.
    m_nLayerAttribs = TMXLayerAttribNone;
    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_bInData = true;
    // Data with no layer before it is still parsed, so its end is found, but its text is never
    // stored.
    m_bDataHasLayer = lastObjectOf<CCTMXLayerInfo>(m_pLayers) != nullptr;
    if (!m_bDataHasLayer)
        ignoreOutside("data", "layer");
    const std::string encoding = attributes.text("encoding");
    const std::string compression = attributes.text("compression");
    m_sDataEncoding = encodingName(encoding, compression);
    m_bDataInChunks = false;
    if (!readableEncoding(encoding, compression))
        return;
    m_nLayerAttribs |= TMXLayerAttribBase64;
    m_bStoringCharacters = m_bDataHasLayer;
    if (compression == "gzip")
        m_nLayerAttribs |= TMXLayerAttribGzip;
    else if (compression == "zlib")
        m_nLayerAttribs |= TMXLayerAttribZlib;
}

void CCTMXMapInfo::startObject(const Attributes& attributes)
{
    auto* group = lastObjectOf<CCTMXObjectGroup>(m_pObjectGroups);
    if (!group)
        return ignoreOutside("object", "object group");
    if (!group->getObjects())
        return;
    CCDictionary* object = CCDictionary::create();
    // These are stored as the text given; a missing attribute becomes an empty string.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        object->setObject(CCString::create(attributes.text(key)), key);
    const CCPoint offset = group->getPositionOffset();
    const long long x = attributes.integer("x") + integerPart(offset.x);
    object->setObject(CCString::createFormatted("%lld", x), "x");
    const long long top = attributes.integer("y") + integerPart(offset.y);
    const long long mapHeight = integerPart(double(m_tMapSize.height) * double(m_tTileSize.height));
    // TMX measures y down from the top; here y is measured from the bottom of the map's object. A
    // map 10 tiles of 32 high is 320; an object at y 64 with height 32 and no offset gets 320 - 64
    // - 32 = 224.
    object->setObject(CCString::createFormatted("%lld", mapHeight - top - attributes.integer("height")), "y");
    group->getObjects()->addObject(object);
    m_nParentElement = TMXPropertyObject;
}

void CCTMXMapInfo::startProperty(const Attributes& attributes)
{
    const std::string name = attributes.text("name");
    CCString* value = CCString::create(attributes.text("value"));
    CCDictionary* target = nullptr;
    switch (m_nParentElement) {
    case TMXPropertyMap:
        target = m_pProperties;
        break;
    case TMXPropertyLayer:
        if (auto* layer = lastObjectOf<CCTMXLayerInfo>(m_pLayers))
            target = layer->getProperties();
        break;
    case TMXPropertyObjectGroup:
        if (auto* group = lastObjectOf<CCTMXObjectGroup>(m_pObjectGroups))
            target = group->getProperties();
        break;
    case TMXPropertyObject:
        if (auto* group = lastObjectOf<CCTMXObjectGroup>(m_pObjectGroups); group && group->getObjects())
            target = lastObjectOf<CCDictionary>(group->getObjects());
        break;
    case TMXPropertyTile:
        if (m_pTileProperties)
            target = dynamic_cast<CCDictionary*>(m_pTileProperties->objectForKey(static_cast<int>(m_uParentGID)));
        break;
    default:
        break;
    }
    // A property with no current parent is dropped; a repeated name replaces the earlier value.
    if (target)
        target->setObject(value, name);
}

void CCTMXMapInfo::startPolygon(const Attributes& attributes)
{
    auto* group = lastObjectOf<CCTMXObjectGroup>(m_pObjectGroups);
    auto* object = group ? lastObjectOf<CCDictionary>(group->getObjects()) : nullptr;
    if (!object)
        return ignoreOutside("polygon", "object");
    const CCPoint offset = group->getPositionOffset();
    CCArray* points = CCArray::create();
    const std::string text = attributes.text("points");
    size_t start = 0;
    // Points such as "0,0 10,5" are split on single spaces. Each pair is shifted by the group
    // offset, and its y is not flipped the way an object's is. A pair without a comma gets only an
    // x.
    while (!text.empty() && start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t comma = pair.find(',');
        CCDictionary* point = CCDictionary::create();
        const long long x = std::atoi(pair.substr(0, comma).c_str()) + integerPart(offset.x);
        point->setObject(CCString::createFormatted("%lld", x), "x");
        if (comma != std::string::npos) {
            const long long y = std::atoi(pair.substr(comma + 1).c_str()) + integerPart(offset.y);
            point->setObject(CCString::createFormatted("%lld", y), "y");
        }
        points->addObject(point);
        start = end + 1;
    }
    object->setObject(points, "points");
}

void CCTMXMapInfo::startChunk()
{
    // An infinite map's cells lie in chunks around its origin, which no layer here can hold.
    m_bDataInChunks = true;
    m_bStoringCharacters = false;
    m_sCurrentString.clear();
}

// ---- element ends and text ----

void CCTMXMapInfo::endElement(void*, const char* name)
{
    if (!name || m_bRefused)
        return;
    const std::string element(name);
    if (m_bInData) {
        // Inside data, only the closing data tag matters; ends of chunks and tiles are skipped.
        if (element == "data")
            endData();
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object")
        m_nParentElement = TMXPropertyNone;
}

void CCTMXMapInfo::endData()
{
    m_bInData = false;
    m_bStoringCharacters = false;
    auto* layer = lastObjectOf<CCTMXLayerInfo>(m_pLayers);
    // A moved-from string is valid but unspecified, so it is cleared for the next data element.
    const std::string text = std::move(m_sCurrentString);
    m_sCurrentString.clear();
    // Data outside any layer is dropped here; ignoreOutside has already logged it.
    if (!layer || !m_bDataHasLayer)
        return;
    if (m_bDataInChunks)
        return logNoTiles(*layer, "data in an infinite map's chunks (" + m_sDataEncoding + ") is not read");
    if (!(m_nLayerAttribs & TMXLayerAttribBase64))
        return logNoTiles(*layer, "data in " + m_sDataEncoding + " is not read");
    const double cells = double(layer->m_tLayerSize.width) * double(layer->m_tLayerSize.height);
    if (!(cells > 0.0) || !ccTMXUsableSize(layer->m_tLayerSize))
        return logNoTiles(*layer, "has an unusable size");
    // Each cell is four bytes, so a 10x10 layer expects exactly 400.
    const auto expected = static_cast<unsigned int>(cells) * 4u;
    unsigned char* decoded = nullptr;
    int length = decodeBase64Buffer(reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<unsigned int>(text.size()), &decoded);
    if (!decoded)
        return logNoTiles(*layer, "data is not base64");
    if (m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
        unsigned char* inflated = nullptr;
        // The layer's size bounds what its data may inflate to.
        length = ZipUtils::inflateBufferWithLimit(decoded, static_cast<unsigned int>(length), &inflated, expected);
        delete[] decoded;
        decoded = inflated;
        if (!decoded)
            return logNoTiles(*layer, "data cannot be inflated");
    }
    // Short or long data leaves the layer with no tiles rather than a partial array.
    if (static_cast<unsigned int>(length) != expected) {
        delete[] decoded;
        return logNoTiles(*layer, "data holds " + std::to_string(length) + " bytes, not " + std::to_string(expected));
    }
    // malloc matches the free in CCTMXLayerInfo. If it fails, the layer takes null and keeps no
    // tiles without a log line.
    auto* tiles = static_cast<uint32_t*>(std::malloc(expected));
    if (tiles) {
        // Tile ids are stored little-endian whatever the host.
        for (unsigned int i = 0; i < expected / 4u; ++i) {
            const unsigned char* b = decoded + i * 4u;
            // Bytes 01 00 00 80 give 0x80000001: gid 1 with the top flip bit set.
            tiles[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        }
    }
    delete[] decoded;
    layer->takeTiles(tiles);
}

void CCTMXMapInfo::textHandler(void*, const char* s, int len)
{
    if (!m_bStoringCharacters || m_bRefused || !s || len <= 0)
        return;
    // Text past the cap is dropped whole and storing stops, so the data's end finds too little
    // text and the layer keeps no tiles.
    if (m_sCurrentString.size() + size_t(len) > kMaxDataText) {
        CCLogError("TMX: layer data text too long; dropped");
        m_bStoringCharacters = false;
        m_sCurrentString.clear();
        return;
    }
    m_sCurrentString.append(s, size_t(len));
}

} // namespace engine
