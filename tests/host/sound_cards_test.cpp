// The kernel's sound-card list and the OpenAL outputs chosen from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/SoundCards.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes the text to a file named cards in a directory from makeTempDir and returns its path, so
// each case reads a list of its own.
std::string cardList(const std::string& text)
{
    const std::string path = testsupport::makeTempDir("cards") + "/cards";
    std::ofstream(path) << text;
    return path;
}

// Only the first sample counts as a card, a line opening with spaces and the index 0; a
// header-only list, an empty file and a missing file all report no card.
TEST(SoundCards, ACardIsALineThatStartsWithItsIndex)
{
    EXPECT_TRUE(host::hasSoundCard(cardList(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                            "                      HDA Intel PCH at 0xf7f10000 irq 33\n")));
    EXPECT_FALSE(host::hasSoundCard(cardList("--- no soundcards ---\n")));
    EXPECT_FALSE(host::hasSoundCard(cardList("")));
    EXPECT_FALSE(host::hasSoundCard("/nonexistent/asound/cards"));
}

TEST(SoundCards, WithoutACardOnlyASoundServerOrSilenceIsTriedAndTheUsersChoiceStands)
{
    // The value is copied before unsetenv because a later setenv or unsetenv may invalidate the
    // pointer getenv returned; it is put back at the end since the environment is shared by the
    // whole process.
    const char* saved = std::getenv("ALSOFT_DRIVERS");
    const std::string kept = saved ? saved : "";
    unsetenv("ALSOFT_DRIVERS");
    host::avoidHardwareOutputsWithoutSoundCard(cardList(" 0 [PCH            ]: HDA-Intel\n"));
    EXPECT_EQ(std::getenv("ALSOFT_DRIVERS"), nullptr) << "a card: every output stays";
    host::avoidHardwareOutputsWithoutSoundCard("/nonexistent/asound/cards");
    ASSERT_NE(std::getenv("ALSOFT_DRIVERS"), nullptr);
    EXPECT_STREQ(std::getenv("ALSOFT_DRIVERS"), "pulse,null");

    setenv("ALSOFT_DRIVERS", "wave", 1);
    host::avoidHardwareOutputsWithoutSoundCard("/nonexistent/asound/cards");
    EXPECT_STREQ(std::getenv("ALSOFT_DRIVERS"), "wave");
    if (saved)
        setenv("ALSOFT_DRIVERS", kept.c_str(), 1);
    else
        unsetenv("ALSOFT_DRIVERS");
}

} // namespace
