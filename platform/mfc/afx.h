// The framework subset at once.
#pragma once

#include "platform/mfc/carchive.h"
#include "platform/mfc/carray.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"
#include "platform/mfc/cobject.h"
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/string_table.h"
#include "platform/win/windows.h"
