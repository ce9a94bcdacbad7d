#include <gtest/gtest.h>

#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "HOST/files/async_read.h"
#include "SRCGAME/framework/relocate.h"
#include "kit/audio_rig.h"
#include "kit/data_block.h"
#include "kit/fuzz_regressions.h"
#include "kit/sound_bank_writer.h"
#include "loader_fixture.h"

namespace {

using kit::FileEntry;
using kit::Script;
using loadertest::Bytes;
using loadertest::LoaderTest;
using loadertest::ProgramGroup;

constexpr u32 kSpot = 0x20300000;  // free places of the image for the tests' reads
constexpr u32 kSpot2 = 0x20400000;
constexpr u32 kTexels = 0x20500000;  // PVR data of program-made groups

TEST_F(LoaderTest, ScriptWithoutPairsDeletesTheLoaderAtCreation) {
  TaskRecord* t = Start(Script({}));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->flags & kTaskKill);
  EXPECT_EQ(Loader(t)->fileSlot, nullptr);
  EXPECT_EQ(loaderFileSlot()->inUse, 0);
  Frame();
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  // No script at all is the same.
  TaskRecord* none = taskCreateArg(nullptr, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy,
                                   sizeof(LoaderTaskRecord), kTaskIdLoader, 0, 0);
  EXPECT_TRUE(none->flags & kTaskKill);
  Frame();
}

TEST_F(LoaderTest, WithDrawingOnAFileTakesFiveFramesOneStepEach) {
  Archive(27, {Marked(0x8CDE0010u, 3000)});  // scene list file 0 of the mission-data archive
  TaskRecord* t = StartWatched(Script({{17, 0}}));
  EXPECT_EQ(Loader(t)->state, 2) << "the file slot was free";
  // Open, read, the read collected, post-processing, close; then the slot goes back and the task.
  const s32 states[] = {3, 4, 5, 13, 15, 16};
  for (s32 frame = 0; frame < 6; ++frame) {
    Frame();
    EXPECT_EQ(Last().state, states[frame]) << "frame " << frame;
    EXPECT_EQ(Last().steps, frame + 1);
  }
  EXPECT_TRUE(Last().killed);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  // The read kept the archive's relocation: the console address inside became an image address.
  EXPECT_EQ(W(0x20DE0000), ImageAddress(0x20DE0010));
}

TEST_F(LoaderTest, UpToTwentyStepsAFrameWhileHiddenOrWithoutDrawing) {
  Archive(27, {Marked(1), Marked(2)});
  Archive(28, {Marked(3)});
  struct Case {
    const char* what;
    bool draw;
    bool loadingScreen;
  };
  for (const Case c : {Case{"drawing off", false, false}, Case{"loading screen up", true, true}}) {
    drawEnabled = c.draw;
    if (c.loadingScreen) tasktest::Make(kTaskIdLoadingScreen);
    StartWatched(Script({{17, 1}, {18, 0}}));
    Frame();
    // Open, read, then waiting for the read until the frame's steps are used up.
    EXPECT_EQ(Last().steps, 20) << c.what;
    EXPECT_EQ(Last().state, 4) << c.what;
    Frame();
    EXPECT_EQ(Last().steps, 40) << c.what << ": the second file is being read";
    Frame();
    // The rest of the script, then the steps stop once the task is flagged for deletion.
    EXPECT_EQ(Last().steps, 44) << c.what;
    EXPECT_TRUE(Last().killed) << c.what;
    EXPECT_EQ(taskGet(kTaskIdLoader), nullptr) << c.what;
    EXPECT_EQ(W(0x20DE0000), 2u) << c.what;
    EXPECT_EQ(W(0x20DE6000), 3u) << c.what;
    taskKill(taskGet(kTaskIdLoadingScreen));
    Frame();
  }
}

