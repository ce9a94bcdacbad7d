/*
 * Two tools share this code. One builds lists of blank 16-bit textures over the caller's buffers
 * and edits them in memory, reloading an entry after each change so that the loaded texture
 * follows. The other keeps a single static state with a texel buffer, a one-entry texture list, a
 * view and a chain of task ids, and renderTasksToTexture draws those tasks and flushes the picture
 * into the texture. rttCreateTexture has to succeed before that, because the screen size and the
 * target come from it.
 */
#include "SRCGAME/framework/rtt.h"

#include <cstdint>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpStub.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"

namespace {

constexpr u32 kReloadAttributes = KPD_TEXATTR_TYPE_MEMORY;

// The info record holds the texel address as a number, which has to be translated before the
// program can touch the texels.
u16* Texels(const TextureInfo* info) {
  return static_cast<u16*>(TranslateConsolePtr(reinterpret_cast<const void*>(uintptr_t(info->address))));
}

// Entry n of a blank list with its texture-info record, or null (reported) when there is none.
const TextureInfo* BlankEntry(const TextureList* list, s32 n) {
  if (!ZT_CHECK(list && list->entries && n >= 0 && u32(n) < list->count)) return nullptr;
  const auto* info = static_cast<const TextureInfo*>(list->entries[n].name);
  return ZT_CHECK_TEXT(info && Texels(info), "a blank texture entry") ? info : nullptr;
}

// A node keeps the task's id, not its pointer, so a task that ends leaves no stale pointer behind.
struct RttTaskNode {
  TaskId id;
  RttTaskNode* next;
};

ViewRecord InitialView() {
  ViewRecord v;
  kpInitView(&v);
  return v;
}

// The list points at the name member of the same object, so the state must not be copied or moved.
// The head is a sentinel with id -1 and no task, which spares adding and removing a special case
// for an empty chain.
struct RttState {
  s32 enabled = 0;
  u16* texels = nullptr;
  bool loaded = false;  // the texture stays loaded after rttReset frees the buffer
  s32 globalIndex = 0;
  s32 width = 0, height = 0;
  TextureInfo info{};
  TextureNameEntry name{};
  TextureList list{&name, 1};
  ViewRecord view = InitialView();
  RttTaskNode head{-1, nullptr};
};

RttState& Rtt() {
  static RttState state;
  return state;
}

// The texture is released before the buffer under it is freed, and clearing the flag keeps a
// second call from releasing it again. After rttReset the flag is still set, so the texture is
// released here at the next creation.
void ReleaseRenderTexture(RttState& r) {
  if (r.loaded) kpReleaseTexture(&r.list);
  r.loaded = false;
  dvMemFree(r.texels);
  r.texels = nullptr;
}

}  // namespace

TextureList* textureListCreateBlank(const BlankTextureSpec* specs, s32 n) {
  if (!ZT_CHECK(specs && n > 0)) return nullptr;
  auto* list = static_cast<TextureList*>(dvMemAlloc(sizeof(TextureList)));
  auto* entries = static_cast<TextureNameEntry*>(dvMemAlloc(u32(n) * sizeof(TextureNameEntry)));
  if (!ZT_CHECK_TEXT(list && entries, "memory for a blank texture list")) {
    dvMemFree(list);
    dvMemFree(entries);
    return nullptr;
  }
  list->entries = entries;
  // The count grows only as entries are completed. If memory runs out at i = 2, textureListFree
  // sees a count of 2 and frees records 0 and 1 without reading unset entries.
  list->count = 0;
  for (s32 i = 0; i < n; ++i) {
    const BlankTextureSpec& s = specs[i];
    auto* info = static_cast<TextureInfo*>(dvMemAlloc(sizeof(TextureInfo)));
    if (!ZT_CHECK_TEXT(info, "memory for a blank texture list")) {
      textureListFree(list);
      return nullptr;
    }
    // A texel takes two bytes, so a 64 x 32 buffer is cleared over 4096 bytes.
    if (s.texels && s.width > 0 && s.height > 0) std::memset(s.texels, 0, size_t(s.width) * size_t(s.height) * 2);
    kpInitTextureInfo(info, s.texels, kBlankTextureType, u32(s.width), u32(s.height));
    kpSetTextureName(&entries[i], info, u32(s.globalIndex), kBlankTextureAttributes);
    list->count = u32(i + 1);
  }
  kpLoadTexture(list);
  return list;
}

void textureListFree(TextureList* list) {
  if (!list) return;
  // The release comes first because it works on the entries. The info records go next, then the
  // array that holds their pointers, and the list last.
  kpReleaseTexture(list);
  for (u32 i = 0; i < list->count; ++i) dvMemFree(const_cast<void*>(list->entries[i].name));
  dvMemFree(list->entries);
  dvMemFree(list);
}

void textureClearNum(TextureList* list, s32 n) {
  const TextureInfo* info = BlankEntry(list, n);
  if (!info) return;
  u16* texels = Texels(info);
  std::memset(texels, 0, size_t(info->width) * info->height * 2);
  // The reload names its texture by number alone, so the list must be current first.
  kpSetTextureList(list);
  kpReLoadTextureNum(u32(n), texels, kReloadAttributes, 0);
}

