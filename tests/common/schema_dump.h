// What the engine keeps of a database's schema, for the schema tests of both
// models: each object's definition, in the order the objects were made (so a
// statement sent out of turn shows), and, per table, its columns, indexes
// (with their columns) and relations; and the column names of a CREATE
// TABLE text in order; a new database file against a model's schema
// texts; the pieces of the stored values the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dbgen/temp_db.h"
#include "platform/dialect/schema_texts.h"
#include "platform/mfc/coledatetime.h"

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

// The file at `path` holds the schema that `model`'s texts make when run
// one by one through the provider, object for object in the same order,
// and its `tables` tables have the columns of their CREATE TABLE texts.
inline void ExpectSchemaOfTheTexts(const std::string& path, const SchemaTexts::Model& model, std::size_t tables) {
  TempDb reference(model.All());
  RawDb mine(path), theirs(reference.Path());
  EXPECT_EQ(SchemaOf(mine), SchemaOf(theirs));

  std::set<std::string> names;
  for (const auto& row : mine.Rows("SELECT name FROM sqlite_schema WHERE type = 'table'")) names.insert(row[0]);
  ASSERT_EQ(names.size(), tables);
  for (const char* create : model.tables) {
    std::cmatch m;
    ASSERT_TRUE(std::regex_search(create, m, std::regex(R"(CREATE TABLE (\w+))")));
    const std::string table = m[1];
    EXPECT_TRUE(names.count(table)) << table;
    std::vector<std::string> stored;
    for (const auto& row : mine.Rows("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid"))
      stored.push_back(row[0]);
    EXPECT_EQ(stored, ColumnsOf(create)) << table;
  }
}

// The double stored at `offset` of a BLOB's bytes.
inline double DoubleAt(const std::string& bytes, std::size_t offset) {
  double value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The library writes dates as "%d.%m.%Y %H:%M:%S".
inline std::string DateText(double date) { return COleDateTime(date).Format("%d.%m.%Y %H:%M:%S").GetString(); }

}  // namespace PyxTest
