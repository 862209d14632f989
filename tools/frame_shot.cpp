// Takes a picture of the running game: the real init, frame, event and
// cleanup callbacks in a window (headless with SDL_VIDEODRIVER=offscreen,
// real OpenGL through Mesa), a short script of input events, and the last
// frame written as a PNG.
//
//   frame_shot OUT.png [--frames N] [--region NAME] [--keys "SCRIPT"] [--battle F]
//                      [--game DIR] [--width W --height H]
//
// --frames   frames to run (default 300); the last one is the picture
// --region   the place to load at start-up, in place of config.ini's [osm] region
//            ("neubrandenburg" is the bundled city, read from the place cache)
// --keys     input events, words ACTION@FRAME with frames counted from 0:
//              key:NAME@F (a key-binding name: SPACE, SHIFT+W, F9, _7 ...),
//              click:X,Y@F  rclick:X,Y@F  mclick:X,Y@F  move:X,Y@F  wheel:+N@F,
//              down:NAME@F and up:NAME@F hold a key or MOUSE_LEFT/RIGHT/MIDDLE
//              (pressed where the mouse is) from one frame to another
//            e.g. "wheel:+2@120 key:T@150 click:640,400@160" (pixels from the top left);
//            a tilt: "move:640,400@200 down:LEFT_ALT@201 down:MOUSE_MIDDLE@202
//            move:640,300@203 up:MOUSE_MIDDLE@204 up:LEFT_ALT@205"
// --battle   presses READY at frame F (counted from the frame the map is installed)
// --game     the game folder to run in (default: the build's game/ beside tools/)
//
// Prints what the picture shows: the app mode, the installed map, the units,
// the ticks run and the camera. Exit code 0 when the picture was written.
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/game_status.h"
#include "draw/world_meshes.h"
#include "install/install.h"
#include "install/map_load.h"
#include "menus/confirm.h"
#include "menus/credits.h"
#include "menus/menu_status.h"
#include "menus/settings_screen.h"
#include "menus/widgets.h"
#include "platform/app.h"
#include "platform/files.h"
#include "planning/ready_standin.h"
#include "render/gfx.h"
#include "shell/camera_view.h"
#include "shell/scripted_run.h"
#include "shell/startup.h"
#include "sim/units.h"

