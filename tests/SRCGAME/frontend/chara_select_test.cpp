// The character select of screen 4 and the two-character choice of screen 9: the list the met characters
// make, the partner walk of select mode 1, confirming and backing out, the results in the flow task, the
// presentation's voice and the ability bars drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/frontend/charaSelect.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/hideoutRoom.h"
#include "hideout_screens_fixture.h"

namespace {

using fetest::Calls;
using fetest::SoundCall;

// Screens 4 and 9 keep their records under the same task id, so Select() is meaningful only while
// screen 4 is open and Choice() only while screen 9 is. The tests drive a screen through the pad
// and then read its record, the flow task and the recorded calls.
class CharaSelect : public fetest::HideoutScreenTest {
 protected:
  // The bar tests write row 4 of charaParamsTable, so the table is put back here before the base
  // class tears down the rest.
  void TearDown() override {
    charaParamsRestore();
    HideoutScreenTest::TearDown();
  }
  // Adds to the states already in the save record and clears none, so a loop over cases has to
  // reset the record or restart between them. State 1 is met; the departure tests use 2 for a
  // character who is waiting.
  void Meet(std::initializer_list<s32> characters, u8 state = 1) {
    for (s32 c : characters) saveRecord().characterStates[c] = state;
  }
  CharaSelectRecord* Select() { return reinterpret_cast<CharaSelectRecord*>(taskGet(kTaskIdCharaSelect)); }
  CharaChoiceRecord* Choice() { return reinterpret_cast<CharaChoiceRecord*>(taskGet(kTaskIdCharaSelect)); }
  // The cursor is a slot, not a character number: slot 3 shows character 4. After backing out it
  // holds kCharaSelectBackCursor, so this may be called only while a slot is under the cursor.
  s32 Shown() { return charaSelectOrder[Select()->cursor]; }
  // The green bars of one display pass: (top, length), sorted from the top.
  std::vector<std::pair<float, float>> DrawnBars() {
    // Empties the queue so that the strips read below come from this one display pass.
    kpQueueReset();
    taskDisplayFrame();
    std::vector<std::pair<float, float>> bars;
    for (const drawtest::Strip& st : Strips()) {
      // The bars are told from everything else on the screen by their colour alone.
      if (st.v.empty() || st.v[0].colour != 0xFF00DC00u) continue;
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (const QueueVertex& v : st.v) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
      }
      // Left edge and height are the same for each bar, so they are checked here and the callers
      // compare only top and length.
      EXPECT_NEAR(x0, 524.0f, 0.01f);
      EXPECT_NEAR(y1 - y0, 18.0f, 0.01f);
      bars.push_back({y0, x1 - x0});
    }
    std::sort(bars.begin(), bars.end());
    return bars;
  }

  // Opens screen 4 and waits for the player's turn.
  CharaSelectRecord* OpenSelect(s32 mode) {
    // The result is null if the screen never opened. The failed expectation does not stop the
    // caller, so a test that reads the record straight away asserts on it first.
    Open(4, mode);
    EXPECT_TRUE(RunUntil([&] { return Select() != nullptr && Select()->state == 2; }));
    return Select();
  }
  // Waits until the controller was asked for another screen; that screen.
  s32 NextScreen() {
    // If the wait runs out, the return value is still 4 and the caller's comparison fails.
    RunUntil([] { return hideoutMenu()->nextScreen != 4; });
    return hideoutMenu()->nextScreen;
  }
};

TEST_F(CharaSelect, TheSlotsHoldTheirCharacters) {
  CharaSelectRecord s{};
  charaSelectBuildList(&s);
  const std::vector<s32> order(charaSelectOrder, charaSelectOrder + kCharaSelectSlots);
  EXPECT_EQ(order, (std::vector<s32>{0, 14, 7, 4, 10, 12, 11, 1, 5, 9, 8, 13, 2, 6, 3}));
  // charaSelectSlotOf has to be the inverse of the order table: character 14 sits in slot 1, so
  // its slot is 1 and slot 1 gives back 14. A table entry changed without the other breaks the
  // round trip.
  for (s32 c = 0; c < 15; ++c) EXPECT_EQ(charaSelectOrder[charaSelectSlotOf(c)], c);
}

