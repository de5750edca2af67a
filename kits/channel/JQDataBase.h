// The channel kit's database file, "JQ_manage.sqlite" in the Documents folder: every
// operation opens it (serialized mode, file mode 0600), runs one statement with its values
// bound as parameters, and closes it, so the file may be deleted between calls.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

class JQDataBase
{
  public:
    // One result row: column name to text; NULL columns are left out.
    using Row = std::map<std::string, std::string>;
    using Rows = std::vector<Row>;
    using Values = std::vector<std::string>;

    static std::string databasePath();
    // Creates the Documents folder and the file when missing; null when it cannot be opened.
    static sqlite3* creatOrOpenDataBase();
    static void closeDatabase(sqlite3* database);

    // Runs one statement; on failure logs "创建数据表失败:%s \n" with the engine's message.
    static bool createTable(const std::string& sql);
    static bool executeSQL(const std::string& sql, const Values& values = {});
    // The rows, gathered one by one; on failure logs "查询出错:%s" and returns what it had.
    static Rows querryTableByCallBack(const std::string& sql, const Values& values = {});
    // The rows, or none when the query fails or yields none.
    static std::optional<Rows> querryTable(const std::string& sql, const Values& values = {});
};
