// TTF labels' font names: a name is reduced to its file name without extension and found
// among the game's own font files and the installed fonts; a name that finds nothing draws in
// the system font and says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "host/TextRenderer.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

constexpr int kFontPixels = 24;
const char* const kShippedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// The label bitmap of the text in the named font: its size and pixels.
std::string labelBitmap(const char* fontName)
{
    CCImage* image = new CCImage();
    std::string bitmap;
    if (image->initWithString("Ag fix", 0, 0, CCImage::kAlignLeft, fontName, kFontPixels)) {
        bitmap = std::to_string(image->getWidth()) + "x" + std::to_string(image->getHeight()) + ":";
        bitmap.append(reinterpret_cast<const char*>(image->getData()), image->getDataLen() * 4);
    }
    image->release();
    return bitmap;
}

class LabelFont : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const std::string game = testsupport::makeTempDir("labelfonts");
        std::filesystem::create_directories(game + "/fonts");
        std::filesystem::copy_file(kShippedFont, game + "/fonts/arcade.ttf");
        std::ofstream(game + "/fonts/broken.ttf") << "no font";
        oldGame = CCFileUtils::getBundleRoot();
        CCFileUtils::setBundleRoot(game);
        brokenFile = game + "/fonts/broken.ttf";
    }
    void TearDown() override { CCFileUtils::setBundleRoot(oldGame); }

    std::string oldGame;
    std::string brokenFile;
};

} // namespace

TEST_F(LabelFont, NamesFindTheGamesFontFilesAndInstalledFontsOrSayWhatIsDrawnInstead)
{
    ASSERT_TRUE(std::filesystem::exists(kShippedFont));
    CCLogWriteCounts();
    testing::internal::CaptureStderr();
    const std::string system = labelBitmap("");
    const std::string shipped = labelBitmap("fonts/arcade.ttf");
    const std::string mono = labelBitmap("DejaVu Sans Mono");
    // The game's files are looked at once, with the first name asked for.
    EXPECT_EQ(testsupport::countOf(testing::internal::GetCapturedStderr(),
                                   "Font: " + brokenFile + " is no font file that can be read; left out"),
              1u);
    ASSERT_FALSE(system.empty());
    // Compared whole, not printed: the bitmaps are binary.
    EXPECT_TRUE(shipped != system);
    EXPECT_TRUE(mono != system);
    EXPECT_TRUE(mono != shipped);

    const std::string systemFace = host::TextFont::open("", kFontPixels)->familyName();
    const struct
    {
        const char* name;
        const std::string& drawn;
        std::string line; // written once for the name, empty when none
    } cases[] = {
        {"fonts/arcade.ttf", shipped, ""},
        {"arcade", shipped, ""},
        {"ARCADE", shipped, ""},
        {"other/folder/arcade.otf", shipped, ""},
        {"DejaVu Serif", shipped, ""}, // the family inside the game's file, which comes first
        {"DejaVuSansMono", mono, ""},  // an installed font's PostScript name
        {"", system, ""},
        {"fonts/arkade.ttf", system,
         "Font: no font named 'arkade' (font name 'fonts/arkade.ttf'); the text is drawn in " + systemFace},
        {"Arial", system, "Font: no font named 'Arial'; the text is drawn in " + systemFace},
        {"broken", system, "Font: no font named 'broken'; the text is drawn in " + systemFace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCLogWriteCounts();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(labelBitmap(c.name) == c.drawn);
        EXPECT_TRUE(labelBitmap(c.name) == c.drawn);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.line.empty()) {
            EXPECT_EQ(log.find("Font:"), std::string::npos) << log;
        } else {
            EXPECT_EQ(testsupport::countOf(log, "Font:"), 1u) << log;
            EXPECT_EQ(testsupport::countOf(log, "Engine: " + c.line + "\n"), 1u) << log;
        }
    }
    CCLogWriteCounts();
}
