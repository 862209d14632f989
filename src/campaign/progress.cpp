// Progress: the file (where it lies, its writer and reader), the record's
// operations, the history and the menus' queries.
//
// Sections: save tree | writer | reader | records | history | battle end | queries
#include "campaign/progress.h"
#include "core/str_cat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/marker_flags.h"
#include "campaign/plan.h"
#include "campaign/save_text.h"
#include "campaign/scenario_list.h"
#include "campaign/stage_flow.h"
#include "config/stockfiles.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "state/sandbox.h"
#include "mods/mods.h"
#include "platform/files.h"

// Keeps a map's campaign record in memory and on disk as lines of text. progress_text turns a
// record into those lines and progress_parse turns them back, so a change to the words of a line
// has to be made in both. progress_save and progress_load wrap the two with a path from
// progress_path, which depends on the sandbox, mod and co-op state at the moment of the call.
// progress_load resets the record first, and progress_parse relies on that, because a missing line
// leaves its field as it was. At battle end progress_current and its file are changed together;
// the queries read the Normal menu list or load the files anew.
Progress progress_current;
std::vector<Progress> menu_progress;
std::vector<Progress> menu_progress_hardcore;
std::vector<Progress> menu_progress_ultra;
Save_Tree_Fix save_tree_fix;

// ---- save tree ----

bool run_is_modded() {
    // Asked first, so while the fix is set neither the co-op state nor the mods can move the saves
    // to another tree.
    if (save_tree_fix.fixed) return save_tree_fix.modded;
    if (coop_state.phase != Coop_Phase::Off && coop_state.side == Side::Guest && coop_run.coop_run)
        return coop_run.host_modded;
    // A run with a challenge text counts as unmodded even with mods on, so its saves stay in the
    // plain tree.
    return mods_modded_play(mods_state) && campaign_run.challenge_text.empty();
}

const char* save_tree() {
    // Sandbox is tested before mods, so a modded sandbox run saves under the sandbox tree.
    // plans_folder keeps the same order, which holds plans and progress in one tree.
    if (sandbox_state.sandbox_on) return "steam_cloud/sandbox";
    return run_is_modded() ? "steam_cloud/modded" : "steam_cloud";
}

const char* plans_folder() {
    if (sandbox_state.sandbox_on) return "steam_cloud/sandbox/plans";
    return run_is_modded() ? "steam_cloud/modded/plans" : "steam_cloud/plans";
}

// The tree is looked up anew on each call: the same key names another file once the sandbox or mod
// state changes, so saving, loading and forgetting a record must happen under the same state.
std::string progress_path(std::string_view key) {
    return std::string(save_tree()) + "/progress/" + sanitize_key(key) + ".progress";
}

// ---- writer ----

namespace {

// Indexed by badge number in the current order. badge_of must give the same numbers for the
// current version, or a badge would change on a save and reload.
const char* const BADGE_WORDS[8] = {"none", "bronze", "silver", "gold", "diamond", "sapphire", "emerald", "ruby"};

// Puts a space before each count, so the caller writes the key and "=" (or a first value, as
// "hist" does) and this finishes the line.
void loadout_write(std::string* out, const Loadout_Counts& l) {
    for (i64 c : l) str_appendf(out, " %lld", (long long)c);
    out->append("\n");
}

}  // namespace

// Writes eight fixed words, then an x y pair per point. The eighth word is the point count, which
// the reader checks against the words present: an action with 2 points gives 12 value words.
void replay_lines_write(std::string* out, std::string_view key, std::span<const Replay_Action> list) {
    std::string k(key);
    for (const Replay_Action& a : list) {
        V2 pa = replay_unpack(a.point_a), pb = replay_unpack(a.point_b);
        str_appendf(out, "%s = %d %.3f %.3f %.3f %.3f %.3f %llu %d", k.c_str(), (int)a.kind, a.time, pa.x, pa.y, pb.x,
                pb.y, (unsigned long long)a.extra, (int)a.points.size());
        for (V2 p : a.points) str_appendf(out, " %.3f %.3f", p.x, p.y);
        out->append("\n");
    }
}

