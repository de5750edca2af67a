// ZRDBOperation on SQLite's C interface.
#include "kits/publisher/ZRDBOperation.h"

#include "engine/platform/ios/CCFileUtilsIOS.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <variant>
#include <vector>

namespace {

// ADID is the primary key, so a second insert for the same id fails. IF NOT EXISTS lets initDB run
// on an existing file and keep its rows.
const char kCreateTable[] = "CREATE TABLE IF NOT EXISTS AdInfo (ADID VARCHAR(255) PRIMARY KEY, VIMAGE BLOB, "
                            "HIMAGE BLOB, POSITION INTEGER, LASTMODIFIED INTEGER)";

// Wraps a string pointer so that the variant binds it as a blob rather than as text.
struct Blob
{
    const std::string* bytes;
};
using Value = std::variant<const std::string*, Blob, int32_t>;

// Finalizes the prepared statement when it goes out of scope, on every return path. SQLite treats
// finalizing a null handle as a no-op, so a failed prepare is also covered.
struct Statement
{
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// Binds the value according to which alternative the variant holds. Both strings and blobs use
// SQLITE_TRANSIENT, so SQLite copies the bytes during the bind.
bool bind(sqlite3_stmt* statement, int index, const Value& value)
{
    if (const auto* text = std::get_if<const std::string*>(&value))
        return sqlite3_bind_text(statement, index, (*text)->data(), static_cast<int>((*text)->size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    if (const auto* blob = std::get_if<Blob>(&value)) {
        // An empty image is stored as NULL. blobColumn reads NULL back as an empty string, so the
        // round trip keeps it empty.
        if (blob->bytes->empty())
            return sqlite3_bind_null(statement, index) == SQLITE_OK;
        return sqlite3_bind_blob64(statement, index, blob->bytes->data(), blob->bytes->size(), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    return sqlite3_bind_int(statement, index, std::get<int32_t>(value)) == SQLITE_OK;
}

// Prepares `sql` with its values bound in order; false on any failure.
bool prepare(sqlite3* database, const char* sql, const std::vector<Value>& values, Statement& statement)
{
    // A closed cache (null connection) fails here. Every operation then returns false or nothing,
    // without any error being reported.
    if (!database || sqlite3_prepare_v2(database, sql, -1, &statement.handle, nullptr) != SQLITE_OK)
        return false;
    // SQLite numbers parameters from 1, so values[0] fills the first '?'.
    for (size_t i = 0; i < values.size(); ++i)
        if (!bind(statement.handle, static_cast<int>(i + 1), values[i]))
            return false;
    return true;
}

bool execute(sqlite3* database, const char* sql, const std::vector<Value>& values)
{
    Statement statement;
    // True only when the statement runs to completion and changes at least one row. An UPDATE for
    // an absent id therefore returns false, and an INSERT with a duplicate id fails at the step.
    return prepare(database, sql, values, statement) && sqlite3_step(statement.handle) == SQLITE_DONE &&
           sqlite3_changes(database) > 0;
}

std::string blobColumn(sqlite3_stmt* statement, int column)
{
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    // A NULL column or zero bytes gives an empty string.
    return bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

// A function-local static, so the slot exists from the first call. purgeInstance empties it.
std::unique_ptr<ZRDBOperation>& shared()
{
    static std::unique_ptr<ZRDBOperation> instance;
    return instance;
}

} // namespace

ZRDBOperation& ZRDBOperation::instance()
{
    std::unique_ptr<ZRDBOperation>& instance = shared();
    // The instance is created and opened on first use. If the open fails, the instance stays but
    // is closed, and it is not retried until purgeInstance.
    if (!instance) {
        instance.reset(new ZRDBOperation());
        instance->initDB();
    }
    return *instance;
}

void ZRDBOperation::purgeInstance()
{
    shared().reset();
}

std::string ZRDBOperation::databasePath()
{
    return engine::CCFileUtilsIOS::cachesDirectory() + kDatabaseFile; // the folder is made when missing
}

ZRDBOperation::~ZRDBOperation()
{
    closeDB();
}

void ZRDBOperation::initDB()
{
    // Closing first lets initDB be called again without leaking the earlier connection.
    closeDB();
    const std::string path = databasePath();
    // The file is made private before SQLite writes anything into it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // open's mode applies only when the file is created, so fchmod also forces 0600 on a file that
    // already exists.
    const bool privateFile = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    // Any failure here leaves database_ null, so isOpen reports false.
    if (!privateFile ||
        sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK ||
        sqlite3_exec(database_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        closeDB();
}

void ZRDBOperation::closeDB()
{
    // sqlite3_close accepts null. Resetting the pointer marks the cache as closed.
    sqlite3_close(database_);
    database_ = nullptr;
}

int32_t ZRDBOperation::queryAdInfoWithAdId(const std::string& adId)
{
    // An absent row and a stored stamp of 0 both give 0 here. storedVersion tells the two apart.
    return storedVersion(adId).value_or(0);
}

std::optional<int32_t> ZRDBOperation::storedVersion(const std::string& adId)
{
    Statement statement;
    if (!prepare(database_, "SELECT LASTMODIFIED FROM AdInfo WHERE ADID = ?", {&adId}, statement) ||
        sqlite3_step(statement.handle) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int(statement.handle, 0);
}

bool ZRDBOperation::insertAdInfo(const ZRAdInfo& info)
{
    return execute(database_,
                   "INSERT INTO AdInfo (ADID, HIMAGE, VIMAGE, LASTMODIFIED, POSITION) VALUES (?, ?, ?, ?, ?)",
                   {&info.adId, Blob{&info.hImageData}, Blob{&info.vImageData}, info.lastModified, info.disPosition});
}

// The flag selects one of two fixed statements. The column name never comes from input.
bool ZRDBOperation::updateAdInfoImageDataWithAdId(const std::string& adId, bool portrait, const std::string& bytes)
{
    return execute(database_,
                   portrait ? "UPDATE AdInfo SET VIMAGE = ? WHERE ADID = ?"
                            : "UPDATE AdInfo SET HIMAGE = ? WHERE ADID = ?",
                   {Blob{&bytes}, &adId});
}

bool ZRDBOperation::updateAdInfoWithAdId(const std::string& adId, bool position, int32_t value)
{
    return execute(database_,
                   position ? "UPDATE AdInfo SET POSITION = ? WHERE ADID = ?"
                            : "UPDATE AdInfo SET LASTMODIFIED = ? WHERE ADID = ?",
                   {value, &adId});
}

// HIMAGE is column 0 and VIMAGE is column 1. lastModified in the record is left untouched.
bool ZRDBOperation::getImageDataWithZRAdinfo(ZRAdInfo& info)
{
    Statement statement;
    if (!prepare(database_, "SELECT HIMAGE, VIMAGE, POSITION FROM AdInfo WHERE ADID = ?", {&info.adId}, statement) ||
        sqlite3_step(statement.handle) != SQLITE_ROW)
        return false;
    info.hImageData = blobColumn(statement.handle, 0);
    info.vImageData = blobColumn(statement.handle, 1);
    info.disPosition = sqlite3_column_int(statement.handle, 2);
    return true;
}
