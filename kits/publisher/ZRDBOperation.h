// The banner adverts' image cache: table "AdInfo" of "ZRBannerSDK.sqlite" in the Caches
// folder (file mode 0600), one row per advert id with both images, the position and the
// version stamp. One process-wide connection, opened on first use; every value is bound as a
// statement parameter. Failures are not reported: reads then answer as for a missing row.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kits/publisher/ZRAdInfo.h"

struct sqlite3;

class ZRDBOperation
{
  public:
    static constexpr const char* kDatabaseFile = "ZRBannerSDK.sqlite";

    static ZRDBOperation& instance();
    // Closes the shared connection; the next instance() opens the file again (the Caches
    // folder may have moved meanwhile).
    static void purgeInstance();
    static std::string databasePath();

    ~ZRDBOperation();
    ZRDBOperation(const ZRDBOperation&) = delete;
    ZRDBOperation& operator=(const ZRDBOperation&) = delete;

    // Opens the file and creates the table when absent; a failure leaves the cache closed.
    void initDB();
    bool isOpen() const { return database_ != nullptr; }

    // The stored version stamp, 0 when the row is absent.
    int32_t queryAdInfoWithAdId(const std::string& adId);
    // The stored version stamp, none when the row is absent (a stamp of 0 is a real stamp).
    std::optional<int32_t> storedVersion(const std::string& adId);
    // Inserts a row from the record (missing images stored as NULL).
    bool insertAdInfo(const ZRAdInfo& info);
    // Sets VIMAGE (portrait: true) or HIMAGE of the row.
    bool updateAdInfoImageDataWithAdId(const std::string& adId, bool portrait, const std::string& bytes);
    // Sets POSITION (position: true) or LASTMODIFIED of the row.
    bool updateAdInfoWithAdId(const std::string& adId, bool position, int32_t value);
    // Reads both images and the position of the row into the record; false without a row.
    bool getImageDataWithZRAdinfo(ZRAdInfo& info);

  private:
    ZRDBOperation() = default;
    void closeDB();

    sqlite3* database_ = nullptr;
};