TEST_F(LoaderTest, BlocksAreRelocatedByTypeAndTheirTexturesLoaded) {
  // Character 0: its 'PTEX' block (three textures) and its 'PLAY' block, and the common block.
  kit::DataBlock ptex(12);
  std::vector<u32> lists;
  const u32 group =
      kit::AddTextureGroup(ptex,
                           {{kit::MakePvrTexture(1, 1, 8, 8, 1).File()},
                            {kit::MakePvrTexture(1, 1, 8, 8, 2).File()},
                            {kit::MakePvrTexture(1, 1, 8, 8, 3).File(), kit::MakePvrTexture(1, 1, 8, 8, 4).File()}},
                           &lists);
  kit::PtexRecord texRecord;
  texRecord.list = lists[0];
  texRecord.slots[7] = lists[2];
  kit::FinishPtex(ptex, group, {texRecord});
  kit::DataBlock play(12);
  const u32 node = kit::AddNode(play, 0);
  kit::PlayRecord record;
  record.model = node;
  kit::FinishPlay(play, {{1, node}}, {record});
  kit::DataBlock common(16);
  const u32 entry = kit::AddBytes(common, 8);
  const u32 commonGroup = kit::AddTextureGroup(common, {{kit::MakePvrTexture(1, 1, 8, 8, 9).File()}});
  kit::FinishCommon(common, commonGroup, {entry});
  std::vector<Bytes> files(36, Bytes(32, 0));
  files[0] = ptex.bytes;
  files[1] = play.bytes;
  files[34] = common.bytes;
  Archive(4, files);

  Start(Script({{5, 0}, {6, 0}}));
  EXPECT_LT(RunLoader(), 200);
  EXPECT_EQ(kpCountUsedTextures(), 5);
  ASSERT_NE(playTexFind(0), nullptr);
  EXPECT_EQ(playTexSlot7(0), ImagePtr<TextureList>(0x20800000 + lists[2]));
  TextureList* list = playTexList(0);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->entries[0].slot, nullptr);
  EXPECT_EQ(playDataModel(0), ImagePtr<ObjectNode>(0x20801000 + node));
  EXPECT_EQ(commonDataEntry(0), ImagePtr(0x208E0000 + entry));
  // Both groups are resident under their kinds.
  EXPECT_EQ(textureGroupTableA()[0].group, ImagePtr(0x20800000 + group));
  EXPECT_EQ(textureGroupTableA()[0].groupKind, 5);
  EXPECT_EQ(textureGroupTableA()[1].group, ImagePtr(0x208E0000 + commonGroup));
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  // The common block's group is kept under kind 5 too. A list of the block that was overwritten since
  // (its entry array now names no place in the image) is not followed; the others are released.
  const u32 entries = W(0x20800000 + lists[1]);
  std::memcpy(ImagePtr(0x20800000 + lists[1]), "\x34\x12\0\0", 4);
  textureGroupRelease(5);
  EXPECT_EQ(kpCountUsedTextures(), 1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture list and its entries inside the image"));
  std::memcpy(ImagePtr(0x20800000 + lists[1]), &entries, 4);
  kpReleaseTexture(ImagePtr<TextureList>(0x20800000 + lists[1]));
  EXPECT_EQ(kpCountUsedTextures(), 0);
}

TEST_F(LoaderTest, TextureWorkIsSpreadOverStepsByTheBudget) {
  ProgramGroup program({1, 1, 1, 2}, kTexels);
  kit::KitLoadKind kind(17, {{true, {FileEntry(27, 0, kSpot, kLoadTextures, 2, program.group())}}});
  Archive(27, {Marked(0)});
  struct Case {
    const char* what;
    uint64_t step;       // what the clock moves on each time it is read
    int framesInState6;  // steps that load textures
  };
  const Case cases[] = {{"a clock standing still", 0, 1}, {"25 ms per clock read", 25000, 4}};
  for (const Case& c : cases) {
    loadertest::SteppingClock clock(c.step);
    host::SetClock(&clock);
    TaskRecord* t = Start(Script({{17, 0}}));
    int loading = 0;
    std::vector<int> counts;
    for (int frame = 0; frame < 20 && taskGet(kTaskIdLoader); ++frame) {
      const bool inState6 = Loader(t)->state == 6;
      Frame();
      if (inState6) {
        ++loading;
        counts.push_back(kpCountUsedTextures());
      }
    }
    host::SetClock(nullptr);
    EXPECT_EQ(loading, c.framesInState6) << c.what;
    if (c.step) {
      EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 5})) << "one item a step";
    }
    EXPECT_EQ(kpCountUsedTextures(), 5) << c.what;
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(program.Loaded(i)) << c.what << " list " << i;
    EXPECT_EQ(textureGroupTableA()[0].group, program.group());
    textureGroupRelease(4);
    EXPECT_EQ(kpCountUsedTextures(), 0);
  }
}

