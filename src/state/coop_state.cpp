/*
 * Defines the session record and the screen requests, starting from member defaults.
 */
#include "state/coop_state.h"

Coop_State coop_state;
Coop_Requests coop_requests;
