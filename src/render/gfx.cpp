#include "render/gfx.h"

#include <GL/glcorearb.h>

struct Gfx_State {
    bool ready = false;
    PFNGLVIEWPORTPROC Viewport = nullptr;
    PFNGLCLEARCOLORPROC ClearColor = nullptr;
    PFNGLCLEARDEPTHPROC ClearDepth = nullptr;
    PFNGLCLEARSTENCILPROC ClearStencil = nullptr;
    PFNGLCLEARPROC Clear = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
};

static Gfx_State gfx;

bool gfx_setup(Gfx_Proc_Loader loader) {
    gfx = Gfx_State{};
    gfx.Viewport = (PFNGLVIEWPORTPROC)loader("glViewport");
    gfx.ClearColor = (PFNGLCLEARCOLORPROC)loader("glClearColor");
    gfx.ClearDepth = (PFNGLCLEARDEPTHPROC)loader("glClearDepth");
    gfx.ClearStencil = (PFNGLCLEARSTENCILPROC)loader("glClearStencil");
    gfx.Clear = (PFNGLCLEARPROC)loader("glClear");
    gfx.BindFramebuffer = (PFNGLBINDFRAMEBUFFERPROC)loader("glBindFramebuffer");
    gfx.ready = gfx.Viewport && gfx.ClearColor && gfx.ClearDepth && gfx.ClearStencil && gfx.Clear &&
                gfx.BindFramebuffer;
    return gfx.ready;
}

bool gfx_ready() { return gfx.ready; }

void gfx_clear_default_pass(i32 width, i32 height, f32 r, f32 g, f32 b, f32 a) {
    if (!gfx.ready) return;
    gfx.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gfx.Viewport(0, 0, width, height);
    gfx.ClearColor(r, g, b, a);
    gfx.ClearDepth(1.0);
    gfx.ClearStencil(0);
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void gfx_shutdown() { gfx = Gfx_State{}; }
