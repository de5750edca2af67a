// Every screen of the user centre dumped on a phone and a tablet in both orientations with
// the deterministic measurer, compared with the golden files (one per screen, a section per
// device and orientation). USER_VIEWS_UPDATE_GOLDEN=1 writes the files instead.
#include "tests/userviews/UserViewsTest.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using ViewsGolden = userviews::UserViewsTest;

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "<missing>";
}

TEST_F(ViewsGolden, EveryScreenOnPhoneAndTabletInBothOrientations)
{
    const bool update = std::getenv("USER_VIEWS_UPDATE_GOLDEN") != nullptr;
    for (const userviews::Screen& screen : userviews::kitScreens()) {
        std::string dump;
        for (const userviews::ScreenLayout& l : userviews::kScreenLayouts) {
            showScreen(screen, l);
            dump += std::string("== ") + l.label + " ==\n" + testsupport::KitDriver::dump(*window);
        }
        const std::string path = std::string(USER_VIEWS_GOLDEN_DIR "/") + screen.name + ".txt";
        if (update)
            std::ofstream(path) << dump;
        else
            EXPECT_EQ(dump, readFile(path)) << screen.name;
    }
}

} // namespace
