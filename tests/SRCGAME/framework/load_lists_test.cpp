#include <gtest/gtest.h>

#include "SRCGAME/framework/textFonts.h"
#include "kit/sample_placeholders.h"
#include "kit/sample_stage.h"
#include "loader_fixture.h"

namespace {

using loadertest::LoaderTest;

bool HasTextures(const LoadFileEntry* list) {
  for (const LoadFileEntry* e = list; e && e->archive != kArchiveListEnd; ++e)
    if (e->type == kLoadTextures || e->type == kLoadMemTextures || e->type == kLoadTexBlock ||
        e->type == kLoadCommonBlock)
      return true;
  return false;
}

// Every texture entry of the built-in lists has a group to load the file with, unless its owner names it
// at each load (the event demos, the enemy kinds, whose places the owner fills in too); the font files
// load the text drawer's lists.
TEST_F(LoaderTest, TheBuiltInTextureEntriesHaveGroups) {
  for (s32 kind = 0; kind < kLoadKindCount; ++kind) {
    for (s32 i = 0; i < loadKindListCount(kind); ++i) {
      for (const LoadFileEntry* e = loadFileList(kind, i); e && e->archive != kArchiveListEnd; ++e) {
        if (e->type != kLoadTextures && e->type != kLoadMemTextures) continue;
        SCOPED_TRACE(testing::Message() << "load kind " << kind << " index " << i << " archive " << e->archive
                                        << " file " << e->file);
        EXPECT_EQ(e->textures == nullptr, e->destination == 0 || kind == 15);
      }
    }
  }
  struct Font {
    s32 kind, index, row;
    s32 font;
    u32 place;  // console address the file is read to
  };
  for (const Font& f : {Font{32, 0, 0, kTextFontMain, 0x8CF00000u}, Font{3, 0, 0, kTextFontMain, 0x8CF00000u},
                        Font{3, 0, 1, kTextFontBasic, 0x8CF00000u}, Font{4, 0, 2, kTextFontSimple, 0x8CF00000u},
                        Font{14, 6, 2, kTextFontMain, 0x8C980000u}}) {
    SCOPED_TRACE(testing::Message() << "load kind " << f.kind << " row " << f.row);
    const LoadFileEntry& e = loadFileList(f.kind, f.index)[f.row];
    const auto* group = static_cast<const TextureGroupItem*>(e.textures);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group[0].list, &textFontTextureLists[f.font]);
    EXPECT_EQ(group[1].list, nullptr);
    for (u32 j = 0; j < kTextFontSheets; ++j)
      EXPECT_EQ(group[0].data[j], f.place + j * kTextFontSheetStride) << "sheet " << j;
  }
}

// The sample install's fill-in files hold what every built-in list's entries read: each list that loads
// textures or blocks loads them all from those files, without a report.
TEST_F(LoaderTest, EveryBuiltInTextureListLoadsFromTheFillInFiles) {
  kit::SampleArchives archives;
  kit::AddSamplePlaceholders(archives);
  for (const auto& [row, files] : archives) kit::WriteArchiveFiles(install_, row, files, 1, "DATA/");
  archivesRegister();
  for (s32 kind = 0; kind < kLoadKindCount; ++kind) {
    // The enemy kinds' rows get their places and groups from the data slots, the event demos' groups from
    // the demo loaded.
    if (kind == 13 || kind == 15) continue;
    for (s32 i = 0; i < loadKindListCount(kind); ++i) {
      if (!HasTextures(loadFileList(kind, i))) continue;
      SCOPED_TRACE(testing::Message() << "load kind " << kind << " index " << i);
      kit::RecordedReports().Clear();
      Start(kit::Script({{kind, i}}));
      EXPECT_LE(RunLoader(), 200);
      EXPECT_TRUE(kit::RecordedReports().assertions.empty()) << kit::RecordedReports().assertions.front();
      // The loader's skips and the texture table's retries; the frame's own hooks are not this test's.
      for (const std::string& name : kit::RecordedReports().unimplemented)
        EXPECT_TRUE(name.rfind("load", 0) != 0 && name.rfind("kp", 0) != 0) << name;
      EXPECT_GT(kpCountUsedTextures(), 0);
      textureGroupRelease(4);
      textureMemGroupRelease(9);
      EXPECT_EQ(kpCountUsedTextures(), 0);
    }
  }
}

// A stage set's files leave alone what others read while it loads or after: the title's data block at
// 0x20F00000, which stands over the attract loop that loads the sets, and the stage model's place past the
// set's own stage data, which the area modules read at fixed addresses.
TEST_F(LoaderTest, StageSetsReadNothingOverTheTitleBlockOrPastTheirStageData) {
  kit::SampleArchives archives;
  kit::AddSamplePlaceholders(archives);
  for (const auto& [row, files] : archives) kit::WriteArchiveFiles(install_, row, files, 1, "DATA/");
  archivesRegister();
  struct Region {
    const char* what;
    u32 at, bytes;
  };
  const Region regions[] = {{"the title block", 0x20F00000u, 0x1000u},
                            {"the stage model's place past the stage data", 0x20B00800u, 0x40000u}};
  for (s32 set = 0; set < loadKindListCount(14); ++set) {
    for (const Region& r : regions) std::memset(ImagePtr(r.at), 0x5A, r.bytes);
    Start(kit::Script({{14, set}}));
    EXPECT_LE(RunLoader(), 200);
    for (const Region& r : regions) {
      u32 changed = 0;
      for (u32 at = 0; at < r.bytes; at += 4) changed += W(r.at + at) != 0x5A5A5A5Au;
      EXPECT_EQ(changed, 0u) << r.what << ", stage data set list " << set;
    }
    textureGroupRelease(4);
    textureMemGroupRelease(9);
  }
}

}  // namespace
