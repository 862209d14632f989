/*
 * Holds the tip card's state and resets what shows, leaving the entries' contents in place.
 */
#include "state/tip_card.h"

Tip_Card tip_card;
f32 retry_nudge = 0;

void tip_card_clear() {
    tip_card.shown = false;
    tip_card.count = 0;
    tip_card.index = 0;
    tip_card.glow_timer = 0;
    tip_card.nudge_timer = 0;
}