std::string progress_text(Progress* p) {
    std::string t;
    if (p->key.empty()) return t;
    // The mark is set on the record itself, not just in the text, so it stays in later saves even
    // when the stock files match again. progress_reset takes it off.
    if (stock_files.changed != 0) p->edited = true;
    t.append("# Brindlemark campaign progress for \"").append(p->key);
    t.append("\" -- written by the game: the badge and best\n");
    t.append("# result per scenario, and where CONTINUE picks the campaign up. Delete it to forget them.\n");
    str_appendf(&t, "version = %lld\n", (long long)PROGRESS_VERSION);
    for (size_t i = 0; i < p->stages.size(); i++) {
        const Stage_Result& r = p->stages[i];
        // A badge number past the table is written as "none" instead of reading beyond the eight
        // words.
        const char* word = r.badge < 8 ? BADGE_WORDS[r.badge] : "none";
        // A valid badge implies a win: badge 3 with won unset is still written as "gold" with the
        // "won" word. A badge of 8 or more proves nothing, so there the won field alone decides.
        bool won = r.won || (r.badge != 0 && r.badge < 8);
        // Stage lines count from 1, so stages[0] is "stage 1". The "-" holds the third place for
        // an unplayed stage: the reader drops a line with fewer than three values and looks for
        // "won" in the fourth.
        str_appendf(&t, "stage %d = %s %.2f %s%s\n", (int)i + 1, word, r.percent, r.played ? "played" : "-",
                won ? " won" : "");
    }
    // Written one higher than the index, with 0 for no resume point: index 4 becomes 5 and -1
    // becomes 0.
    str_appendf(&t, "resume_stage = %lld\n", (long long)(p->resume_stage >= 0 ? p->resume_stage + 1 : 0));
    if (p->hardcore_battle) t.append("hardcore_battle = 1\n");
    if (p->edited) t.append("edited = 1\n");
    bool any_perk = false;
    for (const Perk_Slot& s : p->perks) any_perk |= s.filled;
    if (any_perk) {
        t.append("perks =");
        for (const Perk_Slot& s : p->perks) {
            // The "-" keeps later perks in their own slots, since the reader takes the slot from
            // the word's position. A perk number outside PERK_NAMES is written the same way.
            if (s.filled && (u8)s.perk < PERK_COUNT) str_appendf(&t, " %s%s", PERK_NAMES[(u8)s.perk], s.locked ? "*" : "");
            else t.append(" -");
        }
        t.append("\n");
    }
    // Without a resume point none of this block is written; progress_parse clears the same fields
    // when it finds no resume stage.
    if (p->resume_stage >= 0) {
        str_appendf(&t, "resume_money = %.3f\n", p->resume_money);
        t.append("resume_loadout =");
        loadout_write(&t, p->resume_loadout);
        str_appendf(&t, "resume_board = %d\n", p->resume_board ? 1 : 0);
        str_appendf(&t, "board_money = %.3f\n", p->board_money);
        if (p->resume_reprice) t.append("resume_reprice = 1\n");
        if (p->board_reprice) t.append("board_reprice = 1\n");
        plan_snapshot_write(&t, "carry", p->carry);
        replay_lines_write(&t, "replay_carry", p->replay_carry);
        // The board's plan and replays depend on the flag, while board_money above is written
        // either way.
        if (p->resume_board) {
            plan_snapshot_write(&t, "board", p->board);
            replay_lines_write(&t, "replay_board", p->replay_board);
        }
        const Achievement_Tallies& a = p->achievements;
        // The order of these seven values is the format: the reader picks them by position, with
        // the two counts at places 0 and 4.
        if (a.tracking)
            str_appendf(&t, "achievements = %lld %d %d %d %lld %d %d\n", (long long)a.run_friendly_fire, a.flawless,
                    a.abilities_used, a.stage_pending, (long long)a.stage_friendly_fire, a.stage_abilities_used,
                    a.battle_begun);
        const Coop_Guest_Block& g = p->coop_guest;
        if (g.on) {
            // This line has "coop_guest" as its single key word. The plan lines below carry more
            // key words, and that is how the reader tells the two kinds apart.
            str_appendf(&t, "coop_guest = %d %.3f %.3f %.3f\n", g.carry_split ? 1 : 0, g.guest_carry, g.guest_money,
                    g.host_money);
            plan_snapshot_write(&t, "coop_guest", g.plan);
        }
    }
    for (size_t i = 0; i < p->history.size(); i++) {
        const History_Entry& e = p->history[i];
        // Gaps in the history are skipped, and the index in the later lines keeps the remaining
        // entries in place. Unlike stage lines, history lines count from 0, so "hist 3" is
        // history[3].
        if (!e.present) continue;
        str_appendf(&t, "hist %d = %.3f", (int)i, e.money);
        loadout_write(&t, e.loadout);
        if (e.reprice) str_appendf(&t, "hist_reprice %d = 1\n", (int)i);
        char prefix[40];
        // The prefix already holds two key words, the rule and the index, so the reader strips two
        // before it looks at the plan line's kind. 40 bytes hold the longest prefix with any int.
        snprintf(prefix, sizeof prefix, "hist_carry %d", (int)i);
        plan_snapshot_write(&t, prefix, e.plan);
        snprintf(prefix, sizeof prefix, "hist_replay %d", (int)i);
        replay_lines_write(&t, prefix, e.replays);
    }
    return t;
}

