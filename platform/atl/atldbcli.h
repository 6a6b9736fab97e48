// The OLE DB consumer templates: data sources, sessions, property sets,
// column and parameter maps, accessors, row sets and commands.
#pragma once

#include "platform/atl/accessor.h"
#include "platform/atl/bind_collector.h"
#include "platform/atl/column_map.h"
#include "platform/atl/command.h"
#include "platform/atl/datasource.h"
#include "platform/atl/dbpropset.h"
#include "platform/atl/rowset.h"
#include "platform/atl/session.h"
#include "platform/oledb/oledb.h"
#include "platform/oledb/oledberr.h"
