// The console's Workshop row: "workshop status" says whether the Workshop is
// up and how many items are subscribed, on disk and downloading.
// Entry points: admin_row_workshop_status.
#pragma once
#include "state/admin_args.h"

void admin_row_workshop_status(const Admin_Args& a);
