// The departure confirmation: the challenge index, the fixed departure of characters 3 and 6, the yes/no
// question, and what accepting a challenge writes and asks for.
#include "SRCGAME/frontend/departure.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "SRCGAME/framework/flow.h"
#include "hideout_screens_fixture.h"

namespace {

using fetest::Calls;
using fetest::SoundCall;

// Which departure opens depends on who is waiting (state 2) in the save record, so the tests set
// the states before they open the screen.
class Departure : public fetest::HideoutScreenTest {
 protected:
  DepartureRecord* Record() { return reinterpret_cast<DepartureRecord*>(taskGet(kTaskIdDeparture)); }
  DepartureRecord* OpenDeparture() {
    Open(5);
    EXPECT_TRUE(RunUntil([&] { return Record() != nullptr && Record()->state == 2; }));
    return Record();
  }
  // A wait that runs out returns 5, the screen itself, and fails the caller's comparison.
  s32 NextScreen() {
    RunUntil([] { return hideoutMenu()->nextScreen != 5; });
    return hideoutMenu()->nextScreen;
  }
};

TEST_F(Departure, TheChallengeIndexIsTheFirstWaitingCharacterInTheSearchOrder) {
  struct Case {
    std::vector<s32> waiting;
    s32 index;
  };
  // Each pair sets two neighbours of the search order against each other, which together fix it as
  // 3, 6, 14, 4, 5, 8, 7, 9. Character 14 is the one whose index differs from its number: 12. The
  // others, 0 to 2 and 10 to 13, are not searched for and leave index 0.
  const Case cases[] = {
      {{}, 0},       {{9}, 9},     {{9, 7}, 7}, {{7, 8}, 8}, {{8, 5}, 5}, {{5, 4}, 4},
      {{4, 14}, 12}, {{14, 6}, 6}, {{6, 3}, 3}, {{0}, 0},    {{1, 2}, 0}, {{10, 11, 12, 13}, 0},
  };
  for (const Case& c : cases) {
    saveRecord() = saveRecordInitialImage();
    for (s32 w : c.waiting) saveRecord().characterStates[w] = 2;
    saveRecord().characterStates[1] = 1;  // met characters do not count
    EXPECT_EQ(departureChallengeIndex(), c.index) << testing::PrintToString(c.waiting);
  }
}

TEST_F(Departure, TheFixedDepartureIgnoresBackAndLeavesOnOneConfirm) {
  for (s32 waiting : {3, 6}) {
    SCOPED_TRACE(waiting);
    Restart();
    saveRecord().characterStates[waiting] = 2;
    // Leftover choices that the fixed departure must overwrite.
    Flow()->selection[kSelectCharacter] = 9;
    Flow()->secondCharacter = 4;
    DepartureRecord* d = OpenDeparture();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fixed, 1);
    EXPECT_EQ(d->index, waiting);
    EXPECT_EQ(Calls().missionPreloads, 1);
    EXPECT_EQ(Calls().Count(SoundCall{9, 3, waiting == 3 ? 8 : 7}), 1);  // the waiting character's voice
    Press(0x2);
    Frames(3);
    // Back was pressed in the view, where an ordinary departure would cancel, and the state has
    // not moved.
    EXPECT_EQ(d->state, 2);
    Press(0x4);
    // The question, state 3, is skipped: one confirm goes straight on.
    EXPECT_EQ(d->state, 5);
    EXPECT_EQ(NextScreen(), kHideoutScreenLeave);
    Frames(3);  // state 6 repeats until the controller removes the task
    const FlowTaskRecord* f = Flow();
    // The result is character 6 alone, whichever of 3 and 6 was waiting.
    EXPECT_EQ(f->selection[kSelectCharacter], 6);
    EXPECT_EQ(f->secondCharacter, 0);
    EXPECT_EQ(f->selection[kSelectChapter], 0);
    EXPECT_EQ(f->selection[kSelectMission], 6);
    // A lower bound only, because the repeated state 6 may ask for the preload again; the overlay
    // below must be asked for exactly once.
    EXPECT_GE(Calls().stagePreloads, 1);
    EXPECT_EQ(Calls().overlays, std::vector<s32>{9});
    EXPECT_EQ(Calls().MenuSounds(), std::vector<s32>{1});
  }
}

TEST_F(Departure, AnsweringNoCancelsAndReturnsToTheRoom) {
  saveRecord().characterStates[5] = 2;
  Flow()->selection[kSelectChapter] = 3;
  DepartureRecord* d = OpenDeparture();
  EXPECT_EQ(d->fixed, 0);
  Press(0x4);
  EXPECT_EQ(d->state, 3);
  // The question opens on 0, which is yes, so a second confirm without moving accepts.
  EXPECT_EQ(d->answer, 0);
  Press(0x80);
  EXPECT_EQ(d->answer, 1);
  Press(0x40);
  EXPECT_EQ(d->answer, 0);
  padState.stickX = 127;  // the stick's edge answers as the button does
  Frame();
  padState.stickX = 0;
  EXPECT_EQ(d->answer, 1);
  Press(0x4);
  EXPECT_EQ(d->cancelled, 1);
  EXPECT_EQ(NextScreen(), 1);
  // One confirm, three changes of the answer (two by button, one by stick) and the cancel sound
  // for a confirmed no.
  EXPECT_EQ(Calls().MenuSounds(), (std::vector<s32>{1, 0, 0, 0, 3}));
  // The challenge's chapter is written only on acceptance, so the earlier 3 survives.
  EXPECT_EQ(Flow()->selection[kSelectChapter], 3);
  EXPECT_EQ(Calls().overlays, std::vector<s32>{9});
}

