#include "coop/coop_board.h"

#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/plan.h"
#include "campaign/stage.h"
#include "coop/coop_state.h"
#include "core/numparse.h"
#include "core/str_cat.h"
#include "install/install.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Calls f for every line: split at "\n", one "\r" dropped from the end; a
// last piece without "\n" is a line when it is not empty.
template <class F>
void for_lines(std::string_view text, F f) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
    }
}

// "key = fields": false for a line without "=".
bool split_line(std::string_view line, std::string_view* key, std::vector<std::string_view>* fields) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    *key = trim(line.substr(0, eq));
    fields->clear();
    std::string_view v = line.substr(eq + 1);
    size_t i = 0;
    while (i < v.size()) {
        while (i < v.size() && is_space(v[i])) i++;
        const size_t start = i;
        while (i < v.size() && !is_space(v[i])) i++;
        if (i > start) fields->push_back(v.substr(start, i - start));
    }
    return true;
}

// A money field: the low 32 bits of an unsigned whole number.
bool money_field(std::string_view f, u32* out) {
    u64 v = 0;
    if (!parse_u64_whole(f, &v)) return false;
    *out = (u32)v;
    return true;
}

// A count or an index: sign, base prefix and digits, read up to the first
// character that is no digit of the base ("12x" is 12, "" is 0).
i64 count_field(std::string_view s) {
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    u64 base = 10;
    if (s.size() >= 2 && s[0] == '0') {
        const char p = s[1];
        const u64 b = p == 'b' ? 2 : p == 'o' ? 8 : p == 'd' ? 10 : p == 'z' ? 12 : p == 'x' ? 16 : 0;
        if (b) {
            base = b;
            s.remove_prefix(2);
        }
    }
    u64 v = 0;
    for (char c : s) {
        if (c == '_') continue;
        const u64 d = c >= '0' && c <= '9' ? (u64)(c - '0')
                      : c >= 'a' && c <= 'z' ? (u64)(c - 'a') + 10
                      : c >= 'A' && c <= 'Z' ? (u64)(c - 'A') + 10
                                             : 99;
        if (d >= base) break;
        v = v > ((u64)INT64_MAX - d) / base ? (u64)INT64_MAX : v * base + d;
    }
    return neg ? -(i64)v : (i64)v;
}

// An "item" or "gitem" line: index 0..18 and its count.
bool item_line(std::span<const std::string_view> f, std::array<i64, LOADOUT_ITEM_COUNT>* to) {
    if (f.size() != 2) return false;
    const i64 k = count_field(f[0]);
    if (k < 0 || k >= LOADOUT_ITEM_COUNT) return false;
    (*to)[(size_t)k] = count_field(f[1]);
    return true;
}

void money_line(std::string* out, const char* key, f32 money) {
    str_appendf(out, "%s = %u\n", key, (unsigned)coop_money_bits(money));
}

}  // namespace

u32 coop_money_bits(f32 money) {
    u32 b;
    std::memcpy(&b, &money, sizeof b);
    return b;
}

bool coop_money_of(u32 bits, f32* out) {
    f32 v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || std::fabs(v) >= 1e12f) return false;
    *out = v;
    return true;
}

std::string coop_plan_blob() {
    Plan_Snapshot s;
    snapshot_placements(&s, install_world.crop_offset);
    std::string out;
    money_line(&out, "money", stage_globals.money);
    for (int k = 0; k < LOADOUT_ITEM_COUNT; k++)
        str_appendf(&out, "item = %d %lld\n", k, (long long)campaign_run.loadout[(size_t)k]);
    plan_snapshot_write(&out, "p", s);
    return out;
}

std::string coop_board_text(std::string_view blob) {
    // The guest's own lines are marked "g " once plan ownership is kept as
    // board lines; until then every line goes as the host wrote it.
    const Coop_State& c = coop_state;
    std::string out;
    out.reserve(blob.size() + 64);
    for_lines(blob, [&](std::string_view line) {
        out.append(line);
        out.push_back('\n');
    });
    if (c.restored_gmoney_set) money_line(&out, "gmoney", c.restored_gmoney);
    if (c.gift > 0) money_line(&out, "gift", c.gift);
    if (c.gtook > 0) money_line(&out, "gtook", c.gtook);
    return out;
}

std::string coop_start_block() {
    const Coop_State& c = coop_state;
    std::string out = coop_board_text(coop_plan_blob());
    for (int k = 0; k < LOADOUT_ITEM_COUNT; k++)
        str_appendf(&out, "gitem = %d %lld\n", k, (long long)c.guest_items[(size_t)k]);
    if (c.guest_money_set) money_line(&out, "gmoney", c.guest_money);
    return out;
}

bool coop_plan_read(std::string_view text, Plan_Snapshot* snapshot, Coop_Plan_Values* values) {
    Coop_Plan_Values& v = *values;
    v = Coop_Plan_Values{};
    std::vector<std::string_view> f;
    for_lines(text, [&](std::string_view line) {
        std::string_view key;
        if (!split_line(line, &key, &f)) return;
        if (f.size() == 1) {
            if (key == "money") {
                v.money = 0;
                v.money_set = money_field(f[0], &v.money);
                return;
            }
            if (key == "gmoney") {
                u32 m = 0;
                if (money_field(f[0], &m)) {
                    v.gmoney = m;
                    v.gmoney_set = true;
                }
                return;
            }
            if (key == "gift") {
                v.gift = 0;
                v.gift_set = money_field(f[0], &v.gift);
                return;
            }
            if (key == "gtook") {
                v.gtook = 0;
                v.gtook_set = money_field(f[0], &v.gtook);
                return;
            }
        }
        if (key == "item") {
            item_line(f, &v.items);
            return;
        }
        if (key == "gitem") {
            if (item_line(f, &v.gitems)) v.gitems_set = true;
            return;
        }
        if (key.size() >= 2 && (key.starts_with("p ") || key.starts_with("g ")))
            plan_snapshot_read_line(snapshot, key.substr(2), f);
    });
    return v.money_set;
}
