#include "SRCGAME/stageplay/bootTextures.h"

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/loader.h"

namespace {

using namespace boottex;

constexpr u32 kConsoleBase = 0x8C000000u;

template <u32 N>
struct ListData {
  TextureNameEntry entries[N] = {};
  TextureList list = {entries, N};
  u32 data[N] = {};
  // A second list may share the file (bootTexturesAddToLogoFile); the third item ends the group.
  TextureGroupItem group[3] = {{&list, data}, {nullptr, nullptr}, {nullptr, nullptr}};

  // The texels' places as the image holds them: the loader reads a program-owned group's addresses as
  // image addresses (console addresses here would name no memory of this process).
  explicit ListData(u32 console) {
    for (u32 n = 0; n < N; ++n)
      data[n] = ImageAddress(console - kConsoleBase + host::kNominalImageBase + TextureOffset(n));
  }
};

ListData<kLogoTextures>& Logo() {
  static ListData<kLogoTextures> d(kTextureConsole);
  return d;
}
ListData<kPictureTextures>& Pictures() {
  static ListData<kPictureTextures> d(kTextureConsole);
  return d;
}
ListData<kTitleTextures>& Title() {
  static ListData<kTitleTextures> d(kTextureConsole);
  return d;
}
ListData<kTitleModelTextures>& TitleModel() {
  static ListData<kTitleModelTextures> d(kTitleModelConsole);
  return d;
}

void Register(const LoadRow& row, TextureGroupItem* group, u32 console) {
  LoadFileEntry* rows = loadFileList(row.kind, row.list);
  for (s32 i = 0; rows && i <= row.row; ++i)
    if (rows[i].archive == kArchiveListEnd) rows = nullptr;
  if (!ZT_CHECK_TEXT(rows != nullptr, "the load row of a boot screen's texture file exists")) return;
  LoadFileEntry& entry = rows[row.row];
  entry.destination = static_cast<s32>(console);
  entry.textures = group;
}

}  // namespace

TextureList* logoTextureList() { return &Logo().list; }
TextureList* pictureTextureList() { return &Pictures().list; }
TextureList* titleTextureList() { return &Title().list; }
TextureList* titleModelTextureList() { return &TitleModel().list; }

void bootTexturesRegister() {
  Register(kLogoRow, Logo().group, kTextureConsole);
  Register(kTitleRow, Title().group, kTextureConsole);
  Register(kTitleModelRow, TitleModel().group, kTitleModelConsole);
  Register(kPictureRow, Pictures().group, kTextureConsole);
}

void bootTexturesAddToLogoFile(TextureList* list, u32* data) { Logo().group[1] = {list, data}; }
