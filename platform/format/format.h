// The formatting library at once.
#pragma once

#include "platform/format/format_info.h"
#include "platform/format/util_assert.h"
#include "platform/format/util_init.h"
#include "platform/format/value_unknown.h"
