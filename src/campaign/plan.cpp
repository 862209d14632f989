#include "campaign/plan.h"
#include <cstring>
#include "core/game_status.h"
#include "core/hash.h"
#include "text/text_measure.h"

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
    // A long key is cut on a whole character.
    std::string_view cut = text_cut_bytes(key, sizeof game_status.map_key - 1);
    std::memcpy(game_status.map_key, cut.data(), cut.size());
    game_status.map_key[cut.size()] = 0;
}

std::string sanitize_key(std::string_view key) {
    if (key.empty()) return "_";
    std::string out(key);
    bool replaced = false;
    for (char& c : out) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
        if (!ok) {
            c = '_';
            replaced = true;
        }
    }
    if (replaced) {
        static const char HEX[] = "0123456789abcdef";
        u32 h = (u32)hash_bytes(key.data(), key.size(), HASH_SEED_FILES);
        out += '-';
        for (int shift = 28; shift >= 0; shift -= 4) out += HEX[(h >> shift) & 15];
    }
    return out;
}
