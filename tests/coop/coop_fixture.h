// Shared set-up for the co-op tests: a clean session record, the co-op log in
// a temporary folder, and a loopback partner whose inbox collects what this
// machine sends.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/stage.h"
#include "config/config.h"
#include "coop/coop_handle.h"
#include "coop/coop_log.h"
#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "coop/link.h"
#include "coop/lockstep.h"
#include "coop/wire.h"
#include "core/game_status.h"
#include "lang/lang.h"
#include "state/confirm_modal.h"
#include "platform/files.h"
#include "coop/coop_where.h"
#include "mods/mods.h"
#include "support/link_loopback.h"
#include "support/temp_dir.h"

// The four-byte little-endian length that frames a message on the wire.
inline std::vector<u8> frame_len(u32 n) { return {(u8)n, (u8)(n >> 8), (u8)(n >> 16), (u8)(n >> 24)}; }

struct Coop_Test : ::testing::Test {
    Temp_Cwd cwd;
    Link partner;  // the other end of coop_state.link

    void SetUp() override {
        coop_log_reset();
        config_defaults(config);
        coop_config_layers_register();
        coop_state = Coop_State{};
        game_status = Game_Status{};
        stage_globals = Stage_Globals{};
        confirm_modal = Confirm_Modal{};
        lang_table = Lang_Table{};  // no language loaded: the flashes read as their keys
        link_loopback_pair(&coop_state.link, &partner);
        coop_state.phase = Coop_Phase::Connected;
        coop_state.greeted = true;  // tests of HELLO itself clear it
    }
    void TearDown() override {
        coop_state.link.peer_link = nullptr;
        partner.peer_link = nullptr;
        coop_state = Coop_State{};
        partner = Link{};
        confirm_modal = Confirm_Modal{};  // a desync opens its dialog
        coop_log_reset();
    }

    // Hands one message to coop_handle as if it had arrived.
    void receive(const std::vector<u8>& m) { coop_handle(m); }
    // The message built in the send buffer, as bytes.
    std::vector<u8> built() const { return coop_state.send; }
    // Everything sent to the partner so far, oldest first; empties the inbox.
    std::vector<std::vector<u8>> sent() {
        std::vector<std::vector<u8>> out = std::move(partner.inbox);
        partner.inbox.clear();
        return out;
    }
    std::string log_text() const {
        std::string s;
        if (!coop_log_path().empty()) file_read_all(coop_log_path(), &s);
        return s;
    }
};
