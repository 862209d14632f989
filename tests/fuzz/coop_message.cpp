// Fuzz target: co-op messages from a hostile peer. The input is a TCP byte
// stream cut into frames by the link, and every frame is handed to the
// message handler in turn, on a guest and on a host, in planning and in a
// lockstep battle, from a peer already greeted and from one that has not
// said HELLO yet. Nothing may crash, hang or grow without bound.
// A HELLO's build hash is this build's own (the harness writes it in), so the
// fuzzer can get past the greeting; seeds/coop_message/ holds a few streams.
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "config/config.h"
#include "coop/coop_handle.h"
#include "coop/coop_log.h"
#include "state/coop_state.h"
#include "coop/link.h"
#include "../support/link_loopback.h"
#include "coop/lockstep.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "fuzz_dir.h"
#include "platform/files.h"

static void run(const uint8_t* data, size_t size, Side side, bool battle, bool greeted) {
    coop_state = Coop_State{};
    game_status = Game_Status{};
    game_status.app_mode = App_Mode::Play;
    game_status.game_state = battle ? Game_State::Playing : Game_State::Planning;
    Link partner;
    link_loopback_pair(&coop_state.link, &partner);
    coop_state.phase = Coop_Phase::Connected;
    coop_state.side = side;
    coop_state.greeted = greeted;
    coop_state.session_code = "K7M2QX";
    if (battle) lockstep_begin();
    // The stream as the link's receive buffer holds it.
    Link tcp;
    tcp.kind = Link_Kind::Tcp;
    tcp.state = Link_State::Up;
    tcp.recv_bytes.assign(data, data + size);
    std::vector<u8> m;
    for (int i = 0; i < 10000 && link_recv_on(&tcp, &m); i++) {
        if (m.size() >= 13 && m[0] == (u8)Msg_Kind::Hello) {
            u64 h = coop_build_hash();
            for (int b = 0; b < 8; b++) m[5 + b] = (u8)(h >> (8 * b));
        }
        coop_handle(m);
        if (coop_state.phase == Coop_Phase::Off) break;
        if (battle && coop_state.battle_live) coop_tick_impl();
    }
    if (coop_state.lock.cmds.size() > 10000) abort();
    coop_state.link.peer_link = nullptr;
    partner.peer_link = nullptr;
    coop_state = Coop_State{};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        // The co-op log goes nowhere: the fuzzer runs in a scratch folder.
        if (chdir(fuzz_dir().c_str()) != 0) return false;
        // A partner's Retry restarts the stage, which builds the generated
        // city afresh: at its default size (24 x 24 blocks of 120 m, 200,000
        // civilians) that held the target to a run or two a second. One small
        // block with a few civilians takes the same paths. It is written into
        // the folder's config.ini, since the host's rules reload it.
        const std::string ini = config_builtin_ini() +
                                "\n[city]\nblocks_x = 1\nblocks_y = 1\nblock_size = 40\n[civilian]\ninitial_count = 10\n";
        if (!file_write_all("config.ini", ini) || !config_load()) return false;
        return config.city_blocks_x == 1 && config.initial_civilians == 10;
    }();
    if (!once) abort();
    for (Side side : {Side::Guest, Side::Host})
        for (bool battle : {false, true})
            for (bool greeted : {true, false}) run(data, size, side, battle, greeted);
    return 0;
}
