#include "campaign/plan.h"
#include <cstring>
#include "core/game_status.h"

namespace {
std::string fresh_key;
}

void set_fresh_load_key(std::string_view key) { fresh_key.assign(key); }

const std::string& fresh_load_key() { return fresh_key; }

void fresh_load_lay() {
    if (fresh_key.empty()) return;
    std::string key = std::move(fresh_key);
    fresh_key.clear();
    load_prep_from_disk(key);
}

void load_prep_from_disk(std::string_view key) {
    // The map key is NUL-terminated in a fixed block (the crash report reads it).
    size_t n = std::min(key.size(), sizeof game_status.map_key - 1);
    std::memcpy(game_status.map_key, key.data(), n);
    game_status.map_key[n] = 0;
}
