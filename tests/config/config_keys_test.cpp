// The key table: every key's defaults and built-in values, clamps, the gun
// setters' fallbacks, the shipped files and the tool colours.
#include <cstring>
#include <set>

#include "config_test_util.h"
#include "config/stockfiles.h"
#include "sim/units.h"
#include "config/tool_lookups.h"
#include "planning/stock_count.h"
#include "support/test_paths.h"

namespace {

// Reads a value text into a scratch record's field exactly as its key stores
// it, so that two texts can be compared through the record.
bool same_value(const Config_Key& k, Config& a, Config& b) {
    // target yields the address of the key's own field inside the record it is given, so the same
    // key applied to two records gives two comparable places. The kind alone tells what type lies
    // there, so each cast below must match its kind.
    void* pa = k.target(a);
    void* pb = k.target(b);
    switch (k.kind) {
    case Config_Kind::F32:
    case Config_Kind::F32S: return *(f32*)pa == *(f32*)pb;
    case Config_Kind::I64:
    case Config_Kind::I64S: return *(i64*)pa == *(i64*)pb;
    case Config_Kind::BOOL: return *(bool*)pa == *(bool*)pb;
    // Colours are compared byte by byte, so they must be identical in every channel.
    case Config_Kind::COLOR: return std::memcmp(pa, pb, sizeof(Rgba)) == 0;
    case Config_Kind::STR: return *(std::string*)pa == *(std::string*)pb;
    case Config_Kind::LEVELS: return *(Level_Set*)pa == *(Level_Set*)pb;
    }
    // Reached only by a kind that has no case above. Returning false makes the callers'
    // EXPECT_TRUE fail, so a new kind can't pass uncompared.
    return false;
}

}  // namespace

struct ConfigKeys : Config_Fixture {};

TEST_F(ConfigKeys, TableIsWellFormed) {
    // A lower bound instead of an exact count lets keys be added without touching this test, while
    // a table that lost a large part still fails.
    EXPECT_GT(config_key_count, 1400u);
    std::set<std::string_view> seen;
    for (size_t i = 0; i < config_key_count; i++) {
        const Config_Key& k = config_keys[i];
        // insert reports false in second when the name is already in the set, which is how a key
        // listed twice is caught.
        EXPECT_TRUE(seen.insert(k.full_key).second) << "twice: " << k.full_key;
        // Addresses are compared, not contents: the lookup must return this very row.
        EXPECT_EQ(config_key_find(k.full_key), &k);
        // The three names of a row must agree, for example block "railgun" and key "cone_angle"
        // with full key "railgun.cone_angle".
        EXPECT_EQ(std::string(k.block) + "." + k.key, k.full_key);
        EXPECT_NE(k.note, nullptr);
    }
    // Names are matched with their case, so a capital S finds nothing, and an empty name must not
    // land on some row.
    EXPECT_EQ(config_key_find("zombie.Speed"), nullptr);
    EXPECT_EQ(config_key_find(""), nullptr);
}

