// The TMX map reader: a TMX document (from a file or text) read through the SAX adapter into
// a plain description of the map, its tilesets, layers (with their decoded tile ids), object
// groups and properties. It builds no nodes and loads no textures.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCSAXParser.h"
#include "engine/base/ccRetainedRef.h"

namespace engine {

class CCArray;
class CCDictionary;

enum : uint32_t {
    kCCTMXTileHorizontalFlag = 0x80000000u,
    kCCTMXTileVerticalFlag = 0x40000000u,
    kCCTMXTileDiagonalFlag = 0x20000000u,
    kCCFlipedAll = 0xE0000000u,
    kCCFlippedMask = 0x1FFFFFFFu,
};

enum {
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2,
};

enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

enum {
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

// Longest side of a map, a tile or a layer (in cells or pixels): a longer one refuses the map.
constexpr float kCCTMXMaxSide = 2048.0f;
// Most cells the layers of one map may have together (four layers of the longest sides): the
// tile ids of a map stay within 64 MB, however well its layer data deflates.
constexpr double kCCTMXMaxMapCells = 4.0 * 2048.0 * 2048.0;
// How deep tileset files may name further tileset files.
constexpr int kCCTMXMaxTilesetNesting = 4;

// Whether both sides are numbers from 0 to kCCTMXMaxSide.
inline bool ccTMXUsableSize(const CCSize& size)
{
    const auto usable = [](float side) { return side >= 0.0f && side <= kCCTMXMaxSide; };
    return usable(size.width) && usable(size.height);
}

class CCTMXTilesetInfo : public CCObject
{
  public:
    // The picture of the tile in image pixels, y down from the image's top edge.
    CCRect rectForGID(uint32_t gid);

    std::string m_sName;
    uint32_t m_uFirstGid = 0;
    CCSize m_tTileSize;
    uint32_t m_uSpacing = 0;
    uint32_t m_uMargin = 0;
    std::string m_sSourceImage;
    CCSize m_tImageSize;
};

class CCTMXLayerInfo : public CCObject
{
  public:
    CCTMXLayerInfo();
    ~CCTMXLayerInfo() override;

    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    // Replaces the tile ids (width x height values, malloc'ed) with an array it then owns.
    void takeTiles(uint32_t* tiles);
    // Hands the tile ids to the caller, who frees them; the info keeps none. A layer made
    // from the info takes them so, whoever makes it: one owner, one free.
    uint32_t* handOverTiles();

    RetainedRef<CCDictionary> m_pProperties;
    std::string m_sName;
    CCSize m_tLayerSize;
    uint32_t* m_pTiles = nullptr;
    bool m_bVisible = true;
    unsigned char m_cOpacity = 255;
    uint32_t m_uMinGID = 100000;
    uint32_t m_uMaxGID = 0;
    CCPoint m_tOffset;
};

class CCTMXMapInfo : public CCObject, public CCSAXDelegator
{
  public:
    CCTMXMapInfo() = default;
    ~CCTMXMapInfo() override;

    // Autoreleased descriptions, or null when the document cannot be read or is malformed.
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    static CCTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

    void prepareParse(const char* tmxFile, const char* resourcePath);
    bool parseXMLFile(const char* xmlFilename);
    bool parseXMLString(const char* xmlString);

