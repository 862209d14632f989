/*
 * Turns window events into editor actions. Each event first refreshes the modifier flags, then
 * passes a series of gates: a running save, the toast, an open modal, and only then the keys and
 * the map. A gate that takes an event ends its handling, so the order of the gates decides who
 * wins. Key handling narrows in the same way, from an active drag through Ctrl shortcuts and tool
 * keys to single commands. Pointer position and pan state are shared through the input global, the
 * rest mostly through editor.
 */
#include "editor/editor_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sfx.h"
#include "audio/sfx_bank.h"
#include "config/config.h"
#include "editor/editor_expand.h"
#include "editor/editor_open.h"
#include "editor/editor_ref.h"
#include "editor/builder_tools.h"
#include "editor/editor_clipboard.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_doc.h"
#include "editor/editor_edit.h"
#include "editor/editor_select.h"
#include "editor/editor_saving.h"
#include "editor/editor_tools.h"
#include "editor/editor_state.h"
#include "editor/editor_toolbar.h"
#include "editor/editor_ui.h"
#include "editor/editor_view.h"
#include "editor/builder_frame.h"
#include "install/builder.h"
#include "state/camera_motion.h"
#include "state/camera_view.h"
#include "state/input_state.h"

namespace {

// These modals type into the shared name_buf and are confirmed by Enter. Welcome has its own
// buffer, where Enter adds a line instead, and the remaining modals ignore typing.
bool is_one_line(Ed_Modal m) {
    return m == Ed_Modal::Name || m == Ed_Modal::Setting || m == Ed_Modal::Subtitle || m == Ed_Modal::Height ||
           m == Ed_Modal::Ref_Width;
}

V2 event_point(const App_Event& ev) { return {ev.mouse_x, ev.mouse_y}; }

void modal_event(const App_Event& ev) {
    Editor_State& e = editor;
    const Ed_Modal m = e.modal;
    switch (ev.type) {
        case App_Event_Type::Key_Down:
            switch (ev.key_code) {
                case APP_KEY_ESCAPE: return editor_modal_close();
                case APP_KEY_ENTER:
                case APP_KEY_KP_ENTER:
                    if (m == Ed_Modal::Welcome) {
                        // A line break counts towards the same length limit as a typed character.
                        if (e.welcome_buf.size() < ED_WELCOME_MAX) e.welcome_buf += '\n';
                        e.modal_scroll = 0;
                    } else if (is_one_line(m)) {
                        editor_modal_ok();
                    }
                    return;
                case APP_KEY_BACKSPACE:
                    if (m == Ed_Modal::Welcome) {
                        if (!e.welcome_buf.empty()) e.welcome_buf.pop_back();
                        e.modal_scroll = 0;
                    } else if (is_one_line(m) && !e.name_buf.empty()) {
                        e.name_buf.pop_back();
                    }
                    return;
                case APP_KEY_DOWN:
                    // Welcome scrolls the opposite way from the other modals: Up raises the value
                    // and Down lowers it to 0, which is also where any typing returns it. In the
                    // others 0 is the top and Down raises the value.
                    e.modal_scroll = m == Ed_Modal::Welcome ? std::max<i64>(e.modal_scroll - 1, 0) : e.modal_scroll + 1;
                    return;
                case APP_KEY_UP:
                    e.modal_scroll = m == Ed_Modal::Welcome ? e.modal_scroll + 1 : std::max<i64>(e.modal_scroll - 1, 0);
                    return;
                default: return;
            }
        case App_Event_Type::Char: {
            u32 c = ev.char_code;
            bool printable = c >= 32 && c <= 126;
            if (m == Ed_Modal::Welcome) {
                if (printable && e.welcome_buf.size() < ED_WELCOME_MAX) e.welcome_buf += (char)c;
                e.modal_scroll = 0;
            } else if (is_one_line(m) && printable && e.name_buf.size() < ED_NAME_MAX) {
                bool numeric = m == Ed_Modal::Height || m == Ed_Modal::Ref_Width;
                // Other characters are dropped one by one, so typing "-5" in the height modal
                // leaves "5".
                if (!numeric || (c >= '0' && c <= '9') || c == '.') e.name_buf += (char)c;
            }
            return;
        }
        case App_Event_Type::Mouse_Down:
            input.mouse_pos = event_point(ev);
            if (ev.mouse_button == App_Mouse_Button::Left) {
                editor_modal_click(input.mouse_pos);
            } else if (ev.mouse_button == App_Mouse_Button::Right) {
                editor_modal_close();
            }
            return;
        case App_Event_Type::Mouse_Scroll: {
            if (m == Ed_Modal::Welcome) {
                e.modal_scroll = ev.scroll_y > 0 ? e.modal_scroll + 1 : std::max<i64>(e.modal_scroll - 1, 0);
            } else {
                i64 step = m == Ed_Modal::Help ? 3 : 1;
                // Help moves three steps per scroll event; from 2, scrolling up stops at 0 rather
                // than -1.
                e.modal_scroll = ev.scroll_y > 0 ? std::max<i64>(e.modal_scroll - step, 0) : e.modal_scroll + step;
            }
            return;
        }
        case App_Event_Type::Mouse_Move: input.mouse_pos = event_point(ev); return;
        default: return;
    }
}

// Each press undoes one layer, the innermost first. With a drawing tool and three draft points,
// the first Esc drops the points, the next returns to Select and a third clears the selection.
void esc_cascade() {
    Editor_State& e = editor;
    if (e.expand_on) return editor_expand_toggle();
    if (editor_draft_points() > 0) {
        editor_draft_clear();
        sfx_play(Sfx::Tool_Cancel);
        return;
    }
    // A draft can be pending without having points; it is dropped here without the cancel sound.
    if (editor_draft_pending()) return editor_draft_clear();
    if (e.tool == Ed_Tool::Stages && builder.stage_sel_kind != 0) {
        builder.stage_sel_kind = 0;
        builder.stage_sel_index = -1;
        return;
    }
    if (e.tool != Ed_Tool::Select) {
        sfx_play(Sfx::Tool_Cancel);
        editor_reset_tool(true);
        return;
    }
    editor_selection_clear();
}

void arrow_key(i32 key) {
    Editor_State& e = editor;
    // With snap_index 0 a press moves 1 unit, or 10 with Shift; where the snap is 5 it moves 5 or
    // 50. World y grows upwards, so the Up key adds to y.
    f32 step = e.snap_index == 0 ? 1 : editor_snap_m(e.snap_index);
    if (e.shift_held) step *= 10;
    V2 d{};
    if (key == APP_KEY_RIGHT) d = {step, 0};
    else if (key == APP_KEY_LEFT) d = {-step, 0};
    else if (key == APP_KEY_UP) d = {0, step};
    else d = {0, -step};
    // With the Image tool the arrows move the reference image if it is shown. A hidden or absent
    // image makes them pan the view, even when elements are selected, so a selection is not nudged
    // by surprise.
    if (e.tool == Ed_Tool::Image && editor_ref_has_image()) {
        if (e.ref.shown) {
            e.ref.centre = e.ref.centre + d;
            editor_ref_store();
        } else {
            editor_pan_key(key, true);
        }
        return;
    }
    if (e.tool == Ed_Tool::Image || !editor_selection_valid()) return editor_pan_key(key, true);
    editor_nudge(d);
}

Ed_Tool tool_of_key(i32 key, bool* found) {
    *found = true;
    // The cast needs consecutive key codes and the first nine Ed_Tool values in key order: key 3
    // gives value 2.
    if (key >= APP_KEY_1 && key <= APP_KEY_9) return (Ed_Tool)(key - APP_KEY_1);
    if (key == APP_KEY_0) return Ed_Tool::Image;
    if (key == APP_KEY_K) return Ed_Tool::Slice;
    if (key == APP_KEY_M) return Ed_Tool::Move;
    *found = false;
    return Ed_Tool::Select;
}

void ctrl_key(const App_Event& ev) {
    Editor_State& e = editor;
    const bool shift = e.shift_held;
    switch (ev.key_code) {
        case APP_KEY_A:
        case APP_KEY_I:
            // Select and Move keep their tool, since both work on a selection; any other tool is
            // left first, along with its draft.
            if (e.tool != Ed_Tool::Select && e.tool != Ed_Tool::Move) editor_reset_tool(true);
            if (ev.key_code == APP_KEY_I) return editor_select_invert();
            if (shift) return editor_select_similar();
            editor_select_all();
            return;
        case APP_KEY_C: return editor_copy();
        case APP_KEY_D: return editor_duplicate();
        case APP_KEY_X: return editor_cut();
        case APP_KEY_V: return editor_paste(screen_pick_point(input.mouse_pos));
        case APP_KEY_N: return editor_ask_discard(Ed_Leave::New);
        case APP_KEY_O: return editor_ask_discard(Ed_Leave::Open);
        case APP_KEY_P: return editor_save_or_act(2);
        case APP_KEY_S:
            if (shift) return editor_do((u8)Ed_Act::Name, 0);
            return editor_save_or_act(1);
        case APP_KEY_Y:
            // The points drawn so far are dropped before the document changes underneath them.
            editor_draft_clear_points();
            return editor_redo();
        case APP_KEY_Z:
            editor_draft_clear_points();
            return shift ? editor_redo() : editor_undo();
        default: return;
    }
}

}  // namespace

