/*
 * Pins the byte layout of co-op messages: builders write into the shared coop_state.send, and the
 * tests compare those bytes or read them back with a Msg_Reader. The reader starts after the kind
 * byte, and fields must be read in the order they were written. Since the next builder starts the
 * same buffer afresh, each message is checked before another is built. Hand-made byte vectors
 * cover the lengths no builder would write.
 */
#include <cstring>

#include "coop_fixture.h"
#include "core/hash.h"
#include "sim/state_hash.h"
#include "sim/statedump.h"
#include "support/steam_fake.h"

namespace {

using Bytes = std::vector<u8>;

TEST(CoopWire, EncodingIsLittleEndianWithU64AsTwoHalves) {
    coop_state = Coop_State{};
    msg_begin(Msg_Kind::Ping);
    put_u64(5);
    // The low half goes first, so 5 sits right after the kind byte and the high half is four
    // zeros.
    EXPECT_EQ(coop_state.send, (Bytes{10, 5, 0, 0, 0, 0, 0, 0, 0}));
    msg_begin(Msg_Kind::Mark);
    put_point({1.0f, 2.0f});
    // 1.0f is 0x3F800000 and 2.0f is 0x40000000, each sent lowest byte first.
    EXPECT_EQ(coop_state.send, (Bytes{20, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}));
    msg_begin(Msg_Kind::Rules);
    put_text("ab");
    // Text is a four-byte length and then its bytes, with no terminator.
    EXPECT_EQ(coop_state.send, (Bytes{17, 2, 0, 0, 0, 'a', 'b'}));
    // The shared hash: one word round, then four tail bytes.
    EXPECT_EQ(hash_bytes("git:501bca04", 12, 0xC00B0002ull), 0x859b1c002f2e2e84ull);
}

TEST(CoopWire, HelloCarriesThePersonaNameOnlyWhileSteamRuns) {
    auto sent_name = [] {
        coop_state = Coop_State{};
        coop_hello_send();
        Msg_Reader r = msg_reader(coop_state.send);
        EXPECT_EQ(get_u32(&r), COOP_PROTOCOL);
        EXPECT_EQ(get_u64(&r), coop_build_hash());
        const std::string name(get_text(&r));
        // A failed read leaves ok false for good, so one check here covers all three fields.
        EXPECT_TRUE(r.ok);
        return name;
    };
    EXPECT_EQ(sent_name(), "");  // no Steam: the peer shows our role's name
    Steam_Fake fake;
    fake.user_name = "Ada";
    steam_fake_install(&fake);
    EXPECT_EQ(sent_name(), "Ada");
    // The fake is a local installed by address, so it must be removed before this scope ends.
    steam_fake_remove();
    coop_state = Coop_State{};
}

TEST(CoopWire, ReaderFailsOnShortFieldsAndOversizedStrings) {
    Bytes m = {4, 1, 2, 3};  // a u32 needs four bytes after the kind
    Msg_Reader r = msg_reader(m);
    // A short read gives 0, not a number made from the three bytes present.
    EXPECT_EQ(get_u32(&r), 0u);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(get_u8(&r), 0u);  // every read after a failure fails

    // A string length over the limit, and one running past the end.
    Bytes big = {17, 0x01, 0x00, 0x10, 0x00};  // 0x100001
    Msg_Reader rb = msg_reader(big);
    EXPECT_TRUE(get_string(&rb).empty());
    EXPECT_FALSE(rb.ok);
    // The length claims three bytes where two remain; the result is empty, not a partial "ab".
    Bytes past = {17, 3, 0, 0, 0, 'a', 'b'};
    Msg_Reader rp = msg_reader(past);
    EXPECT_TRUE(get_string(&rp).empty());
    EXPECT_FALSE(rp.ok);
    // Bytes after the known fields are ignored.
    Bytes extra = {17, 1, 0, 0, 0, 'a', 9, 9};
    Msg_Reader re = msg_reader(extra);
    EXPECT_EQ(get_text(&re), "a");
    EXPECT_TRUE(re.ok);
}

TEST(CoopWire, BuildersRoundTrip) {
    coop_state = Coop_State{};
    coop_ready_send(0x1122334455667788ull, 0, true);
    {
        Msg_Reader r = msg_reader(coop_state.send);
        // One kind byte, two 8-byte values and a flag byte: 1 + 8 + 8 + 1.
        EXPECT_EQ(coop_state.send.size(), 18u);
        EXPECT_EQ(get_u64(&r), 0x1122334455667788ull);
        EXPECT_EQ(get_u64(&r), 0u);
        EXPECT_EQ(get_u8(&r), 1u);
    }
    coop_seal_send(120, -1);
    {
        Msg_Reader r = msg_reader(coop_state.send);
        EXPECT_EQ((i64)get_u64(&r), 120);
        // Signed values travel as u64, so -1 goes out as all ones and the cast restores it.
        EXPECT_EQ((i64)get_u64(&r), -1);
        EXPECT_TRUE(r.ok);
    }
    Bytes block = {1, 2, 3};
    coop_start_msg(0xdeadbeef, block);
    {
        Msg_Reader r = msg_reader(coop_state.send);
        EXPECT_EQ(get_u64(&r), 0xdeadbeefull);  // high half 0
        // The block carries a length prefix like a string, so get_string reads it back.
        std::span<const u8> b = get_string(&r);
        EXPECT_EQ(Bytes(b.begin(), b.end()), block);
    }
    Board_Msg bm{7, 3, "city:2", true, "zone 1 2 3"};
    // The three board kinds share one record layout; only the kind byte tells them apart.
    for (Msg_Kind k : {Msg_Kind::Plan, Msg_Kind::Plan_Edit, Msg_Kind::Plan_Want}) {
        coop_board_msg(k, bm);
        EXPECT_EQ(coop_state.send[0], (u8)k);
        Msg_Reader r = msg_reader(coop_state.send);
        Board_Msg back;
        ASSERT_TRUE(read_board_msg(&r, &back));
        EXPECT_EQ(back.number, 7u);
        EXPECT_EQ(back.acked, 3u);
        EXPECT_EQ(back.stage_key, "city:2");
        EXPECT_TRUE(back.flag);
        EXPECT_EQ(back.text, "zone 1 2 3");
    }
    Map_Head h{42, "harbour", ".cmp", 100, 5000};
    coop_map_head_msg(h);
    {
        Msg_Reader r = msg_reader(coop_state.send);
        Map_Head back;
        ASSERT_TRUE(read_map_head(&r, &back));
        EXPECT_EQ(back.fingerprint, 42u);
        EXPECT_EQ(back.name, "harbour");
        EXPECT_EQ(back.extension, ".cmp");
        EXPECT_EQ(back.campaign_size, 100u);
        EXPECT_EQ(back.map_size, 5000u);
        // Cut short anywhere, the record does not read.
        for (size_t n = 1; n < coop_state.send.size(); n++) {
            // The cuts run from the kind byte alone up to one byte short, so even the last field
            // must be complete.
            Bytes cut(coop_state.send.begin(), coop_state.send.begin() + (std::ptrdiff_t)n);
            Msg_Reader rc = msg_reader(cut);
            EXPECT_FALSE(read_map_head(&rc, &back)) << n;
        }
    }
    EXPECT_EQ(std::string(msg_kind_name(25)), "Map_Ack");
    EXPECT_TRUE(msg_kind_quiet((u8)Msg_Kind::Cursor));
    EXPECT_FALSE(msg_kind_quiet((u8)Msg_Kind::Mark));
}

TEST(CoopWire, BuildHashFoldsTheVersionAndTheStateLayout) {
    std::string_view v = coop_version_text();
    EXPECT_TRUE(v.starts_with("git:"));
    EXPECT_FALSE(v.ends_with(".dirty"));
    EXPECT_EQ(coop_build_hash(), hash_bytes(v.data(), v.size(), HASH_SEED_BUILD) ^ state_dump_layout_hash());
    // With a layout hash of 0 the XOR would leave the version hash unchanged, and the state layout
    // would not count.
    EXPECT_NE(state_dump_layout_hash(), 0u);
}

}  // namespace
