// The crowd table's figures: for every stage of the drawn campaign, the
// civilians it seeds, those the campaign's crowd cap keeps, its land, its
// outbreak, money and skill points, worked out from the document and the
// configuration and cached under keys so the table can ask every frame.
// Entry points: Ed_Crowd_Row, editor_campaign_rows, editor_crowd_cap,
// crowd_bands, crowd_land_km2, editor_open_ring, stage_override_int,
// editor_crowd_reset.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/vec2.h"

struct Builder_Stage;

struct Ed_Crowd_Row {
    i64 civilians = 0;  // the stage seeds
    i64 kept = 0;       // after the campaign's crowd cap
    f32 land_km2 = 0;
    i64 sites = 0, per_site = 0, zombies = 0;
    i64 money = 0, sp = 0;
    u64 civ_key = 0, kept_key = 0, land_key = 0;
};

struct Ed_Crowd_Cap {
    i64 cap = 0;  // 0 = none
    f32 last_land_km2 = 0;
};

// One row per stage, in stage order; the editor keeps them.
const std::vector<Ed_Crowd_Row>& editor_campaign_rows();
Ed_Crowd_Cap editor_crowd_cap();
// Civilians of the seeds inside a closed ring (every seed when it has fewer
// than 3 points): each seed's round(area x density), then round(that x share)
// when the share is not 1.
i64 crowd_bands(std::span<const V2> ring, f64 density, f64 share);
// Square kilometres of land inside a closed ring, by 32 m tiles.
f32 crowd_land_km2(std::span<const V2> ring);
// The ring a stage's land is measured over.
std::vector<V2> editor_open_ring(i64 stage);
// The stage's override of `key` as an integer; 0 when absent or unreadable.
i64 stage_override_int(const Builder_Stage& stage, std::string_view key);
// Drops every cached figure and seed.
// A test seam: only tests call it; the game does not.
void editor_crowd_reset();
