// The demo play runner, task 27, in both variants: kit demo lists at 0x8CFE0000 whose records name short
// recorded streams, the ending's caption items in the stage-play block, and the runs, picture loads and
// texture loads seen through the run fixture's stand-ins. The caption panel is faked (it stays busy a set
// number of frames after each start) so the caption sequence is exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/ending.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/stageplay/captionPanel.h"
#include "SRCGAME/stageplay/demoPlay.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "kit/demo_play_writer.h"
#include "kit/record_lists.h"
#include "kit/skater_stream_writer.h"
#include "kit/stageplay_block_writer.h"
#include "run_fixture.h"

namespace {

struct CaptionStart {
  s32 side, hold, slot, half, frame;
};

struct FakePanel {
  bool on = false;
  s32 busyFrames = 3;  // frames the panel stays busy after a start
  s32 left = 0;
  s32 side = kCaptionPanelIdle;
  std::vector<CaptionStart> starts;
};
FakePanel& panel() {
  static FakePanel p;
  return p;
}

s32 PlayFrames() {
  TaskRecord* t = taskGet(kTaskIdDemoPlay);
  return t ? reinterpret_cast<DemoPlayTask*>(t)->frames : -1;
}

}  // namespace

extern "C" {
void __real__Z17captionPanelStartiiii(s32 side, s32 hold, s32 slot, s32 half);
s32 __real__Z16captionPanelSidev();
void __real__Z23graffitiTexturesReleasei(s32 flags);
void __wrap__Z17captionPanelStartiiii(s32 side, s32 hold, s32 slot, s32 half) {
  FakePanel& p = panel();
  if (!p.on) return __real__Z17captionPanelStartiiii(side, hold, slot, half);
  if (p.left > 0) return;  // busy: the start is refused, as the panel does
  p.starts.push_back({side, hold, slot, half, PlayFrames()});
  runtest::fakes().calls.push_back({"caption " + std::to_string(side) + "/" + std::to_string(hold) + "/" +
                                        std::to_string(slot) + "/" + std::to_string(half),
                                    nullptr, 0});
  p.left = p.busyFrames;
  p.side = side;
}
s32 __wrap__Z16captionPanelSidev() {
  FakePanel& p = panel();
  if (!p.on) return __real__Z16captionPanelSidev();
  return p.left > 0 ? p.side : kCaptionPanelIdle;
}
void __wrap__Z23graffitiTexturesReleasei(s32 flags) {
  runtest::fakes().calls.push_back({"graffitiTexturesRelease", nullptr, flags});
  __real__Z23graffitiTexturesReleasei(flags);
}
}