// For every key: the built-in config.ini holds its built-in value in its
// block, loading that text gives the value, config_defaults gives the code
// default, and a key the text leaves out keeps its default.
TEST_F(ConfigKeys, EveryKeyDefaultsAndBuiltInValue) {
    write_stock();
    ASSERT_TRUE(config_load());
    // A copy is needed because the loop below swaps scratch records through the global config.
    Config loaded = config;
    Config defaults;
    config_defaults(defaults);
    const std::string& ini = config_builtin_ini();
    for (size_t i = 0; i < config_key_count; i++) {
        const Config_Key& k = config_keys[i];
        SCOPED_TRACE(std::string(k.full_key));
        // Expected values: the key's own text stored alone over the defaults.
        Config want_default, want_loaded;
        config_defaults(want_default);
        config_defaults(want_loaded);
        // config_apply_key writes only to the global config, so the scratch record is swapped in,
        // receives this one key and is swapped out again. Afterwards want_loaded holds the
        // defaults plus this key, and config is what it was. A key without built-in text skips the
        // middle step and so expects its default.
        std::swap(config, want_loaded);
        if (k.builtin_text) {
            EXPECT_TRUE(config_apply_key(k.full_key, k.builtin_text));
        }
        std::swap(config, want_loaded);
        if (k.builtin_text) {
            // The newline in front keeps a short key from matching the tail of a longer one:
            // "range" must not be found inside "min_range". An empty value is written as "key ="
            // with no blank after the sign.
            std::string line = std::string("\n") + k.key + (*k.builtin_text ? " = " : " =") + k.builtin_text + "\n";
            size_t block_at = ini.find(std::string("\n[") + k.block + "]\n");
            ASSERT_NE(block_at, std::string::npos);
            // block_at is the newline before this block's header, so the search starts past "\n["
            // to find the following header and not this one. For the last block the result is
            // npos, the largest size_t, and the test at < next_block then holds for any line
            // found.
            size_t next_block = ini.find("\n[", block_at + 2);
            // The first match after the header counts. If the key is missing here but present in a
            // later block, at lies beyond next_block and the check fails.
            size_t at = ini.find(line, block_at);
            EXPECT_TRUE(at != std::string::npos && at < next_block);
        }
        if (k.mode == Config_Key_Mode::Field) {
            EXPECT_TRUE(same_value(k, loaded, want_loaded));
            EXPECT_TRUE(same_value(k, defaults, want_default));
            if (k.default_text) {
                // The code default reads back from its own text.
                Config probe;
                // Same swap as above: default_text is stored over a record that already holds the
                // defaults, and nothing may change. This catches a default text that disagrees
                // with the value set by config_defaults.
                config_defaults(probe);
                std::swap(config, probe);
                config_apply_key(k.full_key, k.default_text);
                std::swap(config, probe);
                EXPECT_TRUE(same_value(k, probe, defaults));
            }
        } else if (k.mode == Config_Key_Mode::Mortar_Gun) {
            // For a gun key, target gives the whole gun record, not a single number, so same_value
            // can't be used and the set bits are checked instead.
            const Mortar_Gun_Cfg& g = *(const Mortar_Gun_Cfg*)k.target(loaded);
            const Mortar_Gun_Cfg& w = *(const Mortar_Gun_Cfg*)k.target(want_loaded);
            const Mortar_Gun_Cfg& d = *(const Mortar_Gun_Cfg*)k.target(defaults);
            // In the defaults no gun key counts as written.
            EXPECT_EQ(d.set, 0);
            // w.set has only what this one key sets, while g.set also has the bits of other keys
            // in the file, so this tests for a subset. With w.set = 1 and g.set = 5, 5 & 1 is 1
            // and the check holds.
            EXPECT_EQ(g.set & w.set, w.set);
        }
    }
    EXPECT_EQ(loaded.howitzer_gun.gun.range, 6500);
    EXPECT_EQ(loaded.howitzer_gun.set & (1u << (unsigned)Mortar_Gun_Key::Level_Up), 0u);  // not written: follows the mortar
    EXPECT_EQ(loaded.railgun_gun.gun.range, 420);
    EXPECT_TRUE(loaded.railgun_gun.has(Nest_Gun_Key::Range));
    EXPECT_FALSE(loaded.railgun_gun.has(Nest_Gun_Key::Level_Up));
}

