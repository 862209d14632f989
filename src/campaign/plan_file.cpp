// The plan file of a map (steam_cloud/plans/<key>.prep): the READY plan, the
// loadout picks and the stage's replay actions, written at READY and the
// other checkpoints and laid again when the map is loaded. Saves sync between
// machines, so the reader checks every count against the bytes present
// before it allocates, and refuses the whole file on any fault.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "campaign/campaign.h"
#include "coop/coop_progress.h"
#include "campaign/marker_flags.h"
#include "campaign/plan.h"
#include "campaign/progress.h"
#include "campaign/replay.h"
#include "campaign/stage.h"
#include "campaign/stage_economy.h"
#include "campaign/stage_flow.h"
#include "config/config.h"
#include "coop/coop_play.h"
#include "state/coop_state.h"
#include "core/game_status.h"
#include "core/hash.h"
#include "state/sandbox.h"
#include "install/install.h"
#include "campaign/planning_reset.h"
#include "lang/lang.h"
#include "planning/loadout_levels.h"
#include "state/menu_status.h"
#include "mods/mods.h"
#include "planning/budget_sites.h"
#include "platform/files.h"
#include "state/flash.h"
#include "text/text_measure.h"
#include "zones/zone_prices.h"

namespace {

// Empty means no plan is waiting. set_fresh_load_key fills it and fresh_load_lay empties it, so
// one request leads to one load.
std::string fresh_key;

// prep_encode stamps this number and prep_judge calls any higher one Newer. decode holds its own
// accepted range, 3 to 5, so the two must move together.
constexpr u32 PREP_VERSION = 5;
// The limits bind both sides: the writer cuts its lists to them and the reader refuses a file that
// passes them. Lowering one makes older files with longer lists unreadable.
constexpr u32 PREP_MAX_LIST = 200000;
constexpr u32 PREP_MAX_REPLAYS = 100000;
constexpr u32 PREP_MAX_ZONE_CORNERS = 200;

void put_u8(std::string* b, u8 v) { b->push_back((char)v); }
void put_u32(std::string* b, u32 v) {
    // Low byte first whatever the machine's own order, because saves move between machines: 5 is
    // written as 05 00 00 00.
    for (int i = 0; i < 4; i++) b->push_back((char)((v >> (8 * i)) & 0xFF));
}
void put_u64(std::string* b, u64 v) {
    for (int i = 0; i < 8; i++) b->push_back((char)((v >> (8 * i)) & 0xFF));
}
void put_f32(std::string* b, f32 v) {
    u32 u = 0;
    // The float's bits are copied unchanged, so a position comes back exactly as it was saved,
    // with no rounding through text.
    std::memcpy(&u, &v, 4);
    put_u32(b, u);
}
void put_v2(std::string* b, V2 v) {
    put_f32(b, v.x);
    put_f32(b, v.y);
}
void put_ups(std::string* b, const std::array<u8, 4>& ups) {
    for (u8 u : ups) put_u8(b, u);
}
// Keeps a level inside the range the reader also clamps to: 0 is written as 1 and 9 as 4.
u32 level_u32(i64 l) { return (u32)std::clamp<i64>(l, 1, 4); }

// A cursor over the file's bytes: every read first checks that its bytes are there.
struct Reader {
    // A view, not a copy: the bytes must outlive the reader.
    std::string_view d;
    size_t at = 0;
    // Once false it stays false. Later reads then return 0 and leave the cursor where it is, so a
    // caller can read a whole record and test once at the end.
    bool ok = true;
    // A failed reader reports nothing left, which also stops the test for further sections in
    // decode.
    size_t left() const { return ok ? d.size() - at : 0; }
    bool need(size_t n) {
        // The subtraction cannot wrap, since the cursor moves past bytes only after they were
        // found present. Comparing at + n with the size instead could overflow for a huge n.
        if (!ok || d.size() - at < n) ok = false;
        return ok;
    }
    u8 u8_() {
        if (!need(1)) return 0;
        return (u8)d[at++];
    }
    u32 u32_() {
        if (!need(4)) return 0;
        u32 v = 0;
        // The cast to u8 comes first because char may be signed: a byte of 0xFF widened directly
        // would set all the higher bits of the result.
        for (int i = 0; i < 4; i++) v |= (u32)(u8)d[at + (size_t)i] << (8 * i);
        at += 4;
        return v;
    }
    u64 u64_() {
        if (!need(8)) return 0;
        u64 v = 0;
        for (int i = 0; i < 8; i++) v |= (u64)(u8)d[at + (size_t)i] << (8 * i);
        at += 8;
        return v;
    }
    f32 f32_() {
        u32 u = u32_();
        f32 v = 0;
        std::memcpy(&v, &u, 4);
        return v;
    }
    V2 v2() {
        f32 x = f32_();
        return {x, f32_()};
    }
    void skip(size_t n) {
        if (need(n)) at += n;
    }
    // A list count: at most max, and the entries (of at least entry bytes
    // each) must fit in what is left, so nothing is allocated for bytes that
    // are not there.
    bool count(u32 max, size_t entry, u32* n) {
        *n = u32_();
        // The product is taken in 64 bits so that it cannot wrap. With 16-byte entries and 40
        // bytes left, a count of 3 needs 48 and fails before the caller resizes anything.
        if (!ok || *n > max || (entry > 0 && (u64)*n * entry > left())) ok = false;
        return ok;
    }
    // A count that must equal a list read before.
    bool same(size_t n) {
        // Used for sections that add one field to a list already read. Entries are matched by
        // position, so a different count would give fields to the wrong elements.
        u32 c = u32_();
        if (!ok || c != n) ok = false;
        return ok;
    }
};

// Bytes at or past Railgun fall back to Blast, so the cast cannot yield a payload a mortar does
// not take.
Payload mortar_payload(u8 b) { return b < (u8)Payload::Railgun ? (Payload)b : Payload::Blast; }
Payload nest_payload(u8 b) { return b == (u8)Payload::Railgun ? Payload::Railgun : Payload::Blast; }

// Walks the sections in the fixed order prep_encode writes them; nothing in the file names a
// section, so one misread length would shift all that follows. On false the record may be half
// filled, and prep_decode empties it.
bool decode(Reader& r, Prep_Contents* out) {
    Plan_Snapshot& s = out->plan;
    if (!r.need(8) || r.d.substr(0, 4) != "QLPL") return false;
    r.at = 4;
    const u32 version = r.u32_();
    if (version < 3 || version > 5) return false;
    if (version >= 4) {
        u32 n = 0;
        if (!r.count(64, 4, &n)) return false;
        for (u32 i = 0; i < n; i++) {
            u32 v = r.u32_();
            // Entries past this build's item count are read but dropped, so the cursor still lands
            // on the next section. A shorter list leaves the remaining items at 0.
            if (i < LOADOUT_ITEM_COUNT) out->loadout[i] = (i64)v;
        }
    } else {
        // Version 3 has no loadout list; the four bytes after its version number are passed over.
        // The size test follows before any read, so the cursor is not used while it may lie past
        // the end.
        r.at = 12;
        if (r.d.size() < 12) return false;
    }
    u32 n = 0;
    // 1 legacy A, 2 snipers, 3 mortars, 4 legacy B, 5 evacuation zones.
    if (!r.count(PREP_MAX_LIST, 9, &n)) return false;
    // Retired lists are stepped over by their entry size, which keeps older files readable.
    r.skip((size_t)n * 9);
    if (!r.count(PREP_MAX_LIST, 16, &n)) return false;
    s.snipers.resize(n);
    for (Plan_Sniper& t : s.snipers) {
        t.pos = r.v2();
        t.dir = r.v2();
    }
    if (!r.count(PREP_MAX_LIST, 8, &n)) return false;
    s.mortars.resize(n);
    for (Plan_Mortar& t : s.mortars) t.pos = r.v2();
    if (!r.count(PREP_MAX_LIST, 16, &n)) return false;
    r.skip((size_t)n * 16);
    // 53 is one record's bytes: 1 for the kind, 24 for three vectors, 16 for four floats, 8 for
    // two unused words and 4 for the cost.
    if (!r.count(PREP_MAX_LIST, 53, &n)) return false;
    s.evacs.resize(n);
    for (Evac_Zone& e : s.evacs) {
        e = Evac_Zone{};
        // The kind comes from outside: anything but a hold is a corridor.
        e.kind = r.u8_() == (u8)Evac_Kind::Hold ? Evac_Kind::Hold : Evac_Kind::Corridor;
        e.a = r.v2();
        e.b = r.v2();
        e.dir = r.v2();
        e.length = r.f32_();
        e.half_width = r.f32_();
        e.radius = r.f32_();
        e.attract_r = r.f32_();
        // These two words are read and discarded to keep the cursor aligned; the writer puts zeros
        // there.
        r.u32_();
        r.u32_();
        e.cost = r.f32_();
    }
    // The first five sections are required, so a file that breaks off inside them is refused.
    if (!r.ok) return false;
    // From section 6 on, a section missing at the end of the file is absent.
    auto more = [&] { return r.ok && r.left() > 0; };
    if (!more()) return true;
    if (!r.count(PREP_MAX_LIST, 8, &n)) return false;  // 6 garrisons
    s.garrisons.resize(n);
    for (Plan_Garrison& t : s.garrisons) t.pos = r.v2();
    // Nothing left can mean a clean end or an earlier failure, because left() is 0 in both cases.
    // Returning r.ok tells them apart.
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 1, &n)) return false;  // 7 legacy C
    r.skip(n);
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 16, &n)) return false;  // 8 Turrets
    s.nests.resize(n);
    for (Plan_Nest& t : s.nests) {
        t.pos = r.v2();
        t.dir = r.v2();
    }
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 8, &n)) return false;  // 9 mines
    s.mines.resize(n);
    for (Plan_Charge& c : s.mines) c.pos = r.v2();
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 8, &n)) return false;  // 10 C4
    s.c4s.resize(n);
    for (Plan_Charge& c : s.c4s) c.pos = r.v2();
    if (!more()) return r.ok;
    // 33 is the smallest replay action, one without points: 1 + 4 + 3 × 8 + 4 bytes. The points
    // are checked by their own count below.
    if (!r.count(PREP_MAX_REPLAYS, 33, &n)) return false;  // 11 replays
    out->replays.resize(n);
    for (Replay_Action& a : out->replays) {
        u8 kind = r.u8_();
        // Kinds above 20 all become 21, so 200 reads as 21. The rest of the action is still read,
        // which keeps the next one aligned.
        a.kind = (Replay_Kind)(kind > 20 ? 21 : kind);
        a.time = r.f32_();
        a.point_a = r.u64_();
        a.point_b = r.u64_();
        a.extra = r.u64_();
        u32 pts = 0;
        if (!r.count(REPLAY_MAX_POINTS, 8, &pts)) return false;
        a.points.resize(pts);
        for (V2& p : a.points) p = r.v2();
    }
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 8, &n)) return false;  // 12 legacy D
    r.skip((size_t)n * 8);
    if (!more()) return r.ok;
    // The smallest zone is a corner count and two corners, 20 bytes; the real length of each is
    // checked in the loop.
    if (!r.count(PREP_MAX_LIST, 4 + 2 * 8, &n)) return false;  // 13 zones
    for (u32 z = 0; z < n; z++) {
        u32 c = r.u32_();
        // One bad corner count refuses the file rather than dropping the zone, since the next
        // record's start depends on it.
        if (!r.ok || c < 2 || c > PREP_MAX_ZONE_CORNERS || (u64)c * 8 > r.left()) return false;
        s.zone_sizes.push_back(c);
        for (u32 k = 0; k < c; k++) s.zone_corners.push_back(r.v2());
    }
    if (!more()) return r.ok;
    auto levels = [&](auto& list) {  // levels: 0 reads as 1, above 3 as 4
        // The whole block is checked before the loop, so no element can get a default level from a
        // read that ran out.
        if (!r.same(list.size()) || !r.need(list.size() * 4)) return false;
        for (auto& t : list) t.level = (i64)std::clamp<u32>(r.u32_(), 1, 4);
        return r.ok;
    };
    if (!levels(s.garrisons)) return false;  // 14
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 16, &n)) return false;  // 15 battleships
    s.ships.resize(n);
    for (Plan_Ship& sh : s.ships) {
        sh.pos = r.v2();
        sh.dir = r.v2();
    }
    if (!more()) return r.ok;
    // Each entry is a length, that many bytes and a u32, so the least is 8 bytes, with a length of
    // 0.
    if (!r.count(1024, 8, &n)) return false;  // 16 legacy E
    for (u32 i = 0; i < n; i++) {
        u32 len = r.u32_();
        // The length is bounded before the skip; the entry's content is not kept.
        if (!r.ok || len > 64) return false;
        r.skip(len);
        r.u32_();
    }
    if (!more()) return r.ok;
    // These three sections stand or fall together: a file that ends after the first of them is
    // refused, not taken as an older one.
    if (!levels(s.snipers) || !levels(s.mortars) || !levels(s.nests)) return false;  // 17-19
    if (!more()) return r.ok;
    // 20 zone levels, one per corner.
    if (!r.same(s.zone_corners.size()) || !r.need(s.zone_corners.size() * 4)) return false;
    s.zone_levels.resize(s.zone_corners.size());
    for (u8& l : s.zone_levels) l = (u8)std::clamp<u32>(r.u32_(), 1, 7);
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 8, &n)) return false;  // 21 gates
    s.gates.resize(n);
    for (V2& g : s.gates) g = r.v2();
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 9, &n)) return false;  // 22 picks
    s.picks.resize(n);
    for (Plan_Pick& p : s.picks) {
        p.pos = r.v2();
        p.ability = r.u8_();
    }
    if (!more()) return r.ok;
    auto fars = [&](auto& list) {
        if (!r.same(list.size()) || !r.need(list.size())) return false;
        for (auto& t : list) t.far = r.u8_() == 1;
        return r.ok;
    };
    if (!fars(s.garrisons) || !fars(s.snipers) || !fars(s.nests)) return false;  // 23-25
    if (!more()) return r.ok;
    auto ups = [&](auto& list) {
        if (!r.same(list.size()) || !r.need(list.size() * 4)) return false;
        for (auto& t : list)
            for (u8& u : t.ups) u = r.u8_();
        return r.ok;
    };
    // The order of the calls is the order in the file and differs from the order in which the
    // lists were read. Five lists of four bytes per tower follow, and all five must be present.
    if (!ups(s.garrisons) || !ups(s.snipers) || !ups(s.mortars) || !ups(s.nests) || !ups(s.ships)) return false;  // 26-30
    if (!more()) return r.ok;
    if (!r.same(s.picks.size()) || !r.need(s.picks.size())) return false;  // 31 pick behaviours
    for (Plan_Pick& p : s.picks) {
        u8 b = r.u8_();
        // An unknown behaviour becomes 0, Guard, instead of spoiling the file.
        p.behaviour = b > 1 ? 0 : b;
    }
    if (!more()) return r.ok;
    // 32-35 payloads and charges.
    if (!r.same(s.mortars.size()) || !r.need(s.mortars.size())) return false;
    for (Plan_Mortar& t : s.mortars) t.payload = mortar_payload(r.u8_());
    if (!r.same(s.nests.size()) || !r.need(s.nests.size())) return false;
    for (Plan_Nest& t : s.nests) t.payload = nest_payload(r.u8_());
    if (!r.same(s.mines.size()) || !r.need(s.mines.size())) return false;
    // Each list knows one special charge: 1 for mines and 2 for C4. A 2 on a mine therefore reads
    // as Plain.
    for (Plan_Charge& c : s.mines) c.charge = r.u8_() == 1 ? Charge::Chemical : Charge::Plain;
    if (!r.same(s.c4s.size()) || !r.need(s.c4s.size())) return false;
    for (Plan_Charge& c : s.c4s) c.charge = r.u8_() == 2 ? Charge::Napalm : Charge::Plain;
    if (!more()) return r.ok;
    if (!r.count(PREP_MAX_LIST, 13, &n)) return false;  // 36 trap runs
    for (u32 i = 0; i < n; i++) {
        Plan_Trap_Run t;
        t.pos = r.v2();
        u32 cells = r.u32_();
        u8 kind = r.u8_();
        if (!r.ok) return false;
        // A run with an impossible length or kind is dropped while the others stay. This works
        // because its 13 bytes are already read, so the cursor stands on the next run.
        if (cells < 1 || cells > 100000 || (kind != (u8)Trap_Area::Spikes && kind != (u8)Trap_Area::Oil)) continue;
        t.count = cells;
        t.kind = (Trap_Area)kind;
        s.trap_runs.push_back(t);
    }
    // Bytes after the last section are ignored; what counts is that no read failed.
    return r.ok;
}

