// The built-in mutators: the texts the game ships in its mutators folder, in
// file name order. A mutator is a mod of ours (the mod format, header
// [mutator]); it may set any documented key and go past a key's usual range.
#include "config/stockfiles.h"

namespace {

// The note every mutator carries on what a mutator is and how its lines read.
#define MUTATOR_NOTE \
    "# A mutator is one of the game's own mods: the [mutator] block names it, and\n" \
    "# every other block is a block of config.ini whose keys it sets for the battle\n" \
    "# (config.ini says what each key does). Lines starting with # are comments, and\n" \
    "# so is the rest of a line after a blank and a #.\n"

// The text is one string: the compiler joins the adjacent literals, MUTATOR_NOTE's included, so
// each line needs its own \n or the next one runs into it, and a setting that runs into a #
// comment is lost with it. The stock figures in the comments are plain text tied to no constant,
// here and in the texts below, so a changed default has to be copied in by hand. By those figures
// a battle lays 14 x 300 = 4200 zombies, against 10 x 250 = 2500 in stock.
const char from_the_edges[] =
    "# From the Edges: a built-in mutator.\n"
    "#\n"
    "# No outbreak inside the city. The horde marches in from the edges of the map\n"
    "# instead, wave after wave, in more and bigger waves than the stock edge-spawn\n"
    "# mode brings. Face your defence outwards.\n"
    "#\n"
    MUTATOR_NOTE
    "\n"
    "[mutator]\n"
    "name = From the Edges\n"
    "description = No outbreak inside the city. The horde marches in from the edges of the map, wave after wave.\n"
    "\n"
    "[outbreak]\n"
    "edge_spawn = true            # zombies come only from the map's edges, in waves (stock false)\n"
    "edge_spawn_waves = 14        # waves in a battle (stock 10)\n"
    "edge_spawn_zombies = 300     # zombies each wave lays (stock 250)\n";

// Both percent keys count in percent, not as a fraction, so 0.1 means one person in a thousand.
// With a crowd of 50,000, a walled-off pocket is sure of a site from 50 people instead of 500, and
// a cut-off landmass from 500 instead of 2500. Writing 0.001 for the same share would lower the
// limit another hundredfold.
const char inside_the_walls[] =
    "# Inside the Walls: a built-in mutator.\n"
    "#\n"
    "# The outbreak starts on your doorstep. Outbreak sites may roll right up to a\n"
    "# safe zone's edge instead of keeping their distance, sit closer together, and\n"
    "# every pocket of the city your walls cut off, however small, gets a site of\n"
    "# its own. A wall that seals off a quarter seals the outbreak in with it.\n"
    "#\n"
    MUTATOR_NOTE
    "\n"
    "[mutator]\n"
    "name = Inside the Walls\n"
    "description = The outbreak starts on your doorstep: sites roll right up to the safe zones, closer together, and every pocket your walls cut off gets an outbreak of its own.\n"
    "\n"
    "[outbreak]\n"
    "spawn_zone_gap = 0           # least distance of a site from a safe zone's edge (stock 150)\n"
    "spawn_separation = 200       # sites are kept at least this far apart (stock 400)\n"
    "split_min_percent = 0.1      # % of the crowd walled off that always gets a site (stock 1)\n"
    "island_min_percent = 1       # % of the crowd on a cut-off landmass that always gets a site (stock 5)\n";

// Each radius comes as a pair, small stage and large, and both halves are doubled: money goes from
// 300 to 600 and from 750 to 1500. Change one half alone and the promise of "twice as far" in the
// description holds on only one stage size. The strength keys rise by less than double and differ
// in unit: money_discount_percent is a whole percentage (35), while militia_fraction is a share
// from 0 to 1 (0.5 is half the crowd in reach).
const char landmark_city[] =
    "# Landmark City: a built-in mutator.\n"
    "#\n"
    "# Every landmark counts for more. The city's special buildings reach twice as\n"
    "# far as they do in a stock battle, and several do more for the units and the\n"
    "# people around them: bigger discounts, faster wall repairs and more militia.\n"
    "# Plan the defence around them.\n"
    "#\n"
    MUTATOR_NOTE
    "\n"
    "[mutator]\n"
    "name = Landmark City\n"
    "description = The city's special buildings reach twice as far and do more: bigger discounts, faster repairs, more militia. Plan your defence around the landmarks.\n"
    "\n"
    "# *_radius: metres the class reaches on a small stage, *_radius_large on a big one\n"
    "[building_class]\n"
    "money_discount_percent = 35    # % off units placed near a budget building (stock 20)\n"
    "money_radius = 600             # (stock 300)\n"
    "money_radius_large = 1500      # (stock 750)\n"
    "supply_radius = 1200           # (stock 600)\n"
    "supply_radius_large = 3000     # (stock 1500)\n"
    "repair_radius = 400            # (stock 200)\n"
    "repair_radius_large = 1000     # (stock 500)\n"
    "repair_hp_per_second = 60      # wall health healed a second in reach (stock 40)\n"
    "medic_radius = 800             # (stock 400)\n"
    "medic_radius_large = 2000      # (stock 1000)\n"
    "evacuate_radius = 400          # (stock 200)\n"
    "evacuate_radius_large = 1000   # (stock 500)\n"
    "broadcast_radius = 1200        # (stock 600)\n"
    "broadcast_radius_large = 3000  # (stock 1500)\n"
    "militia_radius = 500           # (stock 250)\n"
    "militia_radius_large = 1250    # (stock 625)\n"
    "militia_fraction = 0.5         # share of the crowd in reach that takes up arms (stock 0.35)\n";

// Zones come from three keys, and all three have to be zero to keep them off for a whole campaign.
// In stock, the third level with the perk has 4 + 2 x 1 + 3 = 9 zones; zeroing free_zones alone
// would still leave 5 there. With no zones every gun stands outside one, so the first-shot wait is
// zeroed too, or each would hold fire for 12 more seconds. A hundred wall cells cost 40 instead of
// 75.
const char no_safe_zones[] =
    "# No Safe Zones: a built-in mutator.\n"
    "#\n"
    "# There is nowhere to hide the crowd: safe zones cannot be drawn, not even with\n"
    "# the extra-zones perk. Walls come cheaper and stand longer, and a gun in the\n"
    "# open shoots as soon as one inside a zone would.\n"
    "#\n"
    MUTATOR_NOTE
    "\n"
    "[mutator]\n"
    "name = No Safe Zones\n"
    "description = No safe zones can be drawn. Hold the city with walls, guns and evacuation routes: walls cost half as much and stand longer, and guns in the open fire at once.\n"
    "\n"
    "[safe_zone]\n"
    "free_zones = 0                    # zones on a campaign's first level; 0 = safe zones off (stock 4)\n"
    "free_zones_per_level = 0          # zones added each level past the first (stock 1)\n"
    "outside_first_shot_seconds = 0    # extra wait before a gun outside every zone fires (stock 12)\n"
    "\n"
    "[perks]\n"
    "extra_safe_zones = 0              # zones the extra-zones perk adds (stock 3)\n"
    "\n"
    "[walls]\n"
    "cost = 0.4                        # money per wall cell (stock 0.75)\n"
    "hp = 1800                         # a wall cell's health (stock 1200)\n";

// The same key names recur under every header, so the block a line stands in decides which weapon
// it sets; a line moved past a header changes another one. cooldown_seconds and charges work as a
// pair: the stock cooldown of 0 means a spent charge never returns, so raising charges alone would
// give a second shot but no recharge. In max_reloads, -1 is a marker for no limit, not a count.
const char recharging_arsenal[] =
    "# Recharging Arsenal: a built-in mutator.\n"
    "#\n"
    "# Nothing is spent for good. The air strikes, the bombs, the cruise missile and\n"
    "# the reinforcements bank up to two charges each and earn a spent one back\n"
    "# after a while, and the guns standing outside the safe zones reload for as\n"
    "# long as the battle lasts.\n"
    "#\n"
    MUTATOR_NOTE
    "\n"
    "[mutator]\n"
    "name = Recharging Arsenal\n"
    "description = Air strikes, bombs, the cruise missile and reinforcements recharge: a spent charge comes back after a while, up to two banked. Guns outside the safe zones never run out of reloads.\n"
    "\n"
    "# cooldown_seconds: simulated seconds a spent charge takes to come back (stock 0, never)\n"
    "# charges: the most charges the battle banks (stock 1)\n"
    "[airstrike]\n"
    "cooldown_seconds = 90\n"
    "charges = 2\n"
    "\n"
    "[fire_bomb]\n"
    "cooldown_seconds = 90\n"
    "charges = 2\n"
    "\n"
    "[gas_bomb]\n"
    "cooldown_seconds = 60\n"
    "charges = 2\n"
    "\n"
    "[cluster_bomb]\n"
    "cooldown_seconds = 120\n"
    "charges = 2\n"
    "\n"
    "[cruise_missile]\n"
    "cooldown_seconds = 150\n"
    "charges = 2\n"
    "\n"
    "[paratroopers]\n"
    "cooldown_seconds = 120\n"
    "charges = 2\n"
    "\n"
    "[call_to_arms]\n"
    "cooldown_seconds = 150\n"
    "charges = 2\n"
    "\n"
    "# max_reloads: reloads of a gun outside every safe zone; -1 = no limit\n"
    "[garrison]\n"
    "max_reloads = -1\n"
    "\n"
    "[sniper]\n"
    "max_reloads = -1\n"
    "\n"
    "[mortar]\n"
    "max_reloads = -1\n"
    "\n"
    "[turret]\n"
    "max_reloads = -1\n";

// Swimmers hold the only weight above zero, 1 out of a total of 1, so every pit is theirs. That
// leans on giants having no weight in stock: if they are given one there, this text needs a zero
// line for them as well. On the last stage a minute holds 6 checks at 40%, about 2.4 pits, against
// 4 checks at 20%, about 0.8, before max_live caps them.
const char swimmer_season[] =
    "# Swimmer Season: a built-in mutator.\n"
    "#\n"
    "# The mosh pits start from the first stage, come far more often and turn every\n"
    "# zombie they gather into a swimmer, and swimmers take to the water at the\n"
    "# smallest shortcut. Rivers, canals and harbours no longer keep anyone safe.\n"
    "#\n"
    MUTATOR_NOTE
    "\n"
    "[mutator]\n"
    "name = Swimmer Season\n"
    "description = Every mosh pit turns its zombies into swimmers, pits start on every stage and come more often, and swimmers cut across the water at the slightest shortcut. Water keeps nobody safe.\n"
    "\n"
    "[mosh_pit]\n"
    "buffer_stages = 0                 # no stage starts without pits (stock 1)\n"
    "chance_percent_last_stage = 40    # % chance of a pit at each check on the last stage (stock 20)\n"
    "check_seconds = 10                # seconds between checks (stock 15)\n"
    "max_live = 6                      # pits standing at once (stock 4)\n"
    "explosive_weight = 0              # every pit turns swimmer: the other kinds\n"
    "shielded_weight = 0               # get no weight (giants have none in stock)\n"
    "swimmer_weight = 1\n"
    "\n"
    "[swimmer_zombie]\n"
    "shortcut_meters = 5               # metres a swim must save before it swims (stock 20)\n";

// Start, growth and ceiling are all doubled, so the climb to the ceiling takes as long as in
// stock: (60 - 2) / 6 and (30 - 1) / 3 are both about 9.7 minutes, only starting 30 seconds
// sooner. The multipliers apply on top of the horde's health and so compound with it: a giant
// starts at 2 x 12 = 24 instead of 1 x 9 = 9, a mutated zombie at 2 x 4 = 8 instead of 3.
const char tough_horde[] =
    "# Tough Horde: a built-in mutator.\n"
    "#\n"
    "# The dead take more killing. Every zombie starts with twice the health,\n"
    "# toughens twice as fast once the battle is under way and tops out at twice\n"
    "# the usual ceiling; the mutated ones and the giants are tougher still.\n"
    "#\n"
    MUTATOR_NOTE
    "\n"
    "[mutator]\n"
    "name = Tough Horde\n"
    "description = The dead take more killing. Zombies start with twice the health, toughen twice as fast as the battle goes on, and mutated ones and giants are tougher still.\n"
    "\n"
    "[zombie]\n"
    "hp = 2                       # health a zombie starts with (stock 1)\n"
    "hp_growth_per_minute = 6     # health added each minute of battle (stock 3)\n"
    "hp_growth_delay = 30         # seconds into the battle before it starts (stock 60)\n"
    "hp_max = 60                  # the most health that growth gives (stock 30)\n"
    "mutated_hp_multiplier = 4    # a mutated zombie's health, x the horde's (stock 3)\n"
    "\n"
    "[giant_zombie]\n"
    "hp_multiplier = 12           # a giant's health, x the horde's (stock 9)\n";

#undef MUTATOR_NOTE

// The rows are kept in file name order by hand, as nothing here sorts them. A new mutator needs
// its text above the #undef of MUTATOR_NOTE and a row here; without the row it never reaches the
// caller. The compiler can't tell a name paired with the wrong text, since every text is a plain
// char array.
const Stock_Text mutators[] = {
    {"from_the_edges.ini", from_the_edges},
    {"inside_the_walls.ini", inside_the_walls},
    {"landmark_city.ini", landmark_city},
    {"no_safe_zones.ini", no_safe_zones},
    {"recharging_arsenal.ini", recharging_arsenal},
    {"swimmer_season.ini", swimmer_season},
    {"tough_horde.ini", tough_horde},
};

}  // namespace

// The span takes its length from the array, so it follows added rows by itself. It copies nothing:
// the table and texts live for the whole run, so a caller may keep the span but must not free or
// change what it shows.
std::span<const Stock_Text> stock_builtin_mutators() { return mutators; }
