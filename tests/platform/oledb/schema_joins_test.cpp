// The two database models end to end through the provider: every statement
// that builds a new database, the keys and relations it leaves in force,
// constraints added to tables that already hold rows, and the rows and
// columns of every join text. Values travel as the library binds them: each
// column by ordinal with the type of its CREATE TABLE text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/dialect/schema_texts.h"
#include "test_db.h"

namespace {

using namespace oledb_test;

// --- the tables of a model, read from their CREATE TABLE texts -------------

enum class Kind { kText, kShort, kInt, kReal, kBit, kBlob };

struct Column {
  std::string name;
  Kind kind = Kind::kText;
  int width = 0;  // varchar (n): n
  bool notNull = false;
};

struct Table {
  std::string name;
  std::vector<Column> columns;
};

Table ParseCreate(const std::string& text) {
  static const std::regex head(R"(^CREATE TABLE (\w+) \()");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(text, m, head)) << text;
  Table table{m[1], {}};
  const std::string body = text.substr(m.length(0), text.rfind(')') - m.length(0));
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find(',', start);
    if (end == std::string::npos) end = body.size();
    static const std::regex column(R"(^\s*(\w+) (\w+)(?: \((\d+)\))? (NOT )?NULL\s*$)");
    const std::string piece = body.substr(start, end - start);
    std::smatch c;
    EXPECT_TRUE(std::regex_match(piece, c, column)) << piece;
    Column col{c[1], Kind::kText, 0, c[4].matched};
    const std::string type = c[2];
    if (type == "varchar") {
      col.width = std::stoi(c[3]);
    } else if (type == "smallint") {
      col.kind = Kind::kShort;
    } else if (type == "int") {
      col.kind = Kind::kInt;
    } else if (type == "float") {
      col.kind = Kind::kReal;
    } else if (type == "bit") {
      col.kind = Kind::kBit;
    } else {
      EXPECT_EQ(type, "image") << piece;
      col.kind = Kind::kBlob;
    }
    table.columns.push_back(col);
    start = end + 1;
  }
  return table;
}

struct Relation {
  std::string name, child, from, parent, to;
};

struct PrimaryKey {
  std::string table, name;
  std::vector<std::string> columns;
};

struct ModelCase {
  const char* label;
  const SchemaTexts::Model& model;
  const std::vector<SchemaTexts::Join>& joins;
};

const ModelCase& CaseOf(int index) {
  static const ModelCase cases[] = {
      {"LaserFlash", SchemaTexts::LaserFlash(), SchemaTexts::LaserFlashJoins()},
      {"HotWire", SchemaTexts::HotWire(), SchemaTexts::HotWireJoins()},
  };
  return cases[index];
}

struct Schema {
  explicit Schema(const SchemaTexts::Model& model) {
    for (const char* text : model.tables) {
      tables.push_back(ParseCreate(text));
      byName[tables.back().name] = tables.size() - 1;
    }
    static const std::regex pk(R"(ALTER TABLE (\w+) +ADD CONSTRAINT (\w+) PRIMARY KEY \(([\w,]+)\))");
    for (const char* text : model.primaryKeys) {
      std::cmatch m;
      EXPECT_TRUE(std::regex_search(text, m, pk)) << text;
      PrimaryKey key{m[1], m[2], {}};
      const std::string list = m[3];
      for (std::size_t s = 0, e; s <= list.size(); s = e + 1) {
        e = std::min(list.find(',', s), list.size());
        key.columns.push_back(list.substr(s, e - s));
      }
      keys.push_back(key);
    }
    static const std::regex fk(R"(CONSTRAINT (\w+) FOREIGN KEY \((\w+)\) REFERENCES (\w+) \((\w+)\))");
    for (const char* text : model.relations) {
      const std::string s = text;
      const std::string child = s.substr(12, s.find(' ', 12) - 12);  // after "ALTER TABLE "
      for (auto it = std::sregex_iterator(s.begin(), s.end(), fk); it != std::sregex_iterator(); ++it)
        relations.push_back({(*it)[1], child, (*it)[2], (*it)[3], (*it)[4]});
    }
  }
  const Table& operator[](const std::string& name) const { return tables.at(byName.at(name)); }

  std::vector<Table> tables;  // in the order of their CREATE TABLE texts
  std::map<std::string, std::size_t> byName;
  std::vector<PrimaryKey> keys;
  std::vector<Relation> relations;
};

// --- row buffers ----------------------------------------------------------

using Value = std::optional<std::string>;
using Row = std::vector<Value>;