// The records the file keeps of the zones: as the sizes cut the corners,
// stopping where they run out; a record the reader would refuse is left out.
struct Zone_Cut {
    // Index of the record's first corner in zone_corners, and by the same index in zone_levels.
    size_t start = 0;
    u32 n = 0;
};
std::vector<Zone_Cut> zones_to_write(const Plan_Snapshot& s) {
    std::vector<Zone_Cut> out;
    size_t start = 0;
    for (i64 n : s.zone_sizes) {
        // A negative size, or one larger than the corners remaining, ends the list, since where
        // the next record starts is then unknown. start does not pass the corner total, so the
        // subtraction cannot wrap.
        if (n < 0 || (u64)n > s.zone_corners.size() - start) break;
        if (n >= 2 && n <= PREP_MAX_ZONE_CORNERS) out.push_back({start, (u32)n});
        else if (n > PREP_MAX_ZONE_CORNERS)
            std::printf("plans: a zone of %lld corners is past the 200 a plan file keeps; it is left out\n", (long long)n);
        // Moves past a left-out record too. Sizes 3, 1, 4 over eight corners give cuts at 0 with 3
        // corners and at 4 with 4; the single corner at 3 is skipped.
        start += (size_t)n;
    }
    return out;
}

}  // namespace

bool coop_guest_of_host_campaign() {
    // The flag is enough by itself and holds after the session has ended; the test below needs a
    // session that is not off.
    if (campaign_run.coop_no_save) return true;
    return coop_state.phase != Coop_Phase::Off && coop_state.side == Side::Guest && coop_run.coop_run &&
           campaign_run.active;
}

