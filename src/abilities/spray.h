// The paratrooper and decoy spray's record: spots laid round the cursor while
// the button is held, each paid as it lands, sent as one drop on release
// (input/drag_paint.h lays and releases them). Cancelling a spray gives every
// queued spot back to stock; the battle's end cancels one under way.
// Entry points: spray_state, spray_item, spray_end.
#pragma once
#include <vector>

#include "core/base.h"
#include "core/stock.h"
#include "core/tools.h"
#include "core/vec2.h"

constexpr size_t SPRAY_QUEUE_MAX = 100000;

struct Spray_State {
    Tool tool = Tool::None;     // Police (paratroopers) or Decoy; active is tool_state.spray_active
    f32 accumulator = 0;        // spots owed; 1 at the press so the first lands at once
    std::vector<V2> queue;      // spots laid and paid
    i64 laid = 0;               // shown by the toolbar's count
    bool hint_shown = false;    // the out-of-stock hint, once a spray
    f32 corridor_width = 150;   // metres, taken when the corridor tool is armed
};
extern Spray_State spray_state;

// The stock item the spray lays: decoys for the Decoy tool, else officers.
Stock_Item spray_item();
// Cancels a spray under way: every queued spot goes back to stock.
void spray_end();