std::string Text(const Row& row) {
  std::string s;
  for (const Value& v : row) s += (s.empty() ? "" : "|") + v.value_or("NULL");
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One column of a buffer and the ordinal it is bound to.
struct Slot {
  Column column;
  DBORDINAL ordinal;
};

// A row buffer in the library's manner: text of n + 1 bytes, 16- and 32-bit
// integers, doubles, booleans; BLOBs read through a stream object and
// written as bytes. Every binding has a status part unless asked otherwise.
class RowBuffer {
 public:
  enum Use { kRead, kWrite };

  RowBuffer(std::vector<Slot> slots, Use use, bool withStatus = true)
      : m_slots(std::move(slots)), m_cells(m_slots.size()) {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
      const Column& c = m_slots[i].column;
      Cell& cell = m_cells[i];
      Oledb::Binding b;
      b.ordinal = m_slots[i].ordinal;
      b.status = withStatus ? &cell.status : nullptr;
      switch (c.kind) {
        case Kind::kText:
          cell.bytes.assign(std::size_t(c.width) + 1, '\0');
          b.type = DBTYPE_STR;
          b.value = cell.bytes.data();
          b.maxLength = DBLENGTH(cell.bytes.size());
          break;
        case Kind::kShort:
          b.type = DBTYPE_I2;
          b.value = &cell.i2;
          b.maxLength = sizeof cell.i2;
          break;
        case Kind::kInt:
          b.type = DBTYPE_I4;
          b.value = &cell.i4;
          b.maxLength = sizeof cell.i4;
          break;
        case Kind::kReal:
          b.type = DBTYPE_R8;
          b.value = &cell.r8;
          b.maxLength = sizeof cell.r8;
          break;
        case Kind::kBit:
          b.type = DBTYPE_BOOL;
          b.value = &cell.b;
          b.maxLength = sizeof cell.b;
          break;
        case Kind::kBlob:
          b.length = &cell.length;
          if (use == kRead) {
            b.type = DBTYPE_IUNKNOWN;
            b.isObject = true;
            b.object = {STGM_READ, IID_ISequentialStream};
            b.value = &cell.stream;
          } else {
            cell.bytes.assign(64, '\0');
            b.type = DBTYPE_BYTES;
            b.value = cell.bytes.data();
            b.maxLength = DBLENGTH(cell.bytes.size());
          }
          break;
      }
      m_bindings.push_back(b);
    }
  }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;
  ~RowBuffer() {
    for (Cell& cell : m_cells)
      if (cell.stream) cell.stream->Release();
  }

  const Oledb::Binding* Bindings() const { return m_bindings.data(); }
  ULONG Count() const { return ULONG(m_bindings.size()); }

  // Sets the value to write: NULL through the status part.
  void Set(std::size_t i, const Value& v) {
    Cell& cell = m_cells[i];
    cell.status = v ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
    if (!v) return;
    switch (m_slots[i].column.kind) {
      case Kind::kText:
        ASSERT_LT(v->size(), cell.bytes.size()) << *v;
        std::memcpy(cell.bytes.data(), v->c_str(), v->size() + 1);
        break;
      case Kind::kShort:
        cell.i2 = std::int16_t(std::stoi(*v));
        break;
      case Kind::kInt:
        cell.i4 = std::int32_t(std::stol(*v));
        break;
      case Kind::kReal:
        cell.r8 = std::stod(*v);
        break;
      case Kind::kBit:
        cell.b = *v == "1" ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case Kind::kBlob:
        ASSERT_LE(v->size(), cell.bytes.size());
        std::memcpy(cell.bytes.data(), v->data(), v->size());
        cell.length = DBLENGTH(v->size());
        break;
    }
  }

  // The value read, as text; NULL by the status part when there is one. A
  // stream is read whole and released.
  Value Get(std::size_t i) {
    Cell& cell = m_cells[i];
    if (m_bindings[i].status) {
      if (cell.status == DBSTATUS_S_ISNULL) {
        EXPECT_EQ(cell.stream, nullptr);
        return std::nullopt;
      }
      if (cell.status != DBSTATUS_S_OK) return "<status " + std::to_string(cell.status) + ">";
    }
    return Raw(i);
  }

  // What the value part holds, whatever the status says.
  std::string Raw(std::size_t i) {
    Cell& cell = m_cells[i];
    char number[32];
    switch (m_slots[i].column.kind) {
      case Kind::kText:
        return cell.bytes.data();
      case Kind::kShort:
        return std::to_string(cell.i2);
      case Kind::kInt:
        return std::to_string(cell.i4);
      case Kind::kReal:
        std::snprintf(number, sizeof number, "%.17g", cell.r8);
        return number;
      case Kind::kBit:
        return cell.b == VARIANT_TRUE ? "1" : cell.b == VARIANT_FALSE ? "0" : "<bool>";
      case Kind::kBlob: {
        if (!cell.stream) return "<no stream>";
        std::string bytes;
        char chunk[7];  // small, so that a value takes several reads
        for (ULONG got = 0;; bytes.append(chunk, got)) {
          const HRESULT hr = cell.stream->Read(chunk, sizeof chunk, &got);
          EXPECT_EQ(hr, got == sizeof chunk ? S_OK : S_FALSE);
          if (got == 0) break;
        }
        cell.stream->Release();
        cell.stream = nullptr;
        EXPECT_EQ(cell.length, bytes.size());
        return bytes;
      }
    }
    return "<kind>";
  }

 private:
  struct Cell {
    std::vector<char> bytes;
    std::int16_t i2 = 0;
    std::int32_t i4 = 0;
    double r8 = 0;
    VARIANT_BOOL b = VARIANT_FALSE;
    ISequentialStream* stream = nullptr;
    DBLENGTH length = 0;
    DBSTATUS status = DBSTATUS_S_OK;
  };
  std::vector<Slot> m_slots;
  std::vector<Cell> m_cells;  // never resized: the bindings point into it
  std::vector<Oledb::Binding> m_bindings;
};

