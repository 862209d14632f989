// REFUND ALL as the player answers its confirmation: the whole refund, then
// the warning line tells what happened, naming the partner when zones of
// theirs were kept.
// Entry point: refund_all_coop.
#pragma once

void refund_all_coop();
