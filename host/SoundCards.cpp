// Reading the kernel's sound-card list.
#include "host/SoundCards.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace host {

bool hasSoundCard(const std::string& cardList)
{
    // Each card's first line starts with its index: " 0 [PCH            ]: HDA-Intel ...".
    std::ifstream list(cardList);
    std::string line;
    while (std::getline(list, line)) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first])))
            return true;
    }
    return false;
}

void avoidHardwareOutputsWithoutSoundCard(const std::string& cardList)
{
    // A sound server may still play elsewhere (over the network); "null" mixes into nothing.
    if (!std::getenv("ALSOFT_DRIVERS") && !hasSoundCard(cardList))
        setenv("ALSOFT_DRIVERS", "pulse,null", 0);
}

} // namespace host