// Esc, Ctrl+A, Ctrl+I and a dropped file: leave EXPAND MAP, drop the draft,
// and with the Stages tool the selection and the stage pick.
void editor_reset_tool(bool to_select) {
    Editor_State& e = editor;
    e.expand_on = false;
    editor_draft_clear();
    // Tested before e.tool is overwritten below; the other way round the stage pick would survive
    // the tool.
    if (e.tool == Ed_Tool::Stages) {
        editor_selection_clear();
        builder.stage_sel_kind = 0;
        builder.stage_sel_index = -1;
        builder.stage_view_dirty = true;
    }
    // With false, the caller chooses the next tool and ends the drag, as editor_arm_image does.
    if (to_select) {
        e.tool = Ed_Tool::Select;
        editor_drag_end();
    }
}

void editor_arm_image() {
    Editor_State& e = editor;
    e.expand_on = false;
    // If the Image tool is already active its draft is left alone; only the expand mode and a drag
    // are ended.
    if (e.tool != Ed_Tool::Image) {
        editor_reset_tool(false);
        e.tool = Ed_Tool::Image;
    }
    editor_drag_end();
}

// Sets held state rather than moving the view: a press raises the flag and editor_key_up lowers
// it. Other keys fall through to the default, which is why key releases can be passed in
// unfiltered.
void editor_pan_key(i32 key, bool down) {
    Editor_State& e = editor;
    switch (key) {
        case APP_KEY_W:
        case APP_KEY_UP: e.pan_up = down; return;
        case APP_KEY_A:
        case APP_KEY_LEFT: e.pan_left = down; return;
        case APP_KEY_S:
        case APP_KEY_DOWN: e.pan_down = down; return;
        case APP_KEY_D:
        case APP_KEY_RIGHT: e.pan_right = down; return;
        default: return;
    }
}