void progress_save(Progress* p) {
    if (p->key.empty()) return;
    save_write(PROGRESS_FILE, progress_path(p->key), progress_text(p));
}

// ---- reader ----

namespace {

typedef std::span<const std::string_view> Words;

// Nothing but the exact word "1" turns a flag on; a missing value or another word reads as off.
bool flag_of(Words v) { return !v.empty() && v[0] == "1"; }

f32 real_or_zero(std::string_view w) {
    f32 v = 0;
    return save_real(w, &v) ? v : 0;
}

// A co-op amount: a finite number under a trillion either way (the bound
// the board texts hold money to).
bool coop_amount(std::string_view w, f32* out) {
    return save_real(w, out) && std::isfinite(*out) && std::fabs(*out) < 1e12f;
}

// N of "stage N" or "hist N": the second key word within lo..hi, else -1.
i64 index_word(Words keys, i64 lo, i64 hi) {
    i64 n = 0;
    if (keys.size() < 2 || !save_int(keys[1], &n) || n < lo || n > hi) return -1;
    return n;
}

void loadout_read(Loadout_Counts* l, Words words) {
    // Words past the array are ignored and counts without a word keep their value. A word that is
    // no number also leaves its count alone, and a negative one becomes 0: "2 x -1" read into
    // zeroed counts gives 2, 0, 0.
    for (size_t i = 0; i < words.size() && i < l->size(); i++) {
        i64 c = 0;
        if (save_int(words[i], &c)) (*l)[i] = c < 1 ? 0 : c;
    }
}

u8 badge_of(std::string_view w, i64 version) {
    if (w == "bronze") return 1;
    if (w == "silver") return 2;
    if (w == "gold") return 3;
    if (w == "ruby") return 7;
    // Version 3 numbered the three badges between gold and ruby in another order. "diamond" is 6
    // in a version 3 file and 4 in any other, so reading with the wrong version changes the badge.
    if (version == 3) {
        if (w == "sapphire") return 4;
        if (w == "emerald") return 5;
        if (w == "diamond") return 6;
    } else {
        if (w == "diamond") return 4;
        if (w == "sapphire") return 5;
        if (w == "emerald") return 6;
    }
    return 0;
}

// A plan line after its prefix: the line kind and the value words.
void plan_line(Plan_Snapshot* s, Words rest, Words values, f32* refund) {
    if (rest.empty()) return;
    // The cost found in an old plan line is gathered here and paid back as money at the end of
    // progress_parse. The co-op guest's plan passes null and gathers none.
    if (refund) *refund += plan_line_legacy_cost(rest[0], values);
    plan_snapshot_read_line(s, rest[0], values);
}

}  // namespace

u8 progress_badge_read(std::string_view word, i64 version) { return badge_of(word, version); }

void replay_progress_parse(Replay_List* list, Words v) {
    // Eight words are the fixed part of an action; a shorter line adds nothing to the list.
    if (v.size() < 8) return;
    i64 kind = 0;
    if (!save_int(v[0], &kind)) kind = 0;
    // Clamped before the cast below, so a number from the file cannot become a kind outside the
    // enum.
    kind = std::clamp<i64>(kind, 0, REPLAY_ACTION_KINDS - 1);
    i64 n = 0;
    // The count is held against the words present before anything is allocated.
    if (!save_int(v[7], &n) || n < 0 || n > (i64)REPLAY_MAX_POINTS) return;
    // With n = 3 the line needs 14 words. The limit on n above comes first, so a huge count is
    // refused before it is used in this sum.
    if (v.size() < 2 * (size_t)n + 8) return;
    Replay_Action a;
    a.kind = (Replay_Kind)kind;
    a.time = real_or_zero(v[1]);
    a.point_a = replay_pack(V2{real_or_zero(v[2]), real_or_zero(v[3])});
    a.point_b = replay_pack(V2{real_or_zero(v[4]), real_or_zero(v[5])});
    if (!save_u64(v[6], &a.extra)) a.extra = 0;
    a.points.resize((size_t)n);
    for (i64 i = 0; i < n; i++)
        a.points[(size_t)i] = V2{real_or_zero(v[8 + 2 * (size_t)i]), real_or_zero(v[9 + 2 * (size_t)i])};
    list->push_back(std::move(a));
}

