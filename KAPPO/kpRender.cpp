/*
 * Edits one shared render-state block a field at a time; kpQueueBegin copies that block into the
 * strip it opens. A setter therefore affects only strips opened after it and has to run before the
 * strip's kpQueueBegin. The constant material, material override and background colour are kept
 * beside the block as plain values, which other code fetches through the getters.
 */
#include "KAPPO/kpRender.h"

#include <cmath>

#include "FRAMEWORK/video.h"
#include "KAPPO/kpScreen.h"

RenderState kprender_detail::current{};
u32 kprender_detail::control3D = 0;

namespace {

RenderState& g_renderState = kprender_detail::current;
u32& g_3dControl = kprender_detail::control3D;
float g_constantMaterial[4] = {255.0f, 0.0f, 0.0f, 0.0f};
u32 g_overrideMask = 0xFFFFFFFFu;
u32 g_overrideValue = 0;
u32 g_backColour = 0xFF000000u;

// The value is masked before it is shifted, so an oversized value cannot spill into the
// neighbouring field. Shift 10, mask 0xF and value 5 clear bits 10 to 13 and then set 0x1400.
void SetField(u32 shift, u32 mask, u32 value) {
  u32& word = g_renderState.stateWord;
  word = (word & ~(mask << shift)) | ((value & mask) << shift);
}

// Only the lowest bit of the argument counts: 1 and 3 set the bit, 0 and 2 clear it.
s32 SetBit(u32 bit, u32 on) {
  u32& word = g_renderState.stateWord;
  const s32 was = (word & bit) ? 1 : 0;
  word = (on & 1) ? (word | bit) : (word & ~bit);
  return was;
}

// Truncated toward zero into a scissor field; values the field cannot hold stop at its ends.
u16 ScissorField(float value) {
  // Written as a negated test so that NaN also ends as 0; converting NaN or a large negative value
  // to u16 would be undefined.
  if (!(value > 0.0f)) return 0;
  if (value >= 65535.0f) return 0xFFFF;
  return static_cast<u16>(value);
}

}  // namespace

RenderState* kpInitRenderState(RenderState* state) {
  RenderState* rs = state ? state : &g_renderState;
  rs->texture = nullptr;
  // The old word is read here, so a caller's own block needs an initialised state word beforehand.
  // The initial word decodes to source blend 1, destination blend 0, shade mode 2 and
  // kRsList2Alpha.
  rs->stateWord = (rs->stateWord & kRsUnusedMask) | kRsInitialWord;
  rs->scissorX0 = rs->scissorY0 = rs->scissorX1 = rs->scissorY1 = 0xFFFF;
  rs->tag = 0;
  rs->alphaReference = 0;
  rs->depthBias = 0;
  return rs;
}

void kpColorBlendingMode(s32 target, s32 mode) {
  // Per mode: the source code when the target is the source, the destination code otherwise; -1 keeps it.
  struct Row {
    s8 sourceTarget[2];  // source, destination code
    s8 destTarget[2];
  };
  // Modes 0 and 1 set both factors at once; the others touch at most the factor the target names.
  // Mode 2 stores 6 as source for target 0 and as destination otherwise, while mode 3 does nothing
  // for a non-zero target and mode 7 nothing for target 0.
  static constexpr Row kModes[12] = {
      {{5, 4}, {5, 4}},   {{4, 5}, {4, 5}},    {{6, -1}, {-1, 6}}, {{2, -1}, {-1, -1}},
      {{7, -1}, {-1, 7}}, {{3, -1}, {-1, -1}}, {{5, -1}, {-1, 5}}, {{-1, -1}, {-1, 3}},
      {{4, -1}, {-1, 4}}, {{-1, -1}, {-1, 2}}, {{1, -1}, {-1, 1}}, {{0, -1}, {-1, 0}},
  };
  if (mode < 0 || mode > 11) return;
  const s8* codes = target == 0 ? kModes[mode].sourceTarget : kModes[mode].destTarget;
  if (codes[0] >= 0) SetField(kRsSourceBlendShift, kRsBlendFieldMask, static_cast<u32>(codes[0]));
  if (codes[1] >= 0) SetField(kRsDestBlendShift, kRsBlendFieldMask, static_cast<u32>(codes[1]));
}

