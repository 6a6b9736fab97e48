#include "platform/support/string_ex.h"

#include <new>

void Aux::ConstructElements(CStringEx* elements, int count) {
  for (; count > 0; --count, ++elements) ::new (static_cast<void*>(elements)) CStringEx;
}

void Aux::DestructElements(CStringEx* elements, int count) {
  for (; count > 0; --count, ++elements) elements->~CStringEx();
}
