// The join rewrite from any text: where it changes a text, the rewritten text
// gives the same columns and the same rows (in any order) as the text as
// written, and fails where that fails. Each text is prepared with its full
// length, NUL characters and all, as the provider prepares it, on the
// tables of the laser-flash model and a few small ones.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_db.h"

namespace {

// A text that the fuzzer makes run for long is cut off: the rows of a text
// cut off say nothing.
int g_steps = 0;
int Progress(void*) { return ++g_steps > 2000 ? 1 : 0; }

bool Mentions(const std::string& sql, const char* word) {
  std::string upper = sql;
  for (char& c : upper) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper.find(word) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string sql(reinterpret_cast<const char*>(data), size);
  const std::string rewritten = Oledb::Dialect::Rewrite(sql);
  if (rewritten == sql) return 0;
  if (Oledb::Dialect::Rewrite(rewritten) != rewritten) std::abort();  // one pass is enough
  // Only the join rewrite is checked here; column rewrites change CREATE and
  // ALTER texts.
  const size_t first = sql.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || !Mentions(sql.substr(first, 6), "SELECT")) return 0;
  // Which rows a LIMIT keeps, and what random() gives, depend on the plan.
  const bool orderMatters = Mentions(sql, "LIMIT") || Mentions(sql, "RANDOM");

  static PyxFuzz::MemoryDb db(true);
  db.Exec("PRAGMA query_only = ON");  // the same database for every input
  sqlite3_progress_handler(db, 100, Progress, nullptr);
  PyxFuzz::Rows asWritten, asRewritten;
  int columnsWritten = -1, columnsRewritten = -1;
  g_steps = 0;
  const bool ranWritten = db.Query(sql, asWritten, &columnsWritten);
  const bool cutWritten = g_steps > 2000;
  g_steps = 0;
  const bool ranRewritten = db.Query(rewritten, asRewritten, &columnsRewritten);
  const bool cutRewritten = g_steps > 2000;
  if (cutWritten || cutRewritten) return 0;
  if (ranWritten != ranRewritten) std::abort();
  if (!ranWritten) return 0;
  if (columnsWritten != columnsRewritten) std::abort();
  if (asWritten.size() != asRewritten.size()) std::abort();
  if (orderMatters) return 0;
  std::sort(asWritten.begin(), asWritten.end());
  std::sort(asRewritten.begin(), asRewritten.end());
  if (asWritten != asRewritten) std::abort();
  return 0;
}
