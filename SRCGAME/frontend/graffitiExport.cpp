/*
 * Runs the save question for a graffiti canvas and turns a yes into a backup file. On each run the
 * exec step copies the canvas list and size from the tools host and then reads the pad. Confirming
 * flattens the layers into one slot, packs the texels with two texts into a record at a fixed
 * address, and passes a block-sized copy to the backup task. From then on a non-null saveTask
 * switches the task to waiting: input stops, the display draws nothing, and the end of the backup
 * task leads to the top menu. Declining or a failed step returns to the screen the export was
 * opened from.
 */
#include "SRCGAME/frontend/graffitiExport.h"

#include <cstdint>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/dv_bup.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/backupTask.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/saveData.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/frontend/texelPaint.h"

namespace {

constexpr u32 kPadBack = 0x2, kPadConfirm = 0x4, kPadStart = 0x8, kPadLeft = 0x40, kPadRight = 0x80;
// The export's sprite sets in the tools block.
constexpr u32 kSetBack = 0x14, kSetFromLettering = 0x24, kSetFromEditor = 0x30;
constexpr u32 kWhite = 0xFFFFFFFFu, kOutline = 0xFF787878u, kBlack = 0xFF000000u;
constexpr u32 kRenderBack = 0x323232u;
constexpr s32 kFlattenSlot = 2;
constexpr s32 kLayerSlots[3] = {0, 1, 3};  // back to front: layer 0, lettering, layer 1

GraffitiExportTaskRecord* Export(TaskRecord* t) { return reinterpret_cast<GraffitiExportTaskRecord*>(t); }

void MenuSound(s32 n) { soundPlayEffect(1, nullptr, 0, 0, n, -1); }

// Copies bytes because the fields after the texts can fall on any address, aligned or not.
void Put32(u8* at, u32 v) { std::memcpy(at, &v, 4); }

void CopyHost(GraffitiExportTaskRecord* e, const GraffitiToolsRecord* host) {
  e->textures = host->canvas;
  e->size = host->size;
}

// Answers null for a size outside the table, so callers must test the result before using it.
const GraffitiSize* SizeOf(s32 size) { return size >= 0 && size < kGraffitiSizes ? &graffitiSizeTable[size] : nullptr; }

}  // namespace

u32 graffitiExportWriteRecord(u8* out, u64 capacity, const char* title, const char* comment, const u16* texels,
                              u32 pixelBytes) {
  const u32 t = title ? u32(std::strlen(title)) : 0, c = comment ? u32(std::strlen(comment)) : 0;
  // The 12 covers the three length fields. The sum is made in 64 bits so that it cannot wrap
  // before the checks, and the last check keeps the answer within 32 bits.
  const u64 length = 12ull + t + c + pixelBytes;
  if (out == nullptr || length > capacity || length > 0xFFFFFFFFull) return 0;
  // Each offset builds on the lengths before it. With a title of 5, a comment of 3 and 8 pixel
  // bytes, the comment length is at 9, the comment at 13, the pixel length at 16, the pixels at
  // 20, and the total is 28.
  Put32(out, t);
  if (t) std::memcpy(out + 4, title, t);
  Put32(out + 4 + t, c);
  if (c) std::memcpy(out + 8 + t, comment, c);
  Put32(out + 8 + t + c, pixelBytes);
  if (pixelBytes) {
    u8* pixels = out + 12 + t + c;
    // Without texels the pixel area is still written, as zeros, so the stated length stays true.
    if (texels)
      std::memcpy(pixels, texels, pixelBytes);
    else
      std::memset(pixels, 0, pixelBytes);
  }
  return u32(length);
}