// A few keys checked against values written out by hand, so that a slip in
// the table itself shows.
TEST_F(ConfigKeys, SpotValues) {
    Config d;
    config_defaults(d);
    EXPECT_EQ(d.money_base, 1000);
    EXPECT_EQ(d.unspent_bonus_percent, 30);
    EXPECT_EQ(d.sp_per_root_10k_commander, 9);
    EXPECT_EQ(d.adaptive_outbreak_percent[0], 100);
    EXPECT_EQ(d.adaptive_outbreak_percent[3], 200);
    EXPECT_EQ(d.sim_speed_steps, 8);
    EXPECT_EQ(d.worker_threads, 0);
    EXPECT_TRUE(d.sim_own_thread);
    EXPECT_EQ(d.sim_frame_budget_ms, 50);
    EXPECT_TRUE(d.sim_raise_priority);
    EXPECT_FALSE(d.dev);
    // The f suffix matters: 1.3 as a float is not equal to the double 1.3.
    EXPECT_EQ(d.font_file_height, 1.3f);
    EXPECT_EQ(d.tank_max_reloads, -1);
    EXPECT_EQ(d.mosh_weight_explosive, 1);
    EXPECT_EQ(d.sandbox_unit_cap, 500000);
    EXPECT_EQ(d.railgun_gun.set, 0);
    EXPECT_EQ(d.railgun_gun.gun.line_width, 5);
    EXPECT_EQ(d.railgun_gun.gun.round_speed, 3000);
    EXPECT_EQ(d.railgun_gun.gun.retarget_seconds, 0.25f);
    EXPECT_EQ(d.railgun_gun.gun.cone_angle, 10);
    EXPECT_EQ(d.howitzer_gun.set, 0);
    EXPECT_EQ(d.gas_mortar_gun.set, 0);
    EXPECT_EQ(rgba255(d.map_ground_col[(int)Map_Ground::Sand]), "0 0 0 0");
    EXPECT_EQ(d.perk_campaign[(int)Perk::Hot_Fire], "");
    EXPECT_EQ(d.ability_charges_per_level[(int)Loadout_Item::Missile], 4);
    EXPECT_EQ(d.loadout_bomber_cost, 3);
    // A find result of 0 means that the text starts with the scheme.
    EXPECT_EQ(d.overpass_endpoints.find("https://"), 0u);

    write_stock();
    ASSERT_TRUE(config_load());
    // The default checked above is 3, so a 2 here proves that the value came from the loaded file.
    EXPECT_EQ(config.loadout_bomber_cost, 2);
    EXPECT_EQ(config.bomber_unlock_seconds, 45);
    EXPECT_EQ(config.bronze_percent, 4);
    EXPECT_TRUE(config.hide_unit_upgrades);
    EXPECT_EQ(config.art_bomber_sprite, "art/vehicles/b2-bomber.png");
    EXPECT_EQ(config.perk_campaign[(int)Perk::Hot_Fire], "San_Francisco_CA");
    EXPECT_EQ(rgba255(config.map_ground_col[(int)Map_Ground::Sand]), "190 185 150 255");
    // level_up is a set of bits, and equality demands that the magazine bit is the only one.
    EXPECT_EQ(config.gas_mortar_gun.gun.level_up, level_bit(Level_Stat::Magazine));
    EXPECT_TRUE(config.gas_mortar_gun.has(Mortar_Gun_Key::Level_Up));
    // Only keys that the text writes are marked as set. Range is not written for this gun, so it
    // stays unmarked.
    EXPECT_FALSE(config.gas_mortar_gun.has(Mortar_Gun_Key::Range));
}

