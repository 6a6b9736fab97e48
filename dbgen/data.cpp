#include "dbgen/data.h"

namespace DbGen {

// Out of line so that the vtable and the type information live in the
// library: a record built by a host and one built here test as the same type.
_Data::~_Data() = default;

}  // namespace DbGen