TEST_F(CharaSelect, TheListComesFromTheMetCharactersThePickAndThePartner) {
  struct Case {
    const char* what;
    std::vector<s32> met;
    s32 mode, pick, selection, partner;
    s32 cursorCharacter;
    std::vector<s32> selectable;
  };
  // The cursor starts on the first selectable slot in slot order, not in character order. With 5
  // and 9 met and 5 the partner, slot 8 (character 5) is passed over and slot 9 (character 9) is
  // taken. At pick 1 the cursor starts on the partner instead, even an unmet one, and the first
  // choice is dropped. Selection 15 is character 10 chosen with 0x200 held, so it must drop
  // character 10.
  const Case cases[] = {
      {"nobody met", {}, 0, 0, 0, 0, 0, {0}},
      {"unmet slots skipped", {5, 9}, 0, 0, 0, 0, 5, {5, 9}},
      {"the partner is not offered at pick 0", {5, 9}, 1, 0, 0, 5, 9, {9}},
      {"no selectable slot: character 0 after one lap", {0}, 1, 0, 0, 0, 0, {0}},
      {"pick 1 on the partner, the first choice left out", {0, 5, 9}, 1, 1, 9, 5, 5, {0, 5}},
      {"pick 1 with an unmet partner", {0, 9}, 1, 1, 9, 3, 3, {0, 3}},
      {"the alternative form leaves character 10 out", {0, 10}, 1, 1, 15, 0, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, the characters met in one case would still be selectable in the next.
    saveRecord() = saveRecordInitialImage();
    for (s32 m : c.met) saveRecord().characterStates[m] = 1;
    Flow()->selection[kSelectCharacter] = c.selection;
    Flow()->secondCharacter = c.partner;
    CharaSelectRecord s{};
    s.selectMode = c.mode;
    s.pick = c.pick;
    charaSelectBuildList(&s);
    EXPECT_EQ(charaSelectOrder[s.cursor], c.cursorCharacter);
    std::vector<s32> selectable;
    // charaSelectAvail is indexed by character, unlike the cursor, and holds either 1 or 255.
    for (s32 k = 0; k < 15; ++k)
      if (charaSelectAvail[k] == 1)
        selectable.push_back(k);
      else
        EXPECT_EQ(charaSelectAvail[k], 255);
    EXPECT_EQ(selectable, c.selectable);
  }
}

TEST_F(CharaSelect, WithOnlyCharacterZeroMetTurningKeepsTheCursor) {
  Meet({0});
  CharaSelectRecord* s = OpenSelect(0);
  ASSERT_NE(s, nullptr);
  // The search for the next slot goes once round the list and lands on slot 0 again, in both
  // directions. The move still runs through state 3 and back to 2, so the select cannot hang on a
  // list of one.
  for (u32 bit : {0x40u, 0x80u}) {
    padState.held = bit;
    Frame();
    padState.held = 0;
    EXPECT_EQ(s->state, 3);
    EXPECT_EQ(Shown(), 0);
    ASSERT_TRUE(RunUntil([&] { return s->state == 2; }));
    EXPECT_EQ(Shown(), 0);
  }
  // One sound for each of the two turns, although the shown character did not change.
  EXPECT_EQ(Calls().Count(SoundCall{2, 0, 0}), 2);
}

TEST_F(CharaSelect, HoldingADirectionStepsOneSelectableSlotPerCameraMove) {
  Meet({0, 4, 12, 3});  // slots 0, 3, 5, 14
  CharaSelectRecord* s = OpenSelect(0);
  padState.held = 0x80;
  std::vector<s32> seen;
  // A camera move takes about 20 frames, so four steps fit well within 200. The limit only keeps
  // the loop from running forever if the cursor stops moving.
  for (int i = 0; i < 200 && seen.size() < 4; ++i) {
    const s32 before = s->cursor;
    Frame();
    if (s->cursor != before) seen.push_back(charaSelectOrder[s->cursor]);
    if (s->state == 3) {
      EXPECT_LE(s->moveTimer, 60.0f);
    }
  }
  padState.held = 0;
  // Slots 3, 5 and 14 in turn, then the wrap to slot 0. The unmet slots between them never appear
  // under the cursor.
  EXPECT_EQ(seen, (std::vector<s32>{4, 12, 3, 0}));
  ASSERT_TRUE(RunUntil([&] { return s->state == 2; }));
  padState.held = 0x40;
  Frame();
  padState.held = 0;
  EXPECT_EQ(Shown(), 3);  // left from slot 0 wraps to 14
}

TEST_F(CharaSelect, TheCameraMoveStepsItsTimersAndConfirmCutsItShort) {
  Meet({0, 4});
  CharaSelectRecord* s = OpenSelect(0);
  padState.held = 0x80;
  Frame();
  padState.held = 0;
  std::vector<std::pair<float, float>> timers;
  // The limit of 30 lies above the length of a whole move, so the loop normally ends because the
  // state has left 3.
  while (s->state == 3 && timers.size() < 30) {
    Frame();
    timers.push_back({s->moveTimer, s->slideTimer});
  }
  ASSERT_GE(timers.size(), 5u);
  // Both timers grow by 3 a frame. The slide stops at 15 on the fifth frame, while the move goes
  // on to 60 on the twentieth.
  EXPECT_EQ(timers[0], std::make_pair(3.0f, 3.0f));
  EXPECT_EQ(timers[4], std::make_pair(15.0f, 15.0f));
  EXPECT_EQ(timers[19], std::make_pair(60.0f, 15.0f));
  EXPECT_EQ(s->state, 2);
  EXPECT_EQ(s->moveTimer, 0.0f);
  // The previous cursor catches up only when the move is over; until then the two differ.
  EXPECT_EQ(s->previousCursor, s->cursor);
  // A confirm during a move confirms at once, without closing the status bar.
  padState.held = 0x40;
  Frame();
  padState.held = 0;
  Frames(2);
  // Counted after the second move has begun, so that only what the confirm itself does is
  // compared.
  const int closes = Calls().statusBarCloses;
  Press(0x4);
  EXPECT_EQ(s->state, 5);
  EXPECT_EQ(Calls().statusBarCloses, closes);
  EXPECT_EQ(Calls().stagePreloads, 1);
}

TEST_F(CharaSelect, SelectModeOneTakesThePartnerWithoutInput) {
  for (s32 partner : {0, 3}) {  // met, and never met
    SCOPED_TRACE(partner);
    Restart();
    Meet({0, 4, 9});
    Flow()->secondCharacter = partner;
    CharaSelectRecord* s = OpenSelect(1);
    // At the first pick the partner cannot be taken: with 0, 4 and 9 met, partner 0 puts the
    // cursor on character 4, while partner 3 leaves it on character 0.
    EXPECT_NE(Shown(), partner);
    Press(0x4);
    // One confirm ends the first pick; the select then builds its list again and comes back to
    // state 2 with pick 1.
    ASSERT_TRUE(RunUntil([&] { return s->pick == 1 && s->state == 2; }));
    // No input from here on.
    EXPECT_EQ(NextScreen(), kHideoutScreenLeave);
    EXPECT_EQ(Flow()->secondCharacter, partner);
    EXPECT_EQ(Flow()->selection[kSelectCharacter], partner == 0 ? 4 : 0);
    // The first confirm sound is from the button, the second from the partner being taken
    // automatically.
    EXPECT_EQ(Calls().MenuSounds(), (std::vector<s32>{1, 1}));
  }
}

TEST_F(CharaSelect, TheCaseWithNoSelectableSlotEnds) {
  // Select mode 1 whose partner is the only met character.
  Meet({0});
  // The partner is ruled out at pick 0 and nobody else is met, so the list falls back to character
  // 0. The same character is then both the choice and the partner, and the select must still reach
  // its end.
  Flow()->secondCharacter = 0;
  CharaSelectRecord* s = OpenSelect(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Shown(), 0);
  Press(0x4);
  EXPECT_EQ(NextScreen(), kHideoutScreenLeave);
  EXPECT_EQ(Flow()->selection[kSelectCharacter], 0);
  EXPECT_EQ(Flow()->secondCharacter, 0);
}

TEST_F(CharaSelect, BackingOutFollowsTheModeAndThePick) {
  struct Case {
    s32 mode;
    s32 screen;
  };
  // Mode 2 is the select opened by accepting a challenge on screen 5, so backing out returns
  // there; modes 0 and 1 return to screen 2.
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 5}}) {
    SCOPED_TRACE(c.mode);
    Restart();
    Meet({0, 4});
    CharaSelectRecord* s = OpenSelect(c.mode);
    Press(0x2);
    EXPECT_EQ(s->cursor, kCharaSelectBackCursor);
    EXPECT_EQ(hideoutMenu()->mapOutcome, 2);
    EXPECT_EQ(Calls().missionPreloadCancels, 1);
    EXPECT_EQ(Calls().MenuSounds(), std::vector<s32>{3});
    EXPECT_EQ(NextScreen(), c.screen);
    const TaskRecord* bars = taskGet(556);  // the letterbox goes with the select
    // A task marked with kTaskKill may still be found by its id, so either being gone or being
    // marked counts.
    EXPECT_TRUE(bars == nullptr || (bars->flags & kTaskKill));
  }
  // Backing out of the second pick goes back to the first.
  Restart();
  Meet({0, 4});
  CharaSelectRecord* s = OpenSelect(0);
  // The second pick is set up by hand, since mode 0 leaves after one confirm and mode 1 takes the
  // partner without input, so neither offers a turn to press back in.
  s->pick = 1;
  s->cursor = kCharaSelectBackCursor;
  s->state = 6;
  Frame();
  EXPECT_EQ(s->pick, 0);
  ASSERT_TRUE(RunUntil([&] { return s->state == 2; }));
  EXPECT_EQ(s->cursor, 0);
  // The controller has not been asked for another screen; the same select carries on.
  EXPECT_EQ(hideoutMenu()->nextScreen, 4);
}

