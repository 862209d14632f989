// Console rows for custom maps: build a postal code or the Nth place of the
// custom-map screen's country and play it when done, open that screen, and
// show its missing-code prompt.
// Entry points: admin_row_custom_map, admin_row_custom_town,
// admin_row_custom_missing.
#pragma once
#include "state/admin_args.h"

void admin_row_custom_map(const Admin_Args& a);
void admin_row_custom_town(const Admin_Args& a);
void admin_row_custom_missing(const Admin_Args& a);
