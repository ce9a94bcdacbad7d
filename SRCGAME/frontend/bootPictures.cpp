#include "SRCGAME/frontend/bootPictures.h"

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpSprite.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/stageplay/bootTextures.h"

TextureList* bootTextureList = nullptr;
TextureList* noticeTextureList = nullptr;

namespace {

using namespace bootpictures;

struct Pictures {
  TextureNameEntry bootEntries[kBootPictures] = {};
  TextureNameEntry noticeEntries[kNoticePictures] = {};
  TextureList boot = {bootEntries, kBootPictures};
  TextureList notices = {noticeEntries, kNoticePictures};
  u32 bootData[kBootPictures] = {};
  u32 noticeData[kNoticePictures] = {};
  TextureGroupItem noticeGroup[2] = {{&notices, noticeData}, {nullptr, nullptr}};
};

Pictures& Data() {
  static Pictures p;
  return p;
}

// An image address of the row's place: the loader reads a program-owned group's words as image addresses.
u32 Place(s32 destination, u32 offset) {
  u32 d = static_cast<u32>(destination);
  if (d >= 0x8C000000u && d <= 0x8CFFFFFFu) d = d - 0x8C000000u + host::kNominalImageBase;
  return ImageAddress(d + offset);
}

LoadFileEntry* TextureRow(s32 kind, s32 list) {
  LoadFileEntry* row = loadFileList(kind, list);
  if (!ZT_CHECK_TEXT(row != nullptr && row[0].archive != kArchiveListEnd && row[0].type == kLoadTextures,
                     "the load row of a boot picture file exists"))
    return nullptr;
  return row;
}

}  // namespace

void bootPicturesRegister() {
  Pictures& p = Data();
  if (LoadFileEntry* row = TextureRow(kNoticeLoadKind, kNoticeLoadList)) {
    for (s32 n = 0; n < kNoticePictures; ++n) p.noticeData[n] = Place(row[0].destination, NoticeOffset(n));
    row[0].textures = p.noticeGroup;
    noticeTextureList = &p.notices;
  }
  // The logo's file has its own place, whatever the row held before the boot screens named it.
  if (TextureRow(kBootLoadKind, kBootLoadList)) {
    for (s32 n = 0; n < kBootPictures; ++n)
      p.bootData[n] = Place(static_cast<s32>(boottex::kTextureConsole), BootOffset(n));
    bootTexturesAddToLogoFile(&p.boot, p.bootData);
    bootTextureList = &p.boot;
  }
}

void bootPictureDraw(TextureList* list, s32 entry) {
  if (!list) return;
  // u up to 0.625 and v up to 0.46875 in 1/256 units: the 640 x 480 corner of the texture.
  const SpriteFrame frame = {640, 480, 0, 0, 0, 0, 160, 120, static_cast<s16>(entry), {0, 0}};
  const SpriteRecord sprite = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, list, &frame};
  kpDrawSprite2D(&sprite, 0, -5.0f, 0);
}