TEST_F(Departure, BackInTheQuestionReturnsToTheView) {
  saveRecord().characterStates[9] = 2;
  DepartureRecord* d = OpenDeparture();
  Press(0x4);
  ASSERT_EQ(d->state, 3);
  Press(0x2);
  EXPECT_EQ(d->state, 2);
  // Back in the question closes only the question. The screen is cancelled by the second back,
  // given in the view.
  EXPECT_EQ(d->cancelled, 0);
  Frames(5);
  EXPECT_EQ(hideoutMenu()->nextScreen, 5);
  // Back in the view leaves.
  Press(0x2);
  EXPECT_EQ(d->cancelled, 1);
  EXPECT_EQ(NextScreen(), 1);
  EXPECT_EQ(Calls().MenuSounds(), (std::vector<s32>{1, 3, 3}));
}

TEST_F(Departure, AcceptingAChallengeSetsItsMissionAndOpensTheSelectInModeTwo) {
  struct Case {
    s32 waiting;
    s32 chapter, mission;
  };
  // For index 0 the states do not matter, as character 0 is not in the search; the result is
  // chapter 5, mission 0.
  for (const Case c : {Case{14, 2, 10}, Case{4, 1, 6}, Case{9, 1, 4}, Case{0, 5, 0}}) {
    SCOPED_TRACE(c.waiting);
    Restart();
    saveRecord().characterStates[c.waiting] = 2;
    Flow()->selection[kSelectCharacter] = 2;
    DepartureRecord* d = OpenDeparture();
    Press(0x4);
    // The first confirm opens the question, the second accepts its default answer.
    Press(0x4);
    EXPECT_EQ(d->state, 5);
    EXPECT_EQ(NextScreen(), 4);
    EXPECT_EQ(hideoutMenu()->selectMode, 2);
    EXPECT_EQ(Flow()->selection[kSelectChapter], c.chapter);
    EXPECT_EQ(Flow()->selection[kSelectMission], c.mission);
    // The character is left alone here, since it is picked next on screen 4; only chapter and
    // mission come from the challenge.
    EXPECT_EQ(Flow()->selection[kSelectCharacter], 2);
    EXPECT_EQ(Calls().overlays, std::vector<s32>{9});
    EXPECT_EQ(Calls().MenuSounds(), (std::vector<s32>{1, 1}));
  }
}

TEST_F(Departure, TheTextsComeFromTheStringTable) {
  // 42 strings, so that the highest index used, 41, exists. Each string spells its own index,
  // which makes a wrong lookup readable in the failure.
  std::vector<std::string> strings(42);
  for (size_t i = 0; i < strings.size(); ++i) strings[i] = "s" + std::to_string(i);
  block_.Strings(strings);
  saveRecord().characterStates[8] = 2;
  DepartureRecord* d = OpenDeparture();
  EXPECT_EQ(d->shownIndex, 8);
  const std::vector<std::string> want = {"s35", "s41", "s36", "s39", "s38", "s40", "s37", "s39", "s39", "s39"};
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(departureTexts[i], nullptr);
    // The failure message prints i + 3 because the texts are numbered from 3.
    EXPECT_EQ(departureTexts[i], want[i]) << i + 3;
  }
  EXPECT_EQ(departureText(0), -1);
}

TEST_F(Departure, TheSetAndASilhouetteDrawFromAPartlyAbsentBlock) {
  // Index 9 without a model of its own (character 0's silhouette stands in), the set's camera motion
  // looping, the question's sets.
  block_.Model(hideoutslot::kRoomModel);
  block_.CameraMotion(hideoutslot::kDepartureCamera, 4);
  block_.Model(hideoutslot::kCharaBody);
  block_.Node(hideoutslot::kDeparturePlacement, 1, 2, 3);
  block_.Sprites(0x364, {{0, 0, 10, 10, 0xFF112233u}});
  saveRecord().characterStates[9] = 2;
  DepartureRecord* d = OpenDeparture();
  EXPECT_EQ(d->index, 9);
  std::vector<float> frames;
  // Nine frames of a 4-frame camera motion pass its end at least twice, in the order 0, 1, 2, 3,
  // 0.
  for (int i = 0; i < 9; ++i) {
    Frame();
    frames.push_back(d->setFrame);
  }
  for (size_t i = 1; i < frames.size(); ++i) {
    const bool step = frames[i] == frames[i - 1] + 1.0f || (frames[i] == 0.0f && frames[i - 1] == 3.0f);
    EXPECT_TRUE(step) << frames[i - 1] << " then " << frames[i];
  }
  Press(0x4);
  kpQueueReset();
  taskDisplayFrame();
  bool question = false;
  // The colour given to the one sprite of set 0x364 marks the question's drawing among the other
  // strips.
  for (const drawtest::Strip& st : Strips())
    if (!st.v.empty() && st.v[0].colour == 0xFF112233u) question = true;
  EXPECT_TRUE(question);
}

}  // namespace
