/*
 * Loads a reference picture on a worker thread, shows it on the map as a turned rectangle, and
 * handles its placing, its settings file and its file picker. A load passes from editor_ref_start
 * through the worker to editor_ref_poll, which turns the finished pixels into a texture; the job's
 * done flag is the handover between the threads. Placement lives in editor.ref, while the texture,
 * its pixel size and the jobs live in ed_ref. A job that is replaced while running waits in the
 * retired list until its worker has finished. Drawing, handles, hit test and view fitting take
 * their geometry from the same four corners.
 */
#include "editor/editor_ref.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "editor/editor_files.h"
#include "editor/editor_state.h"
#include "editor/editor_ui.h"
#include "editor/editor_view.h"
#include "editor/editor_warnings.h"
#include "config/config.h"
#include "lang/lang.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "text/text_measure.h"
#include "platform/files.h"
#include "state/confirm_modal.h"
#include "state/camera_view.h"
#include "state/input_state.h"
#include "text/ui_layers.h"

Ed_Ref_State ed_ref;

// Makes a short label for status messages: the part after the last slash or backslash, at most 96
// bytes, with each byte outside printable ASCII turned into a question mark. "/pics/plan.png"
// gives "plan.png"; a two-byte UTF-8 letter becomes two question marks. An empty path gives ".".
std::string ed_ref_file_label(std::string_view path) {
    size_t cut = path.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    if (path.empty()) name = ".";
    std::string out(name.substr(0, std::min<size_t>(name.size(), 96)));
    for (char& c : out)
        if ((unsigned char)c < 32 || (unsigned char)c > 126) c = '?';
    return out;
}

void ed_ref_job_free(Ed_Ref_Job* job) { delete job; }

// Frees retired jobs whose worker has finished; one still running stays, because its detached
// thread goes on writing to it. Walking from the end makes the swap with the last element work:
// the job moved into slot i has already been looked at.
void ed_ref_sweep() {
    std::vector<Ed_Ref_Job*>& r = ed_ref.retired;
    for (size_t i = r.size(); i-- > 0;) {
        if (r[i]->done.load() != 1) continue;
        ed_ref_job_free(r[i]);
        r[i] = r.back();
        r.pop_back();
    }
}

// Takes over a finished load, and does nothing while the job is still running. The job leaves
// ed_ref.job first, and each way out from there frees it through `finish`.
void editor_ref_poll() {
    Ed_Ref_Job* job = ed_ref.job;
    if (!job || job->done.load() != 1) return;
    ed_ref.job = nullptr;
    Ed_Ref_Image& img = editor.ref;
    const std::string file = ed_ref_file_label(job->path);
    auto finish = [&] { ed_ref_job_free(job); };
    if (job->quiet) {
        // A quiet load reports only on the path the editor still holds; if that has changed
        // meanwhile, the result is dropped without a message.
        if (job->path != img.path) return finish();
        if (job->error != 0) {
            // The path is kept, so the entry for the picture survives its file being absent.
            img.missing = true;
            editor_status_set("editor.status.ref_missing", true, {{"file", file}});
            return finish();
        }
    } else if (job->error != 0) {
        char w[24], h[24];
        snprintf(w, sizeof w, "%lld", (long long)job->file_w);
        snprintf(h, sizeof h, "%lld", (long long)job->file_h);
        if (job->error == 1) editor_status_set("editor.status.ref_unreadable", true, {{"file", file}});
        else if (job->error == 2) editor_status_set("editor.status.ref_bad", true, {{"file", file}});
        else if (job->error == 3) editor_status_set("editor.status.ref_too_big", true, {{"file", file}, {"w", w}, {"h", h}});
        return finish();
    }
    // The new texture is made before the old one is released, so a failure here leaves the picture
    // on screen as it was.
    Sprite s = sprite_make(job->pixels.data(), job->pixels.size(), job->width, job->height);
    if (!s.ok) {
        editor_status_set("editor.status.ref_bad", true, {{"file", file}});
        return finish();
    }
    if (ed_ref.has_texture) sprite_release(&ed_ref.texture);
    ed_ref.texture = s;
    ed_ref.has_texture = true;
    ed_ref.px_w = job->width;
    ed_ref.px_h = job->height;
    img.missing = false;
    if (job->path != img.path) img.path = job->path;
    if (!job->quiet) {
        img.shown = true;
        // Fitting needs the new pixel size for its proportions, so it comes after px_w and px_h
        // are set, and before the store, which writes the resulting placement to disk. Quiet loads
        // skip both.
        if (!img.placed) editor_ref_fit_view();
        editor_ref_store();
        char w[24], h[24];
        snprintf(w, sizeof w, "%lld", (long long)job->width);
        snprintf(h, sizeof h, "%lld", (long long)job->height);
        // file_w and file_h keep the size found in the file, so a difference means that the
        // decoder halved the picture.
        if (job->width == job->file_w && job->height == job->file_h)
            editor_status_set("editor.status.ref_loaded", false, {{"file", file}});
        else
            editor_status_set("editor.status.ref_shrunk", false, {{"file", file}, {"w", w}, {"h", h}});
    }
    finish();
}

