// Inside the provider: the thread's error object (platform/win/error_info.h)
// through which a consumer reads why a call failed.
//
// Every failing call posts an error object whose description is the text
// that LastError() gives: the engine's for what the engine refused (posted
// by MapResult), the opening's for a file that cannot be opened, the
// provider's own for a call it refuses itself (Refuse). The calls
// that begin new work (opening a data source, starting a transaction,
// running a command) first take down what an earlier failure left, so the
// object a consumer finds belongs to the call that failed. Clean-up calls
// (rolling back, releasing rows) leave it in place: a consumer aborts its
// transaction on the way out of a failure and reads the text afterwards.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/error_info.h"
#include "platform/win/hresult.h"

namespace Oledb {

void PostErrorObject(std::string_view text);
inline void ClearErrorObject() { SetErrorInfo(0, nullptr); }

// A call the provider refuses itself: `text` becomes *slot (the object's
// LastError text) and the thread's error object. Returns hr.
HRESULT Refuse(HRESULT hr, std::string* slot, std::string_view text);

}  // namespace Oledb
