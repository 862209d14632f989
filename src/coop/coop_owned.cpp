#include "coop/coop_owned.h"

#include "install/install.h"
#include "zones/safezone.h"

namespace {
constexpr f32 OWN_REACH2 = 0.25f;  // 0.5 m, squared
}

bool coop_spot_mine(V2 p, Coop_Spot_Kind kind) {
    const Coop_State& c = coop_state;
    V2 q = p + install_world.crop_offset;
    bool found = false;
    for (const Owned_Spot& s : c.owned_spots)
        if (s.kind == kind && v2_len2(s.pos - q) <= OWN_REACH2) {
            found = true;
            break;
        }
    return c.side == Side::Guest ? found : !found;
}

bool coop_zone_guest(i64 z) {
    const Coop_State& c = coop_state;
    const std::vector<Safe_Zone>& zones = zone_state.zones;
    if (z < 0 || z >= (i64)zones.size()) return false;
    const std::vector<V2>& ring = zones[(size_t)z].corners;
    const V2 off = install_world.crop_offset;
    size_t start = 0;
    for (i64 n : c.owned_zone_counts) {
        if (n < 0 || start + (size_t)n > c.owned_zone_points.size()) break;
        if ((size_t)n == ring.size()) {
            bool same = true;
            for (size_t k = 0; k < ring.size() && same; ++k)
                same = v2_len2(c.owned_zone_points[start + k] - (ring[k] + off)) <= OWN_REACH2;
            if (same) return true;
        }
        start += (size_t)n;
    }
    return false;
}

bool coop_zone_mine(i64 z) {
    bool guest = coop_zone_guest(z);
    return coop_state.side == Side::Guest ? guest : !guest;
}
