// Fuzz target: a hostile host's map transfer. The guest has asked for one
// fingerprint; the input is a run of messages, each a one-byte choice (low
// bit: Map_Head or Map_Part), a two-byte length and the message after its
// kind byte. The guest never holds more bytes than a usable header
// announced, never sets memory aside on a header's word, and writes nothing
// but whole maps whose fingerprint matches into cache/coop/.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "config/config.h"
#include "coop/coop_handle.h"
#include "coop/coop_mapsend.h"
#include "coop/link.h"
#include "../support/link_loopback.h"
#include "coop/wire.h"
#include "state/coop_state.h"
#include "fuzz_dir.h"

constexpr u64 WANTED = 0x0123456789abcdefull;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        config_defaults(config);
        return chdir(fuzz_dir().c_str()) == 0;
    }();
    if (!once || size > (1 << 21)) return 0;
    coop_state = Coop_State{};
    Link partner;
    link_loopback_pair(&coop_state.link, &partner);
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = Side::Guest;
    coop_state.greeted = true;
    coop_state.where_have = true;
    coop_state.where_got.print = WANTED;
    coop_map_ask();
    std::vector<u8> m;
    for (size_t at = 0; at + 3 <= size;) {
        const u8 kind = (data[at] & 1) ? (u8)Msg_Kind::Map_Part : (u8)Msg_Kind::Map_Head;
        const size_t n = std::min<size_t>((size_t)data[at + 1] | (size_t)data[at + 2] << 8, size - at - 3);
        m.assign(1, kind);
        m.insert(m.end(), data + at + 3, data + at + 3 + n);
        at += 3 + n;
        coop_handle(m);
        partner.inbox.clear();
        const Map_Recv& r = coop_state.map_recv;
        if (r.cmp.size() > r.cmp_size || r.map.size() > r.map_size) abort();
        if (r.cmp.capacity() > 2 * r.cmp.size() + (1 << 20) || r.map.capacity() > 2 * r.map.size() + (1 << 20)) abort();
        if (!r.active && (!r.cmp.empty() || !r.map.empty())) abort();
    }
    coop_state.link.peer_link = nullptr;
    partner.peer_link = nullptr;
    coop_state = Coop_State{};
    return 0;
}
