// A second program that holds a read of a database file open for the tests:
//   oledb_reader_helper raw <file>     BEGIN; SELECT * FROM Shot, one row read
//   oledb_reader_helper rowset <file>  a row set of the provider, one row read
// It prints "ready" once the read holds, ends the read when a line (or the
// end of its input) arrives, and prints "done".
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/oledb/provider.h"
#include "platform/win/text.h"

namespace {

int Fail(const std::string& why) {
  std::printf("failed %s\n", why.c_str());
  std::fflush(stdout);
  return 1;
}

void WaitForLine() {
  char line[16];
  (void)!std::fgets(line, sizeof line, stdin);
}

int HoldRaw(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return Fail("open");
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT * FROM Shot", -1, &stmt, nullptr) != SQLITE_OK ||
      sqlite3_step(stmt) != SQLITE_ROW)
    return Fail(sqlite3_errmsg(db));
  std::printf("ready\n");
  std::fflush(stdout);
  WaitForLine();
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}

int HoldRowset(const std::string& file) {
  Oledb::DataSource ds;
  if (FAILED(ds.OpenFromInitializationString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                             Win::Utf8ToWide(file))))
    return Fail(ds.LastError());
  std::unique_ptr<Oledb::Session> session;
  std::unique_ptr<Oledb::Command> cmd;
  std::unique_ptr<Oledb::Rowset> rows;
  if (FAILED(ds.CreateSession(&session)) || FAILED(session->CreateCommand(&cmd)) ||
      FAILED(cmd->SetText(DBGUID_DEFAULT, u"SELECT * FROM Shot")) ||
      FAILED(cmd->Execute(nullptr, 0, &rows, nullptr)) || rows->MoveNext() != S_OK)
    return Fail("row set");
  std::printf("ready\n");
  std::fflush(stdout);
  WaitForLine();
  rows.reset();
  cmd.reset();
  session.reset();
  ds.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: oledb_reader_helper raw|rowset <file>");
  const int rc = std::strcmp(argv[1], "raw") == 0 ? HoldRaw(argv[2]) : HoldRowset(argv[2]);
  if (rc == 0) std::printf("done\n");
  return rc;
}
