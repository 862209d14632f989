#include "campaign/replay.h"

std::vector<Replay_Action> battle_replay;
std::vector<Replay_Action> stage_replay;
i64 replay_cursor = -1;

void replay_list_clear(std::vector<Replay_Action>* list) { *list = {}; }

void replay_append_shifted(std::vector<Replay_Action>* dst, const std::vector<Replay_Action>& src, V2 offset) {
    std::vector<Replay_Action> out = src;  // src may be dst
    for (Replay_Action& a : out)
        for (V2& p : a.points) p = p + offset;
    *dst = std::move(out);
}