void progress_perks_parse(Progress* p, Words v) {
    // The slots are emptied first, so a second perks line replaces the first instead of mixing
    // with it.
    for (Perk_Slot& s : p->perks) s = Perk_Slot{};
    for (size_t i = 0; i < 3 && i < v.size(); i++) {
        std::string_view w = v[i];
        bool locked = false;
        // The lock mark has to come off before the name is compared, as PERK_NAMES is written
        // without it.
        if (!w.empty() && w.back() == '*') {
            w.remove_suffix(1);
            locked = true;
        }
        // Two retired names both become Quick_Deploy. In "Auto_Reload* - Fast_Planes" the first
        // slot gets it locked, and the third stays empty because the perk is already taken.
        if (w == "Auto_Reload" || w == "Fast_Planes") w = "Quick_Deploy";
        int perk = -1;
        for (int k = 0; k < PERK_COUNT; k++)
            if (w == PERK_NAMES[k]) perk = k;
        // "-" and unknown names end here and leave slot i empty; the words after them keep their
        // own slots.
        if (perk < 0) continue;
        bool taken = false;
        for (const Perk_Slot& o : p->perks) taken |= o.filled && (int)o.perk == perk;
        if (taken) continue;
        p->perks[i] = Perk_Slot{(Perk)perk, true, locked};
    }
}