// Writes every section that decode knows, in the same order, with an empty list for each retired
// one. Any change to a record's bytes here needs the same change there, and older files must still
// decode.
std::string prep_encode(const Plan_Snapshot& s, const Loadout_Counts& loadout, std::span<const Replay_Action> replays) {
    std::string b;
    b.append("QLPL", 4);
    put_u32(&b, PREP_VERSION);
    put_u32(&b, LOADOUT_ITEM_COUNT);
    // A negative pick is stored as 0, and one too large for the field as the largest u32.
    for (i64 v : loadout) put_u32(&b, (u32)std::clamp<i64>(v, 0, UINT32_MAX));
    // Lists past the reader's bounds would make the whole file unreadable:
    // the writer keeps within them.
    auto cnt = [](size_t n, u32 max) { return (u32)std::min<size_t>(n, max); };
    // The cut counts are taken once and reused for every later section of the same list. The
    // reader demands equal counts, so 200005 snipers must be 200000 in the positions, levels,
    // targeting and upgrades alike.
    const u32 ns = cnt(s.snipers.size(), PREP_MAX_LIST), nm = cnt(s.mortars.size(), PREP_MAX_LIST),
              ng = cnt(s.garrisons.size(), PREP_MAX_LIST), nn = cnt(s.nests.size(), PREP_MAX_LIST),
              nmi = cnt(s.mines.size(), PREP_MAX_LIST), nc = cnt(s.c4s.size(), PREP_MAX_LIST),
              nsh = cnt(s.ships.size(), PREP_MAX_LIST), npk = cnt(s.picks.size(), PREP_MAX_LIST);
    put_u32(&b, 0);  // 1
    put_u32(&b, ns);
    for (u32 i = 0; i < ns; i++) {
        put_v2(&b, s.snipers[i].pos);
        put_v2(&b, s.snipers[i].dir);
    }
    put_u32(&b, nm);
    for (u32 i = 0; i < nm; i++) put_v2(&b, s.mortars[i].pos);
    put_u32(&b, 0);  // 4
    const u32 ne = cnt(s.evacs.size(), PREP_MAX_LIST);
    put_u32(&b, ne);
    for (u32 i = 0; i < ne; i++) {
        const Evac_Zone& e = s.evacs[i];
        put_u8(&b, (u8)e.kind);
        put_v2(&b, e.a);
        put_v2(&b, e.b);
        put_v2(&b, e.dir);
        put_f32(&b, e.length);
        put_f32(&b, e.half_width);
        put_f32(&b, e.radius);
        put_f32(&b, e.attract_r);
        // Fills the two words the reader discards, keeping the record at 53 bytes.
        put_u32(&b, 0);
        put_u32(&b, 0);
        put_f32(&b, e.cost);
    }
    put_u32(&b, ng);
    for (u32 i = 0; i < ng; i++) put_v2(&b, s.garrisons[i].pos);
    put_u32(&b, 0);  // 7
    put_u32(&b, nn);
    for (u32 i = 0; i < nn; i++) {
        put_v2(&b, s.nests[i].pos);
        put_v2(&b, s.nests[i].dir);
    }
    put_u32(&b, nmi);
    for (u32 i = 0; i < nmi; i++) put_v2(&b, s.mines[i].pos);
    put_u32(&b, nc);
    for (u32 i = 0; i < nc; i++) put_v2(&b, s.c4s[i].pos);
    const u32 nr = cnt(replays.size(), PREP_MAX_REPLAYS);
    put_u32(&b, nr);
    for (u32 i = 0; i < nr; i++) {
        const Replay_Action& a = replays[i];
        put_u8(&b, (u8)a.kind);
        put_f32(&b, a.time);
        // Low half, then high half: the same eight bytes put_u64 would write, and what u64_ reads
        // back.
        put_u32(&b, (u32)a.point_a);
        put_u32(&b, (u32)(a.point_a >> 32));
        put_u32(&b, (u32)a.point_b);
        put_u32(&b, (u32)(a.point_b >> 32));
        put_u64(&b, a.extra);
        const u32 np = cnt(a.points.size(), REPLAY_MAX_POINTS);
        put_u32(&b, np);
        for (u32 k = 0; k < np; k++) put_v2(&b, a.points[k]);
    }
    put_u32(&b, 0);  // 12
    const std::vector<Zone_Cut> zones = zones_to_write(s);
    const u32 nz = cnt(zones.size(), PREP_MAX_LIST);
    // Counts the corners actually written, not those in the snapshot. Section 20 must give this
    // number, because the reader compares it with what it collected from section 13.
    u64 corners = 0;
    put_u32(&b, nz);
    for (u32 z = 0; z < nz; z++) {
        put_u32(&b, zones[z].n);
        for (u32 k = 0; k < zones[z].n; k++) put_v2(&b, s.zone_corners[zones[z].start + k]);
        corners += zones[z].n;
    }
    put_u32(&b, ng);  // 14
    for (u32 i = 0; i < ng; i++) put_u32(&b, level_u32(s.garrisons[i].level));
    put_u32(&b, nsh);
    for (u32 i = 0; i < nsh; i++) {
        put_v2(&b, s.ships[i].pos);
        put_v2(&b, s.ships[i].dir);
    }
    put_u32(&b, 0);  // 16
    put_u32(&b, ns);
    for (u32 i = 0; i < ns; i++) put_u32(&b, level_u32(s.snipers[i].level));
    put_u32(&b, nm);
    for (u32 i = 0; i < nm; i++) put_u32(&b, level_u32(s.mortars[i].level));
    put_u32(&b, nn);
    for (u32 i = 0; i < nn; i++) put_u32(&b, level_u32(s.nests[i].level));
    put_u32(&b, (u32)corners);  // 20
    for (u32 z = 0; z < nz; z++)
        for (u32 k = 0; k < zones[z].n; k++) {
            size_t j = zones[z].start + k;
            // The level is looked up by the corner's index in the snapshot, so zones left out
            // earlier do not shift it. A missing level or a 0 becomes 1, and a 9 becomes 7.
            u32 l = j < s.zone_levels.size() ? std::clamp<u32>(s.zone_levels[j] == 0 ? 1 : s.zone_levels[j], 1, 7) : 1;
            put_u32(&b, l);
        }
    const u32 ngt = cnt(s.gates.size(), PREP_MAX_LIST);
    put_u32(&b, ngt);
    for (u32 i = 0; i < ngt; i++) put_v2(&b, s.gates[i]);
    put_u32(&b, npk);
    for (u32 i = 0; i < npk; i++) {
        put_v2(&b, s.picks[i].pos);
        put_u8(&b, s.picks[i].ability);
    }
    put_u32(&b, ng);
    for (u32 i = 0; i < ng; i++) put_u8(&b, s.garrisons[i].far ? 1 : 0);
    put_u32(&b, ns);
    for (u32 i = 0; i < ns; i++) put_u8(&b, s.snipers[i].far ? 1 : 0);
    put_u32(&b, nn);
    for (u32 i = 0; i < nn; i++) put_u8(&b, s.nests[i].far ? 1 : 0);
    put_u32(&b, ng);
    for (u32 i = 0; i < ng; i++) put_ups(&b, s.garrisons[i].ups);
    put_u32(&b, ns);
    for (u32 i = 0; i < ns; i++) put_ups(&b, s.snipers[i].ups);
    put_u32(&b, nm);
    for (u32 i = 0; i < nm; i++) put_ups(&b, s.mortars[i].ups);
    put_u32(&b, nn);
    for (u32 i = 0; i < nn; i++) put_ups(&b, s.nests[i].ups);
    put_u32(&b, nsh);
    for (u32 i = 0; i < nsh; i++) put_ups(&b, s.ships[i].ups);
    put_u32(&b, npk);
    for (u32 i = 0; i < npk; i++) put_u8(&b, s.picks[i].behaviour == 1 ? 1 : 0);
    put_u32(&b, nm);
    for (u32 i = 0; i < nm; i++) put_u8(&b, (u8)s.mortars[i].payload);
    put_u32(&b, nn);
    for (u32 i = 0; i < nn; i++) put_u8(&b, (u8)s.nests[i].payload);
    put_u32(&b, nmi);
    for (u32 i = 0; i < nmi; i++) put_u8(&b, (u8)s.mines[i].charge);
    put_u32(&b, nc);
    for (u32 i = 0; i < nc; i++) put_u8(&b, (u8)s.c4s[i].charge);
    const u32 nt = cnt(s.trap_runs.size(), PREP_MAX_LIST);
    put_u32(&b, nt);
    for (u32 i = 0; i < nt; i++) {
        put_v2(&b, s.trap_runs[i].pos);
        // A negative count is written as 0, which the reader then drops as an empty run.
        put_u32(&b, (u32)std::clamp<i64>(s.trap_runs[i].count, 0, 100000));
        put_u8(&b, (u8)s.trap_runs[i].kind);
    }
    return b;
}