std::vector<Slot> SlotsOf(const std::vector<Column>& columns) {
  std::vector<Slot> slots;
  for (std::size_t i = 0; i < columns.size(); ++i) slots.push_back({columns[i], DBORDINAL(i + 1)});
  return slots;
}

// Every row of an open row set, every column bound by its declared type.
std::vector<Row> ReadRows(Oledb::Rowset& rows, const std::vector<Column>& columns) {
  RowBuffer buffer(SlotsOf(columns), RowBuffer::kRead);
  std::vector<Row> out;
  HRESULT hr;
  while ((hr = rows.MoveNext()) == S_OK) {
    EXPECT_EQ(rows.GetData(buffer.Bindings(), buffer.Count()), S_OK);
    Row row;
    for (std::size_t i = 0; i < columns.size(); ++i) row.push_back(buffer.Get(i));
    out.push_back(row);
  }
  EXPECT_EQ(hr, DB_S_ENDOFROWSET) << rows.LastError();
  return out;
}

// --- the fixture: one small branch of every kind ---------------------------

struct FixtureRow {
  std::string table;  // empty: the model's version table
  std::map<std::string, std::string> given;
};

// Sample S1 holds the whole branch; the others stand alone: a measurement
// without sample (M2), a temperature step and a sub-step without parent (T2,
// U2), a shot whose sub-step has no parent (X2) and a shot without a
// sub-step (X3). Side-table rows for some owners only.
const std::vector<FixtureRow>& Branch() {
  static const std::vector<FixtureRow> rows{
      {"MetaMm", {{"Id", "G1"}}},
      {"BMetaMm", {{"Id", "G1"}}},
      {"Sample", {{"Id", "S1"}}},
      {"Sample", {{"Id", "S2"}}},
      {"BSample", {{"Id", "S1"}}},
      {"Material", {{"Id", "A1"}}},
      {"Material", {{"Id", "A2"}}},
      {"BMaterial", {{"Id", "A2"}}},
      {"MatData", {{"Id", "D1"}}},
      {"MatData", {{"Id", "D2"}}},
      {"BMatData", {{"Id", "D1"}}},
      {"MatDataPoints", {{"IdMatData", "D1"}}},
      {"Mment", {{"Id", "M1"}, {"IdSample", "S1"}, {"IdMetaMm", "G1"}}},
      {"Mment", {{"Id", "M2"}}},
      {"BMment", {{"Id", "M2"}}},
      {"TempStep", {{"Id", "T1"}, {"IdMment", "M1"}}},
      {"TempStep", {{"Id", "T2"}}},
      {"BTempStep", {{"Id", "T1"}}},
      {"SubStep", {{"Id", "U1"}, {"IdTempStep", "T1"}}},
      {"SubStep", {{"Id", "U2"}}},
      {"BSubStep", {{"Id", "U1"}}},
      {"Shot", {{"Id", "X1"}, {"IdSubStep", "U1"}}},
      {"Shot", {{"Id", "X2"}, {"IdSubStep", "U2"}}},
      {"Shot", {{"Id", "X3"}}},
      {"BShot", {{"Id", "X1"}}},
      {"ResultSet", {{"IdShot", "X1"}}},
      {"ShotPoints", {{"IdShot", "X1"}, {"nType", "0"}}},
      {"ShotPoints", {{"IdShot", "X1"}, {"nType", "1"}}},
      {"ShotPoints", {{"IdShot", "X2"}, {"nType", "-1"}}},
      {"Layer", {{"IdSample", "S1"}, {"nIndex", "0"}, {"IdMaterial", "A1"}}},
      {"Layer", {{"IdSample", "S2"}, {"nIndex", "0"}}},
      {"Layer", {{"IdSample", "S2"}, {"nIndex", "1"}, {"IdMaterial", "A1"}}},
      {"", {{"Id", "V1"}, {"nVersion", "3"}}},
  };
  return rows;
}

