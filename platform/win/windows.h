// Everything of the Windows basics at once.
#pragma once

#include "platform/win/com.h"
#include "platform/win/error_info.h"
#include "platform/win/guid.h"
#include "platform/win/hresult.h"
#include "platform/win/module.h"
#include "platform/win/oleauto.h"
#include "platform/win/text.h"
#include "platform/win/types.h"
#include "platform/win/ui.h"
#include "platform/win/unknown.h"
