// The TGA reader: uncompressed and run-length-encoded true-colour and grey TGA files into a
// record of bottom-up rows with R, G, B(, A) byte order. Used by the tile-map atlas.
#pragma once

namespace engine {

enum {
    kTgaOk = 0,
    kTgaErrorPixelData = 2,   // pixel data missing or short
    kTgaErrorIndexed = 3,     // colour-indexed file
    kTgaErrorHeader = 4,      // header too short or invalid, or out of memory
    kTgaErrorUnsupported = 5, // unsupported image type or pixel depth
};

struct TgaImage
{
    int status;
    unsigned char type;
    unsigned char pixelDepth;  // bits per pixel: 8, 16, 24 or 32
    short width;
    short height;
    unsigned char* imageData;  // width x height x (pixelDepth / 8) bytes, bottom row first (C allocator)
    int flipped;               // 1 while the rows are still top-down
};

// A new record (C allocator), or null when the file cannot be read; every other problem is
// reported in the record's status. Free it with destroyTgaImage.
TgaImage* loadTgaImage(const char* fileName);

// Parses a whole TGA file held in memory; never null.
TgaImage* loadTgaImageFromData(const unsigned char* data, unsigned long length);

void destroyTgaImage(TgaImage* image);

}  // namespace engine