TEST_F(ConfigKeys, Clamps) {
    // Each row gives a key, the text to store and the number that must result. With
    // water.band_count, "1" is raised to 2, "40" is cut to 16, "5.9" loses its fraction and
    // becomes 5, and "word", which is no number, ends at the lower bound 2. The last rows include
    // keys that keep what they are given, such as nuke.radius with -20.
    struct Case {
        const char* key;
        const char* value;
        f64 want;
    } cases[] = {
        {"adaptive.crowd_floor_percent", "0", 1}, {"adaptive.crowd_floor_percent", "500", 100},
        {"adaptive.crowd_step_percent", "5000", 1000}, {"adaptive.outbreak_percent_1", "50", 100},
        {"adaptive.losses", "0", 1}, {"adaptive.wins", "-4", 1}, {"tips.crowd_min", "-5", 0},
        {"badges.secret_tier_civilians", "-1", 0}, {"walls.upgrade_cost_multiplier", "-1", 0},
        {"garrison.price_label_radius", "-3", 0}, {"play_area.outside_saturation", "3", 1},
        {"play_area.outside_saturation", "-1", 0}, {"water.band_count", "1", 2}, {"water.band_count", "40", 16},
        {"water.band_count", "5.9", 5}, {"water.band_count", "word", 2}, {"water.noise_scale", "1", 10},
        {"water.noise_amount", "2", 1}, {"water.shore_ramp", "0", 1}, {"water.shore_ramp", "300", 255},
        {"low_fps_prompt.seconds", "0", 1}, {"autosave.planning_seconds", "-5", 0},
        {"explosive_zombie.wall_damage_percent", "-5", 0}, {"explosive_zombie.wall_damage_percent", "abc", 0},
        {"sandbox.unit_cap", "-10", 0}, {"sandbox.unit_cap", "2.5", 2}, {"globe.dive_seconds", "0", 0.1},
        {"globe.dive_seconds", "word", 0.1}, {"globe.spin_friction", "-1", 0.1}, {"globe.reveal_seconds", "-1", 0},
        {"globe.campaigns_open_start", "0", 1}, {"globe.campaigns_open_per_win", "-3", 0},
        {"perftest.speed", "4.7", 4}, {"evac.corridor_flee_percent", "0", 0}, {"call_to_arms.fraction", "3", 3},
        {"nuke.radius", "-20", -20},
    };
    // All cases write to the same record, but each one stores its key before reading it back, so
    // their order has no effect.
    for (const Case& c : cases) {
        const Config_Key* k = config_key_find(c.key);
        // The assertion ends the whole test, since k is dereferenced below.
        ASSERT_NE(k, nullptr) << c.key;
        ASSERT_TRUE(config_apply_key(c.key, c.value));
        void* p = k->target(config);
        // Only two types are told apart: a key that is not an integer is read as f32. Rows for
        // bool, colour, text or level keys would therefore be misread.
        f64 got = (k->kind == Config_Kind::I64 || k->kind == Config_Kind::I64S) ? (f64) * (i64*)p : (f64) * (f32*)p;
        // The wanted value takes the same trip through f32 as a stored one. Without it 0.1 would
        // fail, because the nearest float to 0.1 differs from the nearest double.
        EXPECT_EQ(got, (f64)(f32)c.want) << c.key << " = " << c.value;
    }
}