// Centres the picture in the area left free by the panels and bars, at 80 percent of the largest
// width that fits. With 400 by 300 m visible and a picture of 1000 by 500 pixels, the height
// allows 300 / 0.5 = 600 m and the width 400 m, so the picture becomes 320 m wide and 160 m high.
void editor_ref_fit_view() {
    V2 ui = ed_ui_size();
    V2 a = screen_pick_point({ED_PANEL_LEFT, ui.y - ED_BAR_BOTTOM});
    V2 b = screen_pick_point({ui.x - ED_PANEL_RIGHT, ED_BAR_TOP});
    Ed_Ref_Image& img = editor.ref;
    img.centre = (a + b) * 0.5f;
    f32 aspect = (ed_ref.px_w < 1 || ed_ref.px_h < 1) ? 1 : (f32)ed_ref.px_h / (f32)ed_ref.px_w;
    f32 w = std::min(std::max(std::fabs(b.y - a.y), 1.0f) / aspect, std::max(std::fabs(b.x - a.x), 1.0f)) * 0.8f;
    img.width = std::clamp(w, 1.0f, 100000.0f);
    img.placed = true;
}

// Corners go round the rectangle, with the last two on the side where the knob sits. Only the
// width is stored; the height follows from the pixel proportions, or equals the width when no
// picture is loaded. Width 200 and 1000 by 500 pixels around (0, 0) without turn give (-100, -50),
// (100, -50), (100, 50), (-100, 50).
std::array<V2, 4> ed_ref_corners() {
    const Ed_Ref_Image& img = editor.ref;
    const f32 W = img.width, H = ed_ref.px_w > 0 ? W * (f32)ed_ref.px_h / (f32)ed_ref.px_w : W;
    const f32 t = img.turn * (f32)M_PI / 180;
    const V2 u{std::cos(t), std::sin(t)}, v{-std::sin(t), std::cos(t)};
    const V2 c = img.centre;
    return {c - u * (W / 2) - v * (H / 2), c + u * (W / 2) - v * (H / 2), c + u * (W / 2) + v * (H / 2),
            c - u * (W / 2) + v * (H / 2)};
}

void editor_ref_draw(const Mat4& mvp) {
    const Ed_Ref_Image& img = editor.ref;
    if (!ed_ref.has_texture || ed_ref.px_w <= 0 || ed_ref.px_h <= 0 || !img.shown) return;
    const std::array<V2, 4> q = ed_ref_corners();
    // Opacity becomes a rounded byte: 0.5 gives 127.5 + 0.5 = 128.
    const u32 alpha = (u32)(std::clamp(img.opacity, 0.0f, 1.0f) * 255 + 0.5f);
    constexpr int ROW = 8;
    // The row is emptied before and after the flush, so this draw holds the picture alone and
    // leaves no quad behind for a later flush of the same row.
    sprite_rows[ROW].quads.clear();
    sprite_quad_corners(q[0], q[1], q[2], q[3], 0x00ffffffu | alpha << 24, ed_ref.texture, ROW, 0);
    sprite_flush(mvp, ROW);
    sprite_rows[ROW].quads.clear();
}

bool ed_ref_frame_shown() {
    return editor.tool == Ed_Tool::Image && ed_ref.has_texture && ed_ref.px_w > 0 && ed_ref.px_h > 0 && editor.ref.shown;
}