void editor_key_up(const App_Event& ev) { editor_pan_key(ev.key_code, false); }

void editor_key_down(const App_Event& ev) {
    Editor_State& e = editor;
    const i32 k = ev.key_code;
    // During a drag only panning and Esc get through. Undo, delete or a tool change would alter
    // the document or the tool while the drag is still working on them.
    if (editor_drag_active()) {
        if (!e.ctrl_held && (k == APP_KEY_W || k == APP_KEY_A || k == APP_KEY_S || k == APP_KEY_D)) editor_pan_key(k, true);
        else if (k == APP_KEY_ESCAPE) editor_drag_cancel();
        return;
    }
    // Taken before tool and pan keys, so Ctrl+A selects without also starting a pan to the left.
    if (e.ctrl_held) return ctrl_key(ev);
    bool found;
    Ed_Tool t = tool_of_key(k, &found);
    if (found) return editor_set_tool(t);
    switch (k) {
        case APP_KEY_W:
        case APP_KEY_A:
        case APP_KEY_S:
        case APP_KEY_D: return editor_pan_key(k, true);
        case APP_KEY_UP:
        case APP_KEY_DOWN:
        case APP_KEY_LEFT:
        case APP_KEY_RIGHT: return arrow_key(k);
        case APP_KEY_E:
        case APP_KEY_Q: {
            // E turns by -15 degrees and Q by +15. Shift makes this step finer, 1 degree, whereas
            // it makes the arrow keys' step larger.
            f32 deg = (e.shift_held ? 1.0f : 15.0f) * (k == APP_KEY_E ? -1 : 1);
            return e.tool == Ed_Tool::Image ? editor_ref_rotate(deg) : editor_rotate_selection(deg);
        }
        case APP_KEY_F: return builder_view_fit(0);
        case APP_KEY_G: return editor_snap_cycle();
        case APP_KEY_H:
            // The heights and types views exclude each other, so turning one on has to turn the
            // other off. No building was edited; the flag is raised because their display changes.
            e.heights_view = !e.heights_view;
            e.types_view = false;
            e.buildings_changed = true;
            return;
        case APP_KEY_T:
            e.types_view = !e.types_view;
            e.heights_view = false;
            e.buildings_changed = true;
            return;
        case APP_KEY_I: return editor_ref_toggle();
        case APP_KEY_L: return editor_flip_selection(e.shift_held ? 1 : 0);
        case APP_KEY_X:
        case APP_KEY_DELETE: return editor_delete_pressed();
        case APP_KEY_BACKSPACE:
            if (editor_draft_points() > 0) return editor_draft_pop();
            // Backspace is one of the keys allowed to repeat. Without this check, holding it to
            // remove draft points would run on past the last one and delete the selection.
            if (!ev.key_repeat && (e.tool == Ed_Tool::Select || e.tool == Ed_Tool::Image || e.tool == Ed_Tool::Move))
                editor_delete_pressed();
            return;
        case APP_KEY_ENTER:
        case APP_KEY_KP_ENTER:
            if (editor_draft_points() > 0) editor_finish_draft();
            return;
        case APP_KEY_ESCAPE: return esc_cascade();
        case APP_KEY_SLASH:
        case APP_KEY_F1: return editor_do((u8)Ed_Act::Help, 0);
        case APP_KEY_F5: return editor_save_or_act(2);
        case APP_KEY_COMMA:
        case APP_KEY_PERIOD:
            if (e.tool == Ed_Tool::Stages) {
                builder_stage_step(k == APP_KEY_COMMA ? -1 : 1);
                builder.stage_view_dirty = true;
            }
            return;
        default: return;
    }
}

