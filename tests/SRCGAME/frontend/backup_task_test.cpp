/*
 * Steps the backup task frame by frame through loads and saves of one save slot and checks what it
 * leaves behind. The fixture creates the flow, music and LCD tasks whose records the tests
 * inspect, and a test then puts files into the slot, selects it and starts the task with 1 for a
 * load or 0 for a save. Frames run until the task can no longer be found by its id. Results are
 * read from the global save record, the flow's modes, the LCD picture, the recorded reports, the
 * stored files and the number of live memory blocks. Much of this state is global, so tests and
 * loops set it again before relying on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BRANKEL/dv_bup.h"
#include "BRANKEL/random.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/files/files.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/kernelUtil.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/rootTask.h"
#include "SRCGAME/framework/soundTasks.h"
#include "SRCGAME/frontend/backup.h"
#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/backupTask.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/frontend/lcd.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "frontend_fixture.h"
#include "kit/reports.h"
#include "kit/save_record_writer.h"
#include "kit/save_slot.h"
#include "kit/store_fixture.h"

namespace {

// The expected report texts and the port check spell this slot out as 2, so a change here has to
// be made there too.
constexpr s32 kSlot = 2;

// Empty body for tasks that are created only so that their record can be found by id and
// inspected.
void NoExec(TaskRecord*) {}

// The read's own result is dropped, so a failed read shows up only in the bytes, which the callers
// compare or measure.
std::vector<unsigned char> ReadAll(const std::string& path) {
  std::vector<unsigned char> bytes;
  host::ReadWholeFile(path, &bytes);
  return bytes;
}

class BackupTaskTest : public fetest::SaveSlotTest {
 protected:
  void SetUp() override {
    SaveSlotTest::SetUp();
    // These flags are global and a load only adds to them, so they are cleared before and after
    // each test to keep results from leaking into the next one.
    std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
    srand(1);
    flow_ = reinterpret_cast<FlowTaskRecord*>(
        taskCreate(nullptr, NoExec, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, kTaskRunPaused));
    // With all three modes at -1, a mode that a test finds later was written after this point.
    flow_->requestedMode = flow_->currentMode = flow_->previousMode = -1;
    music_ = reinterpret_cast<MusicStateRecord*>(
        taskCreate(nullptr, NoExec, nullptr, nullptr, nullptr, kMusicStateSize, kTaskIdMusicState, 0));
    music_->track = 9;
    // Starts outside the expected result, so that the 11 checked after a load proves the level was
    // worked out.
    music_->balanceLevel = -1;
    // Fills the three image areas, two bytes a pixel, with the pattern that Untouched looks for.
    for (s32 n = 0; n < 3; ++n) std::memset(ImagePtr(kGraffitiImageAddress[n]), 0x77, kGraffitiImagePixels[n] * 2);
    lcdTaskCreate(nullptr);
    // Taken after the last create, so the baseline already counts the records made above. A task
    // created below this line would look like a leak in the block checks.
    live_ = fetest::LiveBlocks();  // task records come from the same allocator
  }
  void TearDown() override {
    SaveSlotTest::TearDown();
    std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
  }
  void Put(const std::string& name, const std::vector<unsigned char>& bytes) {
    kit::WriteSlotFile(fx_.folder(), kSlot, name, bytes);
  }
  // A failed ASSERT here returns from this helper only; the calling test carries on.
  void Select() { ASSERT_NE(buSlotSelect(kSlot), nullptr); }
  BackupTaskRecord* Task() { return reinterpret_cast<BackupTaskRecord*>(taskGet(kTaskIdBackupTask)); }
  // Runs the task until it ends; false when it is still there after many frames.
  bool RunToEnd() {
    // A plain load ends after 9 frames, so 40 leaves room for longer ones and still stops a task
    // that hangs.
    for (int i = 0; i < 40 && Task(); ++i) Frame();
    return Task() == nullptr;
  }
  // Covers the whole path of a load: store the record as the system file, select the slot, start
  // with 1 and run to the end. False means that the task did not start or did not finish.
  bool Load(const SaveRecord& record) {
    Put(kSystemFileName, kit::SystemFile(record));
    Select();
    if (!backupTaskStart(&flow_->task, 1)) return false;
    return RunToEnd();
  }
  s32 LcdImage() { return reinterpret_cast<LcdRecord*>(taskGet(kTaskIdLcd))->requested; }
  // A record that cannot be mistaken for a new game: the clear count is 2 instead of 0, and state
  // 1 of character 1 is what leads a load to the hideout.
  SaveRecord Played() {
    SaveRecord r = kit::NewSaveRecord();
    r.characterStates[1] = 1;
    r.cleared[0] = r.cleared[2] = 1;
    r.clearCount = 2;
    r.tables[1][0] = {4500, 3, 1, 2, 0};
    r.spots[5] = 0x81;
    r.counters[0] = 4;
    return r;
  }
  std::string SlotPath(const std::string& name) { return kit::SlotFilePath(fx_.folder(), kSlot, name); }
  SaveRecord StoredRecord() {
    const std::vector<unsigned char> file = ReadAll(SlotPath(kSystemFileName));
    SaveRecord out{};
    EXPECT_EQ(file.size(), 2048u);
    // The EXPECT above does not stop the function, so the size is tested again before decoding. A
    // short file then gives a zeroed record next to the failed check.
    if (file.size() >= 1656) {
      EXPECT_TRUE(saveDataDecode(file.data() + kFileImageDataOffset, &out));
    }
    return out;
  }
  u8* Pixels(s32 n) { return ImagePtr(kGraffitiImageAddress[n]); }
  bool Untouched(s32 n) {
    // Compares bytes, not pixels, so a single changed byte in the area is enough to fail.
    for (u32 i = 0; i < kGraffitiImagePixels[n] * 2; ++i)
      if (Pixels(n)[i] != 0x77) return false;
    return true;
  }

  FlowTaskRecord* flow_ = nullptr;
  MusicStateRecord* music_ = nullptr;
  int live_ = 0;
};

TEST_F(BackupTaskTest, AGoodSlotLoadsAndGoesToTheHideout) {
  // 70 x 16 is 1120, times 0.01 gives 11.2, and the check at the end expects the whole part, 11.
  GetGameSettings()->Set(GameSettings::kSoundBalance, 70);
  SaveRecord stored = Played();
  // Stored and current output differ, so the final comparison can tell which of the two survived
  // the load.
  stored.soundOutput = 1;
  saveRecord().soundOutput = 0;
  Put(kSystemFileName, kit::SystemFile(stored));
  Select();
  ASSERT_NE(backupTaskStart(&flow_->task, 1), nullptr);
  // The start call itself requests the hideout, before any frame has run.
  EXPECT_EQ(flow_->requestedMode, kModeHideout);
  std::vector<s32> states;
  for (int i = 0; i < 40 && Task(); ++i) {
    // The state is noted before the frame, so the list holds the state that each frame begins in,
    // including the last one, in which the task ends.
    states.push_back(Task()->state);
    EXPECT_EQ(backupTaskIdle(), Task()->state == 9 || Task()->state == 5 || Task()->state == 0 ? 1 : 0);
    Frame();
  }
  ASSERT_EQ(Task(), nullptr);
  // State 9 does not occur on this path; a built-in design makes the task enter it in a later
  // test.
  EXPECT_EQ(states, (std::vector<s32>{0, 12, 2, 4, 8, 8, 8, 8, 5}));
  EXPECT_EQ(flow_->requestedMode, kModeHideout);
  stored.soundOutput = 0;  // the output in force before the load stays
  EXPECT_EQ(std::memcmp(&saveRecord(), &stored, sizeof stored), 0);
  EXPECT_TRUE(IsAchievementUnlocked(16));
  EXPECT_EQ(LcdImage(), 0);
  EXPECT_EQ(music_->balanceLevel, 11) << "trunc(70 x 16 x 0.01)";
  EXPECT_EQ(backupCurrentFile(), kBackupFileSystem);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(BackupTaskTest, CharacterOneNotMetSendsTheFlowToTheEventDemo) {
  SaveRecord stored = Played();
  // Played has 1 here, which leads to the hideout. Both 2 and the 0 of a new game end in the event
  // demo instead.
  stored.characterStates[1] = 2;
  ASSERT_TRUE(Load(stored));
  EXPECT_EQ(flow_->requestedMode, kModeEventDemo);
  EXPECT_EQ(flow_->currentMode, kModeAttract);
  EXPECT_EQ(flow_->previousMode, kModeAttract);
}

// Flag 0 follows cleared[1]. Flag 1 needs cleared[3] and also character 3 in state exactly 1, so
// states 0 and 2 leave it off. Flag 2 follows any one of cleared[4], [8] and [12]. The entries 0
// and 2 that Played clears set no flag, and the last case sets all three at once.
TEST_F(BackupTaskTest, TheNoticeFlagsOfSituationsAlreadyPast) {
  struct Case {
    std::vector<int> cleared;
    u8 character3;
    s32 shown[3];
  } cases[] = {
      {{}, 1, {0, 0, 0}},  {{1}, 0, {1, 0, 0}}, {{3}, 0, {0, 0, 0}},  {{3}, 1, {0, 1, 0}},       {{3}, 2, {0, 0, 0}},
      {{4}, 0, {0, 0, 1}}, {{8}, 0, {0, 0, 1}}, {{12}, 0, {0, 0, 1}}, {{1, 3, 8}, 1, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cleared.size() << " cleared, character 3 " << int(c.character3));
    // Loads never take a flag back in these cases, so without this the flags of one case would
    // still be set in the next.
    std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
    SaveRecord stored = Played();
    for (int p : c.cleared) stored.cleared[p] = 1;
    stored.characterStates[3] = c.character3;
    ASSERT_TRUE(Load(stored));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hideoutNoticeShown[i], c.shown[i]) << i;
  }
  // The record loaded next has not cleared 3 and would not set this flag by itself, so the 1 found
  // afterwards is the one written here.
  hideoutNoticeShown[1] = 1;
  ASSERT_TRUE(Load(Played()));
  EXPECT_EQ(hideoutNoticeShown[1], 1) << "a flag already set stays set";
}

// The percentages and the characters are not in the same order: 100 in entries 0 and 2 meets
// characters 11 and 12, while 99 in entry 1 leaves character 10 at 0. Only a full 100 counts.
TEST_F(BackupTaskTest, FullPercentagesMeetTheirCharacters) {
  SaveRecord stored = Played();
  stored.percentages[0] = 100;
  stored.percentages[1] = 99;
  stored.percentages[2] = 100;
  ASSERT_TRUE(Load(stored));
  EXPECT_EQ(saveRecord().characterStates[11], 1);
  EXPECT_EQ(saveRecord().characterStates[10], 0);
  EXPECT_EQ(saveRecord().characterStates[12], 1);
}

TEST_F(BackupTaskTest, ThePlayersOwnDesignIsReadFromItsGraffitiFile) {
  SaveRecord stored = Played();
  // For size 0 the number 37 picks the player's own file, for size 1 it is 35. Lower numbers such
  // as 5 load a built-in design, and higher ones such as 40 and 36 are skipped.
  stored.designs[0] = 37;
  stored.designs[1] = 35;
  // Long texts: the file's own block count is read, not a fixed one.
  Put("ZUBTOK___SMA", kit::GraffitiFile(0, 11, std::string(1500, 'T'), std::string(700, 'C')));
  Put("ZUBTOK___LAR", kit::GraffitiFile(1, 22));
  ASSERT_TRUE(Load(stored));
  // The two files are made with different numbers, 11 and 22, so pixels copied from the wrong file
  // would not match.
  const std::vector<uint16_t> small = kit::GraffitiPixels(0, 11);
  const std::vector<uint16_t> large = kit::GraffitiPixels(1, 22);
  EXPECT_EQ(std::memcmp(Pixels(0), small.data(), small.size() * 2), 0);
  EXPECT_EQ(std::memcmp(Pixels(1), large.data(), large.size() * 2), 0);
  EXPECT_TRUE(Untouched(2));
  EXPECT_EQ(taskGet(13), nullptr) << "no built-in design is loaded";
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(BackupTaskTest, ABuiltInDesignIsLoadedByTheImageTask) {
  SaveRecord stored = Played();
  stored.designs[0] = 5;
  Put(kSystemFileName, kit::SystemFile(stored));
  Select();
  backupTaskStart(&flow_->task, 1);
  // Stops as soon as the task is in state 9, because the image task can be inspected only while it
  // is alive; it is gone when the load ends.
  for (int i = 0; i < 10 && Task()->state != 9; ++i) Frame();
  ASSERT_EQ(Task()->state, 9);
  auto* image = reinterpret_cast<GraffitiImageRecord*>(taskGet(13));
  ASSERT_NE(image, nullptr);
  // Entry 0 of the designs is size class 2 for the image task, so the two indexes must not be
  // mixed.
  EXPECT_EQ(image->sizeClass, 2);
  EXPECT_EQ(image->design, 5);
  // The task counts as idle in state 9, although the load has not ended yet.
  EXPECT_EQ(backupTaskIdle(), 1);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(taskGet(13), nullptr);
  EXPECT_NE(graffitiTextureList(2), nullptr) << "the small set is built again";
  // A built-in design becomes a texture list and leaves the pixel area of the player's own design
  // alone.
  EXPECT_TRUE(Untouched(0));
}

TEST_F(BackupTaskTest, DesignsBeyondTheMaximumAreSkippedAndNegativeOnesMadeZero) {
  SaveRecord stored = Played();
  stored.designs[0] = 40;
  stored.designs[1] = 36;
  // 200 is outside 0..127; as a signed byte it reads 200 - 256 = -56. It is reported and replaced
  // by 0, while the too high 40 stays in the record and merely loads nothing.
  stored.designs[2] = 200;
  // The file exists, so the untouched area shows that 40 does not read it, rather than that there
  // was nothing to read.
  Put("ZUBTOK___SMA", kit::GraffitiFile(0, 1));
  ASSERT_TRUE(Load(stored));
  EXPECT_EQ(saveRecord().designs[0], 40);
  EXPECT_EQ(saveRecord().designs[2], 0);
  for (s32 n = 0; n < 3; ++n) EXPECT_TRUE(Untouched(n)) << n;
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("chosen design 0..127"));
}

TEST_F(BackupTaskTest, AGraffitiFileThatDoesNotHoldThePixelsCopiesNothing) {
  // A properly built file whose record carries only 100 pixels, too few for size 0.
  std::vector<unsigned char> cut = kit::SaveFileImage(kit::GraffitiRecord("T", "C", std::vector<uint16_t>(100, 5)));
  std::vector<unsigned char> huge = kit::GraffitiFile(0, 3);
  // Turns the first four bytes of the record into 0xFFFFFFFF, a number far larger than the file,
  // which has to be caught before anything is copied.
  for (int i = 0; i < 4; ++i) huge[kFileImageDataOffset + i] = 0xFF;
  for (const auto& file : {cut, huge}) {
    // Both files give the same report, so the second pass must not find the one left by the first.
    kit::RecordedReports().Clear();
    SaveRecord stored = Played();
    stored.designs[0] = 37;
    Put("ZUBTOK___SMA", file);
    ASSERT_TRUE(Load(stored));
    EXPECT_TRUE(Untouched(0));
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("graffiti file ZUBTOK___SMA of save slot 2 is cut short"));
  }
}

TEST_F(BackupTaskTest, NoReadableSystemFileGivesANewGame) {
  struct Case {
    std::vector<unsigned char> file;  // empty: none
    const char* report;
  } cases[] = {
      {{}, "no system file in save slot 2"},
      {std::vector<unsigned char>(1024, 1), "system file of save slot 2 is 2 blocks, not 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    kit::RecordedReports().Clear();
    host::RemoveFile(SlotPath(kSystemFileName));
    if (!c.file.empty()) Put(kSystemFileName, c.file);
    Select();
    // A played game in memory makes the reset visible: the clear count has to drop from 2 to 0.
    saveRecord() = Played();
    // The buffer holds a good system file from an earlier read: it is not taken as this save.
    std::memcpy(backupFileImage, kit::SystemFile(Played()).data(), 2048);
    backupTaskStart(&flow_->task, 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(saveRecord().characterStates[1], 0);
    EXPECT_EQ(saveRecord().clearCount, 0u);
    EXPECT_EQ(flow_->requestedMode, kModeEventDemo);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report));
  }
}

TEST_F(BackupTaskTest, ARefusedRecordResetsToANewGame) {
  SaveRecord stored = Played();
  // Only the version differs from a record that loads, so the refusal can come from nothing else.
  stored.version = 2;
  saveRecord() = Played();
  ASSERT_TRUE(Load(stored));
  EXPECT_EQ(saveRecord().version, 1u);
  EXPECT_EQ(saveRecord().clearCount, 0u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("system file of save slot 2 refused: not a version 1 record"));
}

TEST_F(BackupTaskTest, ASaveWritesAndCommitsTheSystemFile) {
  Select();
  saveRecord() = Played();
  ASSERT_NE(backupTaskStart(&flow_->task, 0), nullptr);
  // The task takes its port from the selected slot.
  EXPECT_EQ(Task()->port, 2);
  EXPECT_EQ(backupTaskDrive(Task()), -1);
  std::vector<s32> states;
  for (int i = 0; i < 10 && Task(); ++i) {
    states.push_back(Task()->state);
    EXPECT_EQ(backupTaskIdle(), Task()->state == 2 || Task()->state == 4 ? 0 : 1);
    Frame();
  }
  ASSERT_EQ(Task(), nullptr);
  // A save passes through four states, one frame each, and is busy only in 2 and 4.
  EXPECT_EQ(states, (std::vector<s32>{0, 2, 4, 5}));
  const SaveRecord stored = StoredRecord();
  EXPECT_EQ(std::memcmp(&stored, &saveRecord(), sizeof stored), 0);
  EXPECT_EQ(LcdImage(), 1);
  // Back at the baseline, so the task record and whatever the save allocated have been freed.
  EXPECT_EQ(fetest::LiveBlocks(), live_);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(BackupTaskTest, TheExportsGraffitiFileIsWrittenAndTheSystemFileMadeCurrentAgain) {
  // The file of size 1 is there from the start, so saving 0 and then 2 completes the set, and the
  // achievement must come with the second save only.
  Put("ZUBTOK___LAR", kit::GraffitiFile(1, 1));
  Select();
  const std::vector<unsigned char> record = kit::GraffitiRecord("MY TAG", "", kit::GraffitiPixels(2, 4));
  // Whole blocks of 512 bytes; a remainder would be cut off by the division.
  const s32 blocks = static_cast<s32>(record.size() / 512);
  for (s32 n : {0, 2}) {
    // The buffer has to come from memAlloc, because backupSetGraffitiFile takes it over and it is
    // freed once the save is done. The test must not free it.
    void* buffer = memAlloc(static_cast<u32>(record.size()));
    std::memcpy(buffer, record.data(), record.size());
    backupSetGraffitiFile(n, buffer, blocks);
    EXPECT_EQ(backupCurrentFile(), n);
    backupTaskStart(&flow_->task, 0);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(backupCurrentFile(), kBackupFileSystem);
    EXPECT_EQ(fetest::LiveBlocks(), live_) << "the export's buffer is freed";
    EXPECT_EQ(IsAchievementUnlocked(5), n == 2) << "all three graffiti files exist after the second save";
  }
  const std::vector<unsigned char> file = ReadAll(SlotPath("ZUBTOK___XLA"));
  EXPECT_EQ(file, kit::SaveFileImage(record));
  EXPECT_FALSE(host::FileExists(SlotPath(kSystemFileName))) << "only the graffiti file is written";
}

TEST_F(BackupTaskTest, AFailedCommitIsShownAndReportedAndTheStoredFileStays) {
  Put(kSystemFileName, kit::SystemFile(Played()));
  Select();
  // Makes the commit fail while the write before it still succeeds, which the report shows as 0
  // and -1.
  fx_.store().failingCloud.insert("write");
  // The new game in memory has a clear count of 0 and the stored one 2, so the count tells which
  // of them is in the slot after each save.
  saveRecord() = kit::NewSaveRecord();
  backupTaskStart(&flow_->task, 0);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(LcdImage(), 0) << "not the finished-save picture";
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("saving ZUBTOK___SYS into save slot 2 failed (0, commit -1)"));
  const SaveRecord stored = StoredRecord();
  EXPECT_EQ(stored.clearCount, 2u) << "the stored save is whole";
  fx_.store().failingCloud.clear();
  backupTaskStart(&flow_->task, 0);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(LcdImage(), 1);
  EXPECT_EQ(StoredRecord().clearCount, 0u) << "the next save goes through";
}

TEST_F(BackupTaskTest, AfterASoftResetNoSlotIsSelectedAndASaveWritesNothing) {
  Put(kSystemFileName, kit::SystemFile(Played()));
  Select();
  // Drops the selection, so the save that follows runs with slot -1 and its write already fails,
  // with -248.
  backupInit();  // the catalogue's start after a soft reset
  EXPECT_EQ(buSelectedSlot(), -1);
  saveDataReset();
  backupTaskStart(&flow_->task, 0);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(LcdImage(), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("saving ZUBTOK___SYS into save slot -1 failed (-248, commit -1)"));
  EXPECT_EQ(StoredRecord().clearCount, 2u) << "the game of the slot chosen before the reset stays";
}

TEST_F(BackupTaskTest, ASaveAfterTheEndingAsksForTheSoftReset) {
  auto* root = reinterpret_cast<RootTaskRecord*>(
      taskCreate(nullptr, NoExec, nullptr, nullptr, nullptr, sizeof(RootTaskRecord), kTaskIdRoot, 0));
  // The ending as previous mode is what turns the close of this save into a reset request.
  flow_->previousMode = kModeEnding;
  Select();
  backupTaskStart(&flow_->task, 0);
  // An ordinary save is gone after its fourth frame. Here the task is still in state 5 by then,
  // with the request placed in the root task's record.
  Frames(4);
  ASSERT_NE(Task(), nullptr);
  EXPECT_EQ(Task()->state, 5);
  EXPECT_EQ(root->resetRequest, 1);
  EXPECT_EQ(backupTaskIdle(), 1) << "the reset is not held back";
}

TEST_F(BackupTaskTest, IdleByMachineAndState) {
  EXPECT_EQ(backupTaskIdle(), 1) << "no task";
  for (s32 load : {0, 1}) {
    TaskRecord* task = backupTaskStart(&flow_->task, load);
    for (s32 state = 0; state <= 13; ++state) {
      Task()->state = state;
      // The same state number can mean busy for a load and idle for a save: 8 and 12 count only
      // for a load, 2 and 4 for both.
      const bool busy = load ? (state == 2 || state == 4 || state == 8 || state == 12) : (state == 2 || state == 4);
      EXPECT_EQ(backupTaskIdle(), busy ? 0 : 1) << load << " " << state;
    }
    Task()->state = 0;
    EXPECT_EQ(backupTaskStart(&flow_->task, load), task) << "one at a time";
    // The old task has to be gone before the next pass, since a start returns the running task
    // instead of making one of the other kind.
    taskKill(task);
    Frame();
  }
}

TEST_F(BackupTaskTest, ASaveTaskDeletedBeforeItsDriveWaitLeaksNothing) {
  Select();
  backupSetGraffitiFile(1, memAlloc(512), 1);
  backupTaskStart(&flow_->task, 0);
  // Two frames take the save through states 0 and 2 into 4, where it holds the written file and
  // the graffiti buffer at once.
  Frames(2);
  ASSERT_EQ(Task()->state, 4);
  ASSERT_NE(Task()->written, nullptr);
  EXPECT_EQ(fetest::LiveBlocks(), live_ + 3) << "the graffiti buffer, the written file and the task";
  taskKill(&Task()->task);  // the hideout ends with the export under it
  Frame();
  EXPECT_EQ(Task(), nullptr);
  // Killing the task must release both buffers as well as its record, and make the system file
  // current again.
  EXPECT_EQ(fetest::LiveBlocks(), live_);
  EXPECT_EQ(backupCurrentFile(), kBackupFileSystem);
}

TEST_F(BackupTaskTest, ANewGraffitiBufferFreesTheOneStillHeld) {
  backupSetGraffitiFile(0, memAlloc(512), 1);
  backupSetGraffitiFile(0, memAlloc(1024), 2);
  EXPECT_EQ(fetest::LiveBlocks(), live_ + 1);
  // The size follows the second buffer, 2 blocks x 512 = 1024, and not the first one's 512.
  EXPECT_EQ(backupGraffitiSFileSize(), 640 + 1024);
  // Files are numbered 0 to 2. A refused call still takes over the buffer and frees it, and leaves
  // file 0 current.
  backupSetGraffitiFile(3, memAlloc(512), 1);
  EXPECT_EQ(fetest::LiveBlocks(), live_ + 1) << "refused and freed";
  EXPECT_EQ(backupCurrentFile(), 0);
  backupReleaseGraffitiFiles();
  EXPECT_EQ(fetest::LiveBlocks(), live_);
  EXPECT_EQ(backupGraffitiSFileSize(), 0);
}

// The switch is read when the call is made: changing the record is all that happens between the
// refused start and the accepted one.
TEST_F(BackupTaskTest, VibrationFollowsTheRecordsSwitch) {
  saveRecord().vibration = 0;
  EXPECT_EQ(vibrationStart(3, 1.0f), 0) << "off";
  saveRecord().vibration = 1;
  EXPECT_EQ(vibrationStart(3, 1.0f), 1);
  saveRecord().vibration = 5;
  EXPECT_EQ(frontEndServices().vibrationOff(), 0) << "any value but 0 is on";
}

}  // namespace