void progress_parse(Progress* p, std::string_view text) {
    // A file without a version line counts as version 1, so it goes through the migration below.
    i64 version = 1;
    // Refunds are kept apart until every line is read. The money lines assign rather than add, so
    // a refund added early would be lost if its money line came later.
    f32 carry_refund = 0, board_refund = 0;
    std::vector<std::pair<i64, f32>> hist_refunds;
    save_text_lines(text, [&](Words k, Words v) {
        std::string_view rule = k[0];
        if (rule == "version") {
            // The version takes effect for the stage lines that follow it, which is why
            // progress_text writes it above them.
            if (!v.empty()) save_int(v[0], &version);
        } else if (rule == "stage") {
            i64 n = index_word(k, 1, PROGRESS_MAX_STAGE);
            // The return leaves the handler for this line alone; reading goes on with the next
            // one.
            if (n < 0 || v.size() < 3) return;
            Stage_Result& r = progress_stage(p, n - 1);
            r.badge = badge_of(v[0], version);
            f32 pct = 0;
            // NaN has to be caught here, because std::clamp would hand it back unchanged.
            if (!save_real(v[1], &pct) || std::isnan(pct)) pct = 0;
            r.percent = std::clamp(pct, 0.0f, 100.0f);
            r.played = v[2] == "played";
            r.won = v.size() > 3 && v[3] == "won";
        } else if (rule == "resume_stage") {
            // The file counts from 1, so 1..257 give stages 0..256. A missing, unreadable or zero
            // value gives -1.
            i64 n = 0;
            // Past the history's range is no resume point either: it would
            // grow the history without bound.
            p->resume_stage = !v.empty() && save_int(v[0], &n) && n >= 1 && n - 1 <= PROGRESS_MAX_STAGE ? n - 1 : -1;
        } else if (rule == "resume_money") {
            if (!v.empty()) p->resume_money = real_or_zero(v[0]);
        } else if (rule == "resume_loadout") {
            loadout_read(&p->resume_loadout, v);
        } else if (rule == "resume_board") {
            p->resume_board = flag_of(v);
        } else if (rule == "board_money") {
            if (!v.empty()) p->board_money = real_or_zero(v[0]);
        } else if (rule == "resume_reprice") {
            p->resume_reprice = flag_of(v);
        } else if (rule == "board_reprice") {
            p->board_reprice = flag_of(v);
        } else if (rule == "hist_reprice") {
            i64 n = index_word(k, 0, PROGRESS_MAX_STAGE);
            // Sets the flag without marking the entry present, so this line by itself does not
            // make a stage count as reached.
            if (n >= 0) progress_history_at(p, n).reprice = flag_of(v);
        } else if (rule == "carry") {
            plan_line(&p->carry, k.subspan(1), v, &carry_refund);
        } else if (rule == "board") {
            plan_line(&p->board, k.subspan(1), v, &board_refund);
        } else if (rule == "coop_guest") {
            if (k.size() >= 2) {
                plan_line(&p->coop_guest.plan, k.subspan(1), v, nullptr);
            } else if (v.size() >= 4) {
                // A co-op line with an amount no game writes is no co-op save.
                f32 carry = 0, guest = 0, host = 0;
                // The amounts are read into locals first: if one is refused, the guest block stays
                // off and keeps none of them.
                if (!coop_amount(v[1], &carry) || !coop_amount(v[2], &guest) || !coop_amount(v[3], &host)) return;
                Coop_Guest_Block& g = p->coop_guest;
                g.on = true;
                g.carry_split = v[0] == "1";
                g.guest_carry = carry;
                g.guest_money = guest;
                g.host_money = host;
            }
        } else if (rule == "replay_carry") {
            replay_progress_parse(&p->replay_carry, v);
        } else if (rule == "replay_board") {
            replay_progress_parse(&p->replay_board, v);
        } else if (rule == "hist") {
            i64 n = index_word(k, 0, PROGRESS_MAX_STAGE);
            if (n < 0) return;
            History_Entry& e = progress_history_at(p, n);
            // Marked before the values are looked at, so a "hist" line without values still counts
            // the stage as reached.
            e.present = true;
            if (v.empty()) return;
            e.money = real_or_zero(v[0]);
            loadout_read(&e.loadout, v.subspan(1));
        } else if (rule == "hist_carry") {
            i64 n = index_word(k, 0, PROGRESS_MAX_STAGE);
            if (n < 0 || k.size() < 3) return;
            History_Entry& e = progress_history_at(p, n);
            e.present = true;
            f32 refund = 0;
            plan_line(&e.plan, k.subspan(2), v, &refund);
            // An entry may have many plan lines, and each with a cost adds its own pair; the loop
            // at the end sums them.
            if (refund > 0) hist_refunds.push_back({n, refund});
        } else if (rule == "hardcore_battle") {
            p->hardcore_battle = flag_of(v);
        } else if (rule == "achievements") {
            i64 a = 0, b = 0;
            // One bad count or a short line drops the whole set and leaves tracking off, so
            // half-read tallies never reach the record.
            if (v.size() < 7 || !save_int(v[0], &a) || !save_int(v[4], &b) || a < 0 || b < 0) return;
            Achievement_Tallies& t = p->achievements;
            t.tracking = true;
            t.run_friendly_fire = a;
            t.stage_friendly_fire = b;
            t.flawless = v[1] == "1";
            t.abilities_used = v[2] == "1";
            t.stage_pending = v[3] == "1";
            t.stage_abilities_used = v[5] == "1";
            t.battle_begun = v[6] == "1";
        } else if (rule == "edited") {
            p->edited = flag_of(v);
        } else if (rule == "perks") {
            progress_perks_parse(p, v);
        } else if (rule == "hist_replay") {
            i64 n = index_word(k, 0, PROGRESS_MAX_STAGE);
            if (n < 0) return;
            History_Entry& e = progress_history_at(p, n);
            e.present = true;
            replay_progress_parse(&e.replays, v);
        }
    });
    // With resume_money 500 and carry refunds of 120 the record ends at 620, whatever the order of
    // the lines. This must come before the history entry is made from the resume data below.
    p->resume_money += carry_refund;
    p->board_money += board_refund;
    for (const auto& [n, refund] : hist_refunds) progress_history_at(p, n).money += refund;
    // Money in an older file was saved under older prices, so it is marked for repricing,
    // overriding the flags read from the lines. A resume at stage index 0 is left unmarked.
    if (version < PROGRESS_VERSION) {
        p->resume_reprice = p->resume_stage >= 1;
        p->board_reprice = p->resume_board;
        for (History_Entry& e : p->history) e.reprice = e.present;
    }
    // Lines of a resume without a valid stage may have filled money, plans or tallies; they are
    // dropped here, refunds included. The history is kept.
    if (p->resume_stage < 0) {
        progress_clear_resume(p);
    } else if (p->resume_stage >= (i64)p->history.size() || !p->history[(size_t)p->resume_stage].present) {
        // The resume stage needs a present history entry. It is copied from the resume data, so
        // this runs last, after refunds and repricing marks are settled.
        progress_history_record(p, p->resume_stage);
    }
}