void editor_event(const App_Event& ev, Ed_Binding bind) {
    Editor_State& e = editor;
    e.shift_held = (ev.modifiers & APP_MOD_SHIFT) != 0;
    // The Super key counts as Ctrl, so Command works for the shortcuts on macOS.
    e.ctrl_held = (ev.modifiers & (APP_MOD_CTRL | APP_MOD_SUPER)) != 0;
    e.alt_held = (ev.modifiers & APP_MOD_ALT) != 0;
    const V2 p = event_point(ev);
    const bool left = ev.mouse_button == App_Mouse_Button::Left;

    // While a save runs only releases and pointer moves are handled: a pan, held key or drag begun
    // earlier can still end, but nothing new starts. Ending a pan here does not trigger the click
    // that a short press would otherwise mean.
    if (editor_save_running()) {
        if (ev.type == App_Event_Type::Key_Up) {
            editor_key_up(ev);
        } else if (ev.type == App_Event_Type::Mouse_Up) {
            input.mouse_pos = p;
            if (input.pan_drag && input.drag_button == (i32)ev.mouse_button) input.pan_drag = false;
            else if (left && editor_drag_active()) editor_left_up(p);
        } else if (ev.type == App_Event_Type::Mouse_Move) {
            input.mouse_pos = p;
        }
        return;
    }

    // Stands before the modal gate, so the toast can be dismissed over an open modal. It takes
    // presses only once it is 0.32 old and not already hiding, and a press inside its rectangle
    // goes no further.
    if (ev.type == App_Event_Type::Mouse_Down && left && e.toast_hide < 0 && e.toast_age >= 0.32f) {
        Ed_Toast_Rect r = editor_toast_rect();
        if (r.shown && p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1) {
            if (!e.toast.empty()) e.toast_hide = 0;
            return;
        }
    }

    if (e.modal != Ed_Modal::None) return modal_event(ev);

    switch (ev.type) {
        case App_Event_Type::Key_Down: {
            const i32 k = ev.key_code;
            // Only the arrows and Backspace act again while held; otherwise holding H, for
            // example, would flip the heights view back and forth.
            bool repeats = k == APP_KEY_UP || k == APP_KEY_DOWN || k == APP_KEY_LEFT || k == APP_KEY_RIGHT ||
                           k == APP_KEY_BACKSPACE;
            if (ev.key_repeat && !repeats) return;
            return editor_key_down(ev);
        }
        case App_Event_Type::Key_Up: return editor_key_up(ev);
        case App_Event_Type::Mouse_Down: {
            input.mouse_pos = p;
            if (left) {
                // Panels get a left press before the pan binding does, so their buttons keep
                // working when the left button is bound to panning.
                if (editor_panel_click(p)) return;
                if (builder_ui_blocks(p)) return;
            }
            if (bind.press_pans) {
                // Whether this is a pan or a click is not known yet, so the position is stored and
                // the decision left to the release.
                input.pan_drag = true;
                input.drag_button = (i32)ev.mouse_button;
                input.press_pos = p;
                return;
            }
            if (ev.mouse_button == App_Mouse_Button::Right) {
                if (!builder_ui_blocks(p)) editor_right_click(p);
            } else if (left) {
                editor_left_down(p);
            }
            return;
        }
        case App_Event_Type::Mouse_Up:
            input.mouse_pos = p;
            // The button must match the one that began the pan; releasing another button does not
            // end it.
            if (input.pan_drag && input.drag_button == (i32)ev.mouse_button) {
                input.pan_drag = false;
                if (ev.mouse_button == App_Mouse_Button::Right) {
                    // A right press that moved less than 5 on both axes counts as a click: from
                    // (100,100) to (104,103) it does, to (105,100) it does not.
                    if (std::fabs(p.x - input.press_pos.x) < 5 && std::fabs(p.y - input.press_pos.y) < 5 &&
                        !builder_ui_blocks(p))
                        editor_right_click(p);
                } else {
                    camera_requests.push_back({.ask = Camera_Ask::Glide_Click, .at = p});
                }
            } else if (left) {
                editor_left_up(p);
            }
            return;
        case App_Event_Type::Mouse_Scroll: {
            input.mouse_pos = p;
            if (builder_ui_blocks(p)) return;
            // The upper bound is raised to the lower one if the config has them reversed, because
            // std::clamp requires lo <= hi: 0.5 and 0.2 give 0.5 for both.
            f32 lo = config.camera_zoom_min, hi = std::max(config.camera_zoom_min, config.camera_zoom_max);
            // Zoom changes by a factor, so two notches give 1.21 times and two back restore it,
            // within the limits.
            camera.zoom_target = std::clamp(camera.zoom_target * std::pow(1.1f, ev.scroll_y), lo, hi);
            return;
        }
        case App_Event_Type::Mouse_Move:
            input.mouse_pos = p;
            if (input.pan_drag || bind.move_pans) {
                // A glide still under way would pull the centre against the hand, so it is stopped
                // first.
                camera.glide_on = camera.glide_zoom_on = false;
                camera.glide_delay = 0;
                f32 z = std::max(camera.zoom, 0.0001f);
                // The centre moves against the pointer so that the map follows it; y keeps its
                // sign because screen y grows downwards and world y upwards. At zoom 2 and pan
                // speed 1, a move of 10 to the right shifts the centre by -5. The floor on z
                // prevents a division by zero.
                camera.centre = camera.centre + V2{-ev.mouse_dx, ev.mouse_dy} * (config.camera_pan_speed / z);
            } else if (editor_drag_active()) {
                builder_drag_update(p);
            }
            return;
        case App_Event_Type::Files_Dropped: {
            std::string path = app_dropped_file_path();
            // Checked before the Image tool is armed, so a drop without a path leaves the current
            // tool and draft as they were.
            if (path.empty()) return;
            editor_arm_image();
            editor_ref_start(path, false);
            return;
        }
        default: return;
    }
}
