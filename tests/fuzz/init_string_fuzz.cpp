// Initialization strings from any text: the provider's parser (OLE DB and
// ODBC syntax), the description and name/value pairs of open parameters, and
// the rewrite of an Extended Properties entry.
//   parser       what parses builds to a text that parses to the same pairs;
//                without passwords it holds none, inside Extended Properties
//                neither
//   description  false without the whole-path flag leaves it as it was
//   info strings appended in pairs, the entries there before kept
//   ext props    false leaves the string as it was; true puts the entry in,
//                and a second call changes nothing more
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dbgen/init.h"
#include "dbgen/open_params.h"
#include "platform/oledb/init_string.h"
#include "platform/win/text.h"
#include "pyd/database_accessor.h"

namespace {

class Accessor : public Pyd::CDatabaseAccessor {
 public:
  Accessor() : Pyd::CDatabaseAccessor(false) {}
  using Pyd::CDatabaseAccessor::ChangeExtPropsInitParam;
};

void CheckParser(const std::u16string& text, Oledb::KeyValueList::Syntax syntax) {
  Oledb::KeyValueList list(syntax);
  if (!list.Parse(text)) {
    if (!list.Empty()) std::abort();
    return;
  }
  Oledb::KeyValueList again(syntax);
  if (!again.Parse(list.Build())) std::abort();
  if (again.Entries().size() != list.Entries().size()) std::abort();
  for (size_t i = 0; i < list.Entries().size(); ++i) {
    if (!Oledb::KeyValueList::KeyEquals(again.Entries()[i].key, list.Entries()[i].key)) std::abort();
    if (again.Entries()[i].value != list.Entries()[i].value) std::abort();
  }
  Oledb::KeyValueList open(syntax);
  if (!open.Parse(list.Build(false))) std::abort();
  if (open.Find(Oledb::kKeyPassword) || open.Find(u"PWD")) std::abort();
  if (const std::u16string* inner = open.Find(Oledb::kKeyExtendedProperties)) {
    Oledb::KeyValueList odbc(Oledb::KeyValueList::Syntax::kOdbc);
    if (odbc.Parse(*inner) && (odbc.Find(u"PWD") || odbc.Find(Oledb::kKeyPassword))) std::abort();
  }
}

// Without the whole-path flag, false means that no key had a value.
void CheckDescription(const DbGen::CI_DbOpenParams& params) {
  for (unsigned flags : {0u, 1u}) {
    Aux::CStringEx description = "<untouched>";
    if (!params.GetDatabaseDescription(description, flags) && flags == 0 &&
        std::string(description.GetString()) != "<untouched>")
      std::abort();
  }
}

void CheckInfoStrings(const DbGen::CI_DbOpenParams& params) {
  DbGen::CArrInfoStrings strings;
  strings.Add("before");
  strings.Add("kept");
  params.GetInfoStrings(strings);
  if (strings.GetSize() % 2 != 0) std::abort();
  if (std::string(strings[0].GetString()) != "before" || std::string(strings[1].GetString()) != "kept")
    std::abort();
}

void CheckExtProps(Accessor& accessor, const char* text, const char* prefix, const char* inner, const char* name,
                   const char* value) {
  Aux::CStringEx s = text;
  if (!accessor.ChangeExtPropsInitParam(s, prefix, inner, name, value)) {
    if (std::string(s.GetString()) != text) std::abort();
    return;
  }
  const std::string once = s.GetString();
  if (once.find(std::string(name) + "=" + value) == std::string::npos) std::abort();
  // The second call may answer false: `inner` may have stood inside the value
  // just replaced ("PageTimeout=DriverId=25" loses its "DriverId=25").
  accessor.ChangeExtPropsInitParam(s, prefix, inner, name, value);
  if (std::string(s.GetString()) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DbGen::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string wide = Win::AnsiToWide(bytes);
  CheckParser(wide, Oledb::KeyValueList::Syntax::kOleDb);
  CheckParser(wide, Oledb::KeyValueList::Syntax::kOdbc);

  // The library's own strings are 8-bit texts that end at a NUL.
  const std::string text = bytes.substr(0, bytes.find('\0'));
  DbGen::CI_DbOpenParams params;
  params.SetInitString(text.c_str());
  CheckDescription(params);
  CheckInfoStrings(params);

  static Accessor accessor;
  CheckExtProps(accessor, text.c_str(), "Provider=MSDASQL.1", "DriverId=25", "PageTimeout", "1");
  CheckExtProps(accessor, text.c_str(), nullptr, nullptr, "ExtendedAnsiSQL", "1");
  return 0;
}
