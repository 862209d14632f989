/*
 * Jumps the camera to the builder's bounds, centred between the panels, at the zoom where the
 * bounds plus a margin fit the free space. It refreshes the bounds first and switches off a
 * running glide, so no old movement carries on afterwards.
 */
#include "editor/editor_view.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "install/builder.h"
#include "state/camera_view.h"

void builder_view_fit(f32 margin) {
    builder_bounds_update();
    Camera& cam = camera;
    cam.glide_on = cam.glide_zoom_on = false;
    cam.glide_delay = 0;
    const Rect& bb = builder.bounds;
    f32 w = bb.max.x - bb.min.x, h = bb.max.y - bb.min.y;
    // Written as a negation so that a NaN size lands here too, as does a map with no width or no
    // height.
    if (!(w > 0) || !(h > 0)) {
        cam.centre = {0, 0};
        cam.zoom = cam.zoom_target = ED_ZOOM_EMPTY;
        return;
    }
    // Bounds of 1000 by 500 with margin 0 give m = 80, so 1160 by 660 has to fit.
    f32 m = margin + std::max(0.08f * std::max(w, h), 20.0f);
    f32 need_w = std::max(w + 2 * m, 1.0f), need_h = std::max(h + 2 * m, 1.0f);
    f32 ui = camera_window.ui_scale > 0 ? camera_window.ui_scale : 1;
    f32 free_w = std::max(camera_window.width / ui - ED_PANEL_LEFT - ED_PANEL_RIGHT, 200.0f);
    f32 free_h = std::max(camera_window.height / ui - ED_BAR_TOP - ED_BAR_BOTTOM, 200.0f);
    f32 zoom = std::min(free_w / need_w, free_h / need_h) * ui;
    zoom = std::clamp(zoom, (f32)config.camera_zoom_min, std::max((f32)config.camera_zoom_min, (f32)config.camera_zoom_max));
    cam.zoom = cam.zoom_target = zoom;
    // The free view's centre lies off the window's by half the difference of
    // the opposite panels; the world's y points up the screen.
    f32 ox = (ED_PANEL_LEFT - ED_PANEL_RIGHT) / 2 * ui, oy = (ED_BAR_TOP - ED_BAR_BOTTOM) / 2 * ui;
    cam.centre = {(bb.min.x + bb.max.x) / 2 - ox / zoom, (bb.min.y + bb.max.y) / 2 + oy / zoom};
}