TEST_F(LoaderTest, AListThatFailsToLoadIsRetriedOnceAfterGarbageCollection) {
  // A list without an entry array is the one kpLoadTexture refuses; a full slot table is not refused by
  // it (its entries are simply left unloaded), so the retry shows only with such a list.
  ProgramGroup program({1}, kTexels);
  TextureList broken{nullptr, 1};
  u32 data[1] = {ImageAddress(kTexels)};
  TextureGroupItem group[3] = {{&broken, data}, {program.list(0), data}, {nullptr, nullptr}};
  kit::KitLoadKind kind(17, {{true, {FileEntry(27, 0, kSpot, kLoadTextures, 3, group)}}});
  Archive(27, {Marked(0)});
  Start(Script({{17, 0}}));
  RunLoader();
  EXPECT_EQ(CountUnimplemented("kpGarbageTexture"), 1u);
  EXPECT_EQ(CountUnimplemented("kpCalcTexture"), 2u);
  EXPECT_TRUE(program.Loaded(0)) << "the loader goes on with the next list";
  EXPECT_EQ(textureGroupTableA()[0].group, group);

  // A table with every slot taken leaves the new texture unloaded, without the retry.
  kit::RecordedReports().Clear();
  kpReleaseTextureAll();
  std::vector<TextureSlot> one(1);
  kpInitTexture(one.data(), 1);
  ProgramGroup two({2}, kTexels + 0x10000, 50);
  kit::KitLoadKind again(18, {{true, {FileEntry(27, 0, kSpot, kLoadTextures, 3, two.group())}}});
  Start(Script({{18, 0}}));
  RunLoader();
  EXPECT_EQ(CountUnimplemented("kpGarbageTexture"), 0u);
  EXPECT_EQ(kpCountUsedTextures(), 1);
  EXPECT_FALSE(two.Loaded(0));
  kpReleaseTextureAll();
  kpInitTexture(slots_.data(), 500);
}

TEST_F(LoaderTest, MemoryTextureGroupsLoadEachSubItemFromTheItemsImage) {
  ProgramGroup program({3, 1}, kTexels);
  const Bytes a = kit::MakePvrTexture(1, 1, 8, 8, 70).File();
  const Bytes b = kit::MakePvrTexture(1, 1, 8, 8, 71).File();
  std::memcpy(ImagePtr(kSpot2), a.data(), a.size());
  std::memcpy(ImagePtr(kSpot2 + 0x1000), b.data(), b.size());
  TextureMemSubItem first[] = {{program.list(0), 0}, {program.list(0), 2}, {program.list(0), 7}, {nullptr, 0}};
  TextureMemSubItem second[] = {{program.list(1), 0}, {nullptr, 0}};
  TextureMemGroupItem group[] = {{first, ImageAddress(kSpot2)}, {second, ImageAddress(kSpot2 + 0x1000)}, {nullptr, 0}};
  kit::KitLoadKind kind(20, {{true, {FileEntry(8, 0, kSpot, kLoadMemTextures, 4, group)}}});
  Archive(8, {Marked(0)});
  Start(Script({{20, 0}}));
  RunLoader();
  // Entry 7 of a three-entry list is refused; the others load.
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 1u);
  EXPECT_EQ(kpCountUsedTextures(), 3);
  EXPECT_EQ(textureGroupTableB()[0].group, group);
  EXPECT_EQ(textureGroupTableB()[0].groupKind, 4);
  textureMemGroupRelease(3);
  EXPECT_EQ(kpCountUsedTextures(), 3) << "another kind";
  textureMemGroupRelease(4);
  EXPECT_EQ(kpCountUsedTextures(), 0);
  EXPECT_EQ(textureGroupTableB()[0].used, 0);
}

TEST_F(LoaderTest, MemoryTextureGroupsInTheImageEndWhereTheImageDoes) {
  // A group in the image's last bytes with no end item after it, then sub-items there with no end either.
  TextureList* list = ImagePtr<TextureList>(0x20FF0000u);
  *list = TextureList{nullptr, 0};
  TextureMemSubItem hostSubs[] = {{list, 0}, {nullptr, 0}};
  auto* group = ImagePtr<TextureMemGroupItem>(0x21000000u - sizeof(TextureMemGroupItem));
  *group = TextureMemGroupItem{hostSubs, 0};
  textureMemGroupRecord(group, 4);
  textureMemGroupRelease(4);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture group item inside the image"));
  EXPECT_EQ(textureGroupTableB()[0].used, 0);

  kit::RecordedReports().Clear();
  auto* subs = ImagePtr<TextureMemSubItem>(0x21000000u - sizeof(TextureMemSubItem));
  *subs = TextureMemSubItem{list, 0};
  TextureMemGroupItem hostGroup[] = {{subs, 0}, {nullptr, 0}};
  textureMemGroupRecord(hostGroup, 4);
  textureMemGroupRelease(4);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture group item inside the image"));
  EXPECT_EQ(textureGroupTableB()[0].used, 0);
}