TEST_F(ConfigKeys, GunSettersFallBack) {
    // Block names are matched with their case as well: the [Howitzer] line at the end must not
    // reach the howitzer.
    config_parse("[gas_mortar]\nrange = 700\n[fire_mortar]\nlevel_up = none\nmagazine = 4.8\n"
                 "[howitzer]\nrange = 6500\n[railgun]\ncone_angle = 400\npierce = -3\nline_width = abc\nlevel_up = none\n"
                 "[mlrs]\nrange_per_roof_meter = 3\n[Howitzer]\nmin_range = 9\n");
    const Mortar_Gun_Cfg& gas = config.gas_mortar_gun;
    EXPECT_EQ(gas.gun.range, 700);
    EXPECT_EQ(gas.set, 1u << (unsigned)Mortar_Gun_Key::Range);  // level_up and the rest follow the mortar
    const Mortar_Gun_Cfg& fire = config.fire_mortar_gun;
    EXPECT_TRUE(fire.has(Mortar_Gun_Key::Level_Up));
    // "none" is a written value that happens to be 0. Only the set bit tells it from a key left
    // out, which follows the mortar.
    EXPECT_EQ(fire.gun.level_up, 0);
    EXPECT_EQ(fire.gun.magazine, 4);
    EXPECT_TRUE(config.howitzer_gun.has(Mortar_Gun_Key::Range));
    EXPECT_FALSE(config.howitzer_gun.has(Mortar_Gun_Key::Min_Range));
    EXPECT_EQ(config.howitzer_gun.gun.min_range, 0);
    EXPECT_TRUE(config.mlrs_gun.has(Mortar_Gun_Key::Range_Per_Roof));
    // A reference, so the check after the later config_apply_key sees the new value.
    const Nest_Gun_Cfg& rail = config.railgun_gun;
    // The angle is held within 0 to 360: 400 becomes 360 here, and -5 becomes 0 further down.
    EXPECT_EQ(rail.gun.cone_angle, 360);
    EXPECT_EQ(rail.gun.pierce, 0);
    // Text that is no number stores 0; it does not leave the default of 5 in place.
    EXPECT_EQ(rail.gun.line_width, 0);
    EXPECT_EQ(rail.set, 1u << (unsigned)Nest_Gun_Key::Level_Up);  // the plain keys have no bit
    EXPECT_EQ(rail.gun.level_up, 0);
    config_apply_key("railgun.cone_angle", "-5");
    EXPECT_EQ(rail.gun.cone_angle, 0);
    // A false return marks a name that the table does not have, even where its block exists.
    EXPECT_FALSE(config_apply_key("gas_mortar.nonsense", "1"));
    EXPECT_FALSE(config_apply_key("cruise_missile.arrival_seconds", "1"));
    EXPECT_FALSE(config_apply_key("paratroopers.charges_per_level", "1"));
    EXPECT_FALSE(config_apply_key("spike_strip.cost_increase", "1"));
    EXPECT_FALSE(config_apply_key("map_colors.ground_asphalt", "1 2 3"));
    // A reload rebuilds the records: a removed key falls back again.
    write("config.ini", "[howitzer]\nmagazine = 2\n");
    config_load();
    // Equality with a single bit shows that the range bit set by the earlier parse is gone.
    EXPECT_EQ(config.howitzer_gun.set, 1u << (unsigned)Mortar_Gun_Key::Magazine);
    EXPECT_EQ(config.gas_mortar_gun.set, 0);
}

TEST_F(ConfigKeys, AbilityKeys) {
    // The block is called airstrike, but its values land in the bomber fields and in the Bomber
    // slots of the per-ability arrays. Each number is different, so a key wired to the wrong field
    // shows.
    config_parse("[airstrike]\nsp_cost = 4\ncooldown_seconds = 12.5\ncharges = 3\ncharges_per_level = 2\nmax = 5\n"
                 "unlock_seconds = 7\narrival_seconds = 9\n[fire_bomb]\ndamage = 12.9\n");
    EXPECT_EQ(config.loadout_bomber_cost, 4);
    EXPECT_EQ(config.ability_cooldown[(int)Loadout_Item::Bomber], 12.5f);
    EXPECT_EQ(config.ability_charges[(int)Loadout_Item::Bomber], 3);
    EXPECT_EQ(config.ability_charges_per_level[(int)Loadout_Item::Bomber], 2);
    EXPECT_EQ(config.loadout_bomber_max, 5);
    EXPECT_EQ(config.bomber_unlock_seconds, 7);
    EXPECT_EQ(config.bomber_arrival_seconds, 9);
    // This field drops the fraction, 12.9 to 12, whereas the cooldown above keeps its 12.5.
    EXPECT_EQ(config.firebomb_damage, 12);
    // Every ability block has sp_cost, and only the decoy lacks it.
    for (const char* b : {"airstrike", "fire_bomb", "gas_bomb", "cluster_bomb", "cruise_missile", "paratroopers",
                          "call_to_arms", "rally", "seek_destroy", "helicopter", "apc", "bus", "medevac", "bulldozer",
                          "tank", "ac130", "cure", "nuke", "demolition"})
        EXPECT_NE(config_key_find(std::string(b) + ".sp_cost"), nullptr) << b;
    EXPECT_EQ(config_key_find("decoy.sp_cost"), nullptr);
    EXPECT_NE(config_key_find("decoy.arrival_seconds"), nullptr);
}