bool prep_decode(std::string_view bytes, Prep_Contents* out) {
    *out = Prep_Contents{};
    Reader r{bytes};
    // decode fills the record as it goes, so a fault halfway leaves some lists set. It is emptied
    // again below, and a caller cannot pick up half a plan.
    if (decode(r, out) && r.ok) return true;
    *out = Prep_Contents{};
    return false;
}

Save_Fault prep_judge(std::string_view bytes) {
    Reader r{bytes};
    // The version is looked at before the full decode, which refuses a later version just as it
    // does corrupt bytes. Version 6 gives Newer; version 2, or a file under 8 bytes, ends as
    // Damaged.
    if (r.need(8) && bytes.substr(0, 4) == "QLPL") {
        r.at = 4;
        if (r.u32_() > PREP_VERSION) return Save_Fault::Newer;
    }
    Prep_Contents c;
    return prep_decode(bytes, &c) ? Save_Fault::None : Save_Fault::Damaged;
}

std::string sanitize_key(std::string_view key) {
    if (key.empty()) return "_";
    std::string out(key);
    bool replaced = false;
    for (char& c : out) {
        // Explicit ASCII ranges do not depend on the locale. The test is per byte, so a letter of
        // two UTF-8 bytes becomes two underscores.
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
        if (!ok) {
            c = '_';
            replaced = true;
        }
    }
    if (replaced) {
        static const char HEX[] = "0123456789abcdef";
        // Hashes the raw key, not the cleaned one, since two different keys may have become the
        // same text by now.
        u32 h = (u32)hash_bytes(key.data(), key.size(), HASH_SEED_FILES);
        out += '-';
        // Takes four bits at a time from the top, so leading zeros are kept and the suffix has a
        // fixed length of eight digits.
        for (int shift = 28; shift >= 0; shift -= 4) out += HEX[(h >> shift) & 15];
    }
    return out;
}

