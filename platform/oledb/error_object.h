// Inside the provider: the thread's error object (platform/win/error_info.h)
// through which a consumer reads why a call failed.
//
// Every failure that the engine reports, and every database file that
// cannot be opened, posts an error object whose description is the
// engine's (or the opening's) text, the one LastError() gives. The calls
// that begin new work (opening a data source, starting a transaction,
// running a command) first take down what an earlier failure left, so the
// object a consumer finds belongs to the call that failed. Clean-up calls
// (rolling back, releasing rows) leave it in place: a consumer aborts its
// transaction on the way out of a failure and reads the text afterwards.
#pragma once

#include <string_view>

namespace Oledb {

void PostErrorObject(std::string_view text);
void ClearErrorObject();

}  // namespace Oledb
