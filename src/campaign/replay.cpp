#include "campaign/replay.h"

std::vector<Replay_Action> battle_replay;
std::vector<Replay_Action> stage_replay;
i64 replay_cursor = -1;

void replay_list_clear(std::vector<Replay_Action>* list) { *list = {}; }