namespace {

// The first key words progress_parse has a rule for.
constexpr std::string_view RULES[] = {
    "version",      "stage",        "resume_stage", "resume_money", "resume_loadout", "resume_board",
    "board_money",  "resume_reprice", "board_reprice", "hist_reprice", "carry",        "board",
    "coop_guest",   "replay_carry", "replay_board", "hist",         "hist_carry",     "hardcore_battle",
    "achievements", "edited",       "perks",        "hist_replay",
};

bool progress_line_known(std::string_view line) {
    size_t eq = line.find('=');
    // The key part ends at "="; a line without one cannot be a progress line.
    if (eq == std::string_view::npos) return false;
    std::vector<std::string_view> keys;
    save_words(save_trim(line.substr(0, eq)), &keys);
    if (keys.empty()) return false;
    // A new rule in progress_parse needs its word in RULES too, or lines of that kind will not
    // help a file to be recognised.
    for (std::string_view r : RULES)
        if (keys[0] == r) return true;
    return false;
}

}  // namespace

Save_Fault progress_judge(std::string_view text) {
    bool newer = false;
    save_text_lines(text, [&](Words k, Words v) {
        i64 version = 0;
        if (k[0] == "version" && !v.empty() && save_int(v[0], &version) && version > PROGRESS_VERSION) newer = true;
    });
    // Newer is decided first, so a later game's file is not reported as damaged for lines unknown
    // here. Version 5 passes, 6 is newer.
    return newer ? Save_Fault::Newer : save_judge_lines(text, progress_line_known);
}

void progress_load(Progress* p, std::string_view key) {
    // The key passed in must not be a view of p->key, since the reset clears that string before
    // the next line copies the key.
    progress_reset(p);
    p->key.assign(key);
    if (key.empty()) return;
    std::string text;
    // When there is nothing to read, the record stays empty but has its key, so a later
    // progress_save can create the file.
    if (!save_read(PROGRESS_FILE, progress_path(key), &text)) return;
    progress_parse(p, text);
}

// ---- records ----

void plan_snapshot_clear(Plan_Snapshot* s) {
    static const Plan_Snapshot empty;
    plan_snapshot_copy(s, empty);
}

void coop_guest_block_clear(Coop_Guest_Block* b) {
    b->on = b->carry_split = false;
    b->guest_carry = b->guest_money = b->host_money = 0;
    plan_snapshot_clear(&b->plan);
}

void progress_clear_board(Progress* p) {
    p->resume_board = false;
    plan_snapshot_clear(&p->board);
    p->board_money = 0;
    p->board_reprice = false;
    replay_list_clear(&p->replay_board);
    coop_guest_block_clear(&p->coop_guest);
}

// Clears what belongs to continuing a run. Stage results, history, perks, the hardcore battle flag
// and the edited mark stay; progress_reset handles those.
void progress_clear_resume(Progress* p) {
    p->resume_stage = -1;
    p->resume_money = 0;
    p->resume_reprice = false;
    p->resume_loadout = {};
    plan_snapshot_clear(&p->carry);
    replay_list_clear(&p->replay_carry);
    progress_clear_board(p);
    p->achievements = Achievement_Tallies{};
}

void progress_reset(Progress* p) {
    p->key.clear();
    p->stages.clear();
    progress_clear_resume(p);
    progress_history_clear(p);
    p->hardcore_battle = false;
    for (Perk_Slot& s : p->perks) s = Perk_Slot{};
    p->edited = false;
}

// Goes further than progress_reset: the record is replaced by a new one, not just emptied.
void progress_free(Progress* p) {
    progress_reset(p);
    *p = Progress{};
}

// Frees the three menu lists; progress_current is not touched.
void progress_lists_free() {
    for (std::vector<Progress>* list : {&menu_progress, &menu_progress_hardcore, &menu_progress_ultra}) {
        for (Progress& p : *list) progress_free(&p);
        list->clear();
    }
}