s32 graffitiExportRender(TextureList* list, s32 size) {
  const ScreenRecord screen{500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
  kpSetScreen(&screen);
  if (list == nullptr) return 0;
  while (!kpIsRenderIdle()) YieldThread();
  drawQuad2D(0.0f, 0.0f, 640.0f, 480.0f, -32767.0f, kBlack, 0x20);
  for (s32 slot : kLayerSlots) {
    // A depth of exactly zero keeps a slot out of the flattened picture.
    if (graffitiSlotDepth[slot] == 0.0f) continue;
    kpSet3DControl(0);
    texelDrawSlot(list, slot, 0.0f, 0.0f, graffitiSlotDepth[slot], 0x60);
  }
  // The backdrop and layers must be drawn before this flush, which turns them into slot 2 and
  // replaces what that slot held. The slot is made opaque after the flush, before its texels are
  // read.
  kpSetBackColor(0);
  kpSetTextureList(list);
  kpFlushToTexture(kFlattenSlot);
  textureOpaqueNum(list, kFlattenSlot);
  kpSetBackColor(kRenderBack);

  s32 width = 0, height = 0;
  const u16* texels = texelSlotTexels(list, kFlattenSlot, &width, &height);
  if (texels == nullptr) return 0;
  const GraffitiSize* s = SizeOf(size);
  // The texture must have exactly the dimensions of the size's table entry, because the save files
  // the record under that size and later copies a pixel count fixed by it.
  if (!ZT_CHECK_TEXT(s && width == s->textureWidth && height == s->textureHeight, "a canvas of the export's size"))
    return 0;
  u8* out = ImagePtr<u8>(kGraffitiExportRecordAddress);
  const u32 length = graffitiExportWriteRecord(out, host::ImageBytesFrom(out), graffitiToolsText(0),
                                               graffitiToolsText(1), texels, u32(width) * u32(height) * 2);
  ZT_CHECK_TEXT(length != 0, "the graffiti export record fits the console memory at 0x8C800000");
  return s32(length);
}

void graffitiExportInit(TaskRecord* task) {
  GraffitiExportTaskRecord* e = Export(task);
  // These values stand when there is no tools host; a null list makes the render answer 0.
  e->textures = nullptr;
  e->size = 0;
  if (const GraffitiToolsRecord* host = graffitiTools()) CopyHost(e, host);
  e->state = 1;
  e->choice = 0;
  e->saveTask = nullptr;
}

void graffitiExportDestroy(TaskRecord*) {}

void graffitiExportFinish(GraffitiExportTaskRecord* e) {
  // The host's current screen tells where the export was opened. On another screen it is left
  // alone, but the task ends in either case.
  if (const GraffitiToolsRecord* host = graffitiTools()) {
    if (host->screen == kToolsScreenExportLettering)
      graffitiToolsSetScreen(kToolsScreenLettering);
    else if (host->screen == kToolsScreenExportEditor)
      graffitiToolsSetScreen(kToolsScreenEditor);
  }
  taskKill(&e->task);
}

void graffitiExportSave(GraffitiExportTaskRecord* e) {
  if (const GraffitiToolsRecord* host = graffitiTools()) CopyHost(e, host);
  const s32 length = graffitiExportRender(e->textures, e->size);
  // The value 1 set at the start gives way to the record length, which is 0 after a failed render.
  e->state = length;
  if (!ZT_CHECK_TEXT(length > 0, "the graffiti export made a record to save")) {
    graffitiExportFinish(e);
    return;
  }
  // Rounds up to whole blocks: if a block were 512 bytes, a record of 1000 would take 2.
  const s32 blocks = (length + kBackupBlockBytes - 1) / kBackupBlockBytes;
  // The save's file image adds its header and icon to the data; an image past the slot's limit would not
  // be written, and the save would store whatever the image buffer held before.
  if (!ZT_CHECK_TEXT(buCalcFileBlocks(1, 0, u32(blocks) * kBackupBlockBytes) <= kFileImageBlocks,
                     "the graffiti export's save file within 802 blocks")) {
    graffitiExportFinish(e);
    return;
  }
  const u32 bytes = u32(blocks) * kBackupBlockBytes;
  u8* buffer = static_cast<u8*>(dvMemAlloc(bytes));
  if (!ZT_CHECK_TEXT(buffer != nullptr, "memory for the graffiti export's save buffer")) {
    graffitiExportFinish(e);
    return;
  }
  // Clears the buffer first so that the rest of the last block after the record holds zeros.
  std::memset(buffer, 0, bytes);
  const u8* record = ImagePtr<const u8>(kGraffitiExportRecordAddress);
  std::memcpy(buffer, record, size_t(length));
  // The file must be set before the backup task starts. The buffer stays allocated when this
  // function returns, as the save runs on in its own task.
  backupSetGraffitiFile(e->size, buffer, blocks);
  e->saveTask = backupTaskStart(&e->task, 0);

  // The picture in memory is replaced only if the player's own design is selected for this size.
  // The two text lengths are read back from the record to find the pixels at 12 + title + comment.
  if (saveRecord().designs[e->size] == kSaveDesignOwn[e->size]) {
    u32 title, comment;
    std::memcpy(&title, record, 4);
    std::memcpy(&comment, record + 4 + title, 4);
    const u32 pixelBytes = kGraffitiImagePixels[e->size] * 2;
    std::memcpy(ImagePtr<u8>(kGraffitiImageAddress[e->size]), record + 12 + title + comment, pixelBytes);
  }
}

void graffitiExportInput(GraffitiExportTaskRecord* e) {
  const u32 pressed = padState.pressed;
  // Left is tested before right, so it wins if both are pressed.
  if ((pressed & kPadLeft) || graffitiToolsStickFlags(0x40)) {
    e->choice = 0;
    MenuSound(0);
  } else if ((pressed & kPadRight) || graffitiToolsStickFlags(0x80)) {
    e->choice = 1;
    MenuSound(0);
  }
  // Confirm acts on a choice moved in the same call. Saving or finishing may kill the task, so
  // nothing after these calls touches the record.
  if (pressed & kPadConfirm) {
    if (e->choice == 0) {
      MenuSound(1);
      graffitiExportSave(e);
    } else {
      MenuSound(3);
      graffitiExportFinish(e);
    }
  } else if (pressed & kPadBack) {
    if (e->choice == 1) {
      MenuSound(3);
      graffitiExportFinish(e);
    } else {
      e->choice = 1;
    }
  }
}

void graffitiExportExec(TaskRecord* task) {
  GraffitiExportTaskRecord* e = Export(task);
  if (e->saveTask != nullptr) {
    // The end of the save is found by looking up the task id. The stored pointer is only compared
    // with null, never followed, so it does no harm once that task is gone.
    if (taskGet(kTaskIdBackupTask) == nullptr) {
      e->saveTask = nullptr;
      graffitiToolsSetScreen(kToolsScreenTopMenu);
      taskKill(task);
    } else if (padState.pressed & kPadStart) {
      hideoutSetNext(kHideoutScreenLeave);
      MenuSound(1);
    }
    return;
  }
  const GraffitiToolsRecord* host = graffitiTools();
  if (host == nullptr) return;
  CopyHost(e, host);
  graffitiExportInput(e);
}

void graffitiExportDisplay(TaskRecord* task) {
  GraffitiExportTaskRecord* e = Export(task);
  if (e->saveTask != nullptr) return;
  if (const HideoutMenuRecord* menu = hideoutMenu(); menu && menu->nextScreen == kHideoutScreenLeave) return;
  const GraffitiToolsRecord* host = graffitiTools();
  graffitiToolsDrawSet(kSetBack, 0, 0, -32767.0f);
  graffitiToolsDrawSet(host && host->screen == kToolsScreenExportEditor ? kSetFromEditor : kSetFromLettering, 0, 0,
                       -32766.0f);
  textSetFont(0);
  if (const char* text = graffitiToolsText(44))
    textDraw(368 - textWidth(text) / 2, 34, -2.0f, text, kWhite, 1.0f, 1.0f);
  const char* lines[kToolsPanelLines] = {
      graffitiToolsText(45), graffitiToolsText(46), graffitiToolsText(47), graffitiToolsText(48), nullptr, nullptr};
  graffitiToolsPanel(0, 0, lines, e->choice == 0 ? 1 : 2);
  const GraffitiSize* s = SizeOf(e->size);
  if (s == nullptr || e->textures == nullptr) return;
  // The preview draws the separate layers at their own depths, so it does not need the flattened
  // slot, which is filled only on saving.
  for (s32 slot : kLayerSlots)
    texelDrawSlot(e->textures, slot, s->canvasLeft, s->canvasTop, graffitiSlotDepth[slot], 0x20);
  drawQuad2D(s->canvasLeft, s->canvasTop, s->canvasLeft + float(s->canvasWidth), s->canvasTop + float(s->canvasHeight),
             -2.5f, kOutline, 0);
}

TaskRecord* graffitiExportCreate(TaskRecord* parent) {
  // The size passed is that of the whole export record, since the init step writes fields beyond
  // the plain task part.
  return taskCreate(parent, graffitiExportExec, graffitiExportDisplay, graffitiExportInit, graffitiExportDestroy,
                    sizeof(GraffitiExportTaskRecord), kTaskIdGraffitiExport, 0);
}