TEST_F(LoaderTest, ABlockWhoseGroupOverlapsItsHeaderLoadsNoTextures) {
  // The fuzz input's script (kind 8 index 8: character 8's 'PTEX' block, file 16 of row 4, at player slot
  // 1) and its one file, whose texture group at offset 1 overlaps the header: the walk over the group
  // rebases the header's group word once more, out of the image. The loader takes the group relocation
  // checked, which is off a 4-byte boundary, and loads nothing from it.
  const std::vector<unsigned char> input = kit::FuzzRegression("loader", "ptex-group-overlapping-its-header");
  ASSERT_GE(input.size(), 8u);
  std::vector<Bytes> files(18, Bytes(32, 0));
  files[16] = Bytes(input.end() - 8, input.end());
  Archive(4, files);
  Start(Script({{8, 8}}));
  EXPECT_LT(RunLoader(), 200);
  EXPECT_EQ(kpCountUsedTextures(), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture group item inside the image"));
}

TEST_F(LoaderTest, TextureEntriesOverlappingTheirListAreNamedForTheCountChecked) {
  // A 'PTEX' block whose one texture list names itself as its entries: naming entry 0 writes the list's
  // entries and count words. Only the one entry the count gave is named; the word after it stays.
  kit::DataBlock ptex(12);
  const u32 pvr = ptex.Append(kit::MakePvrTexture(1, 1, 8, 8, 1).File());
  const u32 data = ptex.Words({pvr});
  const u32 list = ptex.Words({0, 1, 0, 0x5A5A5A5Au});
  ptex.Word(list, list);
  const u32 group = ptex.Words({list, data, 0, 0});
  kit::FinishPtex(ptex, group, {});
  std::vector<Bytes> files(36, Bytes(32, 0));
  files[0] = ptex.bytes;
  Archive(4, files);
  Start(Script({{5, 0}}));
  EXPECT_LT(RunLoader(), 200);
  EXPECT_EQ(W(kPlayerSlotBase[0] + list + 12), 0x5A5A5A5Au);
  EXPECT_EQ(kpCountUsedTextures(), 0);
}

TEST_F(LoaderTest, ARetryAfterNamingOverwroteTheGroupUsesTheListChecked) {
  // The list's one entry ends on the group item's list word, which naming it clears; the texels are not a
  // texture, so the load fails and is retried after garbage collection, on the list that was checked.
  kit::DataBlock ptex(12);
  const u32 texels = kit::AddBytes(ptex, 32, 0);
  const u32 data = ptex.Words({texels});
  const u32 entries = kit::AddBytes(ptex, 8, 0);
  const u32 group = ptex.Words({0, data, 0, 0});
  const u32 list = ptex.Words({entries, 1});
  ptex.Word(group, list);
  kit::FinishPtex(ptex, group, {});
  std::vector<Bytes> files(36, Bytes(32, 0));
  files[0] = ptex.bytes;
  Archive(4, files);
  Start(Script({{5, 0}}));
  EXPECT_LT(RunLoader(), 200);
  EXPECT_EQ(kpCountUsedTextures(), 0);
}

TEST_F(LoaderTest, SoundBanksGoToTheSoundDriverAndTheBankSlotFlagForcesType5) {
  // The sound path on the memory sink; the loader's install folder stays the current one.
  kit::AudioRig rig;
  rig.Start();
  kit::ScopedCurrentFolder back(install_.path());
  GetApplication()->SetupDirectories();
  kit::BankSound s;
  s.count = 100;
  s.data = kit::PcmBytes(std::vector<int16_t>(100, 1000));
  const Bytes bank = kit::BuildSoundBank({s, s});
  // The built-in sound-effect list 0 (a one-shot bank for slot 1), and a plain data entry of kind 17.
  Archive(29, {bank});
  Archive(27, {bank});
  for (int row = 0; row < 8; ++row) SoundDriverFreeOneShotBank(row);
  TaskRecord* t = StartWatched(Script({{31, 0}}));
  Frame();
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(Last().state, 12) << "waiting for the transfer";
  EXPECT_NE(Loader(t)->transfer, nullptr);
  RunLoader();
  ASSERT_EQ(SoundDriverBankRow(1).count, 2);
  EXPECT_EQ(static_cast<s16*>(SoundDriverBankRow(1).entries[1].data)[99], 1000);
  EXPECT_EQ(SoundDriverBankRow(3).count, 0);
  SoundDriverSetOneShotVolume(1, 127);
  EXPECT_EQ(SoundDriverPlayOneShot(1, 1, 0), 0);
  std::vector<int32_t> mixed = rig.Mix(kOneShotVoiceBase + 1, 50);
  ASSERT_FALSE(mixed.empty());
  EXPECT_NE(mixed[20], 0) << "the loaded sound plays";
  SoundDriverStopOneShot(1);
  rig.Mix(kOneShotVoiceBase + 1, 10);
  SoundDriverFreeOneShotBank(1);

  kit::KitLoadKind kind(17, {{true, {FileEntry(27, 0, kSpot, kLoadData)}}});
  std::memset(ImagePtr(kSpot), 0, 16);
  t = Start(Script({{31, 0}, {17, 0}}));
  Loader(t)->bankSlotFlag = 1;
  Loader(t)->bankSlot = 3;
  RunLoader();
  EXPECT_EQ(SoundDriverBankRow(3).count, 2) << "both files went to the loader's bank slot";
  EXPECT_EQ(SoundDriverBankRow(1).count, 0);
  EXPECT_EQ(W(kSpot), 0u) << "a data entry too is read as a bank, to 0x20F00000";
  for (int row = 0; row < 8; ++row) SoundDriverFreeOneShotBank(row);
}

TEST_F(LoaderTest, ReleasingByKind) {
  std::vector<std::unique_ptr<ProgramGroup>> groups;
  const s32 kinds[] = {1, 2, 3, 5, 6, 7, 8};
  u32 at = kTexels;
  for (s32 kind : kinds) {
    groups.push_back(std::make_unique<ProgramGroup>(std::vector<u32>{1}, at, 10 + kind));
    at += 0x1000;
    TextureList* list = groups.back()->list(0);
    for (u32 j = 0; j < list->count; ++j) {
      TextureGroupItem* item = groups.back()->group();
      static TextureInfo info[9];
      kpInitTextureInfo(&info[kind], reinterpret_cast<void*>(uintptr_t(item->data[j])), 0, 0, 0);
      kpSetTextureName(&list->entries[j], &info[kind], 0, KPD_TEXATTR_TYPE_MEMORY);
    }
    kpLoadTexture(list);
    textureGroupRecord(groups.back()->group(), kind);
  }
  ASSERT_EQ(kpCountUsedTextures(), 7);
  textureGroupRelease(12);
  EXPECT_EQ(kpCountUsedTextures(), 5) << "kinds 7 and 8 go";
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(textureGroupTableA()[i].used, kinds[i] <= 6 ? 1 : 0) << "kind " << kinds[i];
  textureGroupRelease(3);
  EXPECT_EQ(kpCountUsedTextures(), 4);
  textureGroupRelease(4);
  EXPECT_EQ(kpCountUsedTextures(), 0) << "kind 4 releases every group";

  // A full table keeps no further group and says so.
  ProgramGroup spare({1}, at);
  for (s32 i = 0; i < kTextureGroupSlots; ++i) textureGroupRecord(spare.group(), 2);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  textureGroupRecord(spare.group(), 9);
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 1u);
  for (s32 i = 0; i < kTextureGroupSlots; ++i) EXPECT_EQ(textureGroupTableA()[i].groupKind, 2);
  textureMemGroupRecord(nullptr, 1);
  EXPECT_EQ(textureGroupTableB()[0].used, 0) << "no null group is kept";
}