// A value of its own for every column of every row that the fixture does not
// give, so that a column read from the wrong place shows. Keys and links
// (the Id columns) are the fixture's or NULL.
Value Generated(const Column& c, int serial, int ordinal) {
  if (c.name.rfind("Id", 0) == 0) return std::nullopt;
  switch (c.kind) {
    case Kind::kText:
      return (c.name + std::to_string(serial)).substr(0, std::size_t(c.width));
    case Kind::kShort:
      return std::to_string(serial * 100 + ordinal);
    case Kind::kInt:
      return std::to_string(serial * 1000 + ordinal);
    case Kind::kReal:
      return std::to_string(serial * 100 + ordinal) + ".25";
    case Kind::kBit:
      return std::to_string((serial + ordinal) % 2);
    case Kind::kBlob:
      return "blob" + std::to_string(serial) + std::string("\0\xff", 2) + c.name;
  }
  return std::nullopt;
}

class ModelDb {
 public:
  explicit ModelDb(const ModelCase& mc) : model(mc.model), joins(mc.joins), schema(mc.model) {
    file = dir.File("model.db");
    CreateFile(file);
    EXPECT_EQ(db.Open(file), S_OK);
  }

  // Runs statements in one local transaction and commits it.
  void Build(const std::vector<const char*>& statements) {
    ASSERT_EQ(db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
    for (const char* sql : statements) {
      std::string error;
      ASSERT_EQ(db.Exec(sql, {}, nullptr, &error), S_OK) << sql << ": " << error;
    }
    ASSERT_EQ(db.session->Commit(false, XACTTC_SYNC, 0), S_OK);
  }

  // Inserts a row through a row set over "SELECT * FROM <table>", as the
  // library does; the columns not given take generated values.
  HRESULT Insert(const FixtureRow& row, int serial, std::string* error = nullptr) {
    const Table& table = schema[row.table.empty() ? model.versionTable : row.table];
    RowBuffer buffer(SlotsOf(table.columns), RowBuffer::kWrite);
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      const Column& c = table.columns[i];
      auto given = row.given.find(c.name);
      buffer.Set(i, given != row.given.end() ? Value(given->second) : Generated(c, serial, int(i + 1)));
    }
    std::unique_ptr<Oledb::Rowset> rows;
    HRESULT hr = db.Query("SELECT * FROM " + table.name, &rows);
    if (FAILED(hr)) return hr;
    hr = rows->Insert(buffer.Bindings(), buffer.Count());
    if (error) *error = rows->LastError();
    return hr;
  }

