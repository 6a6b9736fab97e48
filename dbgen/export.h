// PYXDB_EXPORT marks the classes and functions that the library offers to its
// hosts. The library builds with hidden visibility, so everything else stays
// inside it; hosts see the same attribute, which keeps the declarations
// identical on both sides.
#pragma once

#define PYXDB_EXPORT __attribute__((visibility("default")))
