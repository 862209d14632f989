// The few ways a lower floor makes a higher one act at once. Each hook is a
// procedure of a higher floor; shell/hooks.cpp fills the table when the
// program loads, so every program that links the game (the game, its tools
// and the tests) has them. Where acting a frame later will do, a lower floor
// sets a request in its state record instead and the higher floor reads it.
// Entry point: game_hooks.
#pragma once
#include "core/base.h"
#include "core/vec2.h"

struct Game_Hooks {
    void (*drags_cancel)();      // lets go of every drag of the play screen (camera pans, tool drags, a gate slide)
    bool (*drags_any_active)();  // whether any drag of the play screen is under way
    void (*tool_disarm)();       // puts every tool down and ends every gesture (input/tool_state.h)
    void (*tool_disarm_all)();   // the same after a called-in ability; sandbox play keeps the tool in hand
    void (*bldg_tints_rebuild)();  // every standing building's base tint for the view now shown (draw/bldg_tints.h)
    void (*battle_fx_clear)();     // lets the battle's drawings go: dried ponds, collapses, mushroom clouds (draw/world_fx.h)
    void (*mushroom_spawn)(V2 p, f32 scale);  // a mushroom cloud goes up at p (draw/mushroom.h)
    void (*collapse_topple_start)(i64 building, V2 hinge, V2 fall_dir, f32 fall_time, f32 fall_length,
                                  f32 half_width);  // a collapsing building tips over instead (draw/collapse.h)
};

extern const Game_Hooks game_hooks;