void textureOpaqueNum(TextureList* list, s32 n) {
  const TextureInfo* info = BlankEntry(list, n);
  if (!info) return;
  u16* texels = Texels(info);
  kpSetTextureList(list);
  kpReceiveTextureNum(u32(n), texels);
  const size_t count = size_t(info->width) * info->height;
  // 0x0300 has colour and becomes 0xF311, while 0xF000 has none and becomes 0. The low 0x111
  // leaves each channel at least 1, so a second pass keeps the same texels.
  for (size_t i = 0; i < count; ++i) texels[i] = (texels[i] & 0x0FFF) ? u16(texels[i] | 0xF111) : u16(0);
  kpReLoadTextureNum(u32(n), texels, kReloadAttributes, 0);
}

s32 rttIsEnabled() { return Rtt().enabled; }

void renderTasksToTexture() {
  RttState& r = Rtt();
  kpRenderSync();
  // 0.0015625 is 1/640, so the first value scales with the width: 640 gives the 500 of the game's
  // screen below, and 256 gives 200.
  const ScreenRecord screen{float(r.width) * 0.0015625f * 500.0f, float(r.width), float(r.height), float(r.width / 2),
                            float(r.height / 2)};
  kpSetScreen(&screen);
  kpPushMatrix(nullptr);
  bool camera = false;
  // The whole chain is searched before anything is drawn, so the camera task's place in it does
  // not affect this choice.
  for (const RttTaskNode* node = r.head.next; node; node = node->next) camera |= node->id == kTaskIdMainCamera;
  if (!camera) kpSetView(&r.view);
  for (const RttTaskNode* node = r.head.next; node; node = node->next) {
    if (node->id < 0) continue;
    // A listed task may have ended since it was added.
    TaskRecord* task = taskGet(node->id);
    if (task && task->display) task->display(task);
  }
  kpPopMatrix(1);
  // The list is set after the display callbacks, since they may have made another one current.
  kpSetTextureList(&r.list);
  kpFlushToTexture(0);
  const ScreenRecord game{500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
  kpSetScreen(&game);
}

void rttEnable() { Rtt().enabled = 1; }
void rttDisable() { Rtt().enabled = 0; }

void rttCreateTexture(s32 width, s32 height, s32 globalIndex) {
  RttState& r = Rtt();
  if (!ZT_CHECK(width > 0 && height > 0)) return;
  // From here the earlier texture is gone, even if memory for the new one runs out. A refused size
  // returns above and keeps it.
  ReleaseRenderTexture(r);
  const size_t bytes = size_t(width) * size_t(height) * 2;
  r.texels = static_cast<u16*>(dvMemAlloc(u32(bytes)));
  if (!ZT_CHECK_TEXT(r.texels, "memory for the render texture")) return;
  std::memset(r.texels, 0, bytes);
  r.width = width;
  r.height = height;
  r.globalIndex = globalIndex;
  // Pixel format 2 like the blank lists: the copy of a rendered picture into a texture takes A4R4G4B4 only.
  kpInitTextureInfo(&r.info, r.texels, kBlankTextureType, u32(width), u32(height));
  kpSetTextureName(&r.name, &r.info, u32(globalIndex), kBlankTextureAttributes);
  kpLoadTexture(&r.list);
  r.loaded = true;
}

// The task chain and the stored sizes stay; rttClearTasks empties the chain.
void rttReset() {
  RttState& r = Rtt();
  r.enabled = 0;
  dvMemFree(r.texels);
  r.texels = nullptr;
  kpInitView(&r.view);
}

// Nodes go to the end, so tasks are drawn in the order they were added. An id added twice is drawn
// twice, and each removal takes away one node.
void rttAddTask(TaskId id) {
  auto* node = static_cast<RttTaskNode*>(dvMemAlloc(sizeof(RttTaskNode)));
  if (!ZT_CHECK_TEXT(node, "memory for a render-to-texture task")) return;
  node->id = id;
  node->next = nullptr;
  RttTaskNode* last = &Rtt().head;
  while (last->next) last = last->next;
  last->next = node;
}

s32 rttRemoveTask(TaskId id) {
  for (RttTaskNode* prev = &Rtt().head; prev->next; prev = prev->next) {
    RttTaskNode* node = prev->next;
    if (node->id != id) continue;
    prev->next = node->next;
    dvMemFree(node);
    // Returning at once matters, as the loop step would otherwise go on from a changed chain.
    return 1;
  }
  return 0;
}

void rttClearTasks() {
  RttTaskNode& head = Rtt().head;
  while (RttTaskNode* node = head.next) {
    head.next = node->next;
    dvMemFree(node);
  }
}

// The view is copied, so the caller's record may change or go away afterwards.
void rttSetView(const ViewRecord* view) { std::memcpy(&Rtt().view, view, sizeof(ViewRecord)); }

TextureList* rttTextureList() { return &Rtt().list; }
