#include "support/test_paths.h"

#include <cstdlib>

const char test_source_dir[] = BM_SOURCE_DIR;
const char test_binary_dir[] = BM_BINARY_DIR;
const char test_game_exe[] = BM_GAME_EXE;

// Tests run without Steam unless they put the fake in place, so that no test
// touches the player's own Steam folder; a run may still ask for it.
static const bool steam_off_for_tests = [] { return setenv("BRINDLEMARK_STEAM", "off", 0) == 0; }();
