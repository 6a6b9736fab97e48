// What the engine keeps of a database's schema, for the schema tests of both
// models: each object's definition, in the order the objects were made (so a
// statement sent out of turn shows), and, per table, its columns, indexes
// (with their columns) and relations; and the column names of a CREATE
// TABLE text in order.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "dbgen/temp_db.h"

namespace PyxTest {

using Rows = std::vector<std::vector<std::string>>;

inline Rows SchemaOf(RawDb& raw) {
  Rows all = raw.Rows("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid");
  for (const auto& table : raw.Rows("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
    const std::string& t = table[0];
    for (auto& row : raw.Rows("SELECT cid, name, type, \"notnull\", pk FROM pragma_table_info('" + t + "')"))
      all.push_back(row);
    for (auto& row : raw.Rows("SELECT l.name, l.\"unique\", group_concat(i.name) FROM pragma_index_list('" + t +
                              "') AS l, pragma_index_info(l.name) AS i GROUP BY l.name ORDER BY l.name"))
      all.push_back(row);
    for (auto& row : raw.Rows("SELECT \"from\", \"table\", \"to\", on_update, on_delete FROM "
                              "pragma_foreign_key_list('" + t + "') ORDER BY 1"))
      all.push_back(row);
  }
  return all;
}

inline std::vector<std::string> ColumnsOf(const std::string& create) {
  std::vector<std::string> columns;
  const std::string body = create.substr(create.find('(') + 1);
  const std::regex column(R"((?:^|,)\s*(\w+) )");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), column); it != std::sregex_iterator(); ++it)
    columns.push_back((*it)[1]);
  return columns;
}

}  // namespace PyxTest