Stage_Result& progress_stage(Progress* p, i64 index) {
    // A negative index falls back to stage 0. There is no upper limit, so callers check the index
    // before it sizes the list.
    size_t i = index < 0 ? 0 : (size_t)index;
    if (p->stages.size() <= i) p->stages.resize(i + 1);
    return p->stages[i];
}

// ---- history ----

History_Entry& progress_history_at(Progress* p, i64 index) {
    size_t i = index < 0 ? 0 : (size_t)index;
    if (p->history.size() <= i) p->history.resize(i + 1);
    // The reference lasts until the history grows again, as a resize may move the entries. Fetch
    // it anew after another call with a higher index.
    return p->history[i];
}

void progress_history_record(Progress* p, i64 index) {
    if (index < 0) return;
    // The entry takes its values from the resume fields as they stand, so those must be complete
    // before the call.
    History_Entry& e = progress_history_at(p, index);
    e.present = true;
    e.money = p->resume_money;
    e.reprice = p->resume_reprice;
    e.loadout = p->resume_loadout;
    plan_snapshot_copy(&e.plan, p->carry);
    replay_append_shifted(&e.replays, p->replay_carry, V2{0, 0});
}

void progress_history_clear(Progress* p) { p->history.clear(); }

// Deletes in the tree in use at this moment; a file under the same key in another tree stays.
void progress_forget(std::string_view key) { file_delete(progress_path(key)); }

void hardcore_forget(std::string_view key) {
    progress_forget(key);
    file_delete(prep_path(key));
}

// ---- battle end ----

void history_next_stage_fill() {
    Progress& p = progress_current;
    if (p.key.empty() || !campaign_run.active) return;
    // The entry describes the start of the stage after the one just played: a battle at index 4
    // fills history[5].
    i64 next = campaign_run.stage + 1;
    if (next < 0 || next > PROGRESS_MAX_STAGE) return;
    History_Entry& e = progress_history_at(&p, next);
    bool guest = coop_state.phase != Coop_Phase::Off && coop_state.side == Side::Guest && coop_run.coop_run;
    if (guest) {
        // The host keeps the plan; the guest only marks the stage reached.
        if (e.present) return;
        // A newly marked entry keeps its default money and empty plan. One already present
        // returned above, without a save.
        e.present = true;
    } else {
        e.present = true;
        e.money = stage_flow.ready_money;
        // ready_money comes from the current play, so a mark left by an older save must not stay
        // on it.
        e.reprice = false;
        e.loadout = campaign_run.loadout;
        plan_snapshot_copy(&e.plan, stage_flow.ready_plan);
        replay_append_shifted(&e.replays, replay_stage, V2{0, 0});
    }
    progress_save(&p);
}

void hardcore_on_loss() {
    Progress& p = progress_current;
    if (p.key.empty()) return;
    // A copy is needed because progress_load clears p.key before it assigns the new key.
    std::string key = p.key;
    // The files go before the load, so it finds none and leaves an empty record that still has its
    // key.
    hardcore_forget(key);
    progress_load(&p, key);
    marker_flags.clear();
    flags_save();
}

// ---- queries ----

bool progress_any_played(i64 entry) {
    if (entry < 0 || entry >= (i64)menu_progress.size()) return false;
    // The scenario's own stage count is the limit: on a map with 10 stages, a record played only
    // at stage 12 gives false. An entry past scenario_list gets 0 and also answers false.
    i64 n = entry < (i64)scenario_list.size() ? scenario_list[(size_t)entry].stages : 0;
    const std::vector<Stage_Result>& r = menu_progress[(size_t)entry].stages;
    for (i64 i = 0; i < n && i < (i64)r.size(); i++)
        if (r[(size_t)i].played) return true;
    return false;
}

i64 progress_count_won_stages() {
    i64 won = 0;
    Progress p;
    for (const Scenario_Entry& e : scenario_list) {
        if (e.key.empty()) continue;
        // Reads the file of each entry that has a key, so the cost is disk reads, not a look at
        // the menu lists. One record serves for them all, because progress_load resets it.
        progress_load(&p, e.key);
        // Adds 0 or 1 per stage: a badge and the won mark on the same stage count once, and a
        // badge alone is enough.
        for (const Stage_Result& r : p.stages) won += r.badge != 0 || r.won;
    }
    progress_free(&p);
    return won;
}