TEST_F(CharaSelect, TheChoiceUnlocksTheAchievementOfTheSelectionWord) {
  struct Case {
    s32 character;
    u32 held;
    s32 selection, achievement;
  };
  // The achievement follows the selection written to the flow task, not the character shown.
  // Character 10 gives selection 10 and achievement 22, but with 0x200 held it gives 15 and 23.
  // Character 11 has no such second form, so the held button changes nothing. An achievement of -1
  // means that none may be unlocked.
  const Case cases[] = {{9, 0, 9, 19},   {10, 0, 10, 22},     {11, 0, 11, 25}, {12, 0, 12, 24},    {13, 0, 13, 27},
                        {14, 0, 14, 26}, {10, 0x200, 15, 23}, {8, 0, 8, -1},   {11, 0x200, 11, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    Restart();
    Meet({c.character});
    CharaSelectRecord* s = OpenSelect(0);
    ASSERT_EQ(Shown(), c.character);
    padState.held = c.held;
    Press(0x4);
    EXPECT_EQ(NextScreen(), kHideoutScreenLeave);
    EXPECT_EQ(s->presentationStep, 0);  // none of these has a presentation in this block
    Frames(2);                          // the select is gone; nothing is unlocked again
    padState.held = 0;
    EXPECT_EQ(Flow()->selection[kSelectCharacter], c.selection);
    EXPECT_EQ(Calls().achievements, c.achievement < 0 ? std::vector<s32>{} : std::vector<s32>{c.achievement});
  }
}

TEST_F(CharaSelect, ThePresentationPlaysTheVoiceAtItsCueFrame) {
  struct Case {
    s32 character;
    u32 motionSlot;
    s32 cue, voice;
  };
  // Motion slots are words, 4 bytes apart: character 7 is at 0x314 + 7 * 4 = 0x330. Character 14
  // does not follow that rule and uses 0x33C.
  for (const Case c : {Case{0, 0x314, 108, 0}, Case{14, 0x33C, 120, 10}, Case{7, 0x314 + 28, 128, 4}}) {
    SCOPED_TRACE(c.character);
    Restart();
    block_ = kit::HideoutBlock{};
    // 400 frames is longer than the latest cue, 128, so the motion cannot end before the voice is
    // due.
    block_.Motion(c.motionSlot, 400);
    block_.Model(hideoutslot::kCharaBody + 4 * static_cast<u32>(c.character));
    Meet({c.character});
    CharaSelectRecord* s = OpenSelect(0);
    Press(0x4);
    ASSERT_EQ(s->state, 4);
    const SoundCall voice{9, 2, c.voice};
    ASSERT_TRUE(RunUntil([&] { return Calls().Count(voice) > 0; }, 300));
    // The counter is read on the frame the voice was first recorded, so a cue that is off by one
    // frame fails here.
    EXPECT_EQ(s->voiceCounter, c.cue);
    EXPECT_EQ(s->presentationStep, 3);
    // A confirm ends it.
    Press(0x4);
    EXPECT_EQ(s->state, 5);
    EXPECT_EQ(NextScreen(), kHideoutScreenLeave);
    // Cutting the presentation short must not play the voice a second time.
    EXPECT_EQ(Calls().Count(voice), 1);
  }
}

TEST_F(CharaSelect, APresentationEndsByItselfAtTheMotionsEnd) {
  // Ten frames end well before the cue at 108, so the presentation has to finish without its
  // voice.
  block_.Motion(0x314, 10);
  Meet({0});
  CharaSelectRecord* s = OpenSelect(0);
  Press(0x4);
  ASSERT_TRUE(RunUntil([&] { return s->presentationStep == 4; }, 40));
  ASSERT_TRUE(RunUntil([&] { return s->state >= 5; }, 3));
  EXPECT_EQ(NextScreen(), kHideoutScreenLeave);
}

TEST_F(CharaSelect, CharactersWithoutAPresentationGoStraightToTheFade) {
  // The block holds every presentation motion the table names; 10 to 13 have none.
  for (u32 slot = 0x314; slot <= 0x33C; slot += 4) block_.Motion(slot, 50);
  for (s32 c : {10, 11, 12, 13}) {
    SCOPED_TRACE(c);
    Restart();
    Meet({c});
    CharaSelectRecord* s = OpenSelect(0);
    Press(0x4);
    // State 4, where a presentation would run, is skipped in the same press.
    EXPECT_EQ(s->state, 5);
    EXPECT_EQ(s->presentationStep, 0);
  }
}

TEST_F(CharaSelect, TheAbilityBarsTakeTheirLengthsFromTheCharactersParameters) {
  // Static because charaParamsTable keeps a pointer to it, which is still in the table when the
  // test body has returned.
  static CharaParams params{};
  params.healthMax = 75;  // half of 150: 43
  params.gestureSet = 1;
  params.sprayCansMax = 40;  // (40 - 30 + 80) * 0.01 = 0.9: 77.4
  // The same memory seen as words, for the values the speed bar reads. Words 19 and 26 enter as a
  // quotient, 1 / 4 = 0.25.
  auto* words = reinterpret_cast<ParamWord*>(&params);
  words[19].f = 1.0f;
  words[26].f = 4.0f;
  words[41].f = 0.2f;
  words[40].f = 0.05f;  // ((1 - 0.25) * 0.2 + 0.05) * 2.3 = 0.46: 39.56
  charaParamsTable[4] = &params;
  block_.Strings(std::vector<std::string>(40, "x"));
  Meet({4});
  OpenSelect(0);
  std::vector<std::pair<float, float>> bars = DrawnBars();
  // A full bar is 86 long: 0.5 * 86 = 43, 0.46 * 86 = 39.56 and 0.9 * 86 = 77.4. From the top they
  // are health, speed and spray cans, 32 apart.
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_NEAR(bars[0].first, 301.0f, 0.01f);
  EXPECT_NEAR(bars[0].second, 43.0f, 0.01f);
  EXPECT_NEAR(bars[1].first, 333.0f, 0.01f);
  EXPECT_NEAR(bars[1].second, 39.56f, 0.01f);
  EXPECT_NEAR(bars[2].first, 365.0f, 0.01f);
  EXPECT_NEAR(bars[2].second, 77.4f, 0.01f);
}

TEST_F(CharaSelect, AnAbsentCharacterRowDrawsNoBarsAndAZeroDivisorNoEndlessOne) {
  charaParamsTable[4] = nullptr;
  Meet({4});
  OpenSelect(0);
  EXPECT_TRUE(DrawnBars().empty());
  // Word 26 at 0: the speed bar keeps only its word-40 part.
  static CharaParams params{};
  auto* words = reinterpret_cast<ParamWord*>(&params);
  words[19].f = 1.0f;
  words[41].f = 0.2f;
  words[40].f = 0.1f;
  // The row is changed while the select is open and not opened again, so the bars have to read the
  // table each time they are drawn.
  charaParamsTable[4] = &params;
  const auto bars = DrawnBars();
  ASSERT_EQ(bars.size(), 3u);
  // The quotient part is dropped as a whole when its divisor is 0, which leaves 0.1 * 2.3 * 86 =
  // 19.78 instead of an infinite length.
  EXPECT_NEAR(bars[1].second, 0.1f * 2.3f * 86.0f, 0.01f);
}

// ---- Screen 9.

class CharaChoice : public CharaSelect {
 protected:
  CharaChoiceRecord* OpenChoice() {
    Open(9);
    EXPECT_TRUE(RunUntil([&] { return Choice() != nullptr && Choice()->state == 2; }));
    return Choice();
  }
};

TEST_F(CharaChoice, TheChapterFollowsClearedFlag22) {
  for (u8 flag : {0, 1}) {
    Restart();
    saveRecord().cleared[22] = flag;
    // A leftover mission that opening the screen must replace with 0.
    Flow()->selection[kSelectMission] = 7;
    OpenChoice();
    EXPECT_EQ(Flow()->selection[kSelectChapter], flag ? 5 : 4);
    EXPECT_EQ(Flow()->selection[kSelectMission], 0);
    EXPECT_EQ(Calls().missionPreloads, 1);
  }
}

TEST_F(CharaChoice, TheCursorChoosesCharacterThreeOrSix) {
  struct Case {
    bool turn;
    s32 selection;
  };
  // The cursor starts at 0, which is character 3; one turn puts it on 1, which is character 6.
  for (const Case c : {Case{false, 3}, Case{true, 6}}) {
    Restart();
    CharaChoiceRecord* s = OpenChoice();
    if (c.turn) {
      padState.held = 0x80;
      Frame();
      padState.held = 0;
      EXPECT_EQ(s->state, 3);
      EXPECT_EQ(s->cursor, 1);
      Frames(10);
      // Here both timers grow by 1 a frame, not by 3 as on screen 4, so the move is still running
      // when the confirm comes.
      EXPECT_EQ(s->moveTimer, 10.0f);
      EXPECT_EQ(s->slideTimer, 10.0f);
    }
    Press(0x4);
    EXPECT_EQ(s->state, 4);
    ASSERT_TRUE(RunUntil([] { return hideoutMenu()->nextScreen != 9; }));
    EXPECT_EQ(hideoutMenu()->nextScreen, kHideoutScreenLeave);
    EXPECT_EQ(Flow()->selection[kSelectCharacter], c.selection);
    EXPECT_EQ(Calls().stagePreloads, 1);
    EXPECT_EQ(Calls().statusBarCloses, c.turn ? 0 : 1);  // not closed by a confirm during the move
  }
}

TEST_F(CharaChoice, BackReturnsToTheRoom) {
  // Chosen to be neither 3 nor 6, so that a back which wrote a choice would show.
  Flow()->selection[kSelectCharacter] = 11;
  CharaChoiceRecord* s = OpenChoice();
  Press(0x2);
  EXPECT_EQ(s->cursor, kCharaChoiceBackCursor);
  ASSERT_TRUE(RunUntil([] { return hideoutMenu()->nextScreen != 9; }));
  EXPECT_EQ(hideoutMenu()->nextScreen, 1);
  EXPECT_EQ(Flow()->selection[kSelectCharacter], 11);
  EXPECT_EQ(Calls().missionPreloadCancels, 1);
  EXPECT_EQ(Calls().MenuSounds(), std::vector<s32>{3});
}

}  // namespace

