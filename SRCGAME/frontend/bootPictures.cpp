#include "SRCGAME/frontend/bootPictures.h"

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpSprite.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/loader.h"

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
  TextureGroupItem group[3] = {{&boot, bootData}, {&notices, noticeData}, {nullptr, nullptr}};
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

}  // namespace

void bootPicturesRegister() {
  LoadFileEntry* row = loadFileList(kLoadKind, kLoadList);
  if (!ZT_CHECK_TEXT(row != nullptr && row[0].archive != kArchiveListEnd && row[0].type == kLoadTextures,
                     "the boot script's picture row exists"))
    return;
  Pictures& p = Data();
  for (s32 n = 0; n < kBootPictures; ++n) p.bootData[n] = Place(row[0].destination, BootOffset(n));
  for (s32 n = 0; n < kNoticePictures; ++n) p.noticeData[n] = Place(row[0].destination, NoticeOffset(n));
  row[0].textures = p.group;
  bootTextureList = &p.boot;
  noticeTextureList = &p.notices;
}

void bootPictureDraw(TextureList* list, s32 entry) {
  if (!list) return;
  // u up to 0.625 and v up to 0.46875 in 1/256 units: the 640 x 480 corner of the texture.
  const SpriteFrame frame = {640, 480, 0, 0, 0, 0, 160, 120, static_cast<s16>(entry), {0, 0}};
  const SpriteRecord sprite = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, list, &frame};
  kpDrawSprite2D(&sprite, 0, -5.0f, 0);
}