// Needs no fixture: it compares files in the source tree with the texts built into the program and
// loads no configuration.
TEST(ConfigShipped, RepoFilesAreTheBuiltInTexts) {
    for (const Stock_Text& f : stock_builtin_ini_files()) {
        std::string disk;
        ASSERT_TRUE(file_read_all(std::string(test_source_dir) + "/" + f.name, &disk)) << f.name;
        // The comparison is done inside EXPECT_TRUE, so a failure prints the file's name and the
        // remedy instead of two whole files.
        EXPECT_TRUE(disk == f.text) << f.name << " differs from the built-in text; run tools/write_stock_files";
    }
    for (const Stock_Text& f : stock_builtin_mutators()) {
        std::string disk;
        ASSERT_TRUE(file_read_all(std::string(test_source_dir) + "/mutators/" + f.name, &disk)) << f.name;
        EXPECT_TRUE(disk == f.text) << f.name << " differs from the built-in text; run tools/write_stock_files";
    }
    // The overlay blocks close config.ini; the first of them is low graphics.
    const std::string& ini = config_builtin_ini();
    // The search text includes the first two settings, so their order right after the header is
    // fixed too.
    size_t low = ini.find("\n[graphics_low]\nglow.enabled = false\nview3d.shadows = false\n");
    EXPECT_NE(low, std::string::npos);
    // Positions in the text are compared, which pins the order of the overlay blocks: low
    // graphics, protanopia, deuteranopia, tritanopia.
    EXPECT_LT(low, ini.find("[color_vision_protanopia]"));
    EXPECT_LT(ini.find("[color_vision_protanopia]"), ini.find("[color_vision_deuteranopia]"));
    EXPECT_LT(ini.find("[color_vision_deuteranopia]"), ini.find("[color_vision_tritanopia]"));
    EXPECT_EQ(ini.find("[performance]"), std::string::npos);
    EXPECT_EQ(ini.find("Part "), std::string::npos);
}

TEST_F(ConfigKeys, ToolColors) {
    // Dotted names work without any block header. The five colours all differ, so the result for a
    // tool reveals which key it reads.
    config_parse("colors.c4 = 255 0 0\ncolors.officer = 0 255 0\ncolors.civilian = 0 0 255\ncolors.evac = 1 2 3\n"
                 "colors.selection = 9 9 9\n");
    // Asks tool_color anew on every call, so it also sees colours changed later in this test. A
    // colour given with three numbers comes back with alpha 255.
    auto rgb = [](Tool t) {
        Tool_Color c = tool_color(t);
        Rgba a = {c.r, c.g, c.b, c.a};
        return rgba255(a);
    };
    EXPECT_EQ(rgb(Tool::C4), "255 0 0 255");
    EXPECT_EQ(rgb(Tool::Detonate), "255 0 0 255");
    EXPECT_EQ(rgb(Tool::Paint), "0 255 0 255");
    EXPECT_EQ(rgb(Tool::CallArms), "0 255 0 255");
    EXPECT_EQ(rgb(Tool::Police), "0 255 0 255");
    EXPECT_EQ(rgb(Tool::Decoy), "0 0 255 255");
    EXPECT_EQ(rgb(Tool::Corridor), "1 2 3 255");
    EXPECT_EQ(rgb(Tool::Hold), "1 2 3 255");
    EXPECT_EQ(rgb(Tool::None), "9 9 9 255");
    // Values with no colour of their own fall back to the selection colour, just as Tool::None
    // does.
    EXPECT_EQ(rgb((Tool)42), "9 9 9 255");
    EXPECT_EQ(rgb((Tool)255), "9 9 9 255");
    // These three have a fixed colour and no key, so no setting can change them.
    for (Tool t : {Tool::Bomber, Tool::Cluster, Tool::AC130}) {
        Tool_Color c = tool_color(t);
        EXPECT_EQ(c.r, 0.95f);
        EXPECT_EQ(c.g, 0.45f);
        EXPECT_EQ(c.b, 0.35f);
        EXPECT_EQ(c.a, 1.0f);
        EXPECT_EQ(tool_color_key(t), nullptr);
    }
    // Every other tool's key is a colour key of the table.
    for (int t = 0; t < TOOL_COUNT; t++) {
        const char* key = tool_color_key((Tool)t);
        // Tools without a key, such as the three above, have nothing to look up.
        if (!key) continue;
        const Config_Key* k = config_key_find(key);
        ASSERT_NE(k, nullptr) << key;
        EXPECT_EQ(k->kind, Config_Kind::COLOR) << key;
        // The fourth number sets alpha, so this also shows that a written alpha reaches the tool's
        // colour.
        ASSERT_TRUE(config_apply_key(key, "7 8 9 10"));
        EXPECT_EQ(rgb((Tool)t), "7 8 9 10") << key;
    }
}

