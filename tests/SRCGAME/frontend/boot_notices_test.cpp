/*
 * Runs the boot notices against made-up answers of the backup calls and checks which are created,
 * which are shown and how a shown one ends. The fixture swaps the function pointers in the global
 * bootNoticeBackup for ones that read a shared Answers object, which a test fills before it starts
 * the runner or a single notice. Frames are then stepped while the notice's state, the fades and
 * the drawn strips are observed. The global noticeSaveCheck links the notices: dismissing the card
 * notice clears it, and the save-file notice is then skipped.
 */
#include <gtest/gtest.h>

#include <set>

#include "SRCGAME/frontend/bootNotices.h"
#include "frontend_fixture.h"

namespace {

using fetest::Fade;

// The answers of the three backup calls.
struct Answers {
  // The digit ending each field is the drive number. The defaults describe two drives without a
  // card.
  bool info0 = false, info1 = false;
  bool system0 = false, system1 = false;
  s32 free0 = 0, free1 = 0;
};
Answers& Backup() {
  // The replaced calls are lambdas without captures and cannot reach the fixture, so they share
  // this one object; SetUp resets it for each test.
  static Answers a;
  return a;
}

class BootNotices : public fetest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    noticeSaveCheck = 1;
    Backup() = Answers{};
    saved_ = bootNoticeBackup;
    bootNoticeBackup.driveInfo = [](s32 drive, void*) -> s32 {
      // True becomes 0, which stands for success, and a drive other than 0 or 1 fails like one
      // without a card.
      return (drive == 0 ? Backup().info0 : drive == 1 ? Backup().info1 : false) ? 0 : -255;
    };
    bootNoticeBackup.fileBlocks = [](s32 drive, const char* name, BuFileBlocksInfo*) -> s32 {
      EXPECT_STREQ(name, "ZUBTOK___SYS");
      return (drive == 0 ? Backup().system0 : drive == 1 ? Backup().system1 : false) ? 0 : -251;
    };
    bootNoticeBackup.freeBlocks = [](s32 drive, s32) -> s32 { return drive == 0 ? Backup().free0 : Backup().free1; };
  }
  void TearDown() override {
    // The table is global, so the saved calls must go back before other tests use it.
    bootNoticeBackup = saved_;
    FrontEndTest::TearDown();
  }
  TaskRecord* StartRunner() {
    return taskCreate(nullptr, bootNoticeExec, nullptr, nullptr, nullptr, sizeof(NoticeRunnerRecord),
                      kTaskIdNoticeRunner, 0);
  }
  BootNoticeRecord* notice(TaskId id) { return reinterpret_cast<BootNoticeRecord*>(taskGet(id)); }
  // Runs the runner to its end; which notices were created and which were shown.
  void RunAll(int max = 2000) {
    StartRunner();
    for (int i = 0; i < max && taskGet(kTaskIdNoticeRunner); ++i) {
      // Notices are looked up after each frame, so the sets hold those that were alive at the end
      // of some frame.
      Frame();
      for (TaskId id = kTaskIdNoticeGeneral; id <= kTaskIdNoticeSaveFile; ++id) {
        if (!notice(id)) continue;
        created_.insert(id);
        // A notice that is not needed goes to 7 without entering 3 to 6, and one that is still
        // waiting stays in 2, so this range means it was really on screen.
        if (notice(id)->state >= 3 && notice(id)->state <= 6) shown_.insert(id);
      }
    }
    EXPECT_EQ(taskGet(kTaskIdNoticeRunner), nullptr);
  }
  BootNoticeBackup saved_{};
  std::set<TaskId> created_, shown_;
};

