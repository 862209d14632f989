/*
 * Defines the one sandbox record, which starts switched off with no tool armed.
 */
#include "state/sandbox.h"

Sandbox_State sandbox_state;
