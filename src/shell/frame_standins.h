// A step of the frame that is work of its own, not built yet: the session
// log's watchers. It is called in its place in the frame and does nothing
// until it lands.
// Entry point: sesslog_watchers.
#pragma once
#include "core/base.h"

// While a session log is open.
void sesslog_watchers();