  void InsertBranch() {
    ASSERT_EQ(db.session->StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
    int serial = 0;
    for (const FixtureRow& row : Branch()) {
      std::string error;
      ASSERT_EQ(Insert(row, ++serial, &error), S_OK) << row.table << ": " << error;
    }
    ASSERT_EQ(db.session->Commit(false, XACTTC_SYNC, 0), S_OK);
  }

  // The first column of each table's rows, sorted: what the fixture keeps
  // track of.
  std::map<std::string, std::vector<std::string>> Keys() {
    std::map<std::string, std::vector<std::string>> keys;
    for (const auto& [name, rows] : Dump()) {
      std::vector<std::string>& list = keys[name];
      for (const Row& row : rows) list.push_back(row[0].value_or("NULL"));
      std::sort(list.begin(), list.end());
    }
    return keys;
  }

  // Every row of every table, in a stable order.
  std::map<std::string, std::vector<Row>> Dump() {
    std::map<std::string, std::vector<Row>> dump;
    for (const Table& table : schema.tables) {
      std::unique_ptr<Oledb::Rowset> rows;
      std::string error;
      EXPECT_EQ(db.Query("SELECT * FROM " + table.name, &rows, {}, &error), S_OK) << error;
      if (!rows) continue;
      EXPECT_EQ(rows->ColumnCount(), table.columns.size()) << table.name;
      std::vector<Row>& list = dump[table.name];
      list = ReadRows(*rows, table.columns);
      std::sort(list.begin(), list.end());
    }
    return dump;
  }

  const SchemaTexts::Model& model;
  const std::vector<SchemaTexts::Join>& joins;
  Schema schema;
  TempDir dir;
  std::string file;
  Db db;
};

std::map<std::string, std::vector<std::string>> BranchKeys(const ModelDb& m) {
  std::map<std::string, std::vector<std::string>> keys;
  for (const Table& table : m.schema.tables) keys[table.name];
  for (const FixtureRow& row : Branch()) {
    const Table& table = m.schema[row.table.empty() ? m.model.versionTable : row.table];
    keys[table.name].push_back(row.given.at(table.columns[0].name));
  }
  for (auto& [name, list] : keys) std::sort(list.begin(), list.end());
  return keys;
}

class SchemaJoins : public testing::TestWithParam<int> {
 protected:
  const ModelCase& Case() const { return CaseOf(GetParam()); }
};

// --- the schema in force ---------------------------------------------------

TEST_P(SchemaJoins, AbortLeavesNothingOfTheSchema) {
  ModelDb m(Case());
  Oledb::Session& session = *m.db.session;
  ASSERT_EQ(session.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
  for (const char* sql : m.model.All()) {
    std::string error;
    ASSERT_EQ(m.db.Exec(sql, {}, nullptr, &error), S_OK) << sql << ": " << error;
  }
  ASSERT_EQ(session.Abort(nullptr, false, false), S_OK);
  EXPECT_EQ(RawQuery(m.file, "SELECT count(*) FROM sqlite_schema"), "0");

  // Every command over a table of the rolled-back schema fails as it opens.
  // The single-table opens come first: they are the ones that only prepare,
  // so a connection still holding the rolled-back schema would let them open.
  std::unique_ptr<Oledb::Rowset> rows;
  for (const Table& table : m.schema.tables) {
    EXPECT_EQ(m.db.Query("SELECT * FROM " + table.name, &rows), DB_E_NOTABLE) << table.name;
    EXPECT_EQ(rows, nullptr) << table.name;
  }
  for (const SchemaTexts::Join& join : m.joins) {
    EXPECT_EQ(m.db.Query(join.text, &rows), DB_E_NOTABLE) << join.name;
    EXPECT_EQ(rows, nullptr);
  }

  // Building again works, and what it builds holds rows.
  m.Build(m.model.All());
  EXPECT_EQ(RawQuery(m.file, "PRAGMA integrity_check"), "ok");
  m.InsertBranch();
  EXPECT_EQ(m.Keys(), BranchKeys(m));
}

TEST_P(SchemaJoins, SchemaIsInForce) {
  ModelDb m(Case());
  m.Build(m.model.All());
  EXPECT_EQ(RawQuery(m.file, "PRAGMA integrity_check"), "ok");

  m.InsertBranch();
  auto expected = BranchKeys(m);
  ASSERT_EQ(m.Keys(), expected);

  // A copy of a row is a duplicate, and so is one whose text keys differ in
  // letter case only.
  for (const PrimaryKey& key : m.schema.keys) {
    std::string cased;
    for (const Column& c : m.schema[key.table].columns) {
      const bool inKey = std::find(key.columns.begin(), key.columns.end(), c.name) != key.columns.end();
      cased += (cased.empty() ? "" : ", ") + (inKey && c.kind == Kind::kText ? "lower(" + c.name + ")" : c.name);
    }
    for (const std::string& select : {std::string("*"), cased}) {
      const std::string sql = "INSERT INTO " + key.table + " SELECT " + select + " FROM " + key.table;
      std::string error;
      EXPECT_EQ(m.db.Exec(sql, {}, nullptr, &error), DB_E_INTEGRITYVIOLATION) << sql;
      EXPECT_NE(error.find("UNIQUE"), std::string::npos) << sql << ": " << error;
    }
  }

  // A child whose parent does not exist is refused, by every relation. The
  // row's other keys and links are sound, so that only this link fails.
  int serial = 100;
  for (const Relation& r : m.schema.relations) {
    FixtureRow orphan{r.child, {{r.from, "orphan"}}};
    for (const Column& c : m.schema[r.child].columns) {
      if (c.name == r.from || c.name.rfind("Id", 0) != 0 || !c.notNull) continue;
      auto link = std::find_if(m.schema.relations.begin(), m.schema.relations.end(),
                               [&](const Relation& o) { return o.child == r.child && o.from == c.name; });
      orphan.given[c.name] =
          link != m.schema.relations.end() ? expected.at(link->parent).front() : "N" + std::to_string(serial);
    }
    std::string error;
    EXPECT_EQ(m.Insert(orphan, ++serial, &error), DB_E_INTEGRITYVIOLATION) << r.name;
    EXPECT_NE(error.find("FOREIGN KEY"), std::string::npos) << r.name << ": " << error;
  }
  EXPECT_EQ(m.Keys(), expected) << "a refused row changed the tables";

  // Deleting a parent deletes its children, grandchildren and side-table
  // rows, and nothing else.
  struct Step {
    const char* sql;
    std::vector<std::pair<const char*, const char*>> gone;
  };
  const Step steps[] = {
      {"DELETE FROM Sample WHERE Id = 'S1'",
       {{"Sample", "S1"},
        {"BSample", "S1"},
        {"Mment", "M1"},
        {"TempStep", "T1"},
        {"BTempStep", "T1"},
        {"SubStep", "U1"},
        {"BSubStep", "U1"},
        {"Shot", "X1"},
        {"BShot", "X1"},
        {"ResultSet", "X1"},
        {"ShotPoints", "X1"},
        {"ShotPoints", "X1"},
        {"Layer", "S1"}}},
      {"DELETE FROM Material WHERE Id = 'a1'", {{"Material", "A1"}, {"Layer", "S2"}}},
      {"DELETE FROM MetaMm", {{"MetaMm", "G1"}, {"BMetaMm", "G1"}}},
      {"DELETE FROM MatData WHERE Id = 'D1'", {{"MatData", "D1"}, {"BMatData", "D1"}, {"MatDataPoints", "D1"}}},
      {"DELETE FROM Shot", {{"Shot", "X2"}, {"Shot", "X3"}, {"ShotPoints", "X2"}}},
  };
  for (const Step& step : steps) {
    const std::string target = std::string(step.sql).substr(12, std::string(step.sql).find(' ', 12) - 12);
    DBROWCOUNT direct = 0;
    for (auto [table, key] : step.gone) {
      std::vector<std::string>& list = expected.at(table);
      auto it = std::find(list.begin(), list.end(), key);
      ASSERT_NE(it, list.end()) << table << " " << key;
      list.erase(it);
      if (target == table) ++direct;
    }
    DBROWCOUNT affected = -2;
    std::string error;
    ASSERT_EQ(m.db.Exec(step.sql, {}, &affected, &error), S_OK) << step.sql << ": " << error;
    EXPECT_EQ(affected, direct) << step.sql;
    EXPECT_EQ(m.Keys(), expected) << step.sql;
  }
}

// --- constraints added to tables that hold rows ----------------------------

TEST_P(SchemaJoins, ConstraintsOverExistingRowsKeepThemOrAreRefusedWithNothingChanged) {
  struct Breach {
    const char* constraint;  // the one that the rows break; null: none
    std::vector<FixtureRow> breaking;
  };
  const Breach cases[] = {
      {nullptr, {}},
      {"PK_Shot", {{"Shot", {{"Id", "x1"}, {"IdSubStep", "U1"}}}}},
      {"PK_Layer", {{"Layer", {{"IdSample", "s1"}, {"nIndex", "0"}}}}},
      {"FK_Shot_SubStep", {{"Shot", {{"Id", "X9"}, {"IdSubStep", "ghost"}}}}},
      // The statement's first constraint alone would be accepted.
      {"FK_Layer_Sample", {{"Layer", {{"IdSample", "ghost"}, {"nIndex", "0"}, {"IdMaterial", "A1"}}}}},
      {"FK_BShot_Shot", {{"BShot", {{"Id", "ghost"}}}}},
      {"FK_Mment_Material", {{"Mment", {{"Id", "M9"}, {"IdHotWireMaterial", "ghost"}}}}},
  };
  for (const Breach& c : cases) {
    std::vector<const char*> statements(Case().model.primaryKeys);
    statements.insert(statements.end(), Case().model.relations.begin(), Case().model.relations.end());
    std::size_t refused = statements.size();
    if (c.constraint) {
      const std::string needle = std::string("CONSTRAINT ") + c.constraint + " ";
      refused = std::find_if(statements.begin(), statements.end(),
                             [&](const char* s) { return std::string(s).find(needle) != std::string::npos; }) -
                statements.begin();
      if (refused == statements.size()) continue;  // a constraint of the other model
    }
    SCOPED_TRACE(c.constraint ? c.constraint : "no row breaks a constraint");

    ModelDb m(Case());
    std::vector<const char*> bare(m.model.tables);
    bare.insert(bare.end(), m.model.indexes.begin(), m.model.indexes.end());
    m.Build(bare);
    m.InsertBranch();
    int serial = 200;
    for (const FixtureRow& row : c.breaking) {
      std::string error;
      ASSERT_EQ(m.Insert(row, ++serial, &error), S_OK) << error;
    }
    const auto before = m.Dump();
    ASSERT_FALSE(before.at("Shot").empty());

    Oledb::Session& session = *m.db.session;
    ASSERT_EQ(session.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
    for (std::size_t i = 0; i < refused; ++i) {
      std::string error;
      ASSERT_EQ(m.db.Exec(statements[i], {}, nullptr, &error), S_OK) << statements[i] << ": " << error;
    }
    EXPECT_EQ(m.Dump(), before);
    ASSERT_EQ(session.Commit(false, XACTTC_SYNC, 0), S_OK);
    EXPECT_EQ(m.Dump(), before);

    if (!c.constraint) {
      // Every constraint holds over the rows that were there.
      std::string error;
      EXPECT_EQ(m.db.Exec("INSERT INTO Shot SELECT * FROM Shot"), DB_E_INTEGRITYVIOLATION);
      EXPECT_EQ(m.Insert({"BShot", {{"Id", "ghost"}}}, 300, &error), DB_E_INTEGRITYVIOLATION) << error;
      ASSERT_EQ(m.db.Exec("DELETE FROM Sample WHERE Id = 'S1'"), S_OK);
      const auto keys = m.Keys();
      EXPECT_EQ(keys.at("Shot"), (std::vector<std::string>{"X2", "X3"}));
      EXPECT_EQ(keys.at("BShot"), std::vector<std::string>{});
      EXPECT_EQ(keys.at("ShotPoints"), std::vector<std::string>{"X2"});
      EXPECT_EQ(keys.at("Layer"), (std::vector<std::string>{"S2", "S2"}));
      continue;
    }

    // Refused inside the caller's transaction: the statement changes
    // nothing, neither rows nor schema, and the caller's own change stays.
    const std::string schemaBefore =
        RawQuery(m.file, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name");
    ASSERT_EQ(session.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr), S_OK);
    ASSERT_EQ(m.Insert({"MetaMm", {{"Id", "G9"}}}, 400), S_OK);
    const auto withOwnChange = m.Dump();
    std::string error;
    EXPECT_EQ(m.db.Exec(statements[refused], {}, nullptr, &error), DB_E_INTEGRITYVIOLATION) << statements[refused];
    EXPECT_NE(error, "");
    EXPECT_TRUE(session.InTransaction());
    EXPECT_EQ(m.Dump(), withOwnChange);
    ASSERT_EQ(session.Commit(false, XACTTC_SYNC, 0), S_OK);
    EXPECT_EQ(m.Dump(), withOwnChange);
    EXPECT_EQ(RawQuery(m.file, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name"), schemaBefore);
    EXPECT_EQ(RawQuery(m.file, "PRAGMA integrity_check"), "ok");
  }
}

// --- the join texts --------------------------------------------------------

// The rows of each join over the fixture: the first column of each table
// part (its Id; for Layer and the shot's result and point rows the owner's
// Id), in the order of the SELECT list.
const std::map<std::string, std::vector<std::string>>& JoinKeys() {
  static const std::map<std::string, std::vector<std::string>> keys{
      {"Shot", {"X1|U1|T1|M1|S1|X1", "X2|U2|NULL|NULL|NULL|NULL", "X3|NULL|NULL|NULL|NULL|NULL"}},
      {"ResultSet", {"X1|U1|T1|M1|X1", "X2|U2|NULL|NULL|NULL", "X3|NULL|NULL|NULL|NULL"}},
      {"ShotPoints", {"X1|U1|T1|M1|X1", "X1|U1|T1|M1|X1", "X2|U2|NULL|NULL|X2"}},
      {"TempStep", {"M1|T1|T1", "NULL|T2|NULL"}},
      {"SubStep", {"M1|T1|U1|U1", "NULL|NULL|U2|NULL"}},
      {"Mment", {"M1|S1|NULL", "M2|NULL|M2"}},
      {"Material", {"A1|NULL", "A2|A2"}},
      {"MatData", {"D1|D1", "D2|NULL"}},
      {"Layer", {"S1|S1", "S2|S2", "S2|S2"}},
  };
  return keys;
}

struct Part {
  const Table* table;
  std::size_t first;  // index of its first column in the joined row
};

TEST_P(SchemaJoins, JoinsGiveTheirColumnsInTableOrderAndTheirRows) {
  ModelDb m(Case());
  m.Build(m.model.All());
  m.InsertBranch();
  const auto tables = m.Dump();

  for (const SchemaTexts::Join& join : m.joins) {
    SCOPED_TRACE(join.name);
    std::vector<Part> parts;
    std::vector<Column> columns;
    static const std::regex star(R"((\w+)\.\*)");
    const std::string text = join.text;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), star); it != std::sregex_iterator(); ++it) {
      const Table& table = m.schema[(*it)[1]];
      parts.push_back({&table, columns.size()});
      columns.insert(columns.end(), table.columns.begin(), table.columns.end());
    }
    auto keysOf = [&](const std::vector<Row>& rows) {
      std::vector<std::string> keys;
      for (const Row& row : rows) {
        Row key;
        for (const Part& p : parts) key.push_back(row[p.first]);
        keys.push_back(Text(key));
      }
      std::sort(keys.begin(), keys.end());
      return keys;
    };

    // Opens with the library's row-set properties; the columns are the
    // tables' columns in CREATE TABLE order, part after part.
    std::unique_ptr<Oledb::Rowset> rows;
    std::string error;
    ASSERT_EQ(m.db.Query(join.text, &rows, {}, &error), S_OK) << error;
    ASSERT_EQ(rows->ColumnCount(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
      EXPECT_EQ(rows->ColumnName(DBORDINAL(i + 1)), columns[i].name) << i + 1;

    // The rows the outer joins give, and in each part a whole row of its
    // table (every column bound by ordinal) or NULL throughout.
    const std::vector<Row> all = ReadRows(*rows, columns);
    EXPECT_EQ(keysOf(all), JoinKeys().at(join.name));
    for (const Row& row : all) {
      for (const Part& p : parts) {
        const Row slice(row.begin() + long(p.first), row.begin() + long(p.first + p.table->columns.size()));
        if (!slice[0]) {
          EXPECT_TRUE(std::all_of(slice.begin(), slice.end(), [](const Value& v) { return !v; })) << Text(slice);
          continue;
        }
        const std::vector<Row>& own = tables.at(p.table->name);
        EXPECT_NE(std::find(own.begin(), own.end(), slice), own.end()) << p.table->name << ": " << Text(slice);
      }
    }

    // A NULL into a binding without a status part is not converted and makes
    // the fetch report errors; the other values still arrive. With a status
    // part it is told by the status.
    std::size_t nullRow = all.size(), nullCol = 0, valueCol = 0;
    for (std::size_t r = 0; r < all.size() && nullRow == all.size(); ++r) {
      auto isNull = std::find(all[r].begin(), all[r].end(), std::nullopt);
      if (isNull == all[r].end()) continue;
      nullRow = r;
      nullCol = std::size_t(isNull - all[r].begin());
      valueCol = std::size_t(
          std::find_if(all[r].begin(), all[r].end(), [](const Value& v) { return v && !v->empty(); }) - all[r].begin());
    }
    ASSERT_LT(nullRow, all.size()) << "the fixture gives this join no NULL";
    ASSERT_EQ(m.db.Query(join.text, &rows), S_OK);
    for (std::size_t r = 0; r <= nullRow; ++r) ASSERT_EQ(rows->MoveNext(), S_OK);
    {
      RowBuffer bare({{columns[nullCol], DBORDINAL(nullCol + 1)}, {columns[valueCol], DBORDINAL(valueCol + 1)}},
                     RowBuffer::kRead, false);
      const std::string untouched = bare.Raw(0);
      EXPECT_EQ(rows->GetData(bare.Bindings(), bare.Count()), DB_S_ERRORSOCCURRED);
      EXPECT_EQ(bare.Raw(0), untouched);
      EXPECT_EQ(bare.Get(1), all[nullRow][valueCol]);
      EXPECT_EQ(rows->GetData(bare.Bindings() + 1, 1), S_OK);
    }
    {
      RowBuffer told({{columns[nullCol], DBORDINAL(nullCol + 1)}}, RowBuffer::kRead);
      EXPECT_EQ(rows->GetData(told.Bindings(), told.Count()), S_OK);
      EXPECT_EQ(told.Get(0), std::nullopt);
    }

    // Each condition narrows the rows to those whose part holds the value,
    // compared without regard to letter case.
    for (const char* condition : join.conditions) {
      std::smatch cm;
      const std::string cond = condition;
      ASSERT_TRUE(std::regex_match(cond, cm, std::regex(R"( WHERE (\w+)\.Id=\?)"))) << cond;
      const std::size_t part =
          std::size_t(std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.table->name == cm[1]; }) -
                      parts.begin());
      ASSERT_LT(part, parts.size());
      std::vector<std::string> values;
      for (const Row& row : all)
        if (const Value& v = row[parts[part].first]; v && std::find(values.begin(), values.end(), *v) == values.end())
          values.push_back(*v);
      ASSERT_FALSE(values.empty()) << cond;
      values.push_back(Lower(values.front()));
      values.push_back("nope");
      for (const std::string& value : values) {
        SCOPED_TRACE(cond + " with " + value);
        std::vector<Row> wanted;
        for (const Row& row : all)
          if (const Value& v = row[parts[part].first]; v && Lower(*v) == Lower(value)) wanted.push_back(row);
        char param[41] = {};
        std::strncpy(param, value.c_str(), 40);
        DBSTATUS status = DBSTATUS_S_OK;
        ASSERT_EQ(m.db.Query(join.text + cond, &rows, {Bind(1, DBTYPE_STR, param, sizeof param, &status)}, &error),
                  S_OK)
            << error;
        ASSERT_EQ(rows->ColumnCount(), columns.size());
        EXPECT_EQ(keysOf(ReadRows(*rows, columns)), keysOf(wanted));
      }
    }
  }

  // A join over a table that does not exist fails when it opens; the others
  // still open.
  ASSERT_EQ(m.db.Exec("DROP TABLE BShot"), S_OK);
  std::unique_ptr<Oledb::Rowset> rows;
  for (const SchemaTexts::Join& join : m.joins)
    EXPECT_EQ(m.db.Query(join.text, &rows),
              std::string(join.text).find("BShot") != std::string::npos ? DB_E_NOTABLE : S_OK)
        << join.name;
}

INSTANTIATE_TEST_SUITE_P(Models, SchemaJoins, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return std::string(CaseOf(info.param).label); });

}  // namespace
