// JQDataBase on SQLite's C interface.
#include "kits/channel/JQDataBase.h"

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtilsIOS.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kDatabaseFile[] = "JQ_manage.sqlite";

// Owns one prepared statement and finalizes it at scope exit; finalizing a null handle does
// nothing, so a failed prepare is covered too.
struct Statement
{
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// Prepares `sql` with its values bound in order; false (and the engine's message) on failure.
bool prepare(sqlite3* database, const std::string& sql, const JQDataBase::Values& values, Statement& statement,
             std::string& error)
{
    if (sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement.handle, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(database);
        return false;
    }
    // Parameters are numbered from 1 and each value binds as text; SQLITE_TRANSIENT makes SQLite
    // copy the bytes, so the strings need not outlive the call.
    for (size_t i = 0; i < values.size(); ++i) {
        if (sqlite3_bind_text(statement.handle, static_cast<int>(i + 1), values[i].data(),
                              static_cast<int>(values[i].size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            error = sqlite3_errmsg(database);
            return false;
        }
    }
    return true;
}

// Runs a statement to its end, collecting rows when asked; false on any failure.
bool run(const std::string& sql, const JQDataBase::Values& values, JQDataBase::Rows* rows, std::string& error)
{
    sqlite3* database = JQDataBase::creatOrOpenDataBase();
    if (!database) {
        error = "the database cannot be opened";
        return false;
    }
    bool ok = false;
    {
        Statement statement;
        if (prepare(database, sql, values, statement, error)) {
            int step;
            while ((step = sqlite3_step(statement.handle)) == SQLITE_ROW) {
                // Without a row list the rows are still stepped through, so the statement runs to
                // its end.
                if (!rows)
                    continue;
                JQDataBase::Row row;
                for (int column = 0; column < sqlite3_column_count(statement.handle); ++column) {
                    const unsigned char* text = sqlite3_column_text(statement.handle, column);
                    // NULL columns give a null pointer and are left out. The byte count gives the
                    // exact length, so embedded zero bytes are kept, and two columns with the same
                    // name keep the later value.
                    if (text)
                        row[sqlite3_column_name(statement.handle, column)] =
                            std::string(reinterpret_cast<const char*>(text),
                                        static_cast<size_t>(sqlite3_column_bytes(statement.handle, column)));
                }
                rows->push_back(std::move(row));
            }
            // Success only when stepping ended with SQLITE_DONE; an error part-way keeps the rows
            // gathered so far.
            ok = step == SQLITE_DONE;
            if (!ok)
                error = sqlite3_errmsg(database);
        }
    }
    JQDataBase::closeDatabase(database);
    return ok;
}

} // namespace

std::string JQDataBase::databasePath()
{
    // The two parts are joined directly, so the directory text must already end with its
    // separator.
    return engine::CCFileUtilsIOS::documentsDirectory() + kDatabaseFile;
}

sqlite3* JQDataBase::creatOrOpenDataBase()
{
    const std::string path = databasePath(); // the folder is made when missing
    // Create the file ourselves so it is private from the start (it holds tokens).
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    ::close(fd);
    sqlite3* database = nullptr;
    // The file now exists, so it is opened without SQLITE_OPEN_CREATE. Serialized mode lets one
    // connection be used from several threads, and a failed open can still hand back a handle, so
    // that handle is closed.
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return nullptr;
    }
    // Waits up to 2000 ms for another connection's lock before a statement reports busy.
    sqlite3_busy_timeout(database, 2000);
    return database;
}

void JQDataBase::closeDatabase(sqlite3* database)
{
    sqlite3_close(database);
}

bool JQDataBase::createTable(const std::string& sql)
{
    std::string error;
    if (run(sql, {}, nullptr, error))
        return true;
    engine::CCLogError("创建数据表失败:%s \n", error.c_str());
    return false;
}

bool JQDataBase::executeSQL(const std::string& sql, const Values& values)
{
    std::string error;
    return run(sql, values, nullptr, error);
}

JQDataBase::Rows JQDataBase::querryTableByCallBack(const std::string& sql, const Values& values)
{
    Rows rows;
    std::string error;
    if (!run(sql, values, &rows, error))
        engine::CCLogError("查询出错:%s", error.c_str());
    return rows;
}

std::optional<JQDataBase::Rows> JQDataBase::querryTable(const std::string& sql, const Values& values)
{
    Rows rows;
    std::string error;
    if (!run(sql, values, &rows, error)) {
        engine::CCLogError("%s", error.c_str());
        return std::nullopt;
    }
    // An empty result and a failure both give none, so callers cannot tell them apart.
    if (rows.empty())
        return std::nullopt;
    return rows;
}
