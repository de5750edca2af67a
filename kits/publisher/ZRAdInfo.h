// One banner advert of the advert service's list: its id, the addresses and bytes of its
// portrait and landscape images, its version stamp and where it sits on the screen.
#pragma once

#include <cstdint>
#include <string>

struct ZRAdInfo
{
    // Where the banner sits (`disPosition`); any other value puts it at the top.
    static constexpr int32_t kPositionCentred = 1;
    static constexpr int32_t kPositionBottom = 3;

    std::string adId;
    std::string vImageUrl;
    std::string hImageUrl;
    // Image file bytes; empty while not downloaded or cached.
    std::string vImageData;
    std::string hImageData;
    int32_t lastModified = 0;
    int32_t disPosition = 0;
};