std::string prep_path(std::string_view key) {
    const char* folder = plans_folder();
    dir_make_all(folder);
    std::string path = folder;
    path += '/';
    path += sanitize_key(key);
    path += ".prep";
    return path;
}

void persist_prep() {
    if (!game_status.map_key[0]) return;
    // Stage 0 still writes its file; from stage 1 on the board is not kept here.
    if (campaign_run.active && campaign_run.stage >= 1) return;
    if (coop_state.phase == Coop_Phase::Connected) return;
    if (coop_guest_of_host_campaign()) return;
    // Saves the READY plan, not the live board. Changes made on the board since the last snapshot
    // reach the file only after plan_capture_persist.
    std::string bytes = prep_encode(stage_flow.ready_plan, campaign_run.loadout, replay_stage);
    save_write(PREP_FILE, prep_path(game_status.map_key), bytes);
}

void plan_capture_persist() {
    // The snapshot must come before the write, which reads ready_plan. The money is kept in memory
    // alongside it; the plan file has no field for it.
    snapshot_placements(&stage_flow.ready_plan, install_world.crop_offset);
    stage_flow.ready_money = stage_globals.money;
    persist_prep();
}

void loadout_leave() {
    persist_prep();
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = Game_State::Planning;
    ingame_menu_open = false;
}

