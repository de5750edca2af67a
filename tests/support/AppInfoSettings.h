// Application settings (AppInfo.plist) for one test: the file is written into a bundle folder
// of its own, which stands in for the real bundle until the object goes.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "engine/platform/ios/CCFileUtils.h"
#include "game/AppInfo.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

class AppInfoSettings
{
  public:
    explicit AppInfoSettings(const std::map<std::string, std::string>& values)
        : m_oldBundle(engine::CCFileUtils::getBundleRoot())
    {
        const std::string bundle = makeTempDir("appinfo");
        std::ofstream file(bundle + "/AppInfo.plist");
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
        for (const auto& entry : values)
            file << "<key>" << entry.first << "</key><string>" << entry.second << "</string>";
        file << "</dict></plist>\n";
        file.close();
        use(bundle);
    }
    ~AppInfoSettings() { use(m_oldBundle); }
    AppInfoSettings(const AppInfoSettings&) = delete;
    AppInfoSettings& operator=(const AppInfoSettings&) = delete;

  private:
    static void use(const std::string& bundle)
    {
        engine::CCFileUtils::setBundleRoot(bundle);
        engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        AppInfo::reload();
    }

    std::string m_oldBundle;
};

} // namespace testsupport