namespace {

using runtest::fakes;

SkaterStartRecord Start(float x) { return SkaterStartRecord{0, 0.0f, {x, 0.0f, 0.0f}, 0, 0, 0}; }

// A short recorded stream; x tells the streams apart.
std::vector<uint8_t> Stream(float x) { return kit::SkaterStream(Start(x), {kit::Frame(3, 0x4), kit::Frame(0x80)}); }

class DemoPlayTest : public runtest::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    panel() = FakePanel{};
    drawEnabled = 0;
    MakeFlow();
  }
  void TearDown() override {
    panel() = FakePanel{};
    RunTest::TearDown();
    drawEnabled = 1;
  }

  s32 Argument() { return static_cast<s32>(reinterpret_cast<uintptr_t>(argument)); }
  TaskRecord* StartAttract() {
    return taskCreateArg(taskGet(kTaskIdFlow), demoPlayExec, nullptr, demoPlayInit, demoPlayDestroy,
                         kEndingPlayTaskSize, kTaskIdDemoPlay, Argument(), kTaskRunPaused);
  }
  // As the flow's ending state makes it, through the framework's entries.
  TaskRecord* StartEnding() {
    StagePlayServices& sp = stagePlayServices();
    return taskCreateArg(taskGet(kTaskIdFlow), sp.endingPlayExec, nullptr, sp.endingPlayInit, sp.endingPlayDestroy,
                         kEndingPlayTaskSize, kTaskIdDemoPlay, Argument(), 0);
  }
  DemoPlayTask* Play() { return reinterpret_cast<DemoPlayTask*>(taskGet(kTaskIdDemoPlay)); }
  // Exec passes; the fake panel counts its busy frames down after each.
  void Step(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      Frame();
      if (panel().left > 0) --panel().left;
    }
  }
  // The current run's player controller goes, as when its first stream runs out.
  void EndRun() { taskKill(taskGet(kTaskIdPlayerController)); }
  size_t Runs() const { return fakes().Of("charaSpawnDemoSkaters").size(); }
  // The first stream each run's skaters read, as nominal image addresses.
  std::vector<uint32_t> RunStreams() const {
    std::vector<uint32_t> out;
    for (const auto& c : fakes().Of("charaSpawnDemoSkaters"))
      out.push_back(c.value ? static_cast<uint32_t>(c.value) - ImageAddress(0) : 0);
    return out;
  }
  // Picture loads, texture loads and caption starts, in order.
  std::vector<std::string> Seen() const {
    std::vector<std::string> out;
    for (const auto& c : fakes().calls) {
      if (c.name == "graffitiImageLoadStart")
        out.push_back("image " + std::to_string(c.value / 100) + "/" + std::to_string(c.value % 100));
      else if (c.name == "graffitiTexturesLoad")
        out.push_back("tex " + std::to_string(c.value));
      else if (c.name.rfind("caption ", 0) == 0)
        out.push_back(c.name);
    }
    return out;
  }
  void PlaceCaptions(const std::vector<CaptionItem>& items) {
    kit::StagePlayBlockFile block;
    block.Set(stageplayslot::kEndingCaptions, kit::CaptionItems(items));
    kit::PlaceInImage(kStagePlayDataAddress, block.Bytes());
  }
  bool Asserted(const std::string& text) const {
    for (const auto& a : asserts)
      if (a == text) return true;
    return false;
  }

  // Word 3 is cleared when the list ends; word 5 names the runs' area module.
  s32 argument[6] = {0, 0, 0, 7, 0, 6};
};

uint32_t Nominal(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)) - ImageAddress(0); }

TEST_F(DemoPlayTest, AnEmptyListEndsTheAttractDemoInItsFirstExec) {
  kit::DemoPlayFile list;
  list.AddWord(0);
  list.Place();
  ASSERT_NE(StartAttract(), nullptr);
  Step();
  EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
  EXPECT_EQ(argument[3], 0);
  EXPECT_EQ(drawEnabled, 1);
  EXPECT_EQ(Runs(), 0u);
  EXPECT_EQ(taskGet(kTaskIdRun), nullptr);
}

// Each record is one run under task 27, made once the previous run's controller is gone; every run is a
// demo run from seed 0 with the selection record as its argument.
TEST_F(DemoPlayTest, TheAttractDemoPlaysItsRecordsOneRunAfterAnother) {
  kit::DemoPlayFile list;
  list.AddRun({Stream(1), Stream(2)});
  list.AddRun({Stream(3)});
  list.AddRun({Stream(4), Stream(5), Stream(6), Stream(7)});
  list.AddWord(0);
  list.Place();
  TaskRecord* play = StartAttract();
  ASSERT_NE(play, nullptr);
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    srand(99);
    Step();
    ASSERT_EQ(Runs(), r + 1);
    SessionTask* run = Run();
    ASSERT_NE(run, nullptr);
    const int drawn = rand();
    srand(0);
    EXPECT_EQ(drawn, rand()) << "the run starts from seed 0";
    EXPECT_EQ(demoRunWord, 1);
    EXPECT_EQ(run->task.parent, play);
    EXPECT_NE(run->task.flags & kTaskRunPaused, 0);
    EXPECT_EQ(run->selection, argument);
    EXPECT_EQ(RunStreams().back(), list.StreamAddress(r, 0));
    // While the run's controller lives no other run is made.
    Step(5);
    EXPECT_EQ(Runs(), r + 1);
    EXPECT_EQ(Run(), run);
    // The run sees its controller gone in the next exec and ends; only then comes the next record.
    EndRun();
    Step(2);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(Runs(), r + 1);
  }
  EXPECT_EQ(argument[3], 7);
  EXPECT_NE(taskGet(kTaskIdDemoPlay), nullptr);
  Step();
  EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
  EXPECT_EQ(argument[3], 0);
  EXPECT_EQ(drawEnabled, 1);
}

