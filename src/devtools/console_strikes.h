// Console rows that call battle abilities in for free, at once and at the
// cursor: the cure cloud, call to arms, a rally, a helicopter gunship, a
// medevac (and the order off for every medevac out), the cruise missile, a cluster bomb's strip and the Gunship. Each
// calls the ability's own procedure, skipping its stock, unlock wait and
// arrival time, and answers in the flash line.
// Entry points: the admin_row_* handlers below, named for their rows.
#pragma once
#include "state/admin_args.h"

void admin_row_cure_here(const Admin_Args& a);
void admin_row_call_to_arms(const Admin_Args& a);
void admin_row_rally_here(const Admin_Args& a);
void admin_row_call_helicopter(const Admin_Args& a);
void admin_row_call_medevac(const Admin_Args& a);
void admin_row_medevac_leave(const Admin_Args& a);
void admin_row_missile_here(const Admin_Args& a);
void admin_row_cluster_bomb_here(const Admin_Args& a);
void admin_row_gunship_here(const Admin_Args& a);
