/*
 * Looks a string id up in two places in turn.
 */
#include "dbgen/library_text.h"

#include "dbgen/module_state.h"
#include "platform/mfc/cwinapp.h"

namespace DbGen {

Aux::CStringEx& LoadLibraryText(Aux::CStringEx& text, UINT id) {
  // Must come first: AfxGetInstanceHandle below answers for the module state current here.
  AFX_MANAGE_STATE(LibraryModuleState());
  if (!text.LoadString(id)) text = AfxFindStringInModule(AfxGetInstanceHandle(), id);
  return text;
}

}  // namespace DbGen