// The flow's ending state makes task 27 through the framework's entries with its selection record and waits
// for it: the kit list plays (the first record never), the real caption panel shows the caption, and once
// the list ends the ending goes on.
TEST_F(DemoPlayTest, TheFlowsEndingPlaysTheKitListAndGoesOn) {
  PlaceCaptions({{0, 0, 30}, {kCaptionItemEnd, 0, 0}});
  kit::DemoPlayFile list;
  list.AddRun({Stream(1)});
  list.AddRun({Stream(2), Stream(3)});
  list.AddRun({Stream(4)});
  list.AddWord(0);
  list.Place();
  FlowTaskRecord* flow = flowRecord();
  ASSERT_NE(flow, nullptr);
  flow->selection[kSelectRunWord] = 7;
  TaskRecord* ending = endingStart(&flow->task);
  endingSetState(ending, 2);
  reinterpret_cast<EndingTaskRecord*>(ending)->subState = 6;
  Step();
  ASSERT_NE(Play(), nullptr);
  EXPECT_EQ(Play()->task.parent, ending);
  EXPECT_EQ(Play()->runArgument, flow->selection);
  bool captionShown = false;
  for (s32 i = 0; i < 300 && taskGet(kTaskIdDemoPlay); ++i) {
    Step();
    captionShown = captionShown || captionPanelSide() == 0;
    if (Run() && i % 40 == 39) EndRun();
  }
  EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
  EXPECT_TRUE(captionShown);
  EXPECT_EQ(RunStreams(), (std::vector<uint32_t>{list.StreamAddress(1, 0), list.StreamAddress(2, 0)}));
  EXPECT_EQ(flow->selection[kSelectRunWord], 0);
  for (s32 i = 0; i < 5 && reinterpret_cast<EndingTaskRecord*>(ending)->state == 2; ++i) Step();
  EXPECT_EQ(reinterpret_cast<EndingTaskRecord*>(ending)->state, 3);
}

