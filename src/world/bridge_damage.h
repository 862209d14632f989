// Bridge damage and collapse. A span is one connected run of bridge deck
// cells, with health that follows its size. A blast that touches a span takes
// its damage off the span once, however much of it is covered; a span whose
// health runs out sinks: the deck cells inside the blast turn to water at once
// and the failure ripples outward ring by ring until the whole deck is water.
// What stands on sinking cells drowns; the world hands the sunk cell boxes to
// the simulation through a Bridge_Drown callback (it owns the units).
//
// Entry points:
//   bridge_damage_area               a blast on every span it touches
//   bridge_blast_damage              a blast's damage as a span's whole damage
//   buildings_bridge_collapse_step   the per-tick ripple step
//   bridge_span_cells, bridge_span_size, bridge_span_full_hp   span lookup and sizing
//   bridge_sink_cell, bridge_ripple_neighbours, consider       the sinking steps
#pragma once
#include <span>
#include <vector>
#include "world/buildings.h"

// The area a blast covers: a circle, or a strip from start along dir.
struct Blast_Area {
    V2 center{};
    f32 radius = 0;
    V2 start{};
    V2 dir{};          // unit
    f32 length = 0;
    f32 half_width = 0;
    bool strip = false;
};

struct Bridge_Hp_Cfg {  // [bridge] keys; percent 100, or the Weak Bridges perk's share
    i64 hp_min = 100;
    i64 hp_max = 2500;
    f32 hp_per_length = 2.0f;
    f32 hp_per_width = 15.0f;
    f32 percent = 100.0f;
};

// Called with every inclusive cell box whose deck sank: drown the units there.
struct Bridge_Drown {
    void (*fn)(void* ctx, Cell_Box box) = nullptr;
    void* ctx = nullptr;
};

// A blast's damage as the whole number a span loses: rounded half away from
// zero (2.5 -> 3), the same on every machine; nothing (0) for a damage that is
// not above 0 or not a number, the largest i64 for one too big to count.
i64 bridge_blast_damage(f32 damage);

// Damages every span with a deck cell inside the area; returns the lowest
// health left among them (the largest i64 when none).
i64 bridge_damage_area(Buildings* b, const Blast_Area& area, i64 damage, const Bridge_Hp_Cfg& cfg,
                       f32 collapse_seconds, const Bridge_Drown& drown, bool* touched, bool* sunk);
// The per-tick ripple step; true when some deck sank.
bool buildings_bridge_collapse_step(Buildings* b, f32 collapse_seconds, const Bridge_Drown& drown);

bool blast_area_holds(const Blast_Area& a, V2 p);
// All deck cells joined to cell by side neighbours (none when it is no deck cell).
void bridge_span_cells(const Buildings* b, i64 cell, std::vector<i64>* cells, std::vector<i64>* stack);
struct Span_Size {
    f32 length, width;  // metres
};
Span_Size bridge_span_size(const Buildings* b, std::span<const i64> cells);
i64 bridge_span_full_hp(Span_Size s, const Bridge_Hp_Cfg& cfg);
// Sinks the deck cells inside the area of the sunk spans (every deck cell
// inside when span is null); true when any sank.
bool bridge_sink_cell(Buildings* b, const Blast_Area& area, f32 collapse_seconds,
                      const std::unordered_map<i64, i64>* span, std::span<const i64> sunk_keys,
                      const Bridge_Drown& drown);
void bridge_ripple_neighbours(Buildings* b, i64 cell, f32 t);
// Queues a standing deck cell for collapse in t seconds (once).
void consider(Buildings* b, i64 cell, f32 t);