// The knob sits beyond the middle of the edge between corners 2 and 3. Dividing by the zoom keeps
// its distance constant on screen: 30 is 15 m on the ground at zoom 2. The lower bound keeps a
// zoom of zero from dividing.
V2 ed_ref_knob() {
    const std::array<V2, 4> q = ed_ref_corners();
    const f32 t = editor.ref.turn * (f32)M_PI / 180;
    const V2 v{-std::sin(t), std::cos(t)};
    return (q[2] + q[3]) * 0.5f + v * (30 / std::max(camera.zoom, 0.0001f));
}

void ed_ref_handles_draw() {
    if (!ed_ref_frame_shown()) return;
    const V2 m = input.mouse_pos;
    auto near = [&](V2 s) { return std::fabs(s.x - m.x) <= 10 && std::fabs(s.y - m.y) <= 10; };
    const V2 knob = ground_to_screen(ed_ref_knob());
    const bool on_knob = near(knob);
    auto square = [](V2 c, f32 h, u32 col) { push_ui_rect(c.x - h, c.y - h, c.x + h, c.y + h, col); };
    const Editor_State& e = editor;
    const std::array<V2, 4> corners = ed_ref_corners();
    for (size_t i = 0; i < corners.size(); ++i) {
        V2 s = ground_to_screen(corners[i]);
        // Where knob and corner overlap, the knob takes the hover highlight. A corner being
        // dragged stays highlighted even when the pointer has run ahead of it.
        const bool hot = (near(s) && !on_knob) || (e.drag == Ed_Drag::Ref_Corner && e.ref_corner == (i64)i);
        const f32 h = hot ? 7 : 5;
        // A dark square one unit larger goes underneath and leaves an outline that shows on light
        // and dark ground.
        square(s, h + 1, 0xff120d0du);
        square(s, h, hot ? 0xff4dd9ffu : 0xffffffffu);
    }
    square(knob, on_knob || e.drag == Ed_Drag::Ref_Turn ? 5 : 3, 0xff4dd9ffu);
}

// ---- the loader ----