void kpSetShadeMode(s32 mode) {
  u32 m = static_cast<u32>(mode) & 3;
  if (m == 3) m = 2;
  SetField(kRsShadeShift, 3, m);
}

void kpSetTextureFilter(u32 value) { SetField(kRsFilterShift, 3, value & 3); }

void kpSetTextureAddress(u32 flags) {
  SetBit(kRsClampU, (flags & 2) ? 1 : 0);
  SetBit(kRsClampV, (flags & 1) ? 1 : 0);
}

s32 kpSetDepthWriteDisable(u32 on) { return SetBit(kRsNoDepthWrite, on); }
s32 kpSetModifierIgnore(u32 on) { return SetBit(kRsModifierIgnore, on); }
void kpSetToonShading(u8 on) { SetBit(kRsToon, on); }
void kpSetStripTag(u8 tag) { g_renderState.tag = tag; }
void kpSetShaderFlag(u8 value) { g_renderState.alphaReference = value; }
void kpSetDepthBias(s8 value) { g_renderState.depthBias = value; }

void kpSetScissor(s32 mode, const float* r) {
  ScreenState& s = kpScreenState();
  if (mode == 2 && r) {
    const float x0 = 32.0f * r[0], y0 = 32.0f * r[1];
    // The added 31 makes the last cell inclusive: cells 0, 0, 19, 14 give 0, 0, 639, 479. On a
    // 1280x720 output, with scale 1.5 and offset 160, the right edge becomes 1118.5 and is stored
    // as 1118.
    const float x1 = 32.0f * r[2] + 31.0f, y1 = 32.0f * r[3] + 31.0f;
    s.clipX0 = x0;
    s.clipY0 = y0;
    s.clipX1 = x1;
    s.clipY1 = y1;
    // Both axes scale by the height's factor, inside the centred 4:3 area.
    g_renderState.scissorX0 = ScissorField(s.scaleY * x0 + s.xOffset);
    g_renderState.scissorY0 = ScissorField(s.scaleY * y0);
    g_renderState.scissorX1 = ScissorField(s.scaleY * x1 + s.xOffset);
    g_renderState.scissorY1 = ScissorField(s.scaleY * y1);
    return;
  }
  // Mode 2 with a null rectangle also lands here and switches the scissor off.
  s.clipX0 = 0.0f;
  s.clipY0 = 0.0f;
  s.clipX1 = s.screen.width - 1.0f;
  s.clipY1 = s.screen.height - 1.0f;
  g_renderState.scissorX0 = g_renderState.scissorY0 = g_renderState.scissorX1 = g_renderState.scissorY1 = 0xFFFF;
}

void kpSetScissorRect(u16 x0, u16 y0, u16 x1, u16 y1) {
  g_renderState.scissorX0 = x0;
  g_renderState.scissorY0 = y0;
  g_renderState.scissorX1 = x1;
  g_renderState.scissorY1 = y1;
}

u32 kpSet3DControl(u32 word) {
  g_3dControl = word;
  return g_3dControl;
}

void kpSetConstantMaterial(const float* argb) {
  if (!argb) return;
  for (int i = 0; i < 4; ++i) g_constantMaterial[i] = argb[i];
}
const float* kpGetConstantMaterial() { return g_constantMaterial; }

void kpSetMaterialOverride(u32 mask, u32 value) {
  g_overrideMask = mask;
  g_overrideValue = value;
}
u32 kpGetMaterialOverrideMask() { return g_overrideMask; }
u32 kpGetMaterialOverrideValue() { return g_overrideValue; }

u32 kpSetBackColor(u32 argb) {
  g_backColour = argb;
  return g_backColour;
}
u32 kpGetBackColor() { return g_backColour; }

void kpSetThirtyFps(s32 flag) {
  if (CVideo* video = GetVideo()) video->SetThirtyFpsMode(flag != 0);
}
