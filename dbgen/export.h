// PYXDB_EXPORT marks the classes and functions that the library offers to its
// hosts. The library builds with hidden visibility (PYXDB_BUILDING is defined
// only while it is built), so everything else stays inside it; hosts see the
// same attribute, which keeps the declarations identical on both sides.
#pragma once

#if defined(PYXDB_BUILDING)
#define PYXDB_EXPORT __attribute__((visibility("default")))
#else
#define PYXDB_EXPORT __attribute__((visibility("default")))
#endif