TEST_F(LoaderTest, ASecondLoaderWaitsInState1UntilTheFirstLetsTheSlotGo) {
  Archive(27, {Marked(11)});
  Archive(28, {Marked(22)});
  TaskRecord* first = Start(Script({{17, 0}}));
  TaskRecord* second = Start(Script({{18, 0}}));
  EXPECT_EQ(Loader(first)->state, 2);
  EXPECT_EQ(Loader(second)->state, 1);
  EXPECT_EQ(taskGet(kTaskIdLoader), second);
  int frames = 0;
  while (loaderFileSlot()->inUse && !Loader(second)->fileSlot && frames < 50) {
    EXPECT_EQ(Loader(second)->state, 1) << "frame " << frames;
    Frame();
    ++frames;
  }
  EXPECT_GE(frames, 5);
  EXPECT_EQ(W(0x20DE0000), 11u);
  RunLoader();
  EXPECT_EQ(W(0x20DE6000), 22u);
}

TEST_F(LoaderTest, ALoaderKilledWhileItsReadIsInFlight) {
  Archive(27, {Bytes(1 << 20, 0x33)});
  {
    host::ScopedAsyncPause pause;
    TaskRecord* t = Start(Script({{17, 0}}));
    Frame(false);
    Frame(false);
    ASSERT_EQ(Loader(t)->state, 4);
    ASSERT_EQ(ADXF_GetStatus(loaderFileSlot()->handle), ADXF_STAT_READING);
    taskKill(t);
    Frame(false);
    EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
    EXPECT_EQ(loaderFileSlot()->inUse, 0);
    EXPECT_EQ(loaderFileSlot()->handle, nullptr);
  }
  // The cancelled read is gone; the next loader reads the file whole.
  std::memset(ImagePtr(0x20DE0000), 0, 16);
  Start(Script({{17, 0}}));
  RunLoader();
  EXPECT_EQ(W(0x20DE0000), 0x33333333u);
}

