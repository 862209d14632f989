// The reference image's share of the builder frame: taking a finished loader
// job over (its texture, its size, the messages of a failed decode), freeing
// replaced jobs once their threads end, placing a new image in the view and
// drawing it under the map.
// Also the loader itself: starting a load on a thread of its own, reading and
// decoding the picture there, and the player's operations on the picture
// (turn, show or hide, remove) with the ".ref" file that remembers it.
// Entry points: Ed_Ref_Job, ed_ref (the texture and jobs), editor_ref_start,
// editor_ref_worker, ed_ref_decode, editor_ref_poll, ed_ref_job_free,
// ed_ref_sweep, editor_ref_fit_view, ed_ref_file_label, editor_ref_text,
// editor_ref_store, ed_ref_turn_wrap, editor_ref_rotate, editor_ref_width_step,
// editor_ref_opacity_step, editor_ref_go_to, ed_ref_picker, editor_ref_pick, editor_ref_toggle, editor_ask_ref_remove,
// editor_ref_has_image, editor_ref_corner_hit, editor_ref_deg_text,
// editor_ref_draw, ed_ref_corners, ed_ref_frame_shown, ed_ref_knob,
// ed_ref_handles_draw.
#pragma once
#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "core/base.h"
#include "core/mat4.h"
#include "core/vec2.h"
#include "render/sprites.h"

// One run of the picture loader; its thread fills the result and sets done last.
struct Ed_Ref_Job {
    std::string path;
    bool quiet = false;  // restores the map's saved picture rather than answering a pick
    std::vector<u8> pixels;          // RGBA8 rows of the decoded image
    i64 width = 0, height = 0;       // decoded size (after any shrinking)
    i64 file_w = 0, file_h = 0;      // the file's own size
    u8 error = 0;                    // 0 none, 1 unreadable, 2 bad, 3 too big
    std::atomic<i32> done{0};
};

struct Ed_Ref_State {
    Sprite texture;
    bool has_texture = false;
    i64 px_w = 0, px_h = 0;  // the image's pixel size
    Ed_Ref_Job* job = nullptr;            // the current load
    std::vector<Ed_Ref_Job*> retired;     // replaced loads whose threads may still run
};
extern Ed_Ref_State ed_ref;

// A picture with more pixels than this is refused; one with a side above
// ED_REF_SIDE_MAX is halved until it fits.
constexpr i64 ED_REF_PIXELS_MAX = 64000000;
constexpr i64 ED_REF_SIDE_MAX = 4096;

// Starts loading the picture at `path` on a thread of its own; the current
// load, if any, is retired. `quiet`: a restore of the map's saved picture,
// which reports only a picture that is gone.
void editor_ref_start(std::string_view path, bool quiet);
// The loader thread's body: reads the file and decodes it into the job, then
// sets done.
void editor_ref_worker(Ed_Ref_Job* job);
// Starts a job's thread; false when no thread could be made. Tests put
// their own in its place.
extern bool (*ed_ref_launch)(Ed_Ref_Job* job);
// Decodes a picture file's bytes into the job (pixels, sizes, error): only
// PNG, JPEG and BMP by their first bytes; the size is read from the header
// before anything is decoded.
void ed_ref_decode(std::string_view bytes, Ed_Ref_Job* job);
// A picture is loaded and can be drawn.
bool editor_ref_has_image();
// The ".ref" file's text for the current picture.
std::string editor_ref_text();
// Writes the map's ".ref" file, or deletes it when there is no picture.
void editor_ref_store();
// A turn in degrees brought into (-180, 180].
f32 ed_ref_turn_wrap(f32 degrees);
// Turns the picture by `degrees` (kept within -180..180).
void editor_ref_rotate(f32 degrees);
// The width buttons: 100 doubles, -50 halves, others add that many percent;
// kept within 1..100,000 m.
void editor_ref_width_step(i64 step);
// Opacity by step hundredths, kept within 0.1..1.
void editor_ref_opacity_step(i64 step);
// Frames the picture in the map view between the panels.
void editor_ref_go_to();

// The file picker's answer.
enum class Ed_Pick_Result : u8 { Picked, Cancelled, No_Picker };
struct Ed_Pick {
    Ed_Pick_Result result = Ed_Pick_Result::Cancelled;
    std::string path;
};
// Asks the player for a picture file (zenity); tests put their own in its place.
extern Ed_Pick (*ed_ref_picker)();
// Runs the picker and starts loading what it gave, when that is a regular file.
void editor_ref_pick();
// Shows or hides the picture.
void editor_ref_toggle();
// Asks before removing the picture; the answer removes it and its file.
void editor_ask_ref_remove();
// The corner handle (0..3) within 10 px of a screen point, or -1.
i64 editor_ref_corner_hit(V2 screen);
// A turn in degrees as the panels show it.
std::string editor_ref_deg_text(f32 degrees);

// The file name a message shows: after the last "/" or "\", "." when empty,
// at most 96 bytes, bytes outside 32..126 as "?".
std::string ed_ref_file_label(std::string_view path);
void ed_ref_job_free(Ed_Ref_Job* job);
// Frees the retired jobs whose threads have ended.
void ed_ref_sweep();
// Retires the current load, waits (at most 5 s) for every load thread to end
// and frees their jobs: nothing of the loader is left behind.
// A test seam: only tests call it; the game does not.
void ed_ref_drain();
// Takes the current job over once it is done.
void editor_ref_poll();
// Places the image in the map view between the panels.
void editor_ref_fit_view();
// The image's corners in the order it is drawn: lower left, lower right,
// upper right, upper left (world metres).
std::array<V2, 4> ed_ref_corners();
// The Image tool is armed and the picture shows: its frame and handles are drawn.
bool ed_ref_frame_shown();
// The end of the turn knob's stalk, 30 px beyond the middle of the upper edge.
V2 ed_ref_knob();
// Pushes the corner handles and the turn knob (screen squares) to the UI list.
void ed_ref_handles_draw();
// Draws the image under the map when it has a texture and is shown.
void editor_ref_draw(const Mat4& mvp);
