// Where the tests find the source tree, the build tree and the game binary.
// They live in one small object of their own, so that no other test file's
// compile line names its tree and a second checkout's build reuses the
// compiler cache.
#pragma once

extern const char test_source_dir[];
extern const char test_binary_dir[];
extern const char test_game_exe[];
