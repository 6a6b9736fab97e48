/*
 * Expands the shared record definitions; any origin but 2, a default record's 0 included, counts
 * as import.
 */
#include "hxd/records.h"

namespace Hxd {

DBGEN_DEFINE_MODEL_RECORDS(KroHoxDbVersion)

bool _DMment::IsOriginOriginal() const { return nOriginType == ORIGIN_ORIGINAL; }

bool _DMment::IsOriginAsciiImport() const { return !IsOriginOriginal(); }

}  // namespace Hxd