TEST_F(LoaderTest, AMissingArchiveIsReportedOnceAndRetriedUntilItIsThere) {
  testing::internal::CaptureStderr();
  TaskRecord* t = Start(Script({{17, 4}}));
  for (int i = 0; i < 10; ++i) Frame();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Loader(t)->state, 2);
  EXPECT_NE(err.find("file 4 of archive \"MISSIONDATA.AFS\" cannot be opened"), std::string::npos) << err;
  EXPECT_NE(err.find(GetApplication()->CurrentPath(nullptr)), std::string::npos) << "names the folder: " << err;
  EXPECT_EQ(err.find("retrying"), err.rfind("retrying")) << "one report: " << err;
  // An empty file is retried the same way, without using up the archive layer's handles.
  Archive(27, {Bytes(), Bytes(), Bytes(), Bytes(), Bytes()});
  testing::internal::CaptureStderr();
  for (int i = 0; i < 30; ++i) Frame();
  const std::string empty = testing::internal::GetCapturedStderr();
  EXPECT_NE(empty.find("file 4 of archive \"MISSIONDATA.AFS\" is empty"), std::string::npos) << empty;
  EXPECT_EQ(empty.find("retrying"), empty.rfind("retrying")) << empty;
  EXPECT_EQ(Loader(t)->state, 2);
  // Once the file is there the script goes on.
  ADXF_InitPartitions();
  Archive(27, {Bytes(), Bytes(), Bytes(), Bytes(), Marked(44)});
  archivesRegister();
  EXPECT_LT(RunLoader(), 10);
  EXPECT_EQ(W(0x20DE0000), 44u);
}

TEST_F(LoaderTest, UnknownListsAndTextureFilesWithoutAGroupAreSkippedAndReported) {
  kit::KitLoadKind kind(17, {kit::MissingList(),
                             {true,
                              {FileEntry(27, 0, kSpot, kLoadTextures, 2), FileEntry(27, 1, kSpot, kLoadData),
                               FileEntry(27, 0, kSpot2, kLoadMemTextures, 2)}}});
  Archive(27, {Marked(1), Marked(2)});
  testing::internal::CaptureStderr();
  Start(Script({{17, 0}, {17, 5}, {40, 0}, {17, 1}}));
  RunLoader();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Unimplemented("load list kind 17 index 0"));
  EXPECT_TRUE(Unimplemented("load list kind 17 index 5"));
  EXPECT_TRUE(Unimplemented("load list kind 40 index 0"));
  EXPECT_TRUE(Unimplemented("load kind 17 index 1 file 0 of archive 27"));
  EXPECT_NE(err.find("load kind 17 index 0 names no file list"), std::string::npos) << err;
  EXPECT_NE(err.find("texture group is not known"), std::string::npos) << err;
  EXPECT_EQ(W(kSpot), 2u) << "the data entry between them loads";
  EXPECT_EQ(W(kSpot2), 0u);
  EXPECT_EQ(textureGroupTableA()[0].used, 0);
  EXPECT_EQ(textureGroupTableB()[0].used, 0);
  // A script naming only unknown lists has nothing to load.
  TaskRecord* t = Start(Script({{17, 0}}));
  EXPECT_TRUE(t->flags & kTaskKill);
  Frame();
}

