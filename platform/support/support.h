// The support library at once.
#pragma once

#include "platform/support/aux_init.h"
#include "platform/support/aux_object.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/file_path.h"
#include "platform/support/mem_archiver.h"
#include "platform/support/module_state_keeper.h"
#include "platform/support/string_ex.h"
