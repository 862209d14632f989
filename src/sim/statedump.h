// The debug state dump: the simulation state of one moment written to a
// binary .state file for problem and desync reports, and the hash of the
// state's layout that co-op peers compare, so builds whose simulation
// records differ refuse to play together.
//
// File: "QBSTATE1", a u32 format version (1), the u64 layout hash, then the
// records in order: clock, world size, kind colours, a fresh Params from the
// configuration, the unit table, the world record, the danger grid and the vehicles.
// Numbers are little-endian. Every record is written field by field from its
// schema (the fields() visitors in statedump.cpp, one per record, every field
// in declaration order), so padding never reaches the file and two dumps of
// one state are byte-identical. A growable array or span is its length (i64)
// then its elements; a map its entry count then its entries in ascending key
// order; an owned tile a presence byte then its contents; a borrowed pointer
// nothing. Left out: the A* scratch, the unit sorts' working buffers (their
// leftovers follow the thread count and timing) and the vehicles'
// route-search clock readings (wall-clock costs, not simulation state).
//
// The layout description names every field with its byte size and type; a
// record is "size:Name={fields}" the first time it occurs and "size:Name"
// after; an array or map describes its element once.
// Entry points: state_dump_write (to memory), state_dump_save (to a file),
// state_dump_read_header (checks a dump read back), state_dump_layout_hash,
// state_dump_describe; Dump_Writer with dump_bytes and dump_describe_hash
// for the records' own visitors.
#pragma once
#include <string>
#include <vector>
#include "core/base.h"
#include "core/vec2.h"

constexpr char STATE_DUMP_MAGIC[8] = {'Q', 'B', 'S', 'T', 'A', 'T', 'E', '1'};
constexpr u32 STATE_DUMP_VERSION = 1;
constexpr i64 STATE_DUMP_HEADER = 20;  // magic, version, layout hash

// Where a dump goes: bytes, description, or both.
struct Dump_Writer {
    std::vector<u8> out;  // encoded bytes
    std::string desc;     // layout description
    bool bytes = true;    // append encoded values
    bool text = true;     // append the description
    std::vector<const char*> seen;  // records already described in full
};

// Appends count raw bytes (nothing for count <= 0).
void dump_bytes(Dump_Writer* w, const void* p, i64 count);
// FNV-1a 64 of a description (the offset basis for an empty one).
u64 dump_describe_hash(const std::string& desc);

// The clock record of a dump.
struct Dump_Clock {
    f32 sim_time = 0;
    f32 dt = 0;
    f32 coord_ramp_start = 0, coord_ramp_full = 0, coord_max = 0;
    f32 bridge_collapse_seconds = 0;
    V2 map_origin{};
};

struct Params;
// The tuning record a dump writes: the configuration's, with the live horde
// coordination and whether any vehicle needs the zombie grid.
Params dd_params();

// The clock record of this moment: the battle clock, the tick length, the
// horde ramp settings and the given map origin.
Dump_Clock dump_clock_now(V2 map_origin);

// The whole state as bytes (header included).
std::vector<u8> state_dump_write(const Dump_Clock& clock, V2 world);
// Writes the dump to path through a .tmp file (its size into *size when
// given); false when it cannot be written.
bool state_dump_save(const char* path, const Dump_Clock& clock, V2 world, i64* size = nullptr);
// Checks a dump read back: long enough, the magic, version 1 and this
// build's layout hash. False (with the reason) for anything else.
// A test seam: only tests call it; the game does not.
bool state_dump_read_header(const u8* data, i64 size, std::string* why);
// The layout description of the dumped state, and its hash.
std::string state_dump_describe();
u64 state_dump_layout_hash();
