// The question before a performance test: from the settings screen's
// PERFORMANCE TEST button and the console row "performance test". Outside a
// game, or while a test is under way, the test starts at once; during a game
// the player is asked first, since the test leaves that game.
// Entry point: perftest_confirm.
#pragma once

void perftest_confirm();
