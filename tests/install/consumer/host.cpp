// A host built against the installed library: it starts the library, keeps
// a point curve and an identifier, and reads a text of the string table.
#include <cstdio>

#include "dbgen/id.h"
#include "dbgen/init.h"
#include "dbgen/points.h"
#include "dbgen/value_text.h"

int main() {
  if (!DbGen::Init()) return 1;
  DbGen::CArrFltPoints curve;
  curve.SetSize(3, -1);
  DbGen::CID id;
  id.CreateNew();
  Aux::CStringEx text;
  DbGen::MakeUndefinedText(text, true);
  DbGen::Exit();
  if (curve.GetSize() != 3 || id.IsUnknown() || text != "(undefined)") return 2;
  std::printf("installed host ok\n");
  return 0;
}
