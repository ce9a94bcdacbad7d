// The graphics library's current drawing state, copied into every queued strip: texture, state word,
// scissor, tag, alpha reference and depth bias.
#pragma once

#include "HOST/base/types.h"

class IDirect3DTexture9;

struct RenderState {
  IDirect3DTexture9* texture;  // host texture of the selected texture slot, or null
  u32 stateWord;
  u16 scissorX0, scissorY0, scissorX1, scissorY1;  // x0 = 0xFFFF: no scissor
  u8 tag;
  u8 alphaReference;
  s8 depthBias;
  u8 spare;  // copied along, never read
};
static_assert(sizeof(RenderState) == 20, "RenderState is 20 bytes");

// The library-wide current block.
// Not yet built: the state-word setters, kpInitRender and kpInitRenderState come with the render-state
// work; until then the block starts zeroed and only the texture selection writes it.
RenderState* kpCurrentRenderState();