void set_fresh_load_key(std::string_view key) { fresh_key.assign(key); }

const std::string& fresh_load_key() { return fresh_key; }

void fresh_load_lay() {
    if (fresh_key.empty()) return;
    // The key is taken out before the load starts, so a key set while the plan is being laid is
    // not wiped afterwards. The clear is needed because a moved-from string has no promised
    // content.
    std::string key = std::move(fresh_key);
    fresh_key.clear();
    load_prep_from_disk(key);
}

namespace {

void map_key_set(std::string_view key) {
    // The key lives in a fixed block (the crash report reads it); a long key
    // is cut on a whole character.
    std::string_view cut = text_cut_bytes(key, sizeof game_status.map_key - 1);
    // The cut leaves one byte of the block free, so the terminator below fits even for the longest
    // key.
    std::memcpy(game_status.map_key, cut.data(), cut.size());
    game_status.map_key[cut.size()] = 0;
}

void enter_play(const char* sp_key) {
    // Clamps the loadout first, so the spent points compared below belong to the picks that
    // remain.
    loadout_clamp();
    game_status.app_mode = App_Mode::Play;
    ingame_menu_open = false;
    if (stage_skill_points() > loadout_sp_spent()) flash_raise(lang_get(sp_key), false);
}

// A co-op host resuming its own save hands the partner's saved placements
// back to the session. A repriced stage is laid afresh at today's prices and
// hands nothing over: its saved money and placements belong to the old prices.
void coop_partner_land() {
    if (progress_current.coop_guest.on && coop_host_connected()) coop_resume_land_impl();
}

}  // namespace