// Ids 17, 18 and 19 are the general, card and save-file notices. The save-file notice stays hidden
// if either drive has the system file or at least 4 free blocks: 3 and 3 show it, 4 and 0 do not.
// Room on drive 1 counts even when its info call fails.
TEST_F(BootNotices, TheDrivesAnswersDecideWhichNoticesShow) {
  struct Case {
    const char* name;
    Answers answers;
    std::set<TaskId> created, shown;
  } cases[] = {
      {"card in drive 0, system file on it", {true, false, true, false, 3, 3}, {17, 18, 19}, {}},
      {"card in drive 1 only, no system file, no room", {false, true, false, false, 3, 3}, {17, 18, 19}, {19}},
      {"no system file, 4 free blocks on drive 0", {true, false, false, false, 4, 0}, {17, 18, 19}, {}},
      {"no system file, drive 0 full, drive 1 has room", {true, false, false, false, 3, 512}, {17, 18, 19}, {}},
      {"system file on drive 1, both full", {true, true, false, true, 3, 3}, {17, 18, 19}, {}},
      {"no card: the card notice, then the save-file notice is skipped", {}, {17, 18}, {18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Backup() = c.answers;
    // A dismissed card notice leaves this at 0, which would suppress the save-file notice in a
    // case that runs after it.
    noticeSaveCheck = 1;
    created_.clear();
    shown_.clear();
    RunAll();
    EXPECT_EQ(created_, c.created);
    EXPECT_EQ(shown_, c.shown);
  }
}

TEST_F(BootNotices, TheCardAndGeneralNoticesEndInTheirSecondFrameWithACard) {
  Backup().info0 = true;
  taskCreate(nullptr, bootNoticeTaskExec, bootNoticeTaskDisplay, bootNoticeTaskInit, nullptr, sizeof(BootNoticeRecord),
             kTaskIdNoticeMemoryCard, 0);
  Frame();
  Frame();
  ASSERT_NE(notice(kTaskIdNoticeMemoryCard), nullptr);
  // With a card the notice is in its closing state after two frames and gone after the third, with
  // no fade and without touching noticeSaveCheck.
  EXPECT_EQ(notice(kTaskIdNoticeMemoryCard)->state, 7);
  Frame();
  EXPECT_EQ(notice(kTaskIdNoticeMemoryCard), nullptr);
  EXPECT_TRUE(Fade().sets.empty());
  EXPECT_EQ(noticeSaveCheck, 1);
}

class ShownNotice : public BootNotices {
 protected:
  // Relies on the default answers, no card in either drive, to make the notice appear. It also
  // returns when state 4 was not reached within 50 frames, so callers check the state first.
  BootNoticeRecord* Show() {
    taskCreate(nullptr, bootNoticeTaskExec, bootNoticeTaskDisplay, bootNoticeTaskInit, nullptr,
               sizeof(BootNoticeRecord), kTaskIdNoticeMemoryCard, 0);
    for (int i = 0; i < 50 && notice(kTaskIdNoticeMemoryCard)->state != 4; ++i) Frame();
    return notice(kTaskIdNoticeMemoryCard);
  }
};

TEST_F(ShownNotice, ItWaitsForTheIntroThenFadesInFromBlack) {
  // A task with id 15 is what holds the notice back in state 2, however many frames pass.
  TaskRecord* intro = taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 15, 0);
  taskCreate(nullptr, bootNoticeTaskExec, bootNoticeTaskDisplay, bootNoticeTaskInit, nullptr, sizeof(BootNoticeRecord),
             kTaskIdNoticeMemoryCard, 0);
  Frames(10);
  EXPECT_EQ(notice(kTaskIdNoticeMemoryCard)->state, 2);
  EXPECT_TRUE(Fade().sets.empty());
  taskKill(intro);
  Frames(2);
  EXPECT_EQ(notice(kTaskIdNoticeMemoryCard)->state, 3);
  ASSERT_EQ(Fade().sets.size(), 1u);
  // Opaque black with a negative step uncovers the picture; the dismissal uses white with a
  // positive step to cover it.
  EXPECT_EQ(Fade().sets[0].first, 0xFF000000u);
  EXPECT_FLOAT_EQ(Fade().sets[0].second, -0.04f);
}

TEST_F(ShownNotice, WithoutInputItLeavesState4InIts152ndFrameThereAndFadesToWhite) {
  BootNoticeRecord* n = Show();
  ASSERT_EQ(n->state, 4);
  // Picture 2 of the notice list is drawn while shown.
  ASSERT_EQ(Strips().size(), 1u);
  int frames = 0;
  // The limit of 300 ends the loop if the notice never times out.
  while (n->state == 4 && frames < 300) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 152);
  EXPECT_EQ(noticeSaveCheck, 0) << "the card notice's dismissal skips the save-file notice";
  // The fade to white is set one frame after state 4 is left and is the second entry, behind the
  // fade in from black.
  Frame();
  ASSERT_EQ(Fade().sets.size(), 2u);
  EXPECT_EQ(Fade().sets[1].first, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(Fade().sets[1].second, 0.04f);
  Frames(10);
  EXPECT_EQ(notice(kTaskIdNoticeMemoryCard), nullptr);
  EXPECT_TRUE(Strips().empty());
}

TEST_F(ShownNotice, AHeldConfirmDismissesItInTheNextFrame) {
  BootNoticeRecord* n = Show();
  ASSERT_EQ(n->state, 4);
  // The button only has to be held; one frame later the notice leaves state 4 without waiting for
  // its time to run out.
  padState.held = 0x4;
  Frame();
  EXPECT_EQ(n->state, 5);
}

TEST_F(ShownNotice, WithoutTheNoticeListNothingIsDrawnAndItRunsOn) {
  // A missing list must cost only the picture: the notice still has to reach state 4, or the boot
  // would stall on it.
  noticeTextureList = nullptr;
  BootNoticeRecord* n = Show();
  ASSERT_EQ(n->state, 4);
  EXPECT_TRUE(Strips().empty());
}

}  // namespace