namespace {

TEST_F(CharaSelect, ASpriteSetWhoseEntriesAreNotInTheImageIsNotUsed) {
  struct Case {
    const char* what;
    u32 entries;
    s32 count;
  };
  // Each case breaks one condition. 0x2002 is not a multiple of 4, and the last 64 bytes of the
  // image cannot hold two entries, although the first address lies inside it.
  const Case cases[] = {
      {"outside the image", 0x12345678u, 2},
      {"running off the image's end", static_cast<u32>(ImageAddress(0x20000000u + host::kImageSize - 64)), 2},
      {"off a word boundary", static_cast<u32>(ImageAddress(kHideoutDataAddress + 0x2002)), 1},
      {"a negative count", static_cast<u32>(ImageAddress(kHideoutDataAddress + 0x2000)), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::HideoutBlock b;
    const uint32_t set = b.Sprites(0x360, {});
    // The first word of a set is the address of its entries and the second is their count, so both
    // can be overwritten after the set is made.
    b.block().Word(set, c.entries);
    b.block().Word(set + 4, static_cast<uint32_t>(c.count));
    b.Install();
    EXPECT_EQ(hideoutSpriteSet(0x360), nullptr);
    hideoutDrawSpriteSet(0x360, 0, 0, -1.0f);  // draws nothing, faults nowhere
  }
  // A proper set in the same slot must be accepted, or the checks above would also pass if every
  // set were refused.
  kit::HideoutBlock b;
  b.Sprites(0x360, {{1, 2, 3, 4, 0xFF000001u}});
  b.Install();
  ASSERT_NE(hideoutSpriteSet(0x360), nullptr);
  EXPECT_EQ(hideoutSpriteSet(0x360)->count, 1);
}

}  // namespace

namespace {

TEST_F(CharaSelect, TheShownCharacterHidesItsNeighboursAsTheRoomRequires) {
  const std::vector<s32> characters = {0, 3, 4, 7, 8, 9};
  std::map<const void*, s32> bodies, shadows;
  for (s32 c : characters) {
    const u32 k = static_cast<u32>(c);
    block_.Node(hideoutslot::kCharaPlacement + 4 * k, 10.0f * c, 0, -50);
    // Models are told apart by the address of their root, so each one placed in the block is
    // remembered with its character.
    bodies[hideoutDataBase() + block_.Model(hideoutslot::kCharaBody + 4 * k)] = c;
    shadows[hideoutDataBase() + block_.Model(hideoutslot::kCharaShadow + 4 * k)] = c;
    block_.Motion(hideoutslot::kCharaIdleFirst + 4 * k, 30);
    block_.Motion(hideoutslot::kCharaIdleSecond + 4 * k, 30);
  }
  Meet({0, 3, 4, 7, 8, 9});
  CharaSelectRecord* s = OpenSelect(0);
  // Bodies and shadows are told apart by root and by draw mode together, and sorted because the
  // drawing order is not under test.
  auto drawn = [&](std::vector<s32>* b, std::vector<s32>* sh) {
    Calls().posed.clear();
    kpQueueReset();
    taskDisplayFrame();
    for (const auto& [root, mode] : Calls().posed) {
      if (bodies.count(root) && mode == kZbDrawSimple) b->push_back(bodies[root]);
      if (shadows.count(root) && mode == kZbDrawShadowVolume) sh->push_back(shadows[root]);
    }
    std::sort(b->begin(), b->end());
    std::sort(sh->begin(), sh->end());
  };
  // Character 0 shown with character 7 met: 8 and 9 stay hidden.
  ASSERT_EQ(Shown(), 0);
  std::vector<s32> b, sh;
  drawn(&b, &sh);
  EXPECT_EQ(b, (std::vector<s32>{0, 3, 4, 7}));
  EXPECT_EQ(sh, (std::vector<s32>{0, 3, 4, 7}));
  // Character 9 shown: 3 is hidden, and only 9 and 8 keep their shadows.
  s->cursor = s->previousCursor = charaSelectSlotOf(9);
  // The lambda appends, so the first pass has to be cleared out.
  b.clear();
  sh.clear();
  drawn(&b, &sh);
  EXPECT_EQ(b, (std::vector<s32>{0, 4, 7, 8, 9}));
  EXPECT_EQ(sh, (std::vector<s32>{8, 9}));
}

}  // namespace