TEST_F(LoaderTest, AnEmptyListEndsTheWholeScript) {
  ASSERT_EQ(loadFileList(20, 0)->archive, kArchiveListEnd);
  Archive(27, {Marked(1)});
  Archive(28, {Marked(2)});
  TaskRecord* t = Start(Script({{17, 0}, {20, 0}, {18, 0}}));
  RunLoader();
  EXPECT_EQ(W(0x20DE0000), 1u);
  EXPECT_EQ(W(0x20DE6000), 0u) << "the pair after the empty list is never reached";
  (void)t;
}

TEST_F(LoaderTest, ListsRewrittenThroughTheAccessorLoadFromTheirNewRows) {
  // The enemy code writes a kind's data destination into its list before starting the loader.
  std::vector<Bytes> enemy(6, Bytes(32, 0));
  enemy[5] = Marked(0xE5);
  Archive(25, enemy);
  LoadFileEntry* list = loadFileList(13, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[1].file, 5);
  EXPECT_EQ(list[1].destination, 0);
  list[1].destination = 0x20A31000;
  taskCreateArg(nullptr, loaderExec, loaderDisplayNone, loaderInitEnemy, loaderDestroy, sizeof(LoaderTaskRecord),
                kTaskIdLoader, 2, 0x38);
  RunLoader();
  EXPECT_EQ(W(0x20A31000), 0xE5u);
  EXPECT_TRUE(Unimplemented("load kind 13 index 2 file 4 of archive 25")) << "its texture file has no group yet";

  // The sound manager points entry 55 of kind 31 at the alternative list.
  EXPECT_EQ(loadSoundBankAltList()[0].file, 58);
  EXPECT_EQ(loadSoundBankAltList()[0].parameter, 255);
  EXPECT_EQ(loadSoundBankAltList()[1].archive, kArchiveListEnd);
  EXPECT_EQ(loadFileListSet(31, 55, loadSoundBankAltList()), 1);
  EXPECT_EQ(loadFileList(31, 55), loadSoundBankAltList());
  EXPECT_EQ(loadFileListSet(31, 77, loadSoundBankAltList()), 0);
  EXPECT_EQ(loadFileList(31, 77), nullptr);
  loadListsReset();
  EXPECT_NE(loadFileList(31, 55), loadSoundBankAltList());
  EXPECT_EQ(loadFileList(13, 2)[1].destination, 0);
}

TEST_F(LoaderTest, ScriptsOfMoreThan18PairsAreRefused) {
  Archive(27, {Marked(1)});
  std::vector<LoadScriptPair> pairs(18, LoadScriptPair{17, 0});
  TaskRecord* ok = Start(Script(pairs));
  EXPECT_FALSE(ok->flags & kTaskKill);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  EXPECT_LT(RunLoader(), 200);

  for (size_t n : {size_t(19), size_t(20)}) {
    kit::RecordedReports().Clear();
    // Exactly n pairs: with n = 20 and no end pair, reading past them would leave the array.
    std::vector<LoadScriptPair> script(n, LoadScriptPair{17, 0});
    if (n == 19) script.push_back({kLoadKindEnd, 0});
    TaskRecord* t = Start(script);
    EXPECT_TRUE(t->flags & kTaskKill) << n;
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("load script of at most 18 pairs")) << n;
    EXPECT_EQ(loaderFileSlot()->inUse, 0) << n;
    Frame();
    EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  }
}

TEST_F(LoaderTest, EntriesWithoutAPlaceInTheImageAreSkipped) {
  kit::KitLoadKind kind(17, {{true,
                              {FileEntry(27, 0, 0, kLoadData), FileEntry(27, 0, 0x30000000u, kLoadData),
                               FileEntry(27, 0, 0x20FFF000u, kLoadData), FileEntry(27, 0, kSpot, kLoadData)}}});
  Archive(27, {Marked(9, 9000)});
  Start(Script({{17, 0}}));
  EXPECT_LT(RunLoader(), 50);
  EXPECT_EQ(W(kSpot), 9u);
  // The first two have no place, the third place cannot hold the file's five sectors.
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 3u);
  EXPECT_EQ(W(0x20FFF000), 0u);
}

