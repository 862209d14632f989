// Fuzz target: any bytes as the unlock order (unlocks.ini) and as the
// player's own unlocks (steam_cloud/unlocks.ini). The order names each unit,
// ability and upgrade once and every entry reads back from its text; the
// player's file, once loaded (or kept aside whole when judged damaged),
// saves a file never judged damaged and loads again to the same holdings.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "campaign/unlocks.h"
#include "config/config.h"
#include "fuzz_dir.h"
#include "fuzz_saves.h"
#include "platform/files.h"

static bool entry_reads_back(const Unlock_Entry& e) {
    Unlock_Entry back;
    return unlock_kind_parse(unlock_entry_text(e), &back) && back.kind == e.kind && back.tool == e.tool &&
           back.upgrade == e.upgrade && back.perk == e.perk;
}

struct Held {
    u64 tools;
    u16 upgrades;
    u8 perks;
    i64 breach_restarts;
    bool operator==(const Held&) const = default;
};

static Held held() {
    return {unlock_state.unlocked_tools, unlock_state.unlocked_upgrades, unlock_state.unlocked_perks, unlock_state.breach_restarts};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        // The reader names unknown entries on the console: keep the run's output short.
        return freopen("/dev/null", "w", stdout) && chdir(fuzz_dir().c_str()) == 0 && dir_make_all("steam_cloud");
    }();
    if (!ready) abort();
    std::string_view text((const char*)data, size);

    // The order file.
    unlocks_parse(text);
    const Unlock_State& s = unlock_state;
    if (s.breach_restarts_per_unlock < 1 || s.start.size() + s.order.size() > 64 + 16) abort();
    u64 tools = 0;
    u16 upgrades = 0;
    for (const Unlock_Entry& e : s.order) {
        if (!entry_reads_back(e) || e.kind == (u8)Unlock_Kind::Perk) abort();
        if (e.kind == (u8)Unlock_Kind::Upgrade) {
            if (upgrades >> e.upgrade & 1) abort();
            upgrades |= (u16)(1u << e.upgrade);
        } else {
            if (tools >> e.tool & 1) abort();
            tools |= 1ull << e.tool;
        }
    }
    unlocks_reset_to_start();
    for (const Unlock_Entry& e : s.start)
        if (!entry_reads_back(e) || !unlock_held(e)) abort();

    // The player's file over the built-in order.
    if (!file_write_all(UNLOCKS_PLAYER_PATH, text)) abort();
    unlocks_parse(unlocks_builtin_ini());
    unlocks_load();
    fuzz_saves_settle(&text);
    if (unlock_state.breach_restarts < 0) abort();
    Held loaded = held();
    if (!unlocks_save()) abort();
    std::string saved;
    if (!file_read_all(UNLOCKS_PLAYER_PATH, &saved) || unlocks_player_judge(saved) != Save_Fault::None) abort();
    unlocks_parse(unlocks_builtin_ini());
    unlocks_load();
    if (!(held() == loaded)) abort();
    return 0;
}
