// CMemberAccessExtension<T>: the empty base that the support library's
// headers give a record class named by the record itself. It has no members
// and no operations; a record derives from it only so that the support
// library's member-access helpers could be attached to it.
#pragma once

template <class T>
class CMemberAccessExtension {
 protected:
  CMemberAccessExtension() = default;
  CMemberAccessExtension(const CMemberAccessExtension&) = default;
  CMemberAccessExtension& operator=(const CMemberAccessExtension&) = default;
  ~CMemberAccessExtension() = default;
};
