// Saving the sandbox rules as a mod: the text written, and a file stem that
// stays inside the mods folder whatever the translated name holds.
#include "globe/sandbox.h"
#include "mods_test_util.h"

// Turns the sandbox's rule text into a mod file in three steps, tested in order: the text is built
// from the rules in force, a file stem is made from a name, and the save joins both without
// replacing a file that is there.
struct SandboxMod : Mods_Fixture {};

TEST_F(SandboxMod, TextKeepsTheRulesInForceWithTheirLastValues) {
    const std::string text = sandbox_mod_text("Sandbox rules",
                                              "zombie.hp = 3\n"
                                              "zombie.nonsense = 1\n"     // unknown key: left out
                                              "zombie.speed = 30\n"
                                              "zombie.hp = 5\n"           // the value in force
                                              "outbreak.edge_spawn = maybe\n");
    // Rules come out in the order of their last lines: speed stands third and the winning hp
    // fourth, so speed is first. The value "maybe" is no use to edge_spawn, so that rule is left
    // out like the unknown key.
    EXPECT_EQ(text,
              "[mutator]\nname = Sandbox rules\n"
              "\n[zombie]\nspeed = 30\n"
              "\n[zombie]\nhp = 5\n");
    EXPECT_EQ(sandbox_mod_text("Sandbox rules", "zombie.nonsense = 1\n"), "") << "nothing in force: nothing to save";
    // A name with control bytes cannot add lines of its own.
    EXPECT_EQ(sandbox_mod_text("Bad\nname = x\r\n[zombie]", "zombie.hp = 5\n"),
              "[mutator]\nname = Badname = x[zombie]\n\n[zombie]\nhp = 5\n");
}

TEST_F(SandboxMod, StemFromAHostileNameStaysAPlainFileName) {
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {
        {"Sandbox rules!", "Sandbox_rules"},
        {"../../etc/passwd", "etcpasswd"},
        {"C:\\Users\\me\\x", "CUsersmex"},
        {"..", "mod"},
        {"  __ a  b __", "a_b"},
        {"\xC3\xA9t\xC3\xA9 mod", "t_mod"},
        {"a.b.c", "abc"},
    };
    for (const auto& c : cases) {
        // Blanks become underscores, runs of them shrink to one and the ends are trimmed, while
        // dots, slashes, colons and bytes outside ASCII are dropped. A name with nothing left,
        // such as "..", falls back to "mod".
        const std::string stem = mod_stem_from_name(c.name);
        EXPECT_EQ(stem, c.stem) << c.name;
        EXPECT_TRUE(mod_stem_valid(stem)) << c.name;
    }
    EXPECT_EQ(mod_stem_from_name(std::string(100, 'x')).size(), 40u);
    put("steam_cloud/mods/mod.ini", "");
    put("steam_cloud/mods/mod_2.ini", "");
    // Nothing of "!!" survives, so the stem is "mod"; that and mod_2 are taken, and the count goes
    // on to 3.
    EXPECT_EQ(mod_stem_from_name("!!"), "mod_3");
}

TEST_F(SandboxMod, SaveWritesANewModFile) {
    sandbox_state.sandbox_rules_text = "zombie.hp = 5\n";
    // Takes the stem the save would choose first, so the new mod has to go to _2 and this file
    // must keep its text.
    put("steam_cloud/mods/Sandbox_rules.ini", "old");
    sandbox_save_as_mod();
    std::string text;
    ASSERT_TRUE(file_read_all("steam_cloud/mods/Sandbox_rules_2.ini", &text));
    EXPECT_EQ(text, "[mutator]\nname = Sandbox rules\n\n[zombie]\nhp = 5\n");
    ASSERT_TRUE(file_read_all("steam_cloud/mods/Sandbox_rules.ini", &text));
    EXPECT_EQ(text, "old");
}
