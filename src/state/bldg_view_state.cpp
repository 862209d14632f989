/*
 * Defines the shared building view records, starting with no view and no marks.
 */
#include "state/bldg_view_state.h"

Bldg_View bldg_view = Bldg_View::None;
Bldg_View bldg_view_toggled = Bldg_View::None;
Bldg_View bldg_view_held = Bldg_View::None;
Bldg_Unit_Marks bldg_unit_marks;
