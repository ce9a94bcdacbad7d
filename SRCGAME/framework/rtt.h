// Textures for pictures the game paints itself (the graffiti editor and the name entry draw into 16-bit
// texel buffers and show them as memory textures), and a render-to-texture layer that redraws a list of
// tasks into a texture after the frame's display pass. Texels are 16-bit: alpha in the top four bits, red,
// green and blue in the lower twelve.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct TextureList;
struct ViewRecord;

// One texture of a blank list; the texels stay the caller's.
struct BlankTextureSpec {
  s32 width;
  s32 height;
  s32 globalIndex;
  u16* texels;  // width x height
};
static_assert(sizeof(BlankTextureSpec) == 16 && offsetof(BlankTextureSpec, texels) == 12);

// Pixel format 2 (A4R4G4B4) in plain rows.
constexpr u32 kBlankTextureType = 0x902;
constexpr u32 kBlankTextureAttributes = 0x40800000;  // memory texture under its own global index

// A loaded list of n memory textures over the specs' buffers, each cleared to 0; it owns its entries and
// their texture-info records. Null when n is below 1 or memory runs out.
TextureList* textureListCreateBlank(const BlankTextureSpec* specs, s32 n);
// Releases the textures and frees what the list owns (not the texel buffers); null does nothing.
void textureListFree(TextureList* list);
// Clears entry n's texels and reloads the entry; makes the list current.
void textureClearNum(TextureList* list, s32 n);
// Reads entry n's texels back, makes every texel with colour opaque (texel OR 0xF111) and every other
// texel 0, and reloads the entry; makes the list current.
void textureOpaqueNum(TextureList* list, s32 n);

// Render to texture. Nothing in the game enables it.
s32 rttIsEnabled();
// After the display pass: the listed tasks' display callbacks drawn into the render texture with a screen
// of the texture's size (the stored view unless task 1 is listed), then the game's 640x480 screen back.
// A listed id without a task is skipped.
void renderTasksToTexture();
void rttEnable();
void rttDisable();
// A width x height texture under the global index over a buffer of the layer's own (a texture made
// earlier is released first).
void rttCreateTexture(s32 width, s32 height, s32 globalIndex);
// Disabled, the buffer freed and the stored view back to kpInitView's.
void rttReset();
void rttAddTask(TaskId id);
// Unlinks the first node with the id: 1, or 0 when none has it.
s32 rttRemoveTask(TaskId id);
void rttClearTasks();
void rttSetView(const ViewRecord* view);
// The render texture's one-entry list (its entry empty until rttCreateTexture).
TextureList* rttTextureList();
