#include "KAPPO/kpRender.h"

namespace {
RenderState g_renderState{};
}  // namespace

// Not yet built: the render-state setters live here once the render-state work lands.
RenderState* kpCurrentRenderState() { return &g_renderState; }