TEST_F(LoaderTest, ALoaderStartedOnAListAndTheThreadVariant) {
  ProgramGroup program({2}, kTexels);
  Archive(67, {Marked(7)});
  LoadFileEntry list[] = {FileEntry(67, 0, 0x8C300000u, kLoadTextures, 13, program.group()),
                          FileEntry(kArchiveListEnd, 0, 0, 0)};
  TaskRecord* t =
      taskCreateArg(nullptr, loaderExec, loaderDisplayNone, loaderInitList, loaderDestroy, sizeof(LoaderTaskRecord),
                    kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(list)), 0);
  for (int i = 0; i < 20 && Loader(t)->state != 6; ++i) Frame();
  ASSERT_EQ(Loader(t)->state, 6);
  EXPECT_EQ(W(kSpot), 7u) << "the console address names the same place";
  // The thread variant does the state-6 work on a thread of its own.
  Loader(t)->state = 7;
  Frame();
  EXPECT_EQ(Loader(t)->state, 8);
  for (int i = 0; i < 1000 && Loader(t)->state == 8; ++i) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Loader(t)->state, 13);
  EXPECT_TRUE(program.Loaded(0));
  EXPECT_EQ(textureGroupTableA()[0].groupKind, 13);
  RunLoader();
}

TEST_F(LoaderTest, EveryBuiltInScriptFindsItsFiles) {
  kit::WriteLoadListArchives(install_);
  testing::internal::CaptureStderr();
  for (s32 kind = 0; kind < kLoadKindCount; ++kind) {
    for (s32 index = 0; index < loadKindListCount(kind); index += 7) {
      Start(Script({{kind, index}}));
      ASSERT_LT(RunLoader(60), 60) << "kind " << kind << " index " << index;
    }
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("cannot be opened"), std::string::npos) << err;
}

}  // namespace

namespace {

// The groups of the program's own data name their texels by console address as often as by image address
// (the boot screens' and the fonts' files are read to console addresses): both load what the file holds.
TEST_F(LoaderTest, GroupsNamingTheirTexelsByConsoleAddressLoadThem) {
  const Bytes a = kit::MakePvrTexture(1, 1, 8, 8, 80).File();
  const Bytes b = kit::MakePvrTexture(1, 1, 8, 8, 81).File();
  Bytes file = a;
  file.resize(0x1000, 0);
  file.insert(file.end(), b.begin(), b.end());
  Archive(27, {file});
  const u32 console = 0x8C000000u + (kSpot - 0x20000000u);
  struct Case {
    const char* what;
    u32 base;  // how the group names the place the file is read to
  };
  for (const Case& c : {Case{"image address", ImageAddress(kSpot)}, Case{"console address", console}}) {
    for (s32 type : {kLoadTextures, kLoadMemTextures}) {
      SCOPED_TRACE(testing::Message() << c.what << ", entry type " << type);
      TextureNameEntry names[2] = {};
      TextureList list{names, 2};
      u32 data[2] = {c.base, c.base + 0x1000};
      TextureGroupItem group[2] = {{&list, data}, {nullptr, nullptr}};
      TextureMemSubItem first[2] = {{&list, 0}, {nullptr, 0}};
      TextureMemSubItem second[2] = {{&list, 1}, {nullptr, 0}};
      TextureMemGroupItem memGroup[3] = {{first, c.base}, {second, c.base + 0x1000}, {nullptr, 0}};
      void* textures = type == kLoadTextures ? static_cast<void*>(group) : static_cast<void*>(memGroup);
      kit::KitLoadKind kind(17, {{true, {FileEntry(27, 0, console, type, 2, textures)}}});
      kit::RecordedReports().Clear();
      Start(Script({{17, 0}}));
      RunLoader();
      EXPECT_TRUE(kit::RecordedReports().assertions.empty());
      ASSERT_NE(names[0].slot, nullptr);
      ASSERT_NE(names[1].slot, nullptr);
      EXPECT_EQ(names[0].slot->width, 8u);
      EXPECT_NE(names[0].slot, names[1].slot) << "each texture from its own place";
      textureGroupRelease(4);
      textureMemGroupRelease(9);
      EXPECT_EQ(kpCountUsedTextures(), 0);
    }
  }
}

}  // namespace