namespace {

constexpr u8 PNG_SIG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr u8 JPEG_SIG[3] = {0xFF, 0xD8, 0xFF};
// No picture file worth tracing is bigger than this.
constexpr size_t ED_REF_FILE_MAX = (size_t)1 << 30;

bool starts_with(std::string_view bytes, const u8* sig, size_t n) {
    return bytes.size() >= n && memcmp(bytes.data(), sig, n) == 0;
}

// Samples of 1 to 4 channels (8 bits, or 16 of which the high byte counts) to RGBA8.
template <typename T>
std::vector<u8> ed_ref_to_rgba(const T* px, size_t count, int channels) {
    std::vector<u8> out(count * 4);
    constexpr int SHIFT = sizeof(T) == 2 ? 8 : 0;
    for (size_t i = 0; i < count; ++i) {
        const T* p = px + i * (size_t)channels;
        u8* o = &out[i * 4];
        // `a` is the first sample, grey or red depending on the channel count; it is not the
        // alpha. For 16-bit samples the shift keeps the high byte, so 0xAB12 becomes 0xAB.
        const u8 a = (u8)(p[0] >> SHIFT);
        switch (channels) {
            case 1: o[0] = o[1] = o[2] = a, o[3] = 255; break;
            case 2: o[0] = o[1] = o[2] = a, o[3] = (u8)(p[1] >> SHIFT); break;
            case 3: o[0] = a, o[1] = (u8)(p[1] >> SHIFT), o[2] = (u8)(p[2] >> SHIFT), o[3] = 255; break;
            default: o[0] = a, o[1] = (u8)(p[1] >> SHIFT), o[2] = (u8)(p[2] >> SHIFT), o[3] = (u8)(p[3] >> SHIFT);
        }
    }
    return out;
}

// The thread is detached, so nobody can join it and the done flag is the only sign that it has
// ended. On false no worker exists and the job still belongs to the caller.
bool launch_thread(Ed_Ref_Job* job) {
    try {
        std::thread(editor_ref_worker, job).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// Whether every Huffman table of a JPEG counts at most 256 codes, walking the
// markers as the decoder reads them (segments by their length, scan data byte
// by byte up to the next marker). The system's decoder writes a larger table
// past its arrays, so such a file never reaches it.
bool jpeg_tables_fit(const u8* p, size_t n) {
    size_t i = 2;  // past the start-of-image marker
    while (i + 1 < n) {
        const u8 m = p[i + 1];
        // Scan data and fill bytes, a stuffed zero, restart markers.
        if (p[i] != 0xFF || m == 0xFF) {
            i++;
            continue;
        }
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        if (m == 0xD9 || i + 4 > n) return true;  // end of image, or cut: the decoder stops there
        // The length is big-endian and counts its own two bytes but not the marker, hence the step
        // of 2 + len at the end of the loop.
        const size_t len = ((size_t)p[i + 2] << 8) | p[i + 3];
        if (m == 0xC4) {
            // The decoder reads table after table while the segment's length lasts.
            size_t at = i + 4;
            i64 left = (i64)len - 2;
            while (left > 0) {
                size_t codes = 0;
                // Each table is one id byte, sixteen counts and then as many symbols as the counts
                // add up to. A segment with one table of 12 codes has length 2 + 17 + 12 = 31, so
                // `left` starts at 29 and ends at exactly 0. Counts beyond the end of the data are
                // taken as 0.
                for (size_t k = 0; k < 16; k++) codes += at + 1 + k < n ? p[at + 1 + k] : 0;
                if (codes > 256) return false;
                at += 17 + codes;
                left -= 17 + (i64)codes;
            }
            if (left != 0) return true;  // the decoder refuses the segment
        }
        i += 2 + len;
    }
    return true;
}

// Sets the current job aside instead of deleting it, since its worker may still be writing. Once
// it is out of ed_ref.job, editor_ref_poll no longer sees it and its result is never shown.
void retire_job() {
    if (ed_ref.job) ed_ref.retired.push_back(ed_ref.job);
    ed_ref.job = nullptr;
}

}  // namespace

// Replaceable way to start the worker. A replacement must return false only if nothing will touch
// the job afterwards, because editor_ref_start then deletes it.
bool (*ed_ref_launch)(Ed_Ref_Job* job) = launch_thread;

// Fills the job from the bytes of a file and touches no shared state, so it can run on the worker.
// The error is set to 2 at the start and cleared on the last line, so each early return in between
// reports an undecodable file, except for the one that sets 3.
void ed_ref_decode(std::string_view bytes, Ed_Ref_Job* job) {
    job->pixels.clear();
    job->width = job->height = job->file_w = job->file_h = 0;
    job->error = 2;
    const bool known = starts_with(bytes, PNG_SIG, 8) || starts_with(bytes, JPEG_SIG, 3) ||
                       (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M');
    // The decoder takes the length as an int, so anything longer is turned away before the cast.
    if (!known || bytes.size() > (size_t)INT32_MAX) return;
    const stbi_uc* p = (const stbi_uc*)bytes.data();
    const int len = (int)bytes.size();
    if (starts_with(bytes, JPEG_SIG, 3) && !jpeg_tables_fit(p, bytes.size())) return;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(p, len, &w, &h, &channels) || w < 1 || h < 1) return;
    // Stored before the pixel limit is tested, because the message for error 3 quotes this size.
    // The limit itself is tested on the header's figures, before the full picture is decoded.
    job->file_w = w;
    job->file_h = h;
    if ((i64)w * (i64)h > ED_REF_PIXELS_MAX) {
        job->error = 3;
        return;
    }
    int dw = 0, dh = 0;
    std::vector<u8> rgba;
    if (stbi_is_16_bit_from_memory(p, len)) {
        stbi_us* px = stbi_load_16_from_memory(p, len, &dw, &dh, &channels, 0);
        if (!px) return;
        // The conversion reads w * h pixels, so it runs only if the decoded size matches the one
        // announced by the header. On a mismatch `rgba` stays empty and error 2 stands.
        if (dw == w && dh == h && channels >= 1 && channels <= 4) rgba = ed_ref_to_rgba(px, (size_t)w * (size_t)h, channels);
        stbi_image_free(px);
    } else {
        stbi_uc* px = stbi_load_from_memory(p, len, &dw, &dh, &channels, 0);
        if (!px) return;
        if (dw == w && dh == h && channels >= 1 && channels <= 4) rgba = ed_ref_to_rgba(px, (size_t)w * (size_t)h, channels);
        stbi_image_free(px);
    }
    if (rgba.empty()) return;
    i64 cw = w, ch = h;
    // Halving repeats until the longer side is within the limit. file_w and file_h are left alone
    // here.
    while (std::max(cw, ch) > ED_REF_SIDE_MAX) {
        i64 nw = 0, nh = 0;
        rgba = sprite_halve(rgba.data(), cw, ch, &nw, &nh);
        cw = nw;
        ch = nh;
    }
    job->pixels = std::move(rgba);
    job->width = cw;
    job->height = ch;
    job->error = 0;
}

// Runs on the worker thread and uses only its own job. Setting `done` must stay the last step:
// from then on the main thread may read and free the job, so nothing here may touch it afterwards.
void editor_ref_worker(Ed_Ref_Job* job) {
    std::string bytes;
    if (!file_read_all(job->path, &bytes, ED_REF_FILE_MAX)) job->error = 1;
    else ed_ref_decode(bytes, job);
    job->done.exchange(1);
}

// Begins a load and retires the one in progress. The picture already on screen stays until the new
// one has been decoded. A quiet load marks the reference as loaded straight away, even if it fails
// later, and shows no loading message.
void editor_ref_start(std::string_view path, bool quiet) {
    retire_job();
    auto* job = new Ed_Ref_Job;
    job->path = path;
    job->quiet = quiet;
    ed_ref.job = job;
    if (quiet) editor.ref.loaded = true;
    else editor_status_set("editor.status.ref_loading", false);
    if (ed_ref_launch(job)) return;
    // No thread: nothing will ever finish this job.
    ed_ref.job = nullptr;
    // The label is taken before the job is deleted, since it is made from the job's path.
    const std::string file = ed_ref_file_label(job->path);
    delete job;
    editor_status_set("editor.status.ref_bad", true, {{"file", file}});
}

// Waits for running workers for at most 500 rounds of 10 ms, about 5 seconds, then frees the
// finished ones. A worker that is still busy keeps its job in the retired list.
void ed_ref_drain() {
    retire_job();
    for (int i = 0; i < 500; i++) {
        bool running = false;
        for (const Ed_Ref_Job* j : ed_ref.retired) running |= j->done.load() != 1;
        if (!running) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ed_ref_sweep();
}

// Drops the texture, the running load and the placement from memory but leaves the settings file
// alone, so the picture can be read again later. Removing it for good takes an editor_ref_store
// afterwards, which deletes the file because the path is then empty.
void editor_ref_clear() {
    if (ed_ref.has_texture) sprite_release(&ed_ref.texture);
    ed_ref.has_texture = false;
    ed_ref.px_w = ed_ref.px_h = 0;
    retire_job();
    editor.ref = Ed_Ref_Image{};
}

bool editor_ref_has_image() { return ed_ref.has_texture && ed_ref.px_w > 0 && ed_ref.px_h > 0; }

// ---- the picture's operations and its file ----

std::string editor_ref_text() {
    const Ed_Ref_Image& r = editor.ref;
    // The centre is written in degrees, not map coordinates, so it does not depend on the frame
    // the editor is using.
    const auto [lon, lat] = ed_map_to_degrees(r.centre);
    char buf[256];
    std::string out =
        "# Brindlemark map editor: this map's reference image, on this computer only.\n"
        "# It is never part of the map, the game or the Workshop.\n";
    out += "path = " + r.path + "\n";
    snprintf(buf, sizeof buf, "lon = %.9f\nlat = %.9f\nwidth = %.3f\nturn = %.3f\nopacity = %.2f\nshown = %d\n", lon, lat,
             (f64)r.width, (f64)r.turn, (f64)r.opacity, r.shown ? 1 : 0);
    return out + buf;
}

// Writes the settings file that belongs to the current map, or deletes it when no picture is set.
// Without a usable map name nothing is written, and the placement then lives in memory only.
void editor_ref_store() {
    const std::string& stem = editor.map_stem;
    if (!editor_map_name_ok(stem)) return;
    const std::string path = mymaps_ref_path(stem);
    if (editor.ref.path.empty()) {
        file_delete(path);
        return;
    }
    dir_make_all(MYMAPS_DIR);
    write_file_atomic(path, editor_ref_text());
}

// Brings an angle into the range above -180 up to and including 180. For 270 the rounding
// subtracts 360, giving -90, which goes up to 270 and then down to -90; -190 ends at 170, and -180
// becomes 180.
f32 ed_ref_turn_wrap(f32 t) {
    const f32 a = std::fabs(t);
    f32 r = a - std::round(a / 360) * 360;
    if (r < 0) r += 360;
    if (t < 0) r = -r;
    if (r > 180) r -= 360;
    else if (r <= -180) r += 360;
    return r;
}

void editor_ref_rotate(f32 degrees) {
    if (!editor_ref_has_image()) return;
    editor.ref.turn = ed_ref_turn_wrap(editor.ref.turn + degrees);
    editor_ref_store();
}

void editor_ref_toggle() {
    Ed_Ref_Image& r = editor.ref;
    // The test is on the path, not the texture, so a picture whose file is missing can still be
    // switched on or off.
    if (r.path.empty()) return editor_status_set("editor.status.ref_none", false);
    r.shown = !r.shown;
    editor_ref_store();
    editor_status_set(r.shown ? "editor.status.ref_shown" : "editor.status.ref_hidden", false);
}

namespace {

// Runs as the answer to the dialog. The clear must come first, since the store deletes the file
// only when it finds the path empty.
void remove_answered() {
    editor_ref_clear();
    editor_ref_store();
    editor_status_set("editor.status.ref_removed", false);
}

}  // namespace

void editor_ask_ref_remove() {
    if (editor.ref.path.empty()) return;
    confirm_open(lang_get("editor.confirm.ref_remove_title"), lang_get("editor.confirm.ref_remove_body"), remove_answered,
                 Bind::None);
}

// Returns the nearest corner within 10 units of the point, or -1. The distances are squared: an
// offset of (6, 8) gives 100 and still hits. At equal distance the later corner wins.
i64 editor_ref_corner_hit(V2 screen) {
    const std::array<V2, 4> q = ed_ref_corners();
    i64 best = -1;
    f32 best_d = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        const V2 s = ground_to_screen(q[i]);
        const f32 dx = s.x - screen.x, dy = s.y - screen.y, d = dx * dx + dy * dy;
        if (d > 100 || (best >= 0 && d > best_d)) continue;
        best = (i64)i;
        best_d = d;
    }
    return best;
}

std::string editor_ref_deg_text(f32 degrees) {
    char text[32];
    const f64 whole = std::round((f64)degrees);
    // Angles within 0.05 of a whole number are shown without a decimal: 14.97 reads "15", 14.9
    // stays "14.9". Rounding -0.03 gives negative zero, which the inner test turns into plain 0 so
    // that no "-0" appears.
    if (std::fabs((f64)degrees - whole) <= 0.05) snprintf(text, sizeof text, "%.0f", whole == 0 ? 0.0 : whole);
    else snprintf(text, sizeof text, "%.1f", (f64)degrees);
    return std::string(lang_fill("editor.ref.deg", {{"n", text}}));
}

void editor_ref_width_step(i64 step) {
    f32& w = editor.ref.width;
    // The step is a percentage of the present width: 10 takes 200 m to 220 m, and -10 then gives
    // 198 m, not 200. The doubling and halving steps do undo each other, within the limits.
    const f32 k = step == 100 ? 2.0f : step == -50 ? 0.5f : 1 + (f32)step / 100;
    w = std::clamp(w * k, 1.0f, 100000.0f);
    editor_ref_store();
}

void editor_ref_opacity_step(i64 step) {
    f32& o = editor.ref.opacity;
    // Here the step is in percentage points, and the floor of 0.1 keeps the picture faintly
    // visible: 0.15 with a step of -10 stops at 0.1.
    o = std::clamp(o + (f32)step / 100, 0.1f, 1.0f);
    editor_ref_store();
}

// Frames the whole turned picture in the free area between the panels. It measures the box around
// the corners, adds 15 percent and takes the tighter of the two fits: a box of 400 by 200 m in a
// free area of 1000 by 600 at scale 1 gives min(1000 / 460, 600 / 230), a zoom of about 2.17.
void editor_ref_go_to() {
    if (!editor_ref_has_image()) return;
    const std::array<V2, 4> q = ed_ref_corners();
    V2 lo = q[0], hi = q[0];
    for (V2 c : q) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    const V2 mid = (lo + hi) * 0.5f;
    const f32 bw = std::max((hi.x - lo.x) * 1.15f, 1.0f), bh = std::max((hi.y - lo.y) * 1.15f, 1.0f);
    const V2 ui = ed_ui_size();
    const f32 fw = std::max(ui.x - ED_PANEL_LEFT - ED_PANEL_RIGHT, 200.0f);
    const f32 fh = std::max(ui.y - ED_BAR_TOP - ED_BAR_BOTTOM, 200.0f);
    const f32 scale = camera_window.ui_scale > 0 ? camera_window.ui_scale : 1;
    // The upper limit is raised to at least the lower one, since std::clamp needs its bounds in
    // order.
    const f32 lo_z = config.camera_zoom_min, hi_z = std::max(config.camera_zoom_min, config.camera_zoom_max);
    const f32 z = std::clamp(std::min(fw / bw, fh / bh) * scale, lo_z, hi_z);
    camera.zoom = camera.zoom_target = z;
    // The free area's middle lies off the window's: shift by that much, in metres.
    const f32 off_x = (ED_PANEL_LEFT + fw / 2 - ui.x / 2) * scale / z;
    const f32 off_y = (ED_BAR_TOP + fh / 2 - ui.y / 2) * scale / z;
    // The signs differ because screen y grows downwards and ground y upwards. If the free area's
    // middle lies 50 units right of the window's at scale 1 and zoom 2, the camera moves 25 m
    // left.
    camera.centre = {mid.x - off_x, mid.y + off_y};
    camera.glide_on = camera.glide_zoom_on = false;
}

namespace {

// Blocks until the dialog is closed. A failed spawn means that there is no picker; a non-zero
// exit, a failed wait or cut output counts as cancelled. One trailing newline is stripped from the
// answer, and other characters in the path are kept.
Ed_Pick zenity_pick() {
    auto cut = [](std::string_view s) { return std::string(text_cut_bytes(s, 255)); };
    const std::vector<std::string> argv = {
        "zenity", "--file-selection", "--title=" + cut(lang_get("editor.ref.pick_title")),
        "--file-filter=" + cut(lang_get("filepick.images")) + " | *.png *.jpg *.jpeg *.bmp *.PNG *.JPG *.JPEG *.BMP",
        "--file-filter=" + cut(lang_get("filepick.all_files")) + " | *"};
    Process p;
    if (!process_spawn(argv, true, &p)) return {Ed_Pick_Result::No_Picker, {}};
    Process_Result r;
    // A path longer than any the file system takes is no answer.
    if (!process_wait(&p, &r, 8192) || !r.exited || r.exit_code != 0 || r.out_cut) return {Ed_Pick_Result::Cancelled, {}};
    std::string path = std::move(r.out);
    if (!path.empty() && path.back() == '\n') path.pop_back();
    return {Ed_Pick_Result::Picked, path};
}

}  // namespace

Ed_Pick (*ed_ref_picker)() = zenity_pick;

void editor_ref_pick() {
    Editor_State& e = editor;
    // The flag covers exactly the blocking call and is lowered before the answer is looked at, so
    // no early return can leave it set.
    native_dialog_up = true;
    const Ed_Pick pick = ed_ref_picker();
    native_dialog_up = false;
    // The press that opened the picker is never released here, nor the keys held then.
    input.pan_drag = false;
    // Cleared before the result is tested, so that a cancelled pick does not leave the map panning
    // either.
    e.pan_up = e.pan_left = e.pan_down = e.pan_right = false;
    if (pick.result == Ed_Pick_Result::No_Picker) return editor_status_set("editor.status.ref_no_picker", true);
    if (pick.result != Ed_Pick_Result::Picked || pick.path.empty()) return;
    // A path with a zero byte inside would be cut short by C file calls and name a different file,
    // so it is refused along with anything that is not a file.
    if (pick.path.find('\0') != std::string::npos || !path_is_file(pick.path))
        return editor_status_set("editor.status.ref_not_file", true, {{"file", ed_ref_file_label(pick.path)}});
    editor_ref_start(pick.path, false);
}
