// The graphics library's current drawing state, copied into every queued strip: texture, state word,
// scissor, tag, alpha reference and depth bias; beside it the 3D control word (library-wide switches read
// by the chunk drawers and the queue), the constant material, the material override and the background.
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

// Bits of the state word.
enum : u32 {
  kRsCullMask = 0x3,              // CVideo::SetCull index (no operation sets it)
  kRsList2Alpha = 1u << 2,        // list 2 takes the vertex colour's alpha
  kRsList2OpaqueTexel = 1u << 3,  // list 2 takes the texel's alpha as 1.0
  kRsSpecular = 1u << 4,          // the second colour is added
  kRsMirrorU = 1u << 5,
  kRsMirrorV = 1u << 6,
  kRsClampU = 1u << 7,  // over kRsMirrorU
  kRsClampV = 1u << 8,  // over kRsMirrorV
  kRsTextured = 1u << 9,
  kRsSourceBlendShift = 10,           // 4 bits, codes 0..7
  kRsDestBlendShift = 14,             // 4 bits, codes 0..7
  kRsShadeShift = 18,                 // 2 bits: 0 modulate, 1 decal with alpha, 2 modulate with alpha, 3 decal
  kRsFilterShift = 20,                // 2 bits: 0 point, non-zero filtered
  kRsModifierShaded = 1u << 22,       // receives modifier-volume shading
  kRsModifierTranslucent = 1u << 23,  // a volume that also shades the translucent list
  kRsNoDepthWrite = 1u << 24,
  kRsModifierIgnore = 1u << 25,  // stencil untouched
  kRsToon = 1u << 26,
  kRsUnusedMask = 0xF8000000u,  // bits 27-31, kept as they are
  kRsInitialWord = 0x00080404u,
};
constexpr u32 kRsBlendFieldMask = 0xF;
constexpr u32 RsSourceBlend(u32 word) { return (word >> kRsSourceBlendShift) & kRsBlendFieldMask; }
constexpr u32 RsDestBlend(u32 word) { return (word >> kRsDestBlendShift) & kRsBlendFieldMask; }
constexpr u32 RsShadeMode(u32 word) { return (word >> kRsShadeShift) & 3; }
constexpr u32 RsFilter(u32 word) { return (word >> kRsFilterShift) & 3; }

// Bits of the 3D control word.
enum : u32 {
  k3dConstantMaterial = 0x10,       // material chunks take the constant material
  k3dAddMaterial = 0x20,            // (without 0x10) material chunks add the constant material
  k3dCullModels = 0x100,            // a model whose bounding sphere lies outside the view is skipped
  k3dWhiteTextured = 0x200,         // Simple drawing lights textured strips white
  k3dModifierShaded = 0x400,        // strips opened now receive modifier-volume shading
  k3dMaterialOverride = 0x800,      // strip heads pass through the material override
  k3dModifierTranslucent = 0x2000,  // volumes queued now also shade the translucent list
  k3dList2ToList3 = 0x4000,         // list-2 requests go to list 3
  k3dNearDrop = 0x10000,            // the near-plane clipper drops crossing polygons
};

namespace kprender_detail {

// The library-wide current block and 3D control word, read on every strip the queue opens.
extern RenderState current;
extern u32 control3D;

}  // namespace kprender_detail

// The library-wide current block.
inline RenderState* kpCurrentRenderState() { return &kprender_detail::current; }
// The initial value (texture null, state word 0x00080404 keeping bits 27-31, scissor off, tag, alpha
// reference and depth bias 0) into the block, the current one when null; returns the block.
RenderState* kpInitRenderState(RenderState* state);

// target 0 the source factor's table column, non-zero the destination's; modes above 11 change nothing.
void kpColorBlendingMode(s32 target, s32 mode);
// 0 modulate, 1 decal with texture alpha, 2 modulate with alpha; 3 (decal) is stored as 2.
void kpSetShadeMode(s32 mode);
void kpSetTextureFilter(u32 value);
// flags 2 clamps U, 1 clamps V.
void kpSetTextureAddress(u32 flags);
// Both return the bit's previous value.
s32 kpSetDepthWriteDisable(u32 on);
s32 kpSetModifierIgnore(u32 on);
void kpSetToonShading(u8 on);
void kpSetStripTag(u8 tag);
// The alpha-test reference (value / 255) of the transparent shaders.
void kpSetShaderFlag(u8 value);
void kpSetDepthBias(s8 value);
// Mode 2: r is x0, y0, x1, y1 in cells of 32 units of the 640x480 screen; any other mode: no scissor and
// the clip rectangle of the whole current screen.
void kpSetScissor(s32 mode, const float* r);
void kpSetScissorRect(u16 x0, u16 y0, u16 x1, u16 y1);

u32 kpSet3DControl(u32 word);
inline u32 kpGet3DControl() { return kprender_detail::control3D; }
// alpha, red, green, blue
void kpSetConstantMaterial(const float* argb);
const float* kpGetConstantMaterial();
void kpSetMaterialOverride(u32 mask, u32 value);
u32 kpGetMaterialOverrideMask();
u32 kpGetMaterialOverrideValue();
u32 kpSetBackColor(u32 argb);
u32 kpGetBackColor();
void kpSetThirtyFps(s32 flag);