void load_prep_from_disk(std::string_view key) {
    // The key is set and the old plan, loadout and replays are cleared before the file is read.
    // With a missing or refused file the map therefore starts from an empty plan and not from the
    // previous map's.
    map_key_set(key);
    plan_snapshot_free(&stage_flow.ready_plan);
    campaign_run.loadout = Loadout_Counts{};
    replay_list_clear(&replay_stage);
    if (!key.empty()) {
        std::string bytes;
        Prep_Contents c;
        if (save_read(PREP_FILE, prep_path(key), &bytes) && prep_decode(bytes, &c)) {
            stage_flow.ready_plan = std::move(c.plan);
            campaign_run.loadout = c.loadout;
            replay_stage = std::move(c.replays);
        }
    }
    // The co-op guest lays no plan of its own.
    if (coop_state.phase == Coop_Phase::Connected && coop_state.side == Side::Guest)
        plan_snapshot_free(&stage_flow.ready_plan);
    plan_lay_with_refresh(stage_flow.ready_plan);
    // The refund is dropped, not added, because the money is worked out from what stands on the
    // board. With 1000 to start and a board worth 300 the player has 700; a tower that found no
    // place was not subtracted, so a refund would pay for it twice.
    plan_refund = 0;
    stage_globals.money = stage_start_money() - board_value_total();
    enter_play("loadout.flash.sp_to_spend");
}

