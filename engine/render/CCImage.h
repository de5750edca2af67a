// CCImage: a decoded bitmap of 8-bit RGBA pixels (top row first) with its size and alpha
// flags, made from an image file, encoded bytes (PNG, JPEG, WebP), raw pixels or rendered
// text, and savable as PNG or JPEG.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCImage : public CCObject
{
public:
    // Image format codes. Jpg, Png, Tiff and UnKnown all select the general decoder, which
    // recognises the encoding from the bytes themselves. Int-sized, like the other enums
    // scripts pass as numbers, so any number a script gives is a value of the type.
    enum EImageFormat : int {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown,
    };

    // Low 4 bits: horizontal alignment (1 left, 2 right, 3 centre); high 4 bits: vertical
    // alignment (1 top, 2 bottom, 3 centre).
    enum ETextAlign : int {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    };

    CCImage();
    ~CCImage() override;

    virtual unsigned short getWidth() { return m_nWidth; }
    virtual unsigned short getHeight() { return m_nHeight; }
    virtual int getBitsPerComponent() { return m_nBitsPerComponent; }

    // Resolves the path through the search paths, reads it (un-scrambling marked files) and
    // decodes it.
    bool initWithImageFile(const char* path, EImageFormat format = kFmtPng);
    bool initWithImageFileThreadSafe(const char* path, EImageFormat format = kFmtPng);

    // Decodes encoded bytes, or copies raw RGBA pixels (kFmtRawData: width, height and bits
    // per component describe them, and the length must cover width x height x 4 bytes).
    bool initWithImageData(void* data, int length, EImageFormat format = kFmtUnKnown, int width = 0,
                           int height = 0, int bitsPerComponent = 8);

    // Text rendered with a platform font into a premultiplied bitmap (defined with the text
    // rasteriser).
    bool initWithString(const char* text, int width = 0, int height = 0, ETextAlign align = kAlignCenter,
                        const char* fontName = nullptr, int fontSize = 0);
    bool initWithStyledString(const char* text, int width, int height, ETextAlign align, const char* fontName,
                              int fontSize, float textRed, float textGreen, float textBlue, bool shadow,
                              float shadowOffsetX, float shadowOffsetY, float shadowOpacity, float shadowBlur,
                              bool stroke, float strokeRed, float strokeGreen, float strokeBlue, float strokeSize);

    // Writes a PNG when the path contains ".png", otherwise a JPEG (quality 100). A 32-bit PNG
    // only when the image has alpha and toRGB is false. False when the file cannot be written.
    bool saveToFile(const char* path, bool toRGB = true);

    unsigned char* getData() { return m_pData; }
    // A pixel count (width x height), not a byte count.
    int getDataLen() { return m_nWidth * m_nHeight; }
    bool hasAlpha() { return m_bHasAlpha; }
    bool isPremultipliedAlpha() { return m_bPreMulti; }

protected:
    bool initWithRawPixels(const void* data, int length, int width, int height, int bitsPerComponent);
    bool decodeWebpData(const void* data, int length);
    bool decodePlatformData(const unsigned char* data, int length);
    bool decodePngData(const unsigned char* data, int length);
    bool decodeJpegData(const unsigned char* data, int length);
    // Takes ownership of pixels (allocated with new[]).
    void adoptPixels(unsigned char* pixels, int width, int height, bool premultiplied);

    unsigned short m_nWidth = 0;
    unsigned short m_nHeight = 0;
    int m_nBitsPerComponent = 0;
    unsigned char* m_pData = nullptr;
    bool m_bHasAlpha = false;
    bool m_bPreMulti = false;
};

}  // namespace engine