TEST(StockCount, CountsByTool) {
    // The record is filled by hand, so its parts must agree: count equals the number of kinds, and
    // the per-kind totals add up to it (3 + 1 + 1 = 5).
    Units u;
    // Rows: 0-2 mortars (ids 0-2), 3 a mine (id 3), 4 a nest (id 4); id 5 is gone.
    u.kinds = {Kind::Mortar, Kind::Mortar, Kind::Mortar, Kind::Mine, Kind::Nest};
    // Maps a unit's id to its row, with -1 for a unit that is gone.
    u.index_by_id = {0, 1, 2, 3, 4, -1};
    u.count = 5;
    u.n_mortar = 3;
    u.n_mine = 1;
    u.n_nest = 1;
    // Payloads are keyed by id, not by row. Entries may outlive their unit, so counting has to
    // check each id against index_by_id; 99 is even past its end.
    u.payloads[1] = Payload::Howitzer;
    u.payloads[2] = Payload::Blast;
    u.payloads[5] = Payload::Gas;       // its unit is gone
    u.payloads[99] = Payload::Fire;     // never handed out
    u.charges[3] = Charge::Plain;       // a charge entry counts whatever it holds
    u.trap_paint_n[(size_t)Trap_Area::Spikes] = 17;
    // Three mortars less the one howitzer leave 2. The Blast entry does not take its mortar out of
    // the plain count.
    EXPECT_EQ(stock_item_count(Tool::Mortar, u), 2);
    EXPECT_EQ(stock_item_count(Tool::Howitzer, u), 1);
    EXPECT_EQ(stock_item_count(Tool::GasMortar, u), 0);
    EXPECT_EQ(stock_item_count(Tool::FireMortar, u), 0);
    // The only mine has a charge entry, so it is taken off the plain count: 1 - 1 = 0. As the
    // entry is not Chemical, ChemMine gets nothing either.
    EXPECT_EQ(stock_item_count(Tool::Mine, u), 0);
    EXPECT_EQ(stock_item_count(Tool::ChemMine, u), 0);
    EXPECT_EQ(stock_item_count(Tool::Nest, u), 1);
    // Spikes are counted by their painted total, not by units.
    EXPECT_EQ(stock_item_count(Tool::Spikes, u), 17);
    // A tool that is not counted in stock gives 0.
    EXPECT_EQ(stock_item_count(Tool::Heli, u), 0);
    u.charges[3] = Charge::Chemical;
    EXPECT_EQ(stock_item_count(Tool::ChemMine, u), 1);
    u.n_c4 = 0;
    u.charges[4] = Charge::Napalm;  // a nest row: not a C4
    EXPECT_EQ(stock_item_count(Tool::Napalm, u), 0);
    // The charge on the nest must not be subtracted here, or the count would drop to -1.
    EXPECT_EQ(stock_item_count(Tool::C4, u), 0);
    int counted = 0;
    // Counts the tools in the mask. The shifted 1 must be 64 bits wide for tool numbers above 31.
    for (int t = 0; t < TOOL_COUNT; t++)
        if (STOCK_COUNT_TOOLS & (1ull << t)) counted++;
    // Adding a tool to the mask or removing one means updating this number.
    EXPECT_EQ(counted, 16);
}
