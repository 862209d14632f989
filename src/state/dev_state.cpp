/*
 * Defines two globals; green fill and dead ground tint start on.
 */
#include "state/dev_state.h"

Dev_State dev_state;
Readout_Box readout_box;
