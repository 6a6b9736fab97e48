// Runs an operation that must raise a DbGen::CException.
#pragma once

#include <gtest/gtest.h>

#include "dbgen/exception.h"
#include "platform/win/hresult.h"

namespace PyxTest {

// The HRESULT of the DbGen::CException that f raises, which is released;
// S_OK, and a failure of the test unless `mustRaise` is false, when f
// raises none.
template <class F>
HRESULT Thrown(F&& f, bool mustRaise = true) {
  try {
    f();
  } catch (DbGen::CException* e) {
    const HRESULT hr = e->m_hr;
    e->Delete();
    return hr;
  }
  if (mustRaise) ADD_FAILURE() << "no DbGen::CException";
  return S_OK;
}

}  // namespace PyxTest
