#include "support/test_paths.h"

const char test_source_dir[] = BM_SOURCE_DIR;
const char test_binary_dir[] = BM_BINARY_DIR;
const char test_game_exe[] = BM_GAME_EXE;
