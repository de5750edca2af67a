// Device profiles and preferred languages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/Device.h"
#include "host/Locale.h"

namespace {

TEST(Device, ProfilesGiveScreenSizesInPixels)
{
    const struct {
        const char* name;
        int width, height;
        host::Idiom idiom;
    } cases[] = {{"iphone", 640, 1136, host::Idiom::Phone},
                 {"ipad", 1536, 2048, host::Idiom::Pad},
                 {"iphone3gs", 320, 480, host::Idiom::Phone}};
    for (const auto& c : cases) {
        // select reports success only for known profile names, and changes the current profile.
        ASSERT_TRUE(host::Device::select(c.name)) << c.name;
        const host::DeviceProfile& d = host::Device::current();
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.pixelWidth(), c.width) << c.name;
        EXPECT_EQ(d.pixelHeight(), c.height) << c.name;
        EXPECT_EQ(d.idiom, c.idiom) << c.name;
        EXPECT_FALSE(d.systemVersion.empty());
    }
    // Restores the default, because the next test expects "iphone" to be current.
    host::Device::select("iphone");
}

TEST(Device, DefaultIsThePhoneAndUnknownNamesChangeNothing)
{
    EXPECT_EQ(host::Device::current().name, "iphone");
    // The default phone has a scale of 2.
    EXPECT_EQ(host::Device::current().scale, 2.0f);
    // An unknown name returns false and keeps the current profile.
    EXPECT_FALSE(host::Device::select("toaster"));
    EXPECT_EQ(host::Device::current().name, "iphone");
}

TEST(Locale, PosixNamesBecomeLanguageIdentifiers)
{
    const struct {
        const char* posix;
        const char* id;
    } cases[] = {{"zh_CN.UTF-8", "zh-CN"}, {"pt_BR", "pt-BR"}, {"sv_SE.UTF-8@euro", "sv-SE"},
                 {"de", "de"},           {"C", ""},         {"POSIX", ""},
                 {"C.UTF-8", ""},        {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(host::Locale::identifierFromPosixLocale(c.posix), c.id) << c.posix;
}

TEST(Locale, EnvironmentOrderAndOverride)
{
    setenv("LANG", "fr_FR.UTF-8", 1);
    // An empty LC_ALL counts as unset, so LANG decides. LC_MESSAGES is unset so it cannot take
    // part.
    setenv("LC_ALL", "", 1);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(host::Locale::preferredLanguages().front(), "fr-FR");
    setenv("LC_ALL", "ja_JP.UTF-8", 1);  // LC_ALL wins over LANG
    EXPECT_EQ(host::Locale::preferredLanguages().front(), "ja-JP");
    // A C locale yields no identifier, and the list falls back to "en".
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(host::Locale::preferredLanguages().front(), "en");

    host::Locale::overridePreferredLanguage("zh-Hans");
    // An override replaces the whole list with the one language.
    EXPECT_EQ(host::Locale::preferredLanguages(), std::vector<std::string>{"zh-Hans"});
    // An empty override removes it, and the environment decides again.
    host::Locale::overridePreferredLanguage("");
    EXPECT_EQ(host::Locale::preferredLanguages().front(), "en");
    unsetenv("LC_ALL");
}

}  // namespace