namespace {

struct Shot_Args {
    std::string out, region, keys, game;
    bool region_set = false;
    i64 frames = 300;
    i64 battle = -1;
    i32 width = 1280, height = 800;
};

bool number_arg(const char* text, i64 lo, i64 hi, i64* out) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (!end || end == text || *end != 0 || v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool parse_args(int argc, char** argv, Shot_Args* a) {
    for (int i = 1; i < argc; i++) {
        std::string k = argv[i];
        if (k.rfind("--", 0) != 0) {
            if (!a->out.empty()) return false;
            a->out = k;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        i64 n = 0;
        if (k == "--region") {
            a->region = v;
            a->region_set = true;
        } else if (k == "--keys") {
            a->keys = v;
        } else if (k == "--game") {
            a->game = v;
        } else if (k == "--frames" && number_arg(v, 1, 1000000, &n)) {
            a->frames = n;
        } else if (k == "--battle" && number_arg(v, 0, 1000000, &n)) {
            a->battle = n;
        } else if (k == "--width" && number_arg(v, 16, 8192, &n)) {
            a->width = (i32)n;
        } else if (k == "--height" && number_arg(v, 16, 8192, &n)) {
            a->height = (i32)n;
        } else {
            return false;
        }
    }
    return !a->out.empty();
}

struct Shot {
    const Shot_Args* args = nullptr;
    std::vector<u8> pixels;
    i32 w = 0, h = 0;
    bool read = false;
    i64 installed_at = -1;  // first frame with the map in play
    i64 tick_at_battle = 0;
    // What the last frame showed.
    App_Mode mode = App_Mode::Menu;
    bool installed = false;
    i64 count = 0, civilians = 0, zombies = 0, tick = 0;
    i64 vertices = 0;  // of the world's standing layers
    Camera cam;
    std::string screen;            // the screen or dialog on top
    std::vector<Widget> widgets;   // the last frame's widgets, UI units
    f32 ui_scale = 1;              // window pixels per UI unit
};

// The screen or dialog on top, as a script would name it.
std::string screen_name() {
    static constexpr const char* TABS[] = {"gameplay", "audio", "display", "language", "accessibility",
                                           "controls", "privacy", "files", "admin"};
    std::string s;
    if (settings_screen.open) s = std::string("settings/") + TABS[(int)settings_screen.tab % SETTINGS_TAB_COUNT];
    else if (credits.open) s = "credits";
    else if (ingame_menu_open) s = "pause menu";
    else s = app_mode_name(game_status.app_mode);
    if (confirm_modal.open) s += " + confirm dialog \"" + confirm_modal.title + "\"";
    return s;
}

void after_frame(i64 frame, void* user) {
    Shot* s = (Shot*)user;
    if (s->installed_at < 0 && install_world.installed_map && !osm_load_running()) s->installed_at = frame;
    if (s->args->battle >= 0 && s->installed_at >= 0 && frame == s->installed_at + s->args->battle) {
        ready_press();
        s->tick_at_battle = units.tick;
    }
    if (frame != s->args->frames - 1) return;
    s->mode = game_status.app_mode;
    s->installed = install_world.installed_map;
    s->count = units.count;
    s->civilians = units.n_civilian;
    s->zombies = units.n_zombie;
    s->tick = units.tick;
    const World_Meshes& m = world_meshes;
    s->vertices = m.greens.count + m.water.count + m.roads.count + m.buildings.count;
    s->cam = camera;
    s->screen = screen_name();
    s->widgets = widgets;
    s->ui_scale = ui_scale_factor();
    s->w = app_width();
    s->h = app_height();
    s->pixels.assign((size_t)s->w * (size_t)s->h * 4, 0);
    s->read = s->w > 0 && s->h > 0 && gpu_read_pixels(0, 0, 0, s->w, s->h, s->pixels.data());
}

}  // namespace

int main(int argc, char** argv) {
    Shot_Args args;
    if (!parse_args(argc, argv, &args)) {
        fprintf(stderr,
                "usage: frame_shot OUT.png [--frames N] [--region NAME] [--keys \"SCRIPT\"] [--battle F] [--game DIR]"
                " [--width W --height H]\n"
                "SCRIPT: words ACTION@FRAME: key:NAME click:X,Y rclick:X,Y mclick:X,Y move:X,Y wheel:+N,\n"
                "  down:NAME up:NAME (hold a key or MOUSE_LEFT/RIGHT/MIDDLE), e.g. a tilt:\n"
                "  \"move:640,400@200 down:LEFT_ALT@201 down:MOUSE_MIDDLE@202 move:640,300@203 up:MOUSE_MIDDLE@204\"\n");
        return 2;
    }
    std::vector<Script_Event> events;
    std::string error;
    if (!script_parse(args.keys, &events, &error)) {
        fprintf(stderr, "frame_shot: --keys: %s\n", error.c_str());
        return 2;
    }
    // The picture's path is taken before the game folder becomes the current one.
    std::string out = args.out;
    if (out[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) out = std::string(cwd) + "/" + out;
    }
    std::string game = args.game.empty() ? exe_folder() + "/../game" : args.game;
    if (!path_is_dir(game) || chdir(game.c_str()) != 0) {
        fprintf(stderr, "frame_shot: no game folder at %s (--game DIR)\n", game.c_str());
        return 1;
    }
    startup_config_load();
    if (args.region_set) config.osm_region = args.region;

    Shot shot;
    shot.args = &args;
    Scripted_Run run;
    run.frames = args.frames;
    run.events = std::move(events);
    run.width = args.width;
    run.height = args.height;
    run.after_frame = after_frame;
    run.user = &shot;
    if (scripted_run(run) != 0) {
        fprintf(stderr, "frame_shot: the game window could not be opened\n");
        return 1;
    }
    if (!shot.read) {
        fprintf(stderr, "frame_shot: the last frame could not be read back\n");
        return 1;
    }
    for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;  // a picture, not a mask
    if (!stbi_write_png(out.c_str(), shot.w, shot.h, 4, shot.pixels.data(), shot.w * 4)) {
        fprintf(stderr, "frame_shot: cannot write %s\n", out.c_str());
        return 1;
    }
    printf("frame_shot: %s, %d x %d after %lld frames: %s, %s; %lld units (%lld civilians, %lld zombies), "
           "tick %lld (%lld since READY); %lld world vertices; camera zoom %.3f, tilt %.1f, turn %.1f degrees\n",
           out.c_str(), shot.w, shot.h, (long long)args.frames, app_mode_name(shot.mode),
           shot.installed ? "map installed" : "no map installed", (long long)shot.count, (long long)shot.civilians,
           (long long)shot.zombies, (long long)shot.tick,
           (long long)(args.battle >= 0 ? shot.tick - shot.tick_at_battle : 0), (long long)shot.vertices,
           shot.cam.zoom, shot.cam.tilt * 57.29578f, shot.cam.turn * 57.29578f);
    // What a script may click next: the screen and its widgets in window pixels.
    printf("frame_shot: screen %s; UI scale %.4f; %zu widgets\n", shot.screen.c_str(), shot.ui_scale,
           shot.widgets.size());
    for (const Widget& w : shot.widgets) {
        f32 k = shot.ui_scale;
        printf("  widget %.0f,%.0f-%.0f,%.0f %s%s \"%s\"\n", w.x0 * k, w.y0 * k, w.x1 * k, w.y1 * k,
               std::string(menu_act_name(w.act)).c_str(), w.disabled ? " (disabled)" : "", w.label.c_str());
    }
    return 0;
}