// A first word that names no stream in the image is passed over and reported in the attract demo (the
// skaters would take 1 as a stream); the ending passes 1 over silently and never plays its first record.
TEST_F(DemoPlayTest, RecordsWithoutAStreamArePassedOver) {
  struct Case {
    const char* name;
    bool ending;
    std::vector<uint32_t> firsts;  // 2 marks a record with a stream
    std::vector<size_t> played;    // records whose stream is seen
    size_t reports;
  } cases[] = {
      {"attract", false, {1, 2, 0x10000000u, 2, 0xFFFFFFF0u, 0}, {1, 3}, 3},
      {"ending", true, {2, 1, 2, 1, 1, 2, 0}, {2, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PlaceCaptions({{kCaptionItemEnd, 0, 0}});
    kit::DemoPlayFile list;
    for (uint32_t w : c.firsts) {
      if (w == 2)
        list.AddRun({Stream(static_cast<float>(list.Bytes().size()))});
      else
        list.AddWord(w);
    }
    list.Place();
    ASSERT_NE(c.ending ? StartEnding() : StartAttract(), nullptr);
    for (s32 i = 0; i < 60 && taskGet(kTaskIdDemoPlay); ++i) {
      Step();
      if (Run()) EndRun();
    }
    EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
    std::vector<uint32_t> expected;
    for (size_t r : c.played) expected.push_back(list.StreamAddress(r, 0));
    EXPECT_EQ(RunStreams(), expected);
    size_t reports = 0;
    for (const auto& a : asserts) reports += a == "a demo record's first stream lies in the console-memory image";
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(argument[3], 0);
  }
}

TEST_F(DemoPlayTest, AListWithoutItsEndStopsAtTheImagesEnd) {
  // Records of 1 up to the end of the image: the ending passes them all over and ends there.
  std::vector<uint8_t> ones(host::kImageSize - (kDemoRecordsAddress - host::kNominalImageBase), 0);
  for (size_t at = 0; at + 4 <= ones.size(); at += sizeof(DemoRecord)) ones[at] = 1;
  kit::PlaceInImage(kDemoRecordsAddress, ones);
  PlaceCaptions({{kCaptionItemEnd, 0, 0}});
  ASSERT_NE(StartEnding(), nullptr);
  for (s32 i = 0; i < 30 && taskGet(kTaskIdDemoPlay); ++i) Step();
  EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
  EXPECT_EQ(Runs(), 0u);
  EXPECT_TRUE(Asserted("the demo list ends inside the console-memory image"));
  EXPECT_EQ(argument[3], 0);
  EXPECT_EQ(drawEnabled, 1);
}

// The ending's pictures and captions: the three pictures come first, then each slot shows its picture for
// two captions and gets its next design before the other slot goes on.
TEST_F(DemoPlayTest, TheEndingPresentsItsPicturesThroughTheCaptions) {
  const std::vector<std::string> pictures = {"image 4/0", "tex 9", "image 5/1", "tex 10", "image 6/19", "tex 12"};
  struct Case {
    const char* name;
    std::vector<CaptionItem> items;
    std::vector<std::string> after;  // what follows the three pictures
    bool reported = false;
  } cases[] = {
      {"two captions a picture, slots alternating",
       {{0, 0, 30}, {1, 0, 30}, {2, 0, 30}, {3, 0, 30}, {0, 0, 30}, {kCaptionItemEnd, 0, 0}},
       {"caption 0/30/0/0", "caption 1/30/0/1", "image 4/2", "tex 9", "caption 2/30/1/0", "caption 3/30/1/1",
        "image 5/3", "tex 10", "caption 0/30/0/0"}},
      {"a third caption on a slot waits for its next design",
       {{0, 0, 30}, {1, 0, 30}, {kCaptionItemSlot, 0, 0}, {2, 0, 30}, {kCaptionItemEnd, 0, 0}},
       {"caption 0/30/0/0", "caption 1/30/0/1", "image 4/2", "tex 9", "caption 2/30/0/0"}},
      {"type 5 switches the slot",
       {{kCaptionItemSlot, 1, 0}, {0, 0, 12}, {3, 0, 40}, {kCaptionItemEnd, 0, 0}},
       {"caption 0/12/1/0", "caption 3/40/1/1", "image 5/2", "tex 10"}},
      {"type 4 counts as a caption of the slot",
       {{0, 0, 30}, {kCaptionItemWait, 0, 0}, {1, 0, 30}, {kCaptionItemEnd, 0, 0}},
       {"caption 0/30/0/0", "image 4/2", "tex 9", "caption 1/30/1/0"}},
      {"-1 ends the captions", {{2, 0, 30}, {kCaptionItemEnd, 0, 0}, {1, 0, 30}}, {"caption 2/30/0/0"}},
      {"a slot other than 0 or 1 is ignored",
       {{kCaptionItemSlot, 7, 0}, {kCaptionItemSlot, -1, 0}, {1, 0, 30}, {kCaptionItemEnd, 0, 0}},
       {"caption 1/30/0/0"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    panel().on = true;
    PlaceCaptions(c.items);
    kit::DemoPlayFile list;
    list.AddRun({Stream(1)});
    list.AddRun({Stream(2)});  // a run that goes on throughout
    list.Place();
    ASSERT_NE(StartEnding(), nullptr);
    Step(300);
    std::vector<std::string> expected = pictures;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Seen(), expected);
    EXPECT_EQ(Asserted("a caption's slot is 0 or 1"), c.reported);
    EXPECT_EQ(Runs(), 1u);
    EXPECT_NE(taskGet(kTaskIdDemoPlay), nullptr);
  }
}

// A caption shows once the ending's frame count reaches its frame; one while the panel is busy waits; the
// runs go on after the captions' end.
TEST_F(DemoPlayTest, CaptionsWaitForTheirFrameAndThePanel) {
  panel().on = true;
  panel().busyFrames = 50;
  PlaceCaptions({{1, 200, 30}, {kCaptionItemWait, 0, 0}, {2, 0, 30}, {kCaptionItemEnd, 0, 0}});
  kit::DemoPlayFile list;
  list.AddRun({Stream(1)});
  list.AddRun({Stream(2)});
  list.AddRun({Stream(3)});
  list.AddWord(0);
  list.Place();
  ASSERT_NE(StartEnding(), nullptr);
  Step(150);
  EXPECT_TRUE(panel().starts.empty());
  EndRun();
  Step(400);
  ASSERT_EQ(panel().starts.size(), 2u);
  EXPECT_EQ(panel().starts[0].frame, 200);
  // The next caption came only after the panel's 50 busy frames, the wait of type 4 and the slot's next design.
  EXPECT_GE(panel().starts[1].frame, 250);
  EXPECT_EQ(panel().starts[1].slot, 1);
  EXPECT_EQ(RunStreams(), (std::vector<uint32_t>{list.StreamAddress(1, 0), list.StreamAddress(2, 0)}));
  EndRun();
  Step(3);
  EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
}

TEST_F(DemoPlayTest, ACaptionListRunningPastTheImageEndsThere) {
  panel().on = true;
  // The block's word names the image's last 12 bytes: one item, then the image ends.
  constexpr uint32_t kLastItem = 0x20FFFFF4u;
  kit::StagePlayBlockFile block;
  block.SetWord(stageplayslot::kEndingCaptions, kLastItem - 0x20000000u + 0x8C000000u);
  kit::PlaceInImage(kStagePlayDataAddress, block.Bytes());
  kit::PlaceInImage(kLastItem, kit::CaptionItems({{0, 0, 30}}));
  kit::DemoPlayFile list;
  list.AddRun({Stream(1)});
  list.AddRun({Stream(2)});
  list.Place();
  ASSERT_NE(StartEnding(), nullptr);
  Step(100);
  EXPECT_EQ(panel().starts.size(), 1u);
  EXPECT_TRUE(Asserted("the caption list ends inside the console-memory image"));
  EXPECT_NE(taskGet(kTaskIdDemoPlay), nullptr);
}

TEST_F(DemoPlayTest, TheEndingFadesOutAtFrame9150) {
  PlaceCaptions({{kCaptionItemEnd, 0, 0}});
  kit::DemoPlayFile list;
  list.AddRun({Stream(1)});
  list.AddRun({Stream(2)});
  list.Place();
  ASSERT_NE(StartEnding(), nullptr);
  Step(kEndingFadeFrame - 1);
  TaskRecord* fade = taskGet(kTaskIdScreenFade);
  EXPECT_TRUE(fade == nullptr || screenFadeTaskState(fade) == 0);
  Step();
  fade = taskGet(kTaskIdScreenFade);
  ASSERT_NE(fade, nullptr);
  const FadeTask* f = reinterpret_cast<const FadeTask*>(fade);
  EXPECT_EQ(f->state, 1);
  EXPECT_EQ(f->colour, 0xFF000000u);
  EXPECT_FLOAT_EQ(f->speed, 0.033333335f);
}

TEST_F(DemoPlayTest, TheEndingsDestroyReleasesTheTexturesAndSlidesTheLetterboxOut) {
  PlaceCaptions({{kCaptionItemEnd, 0, 0}});
  kit::DemoPlayFile list;
  list.AddRun({Stream(1)});
  list.AddRun({Stream(2)});
  list.Place();
  TaskRecord* play = StartEnding();
  ASSERT_NE(play, nullptr);
  Step(20);
  EXPECT_TRUE(fakes().Of("graffitiTexturesRelease").empty());
  taskKill(play);
  Step();
  EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
  ASSERT_EQ(fakes().Of("graffitiTexturesRelease").size(), 1u);
  EXPECT_EQ(fakes().Of("graffitiTexturesRelease")[0].value, 7);
  const auto* box = reinterpret_cast<const LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->state, 4);
  EXPECT_EQ(box->speed, letterboxSpeed(1.0f / 30.0f));
  // The runs are task 27's children and go with it.
  EXPECT_EQ(Run(), nullptr);
}

// Kept: the title torn down in the middle of a demo still switches drawing on.
TEST_F(DemoPlayTest, TheAttractDestroySwitchesDrawingOnInEveryCase) {
  kit::DemoPlayFile list;
  list.AddRun({Stream(1)});
  list.AddWord(0);
  list.Place();
  TaskRecord* play = StartAttract();
  Step(3);
  ASSERT_NE(Run(), nullptr);
  EXPECT_EQ(drawEnabled, 0);
  taskKill(play);
  Step();
  EXPECT_EQ(drawEnabled, 1);
  EXPECT_EQ(argument[3], 7) << "the list did not end";
}

TEST_F(DemoPlayTest, TheDemoRecordIsTheOneTask27PointsTo) {
  kit::DemoPlayFile list;
  list.AddRun({Stream(1)});
  list.AddRun({Stream(2)});
  list.AddWord(0);
  list.Place();
  EXPECT_EQ(charaHooks().demoRecord(), nullptr);
  ASSERT_NE(StartAttract(), nullptr);
  const DemoRecord* first = ImagePtr<const DemoRecord>(kDemoRecordsAddress);
  EXPECT_EQ(charaHooks().demoRecord(), first);
  Step();
  // The run read the first record; the runner points to the next one now.
  EXPECT_EQ(RunStreams(), (std::vector<uint32_t>{list.StreamAddress(0, 0)}));
  EXPECT_EQ(Nominal(first->streams[0]), list.StreamAddress(0, 0));
  EXPECT_EQ(charaHooks().demoRecord(), first + 1);
  EndRun();
  Step(3);
  ASSERT_EQ(Runs(), 2u);
  EndRun();
  Step(4);
  EXPECT_EQ(taskGet(kTaskIdDemoPlay), nullptr);
  EXPECT_EQ(charaHooks().demoRecord(), nullptr);
  // Another task under id 27 is no demo play.
  taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, kEndingPlayTaskSize, kTaskIdDemoPlay, 0);
  EXPECT_EQ(charaHooks().demoRecord(), nullptr);
}

// Task 99: the class by the slot, the design from the argument's low half, then a wait for the loader.
TEST_F(DemoPlayTest, TheGraffitiImageTaskLoadsItsDesignAndWaitsForTheLoader) {
  for (s32 slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    fakes().calls.clear();
    TaskRecord* image = graffitiImageStart(taskGet(kTaskIdFlow), slot, 11);
    ASSERT_NE(image, nullptr);
    const auto* g = reinterpret_cast<const GraffitiImageTask*>(image);
    EXPECT_EQ(g->classSlot, slot);
    EXPECT_EQ(g->design, 11);
    EXPECT_EQ(image->flags & (kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera), 0);
    Step();
    ASSERT_EQ(fakes().Of("graffitiImageLoadStart").size(), 1u);
    EXPECT_EQ(fakes().Of("graffitiImageLoadStart")[0].value, (4 + slot) * 100 + 11);
    EXPECT_EQ(g->loader, kTaskIdGraffitiImage);
    // A loader that lingers holds the task.
    TaskRecord* loader = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdGraffitiImage, 0);
    Step(4);
    EXPECT_EQ(taskGet(kTaskIdGraffitiImageLoad), image);
    taskKill(loader);
    Step(2);
    EXPECT_EQ(taskGet(kTaskIdGraffitiImageLoad), nullptr);
  }
}

}  // namespace