    virtual int getOrientation() { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual CCArray* getLayers() { return m_pLayers; }
    virtual void setLayers(CCArray* layers);
    virtual CCArray* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(CCArray* tilesets);
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual int getParentElement() { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual unsigned int getParentGID() { return m_uParentGID; }
    virtual void setParentGID(unsigned int gid) { m_uParentGID = gid; }
    virtual int getLayerAttribs() { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attributes) { m_nLayerAttribs = attributes; }
    virtual bool getStoringCharacters() { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    CCDictionary* getTileProperties() { return m_pTileProperties; }
    void setTileProperties(CCDictionary* properties);
    const char* getCurrentString() const { return m_sCurrentString.c_str(); }
    void setCurrentString(const char* text) { m_sCurrentString = text ? text : ""; }
    const char* getTMXFileName() const { return m_sTMXFileName.c_str(); }
    void setTMXFileName(const char* fileName) { m_sTMXFileName = fileName ? fileName : ""; }

  private:
    class Attributes;

    // A prepared description filled by parse, autoreleased, or null when parse fails.
    template <class Parse> static CCTMXMapInfo* parsed(const char* tmxFile, const char* resourcePath, Parse parse);

    // A name read from the file being read, joined to its folder or, when found only there, to
    // the map's; empty (and a log line) for names that would leave the game from both.
    std::string resolveResourceName(const std::string& name) const;
    // The element's size from the two attributes; false (and the whole document refused) for
    // a negative, non-finite or oversized one.
    bool readSize(const Attributes& attributes, const char* element, const char* widthKey, const char* heightKey,
                  CCSize& size);
    // Adds a layer's cells to the map's; false (and the whole document refused) past the
    // map's bound.
    bool countLayerCells(const std::string& name, const CCSize& size);
    // The map's file as log lines name it.
    std::string mapName() const;
    // Notes a tileset file the description refuses to read, with the first GID its tileset
    // would have taken.
    void refuseTilesetFile(const std::string& source, unsigned int firstGid, const char* reason);
    // Empties the cells whose tiles belong to a tileset file that was not read: they would
    // otherwise be drawn from another tileset's image. Logs the first such file with the
    // layers it leaves cells empty in; later ones pass silently.
    void emptyTilesOfUnreadTilesets();
    // Logs the first element that has no earlier element to belong to; later ones pass silently.
    void ignoreOutside(const char* element, const char* owner);
    // Reads the tileset file a tileset element names into this description, its tileset
    // taking `firstGid`; a file that cannot be found, parsed or read again, or holds no
    // tileset, is refused.
    void readTilesetFile(const std::string& source, unsigned int firstGid);
    void startMap(const Attributes& attributes);
    void startTileset(const Attributes& attributes);
    void startTile(const Attributes& attributes);
    void startLayer(const Attributes& attributes);
    void startObjectGroup(const Attributes& attributes);
    void startImage(const Attributes& attributes);
    void startData(const Attributes& attributes);
    void startObject(const Attributes& attributes);
    void startProperty(const Attributes& attributes);
    void startPolygon(const Attributes& attributes);
    void startChunk();
    void endData();

    int m_nOrientation = CCTMXOrientationOrtho;
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    RetainedRef<CCArray> m_pLayers;
    RetainedRef<CCArray> m_pTilesets;
    RetainedRef<CCArray> m_pObjectGroups;
    int m_nParentElement = TMXPropertyNone;
    unsigned int m_uParentGID = 0;
    int m_nLayerAttribs = 0;
    bool m_bStoringCharacters = false;
    RetainedRef<CCDictionary> m_pProperties;
    std::string m_sTMXFileName;
    // The full path of the file whose elements are being read (the map's or a tileset file's);
    // empty while a map is read from text.
    std::string m_sReadingFile;
    std::string m_sResources;
    std::string m_sCurrentString;
    RetainedRef<CCDictionary> m_pTileProperties;
    unsigned int m_uCurrentFirstGID = 0;
    int m_nTilesetNesting = 0;
    // The full paths of the files read into this description, the map's own included.
    std::set<std::string> m_readFiles;
    struct UnreadTileset
    {
        std::string file;
        unsigned int firstGid;
        const char* reason;
    };
    std::vector<UnreadTileset> m_unreadTilesets;
    bool m_bOutsideIgnored = false;
    // The cells of all layers read so far.
    double m_dLayerCells = 0.0;
    // A data element is being read, and it belongs to a layer that exists.
    bool m_bInData = false;
    bool m_bDataHasLayer = false;
    // How the data element being read is encoded, as log lines name it, and whether it holds
    // an infinite map's chunks.
    std::string m_sDataEncoding;
    bool m_bDataInChunks = false;
    // A map or layer size was refused: the rest of the document is ignored and no description
    // is made.
    bool m_bRefused = false;
};

} // namespace engine
