#include "state/input_state.h"

Input_State input;
