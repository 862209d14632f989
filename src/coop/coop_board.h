// The shared board as text: the plan blob this machine writes of its own
// board, the board text the host sends (the blob plus the money-share lines),
// the start block that rides the Start message (the board text plus the
// guest's loadout and money), and the reader that turns any of them back into
// a plan snapshot and its values. Lines are "key = fields"; plan lines are
// the plan file's text lines behind "p " (or "g " for the guest's own).
// Money is written as the decimal of its f32 bit pattern, so both machines
// read back the very same float.
// Edits are the difference of two texts ("- " and "+ " before whole plan
// lines); lines are matched exactly or field by field within 0.05.
// Entry points: coop_money_bits, coop_money_of, coop_plan_blob,
// coop_board_text, coop_start_block, coop_plan_read, coop_board_parse,
// coop_plan_diff, coop_line_find, coop_line_zone, coop_line_spot.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/loadout.h"
#include "core/vec2.h"

struct Plan_Snapshot;

// What a board text holds besides its plan lines. The money values are bit
// patterns as written; each flag says its field parsed whole.
struct Coop_Plan_Values {
    u32 money = 0;
    bool money_set = false;
    std::array<i64, LOADOUT_ITEM_COUNT> items{};   // "item" lines: the writer's loadout
    std::array<i64, LOADOUT_ITEM_COUNT> gitems{};  // "gitem" lines: the guest's loadout
    bool gitems_set = false;                        // at least one gitem line had a valid index
    u32 gmoney = 0;
    bool gmoney_set = false;
    u32 gift = 0;
    bool gift_set = false;
    u32 gtook = 0;
    bool gtook_set = false;
};

u32 coop_money_bits(f32 money);
// The amount a money pattern stands for; false for a pattern that is no
// finite amount within a trillion (a peer's text, never trusted).
bool coop_money_of(u32 bits, f32* out);

// This machine's board: its money, its 19 loadout counts and its plan lines.
std::string coop_plan_blob();
// A blob made of a money pattern, 19 loadout counts and plan lines.
std::string coop_blob_compose(u32 money_bits, const std::array<i64, LOADOUT_ITEM_COUNT>& items,
                              std::span<const std::string_view> lines);
// The host's board text of a blob: the blob, then the restored guest money
// and this machine's gift and gtook totals when it has them.
std::string coop_board_text(std::string_view blob);
// The Start message's block: the host's board text, the guest's 19 loadout
// counts, and the guest's money when the host knows it.
std::string coop_start_block();
// Reads a board text into the snapshot (plan lines of both players) and the
// values; true when it holds a money line that parsed whole.
bool coop_plan_read(std::string_view text, Plan_Snapshot* snapshot, Coop_Plan_Values* values);

// Calls f for every line of a text: split at "\n", one "\r" dropped from the
// end; a last piece without "\n" is a line when it is not empty.
template <class F>
void coop_lines_each(std::string_view text, F f) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
    }
}

// A blob or an edit text parsed: its money-share values and its plan lines
// ("p " lines whole, prefix included, viewing the parsed text).
struct Coop_Board {
    u32 money = 0;
    bool money_set = false;
    std::array<i64, LOADOUT_ITEM_COUNT> items{};
    std::vector<std::string_view> lines;
    u32 gift = 0;
    bool gift_set = false;
    u32 gtook = 0;
    bool gtook_set = false;
};

Coop_Board coop_board_parse(std::string_view text);
// The edit text from old to new: new's money and 19 item lines, then "- "
// for each plan line old has more of, "+ " for each line new has more of.
std::string coop_plan_diff(std::string_view old_text, std::string_view new_text);
// Index of the first list entry equal to line, else of the first with the
// same key and field count whose fields are equal or numbers within 0.05;
// -1 when none.
i64 coop_line_find(std::span<const std::string> list, std::string_view line);
i64 coop_line_find(std::span<const std::string_view> list, std::string_view line);
// A zone line (key ending " zone", 1..200 corners, more than 2n fields):
// appends its corner count and corners and returns true; anything else
// leaves both lists as they were.
bool coop_line_zone(std::string_view line, std::vector<i64>* counts, std::vector<V2>* points);
// The line's position (a zone's first corner, an evac line's second and
// third fields, else the first two); false when it has none.
bool coop_line_spot(std::string_view line, V2* out);
// An "item = k n" line with exactly two fields and k in 0..18.
bool coop_item_line(std::string_view line, i64* index, i64* count);