void set_map_key() {
    Progress& p = progress_current;
    campaign_run.resume_pending = false;
    // Starts with the carried replays and is switched to the board's own when a saved board is
    // resumed.
    const Replay_List* replays = &p.replay_carry;
    if (p.resume_board) {
        // A board saved during the stage's planning or battle.
        replays = &p.replay_board;
        // With repricing on, the saved money is not used; stage_money_apply is handed the board,
        // or null at a stage's start.
        if (stage_economy.reprice) {
            stage_money_apply(&p.board);
        } else {
            plan_lay_with_refresh(p.board);
            f32 money = coop_state.phase == Coop_Phase::Connected ? coop_money_from_solo(p.board_money) : p.board_money;
            // Here the refund is added, because the saved money had already paid for every tower.
            // Outside co-op, 500 saved and a refund of 120 give 620. It is then set to 0 so that
            // it cannot be counted again.
            stage_globals.money = money + plan_refund;
            plan_refund = 0;
            coop_partner_land();
        }
    } else if (stage_economy.reprice) {
        stage_money_apply(nullptr);
    } else {
        // The stage's start: the plan carried in lies free, the carried money
        // is already in the stage's money.
        plan_lay_carried();
        coop_partner_land();
    }
    // The append adds to what is there, so the list is emptied first. The zero shift leaves the
    // saved points where they are.
    replay_list_clear(&replay_stage);
    replay_append_shifted(&replay_stage, *replays, V2{0, 0});
    map_key_set(p.key);
    enter_play("hud.sp_to_spend");
}

void procedural_play() {
    // The reset comes before the load, which lays the plan and sets the money; run afterwards, it
    // could undo them. The flags come last, when the map key is already "procedural".
    fresh_planning_reset();
    load_prep_from_disk("procedural");
    flags_load();
}
