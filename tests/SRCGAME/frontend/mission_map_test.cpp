// The mission maps: the markers the save record opens, the cursor's moves to the nearest marker in a
// direction, the refusal while a character waits, the switches between the maps, what a mission marker
// writes, and the speech bubble by quadrant.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "SRCGAME/framework/flow.h"
#include "SRCGAME/frontend/missionMap.h"
#include "hideout_screens_fixture.h"

namespace {

using fetest::Calls;

// The block slot of each first-map marker's node, indexed by marker number. The order is not
// ascending, so a marker's slot has to be taken from here and not computed.
constexpr u32 kNodeSlotsFirst[24] = {0x0B8, 0x0BC, 0x0C0, 0x0C4, 0x0D4, 0x0D8, 0x0DC, 0x0E0,
                                     0x0F0, 0x0F4, 0x0F8, 0x0FC, 0x100, 0x110, 0x0C8, 0x0D0,
                                     0x0CC, 0x0E4, 0x0EC, 0x0E8, 0x104, 0x10C, 0x108, 0x138};

class MissionMap : public fetest::HideoutScreenTest {
 protected:
  MissionMapRecord* Record() { return reinterpret_cast<MissionMapRecord*>(taskGet(kTaskIdMissionMap)); }
  // State 3 is the one that takes input. Tests that only look at the markers, or that expect the
  // map to refuse, wait for state 1 instead. The result is null if the map task never appeared, so
  // callers check it before use.
  MissionMapRecord* OpenMap(s32 screen, s32 waitState = 3) {
    Open(screen);
    EXPECT_TRUE(RunUntil([&] { return Record() != nullptr && Record()->state == waitState; }));
    return Record();
  }
  // Returns the current screen unchanged when no switch happens within the frame limit, so the
  // caller's comparison fails instead of the test hanging.
  s32 NextScreen(s32 current) {
    RunUntil([current] { return hideoutMenu()->nextScreen != current; });
    return hideoutMenu()->nextScreen;
  }
  // Collects the open markers in ascending order and fails on a state that is neither open nor
  // closed. This overload would hide the fixture's Open(screen), which the using declaration below
  // brings back.
  std::vector<s32> Open(const MissionMapRecord* m, s32 count) {
    std::vector<s32> open;
    for (s32 k = 0; k < count; ++k)
      if (m->markerState[k] == kMapMarkerOpen)
        open.push_back(k);
      else
        EXPECT_EQ(m->markerState[k], kMapMarkerClosed);
    return open;
  }
  using HideoutScreenTest::Open;
};

TEST_F(MissionMap, ANewGameOpensOnlyMarkerZeroAndNoDirectionMovesTheCursor) {
  for (s32 k = 0; k < 24; ++k) block_.Node(kNodeSlotsFirst[k], 20.0f * k, -20.0f * k, 0);
  block_.MapMarkers(4);
  MissionMapRecord* m = OpenMap(2);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Open(m, 24), std::vector<s32>{0});
  EXPECT_EQ(m->cursor, 0);
  for (u32 bit : {0x10u, 0x20u, 0x40u, 0x80u}) Press(bit);
  // With marker 0 alone open there is no candidate in any direction, so the four presses neither
  // move the cursor nor play the move sound.
  EXPECT_EQ(m->cursor, 0);
  EXPECT_TRUE(Calls().MenuSounds().empty());
  EXPECT_EQ(Calls().rescans, std::vector<s32>{0});
  // The cursor's marker loops its motion; the others stand still.
  std::vector<float> frames;
  for (int i = 0; i < 6; ++i) {
    Frame();
    frames.push_back(m->markerFrames[0]);
  }
  // The marker motion has 4 frames, 0 to 3. Six samples span five steps, so the return from 3 to 0
  // is seen at least once wherever the sampling begins.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] == 3.0f ? 0.0f : frames[i - 1] + 1);
  for (s32 k = 1; k < 24; ++k) EXPECT_EQ(m->markerFrames[k], 0.0f);
}

TEST_F(MissionMap, TheSaveRecordOpensTheMarkers) {
  // cleared and met list the indices set to 1 in the save record's cleared and characterStates,
  // clears is its clear count, and second selects the second map, which has 9 markers instead of
  // 24.
  struct Case {
    const char* what;
    std::vector<u8> cleared;
    std::vector<s32> met;
    u32 clears;
    bool second;
    std::vector<s32> open;
  };
  const Case cases[] = {
      {"chapter 0 started", {1}, {}, 0, false, {1, 4, 8}},
      {"the partner mission of marker 2", {1, 2, 7, 11}, {}, 0, false, {2, 4, 8, 17, 20}},
      {"the partner missions by the met characters", {1, 2, 5, 9}, {4, 5, 8}, 0, false, {5, 9, 16, 19, 22}},
      {"the final clear", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21}, {}, 1, false, {14, 15, 17, 18, 20, 21, 23}},
      {"second map, chapter 4", {3}, {}, 0, true, {0}},
      {"second map, chapter 5", {3, 22}, {}, 0, true, {1}},
      {"second map after the final clear", {3, 22, 27}, {}, 2, true, {2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    for (u8 k : c.cleared) saveRecord().cleared[k] = 1;
    for (s32 k : c.met) saveRecord().characterStates[k] = 1;
    saveRecord().clearCount = c.clears;
    MissionMapRecord* m = OpenMap(c.second ? 3 : 2, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Open(m, c.second ? 9 : 24), c.open);
    // The cursor starts on the lowest open marker: with entry 1 cleared, markers 1, 4 and 8 are
    // open and it starts on 1.
    EXPECT_EQ(m->cursor, c.open.empty() ? 0 : c.open[0]);
  }
}

// The offset of a candidate at the angle (degrees) and distance from the cursor.
std::pair<float, float> At(double degrees, double distance) {
  // Zero degrees points right and positive angles turn towards up, since y grows upwards in the
  // node positions. An angle of 45 at any distance therefore has equal positive offsets.
  const double r = degrees * std::numbers::pi / 180.0;
  return {static_cast<float>(std::cos(r) * distance), static_cast<float>(std::sin(r) * distance)};
}

// A direction first looks for the nearest open marker in a narrow range and falls back to a wide
// one only when the narrow range is empty. In the row with offsets (60, 80) and (500, 20), the
// first is 100 away at about 53 degrees and the second about 500 away at 2 degrees, and right
// picks the second. Neighbouring wide ranges overlap: 45 degrees answers to both right and up.
TEST_F(MissionMap, ADirectionFindsTheNearestMarkerInItsRanges) {
  struct Candidate {
    float dx, dy;
  };
  struct Case {
    const char* what;
    std::vector<Candidate> candidates;  // markers 1, 2, ...
    u32 direction;
    s32 chosen;  // 0: the cursor stays
  };
  const auto a45 = Candidate{100, 100};
  // Just past the edges: the angle units truncate onto the edge itself.
  const auto p675 = At(67.502, 200), p135 = At(135.002, 200), m1125 = At(-112.502, 200);
  const Candidate a675{p675.first, p675.second}, a135{p135.first, p135.second}, am1125{m1125.first, m1125.second};
  const Case cases[] = {
      {"45 is outside right's narrow range, inside its wide one", {a45}, 0x80, 1},
      {"45 is inside up's wide range", {a45}, 0x10, 1},
      {"45 is not left", {a45}, 0x40, 0},
      {"67.5 is outside right's wide range", {a675}, 0x80, 0},
      {"67.5 is up", {a675}, 0x10, 1},
      {"135 is left's wide range", {a135}, 0x40, 1},
      {"135 is up's wide range", {a135}, 0x10, 1},
      {"135 is not down", {a135}, 0x20, 0},
      {"-112.5 is outside left's wide range", {am1125}, 0x40, 0},
      {"-112.5 is down's wide range", {am1125}, 0x20, 1},
      {"beyond 1280", {{1300, 0}}, 0x80, 0},
      {"within 1280", {{1279, 0}}, 0x80, 1},
      {"the nearest of two", {{400, 10}, {200, -10}}, 0x80, 2},
      {"the narrow range before a nearer wide one", {{60, 80}, {500, 20}}, 0x80, 2},
      {"a closed marker is no candidate", {{100, 0}, {300, 0}}, 0x80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // A fresh block drops the nodes of the previous case, which could otherwise remain as
    // positions for markers this case does not place.
    block_ = kit::HideoutBlock{};
    const float x0 = 300.0f, y0 = -200.0f;
    block_.Node(kNodeSlotsFirst[0], x0, y0, 0);
    for (size_t i = 0; i < c.candidates.size(); ++i)
      block_.Node(kNodeSlotsFirst[i + 1], x0 + c.candidates[i].dx, y0 + c.candidates[i].dy, 0);
    MissionMapRecord* m = OpenMap(2);
    ASSERT_NE(m, nullptr);
    // A new game opens marker 0 alone, so the candidates are opened by hand after the map has set
    // its own states.
    for (size_t i = 0; i < c.candidates.size(); ++i) m->markerState[i + 1] = kMapMarkerOpen;
    // Tied to the text of the table row: the two strings have to change together.
    if (std::string(c.what) == "a closed marker is no candidate") m->markerState[1] = kMapMarkerClosed;
    Press(c.direction);
    EXPECT_EQ(m->cursor, c.chosen);
    EXPECT_EQ(Calls().MenuSounds(), c.chosen ? std::vector<s32>{0} : std::vector<s32>{});
  }
}

TEST_F(MissionMap, TheStickEdgeMovesTheCursorOnce) {
  block_.Node(kNodeSlotsFirst[0], 100, -100, 0);
  block_.Node(kNodeSlotsFirst[1], 200, -100, 0);
  block_.Node(kNodeSlotsFirst[2], 300, -100, 0);
  MissionMapRecord* m = OpenMap(2);
  // Both neighbours are open, so a held stick that repeated its move would reach marker 2 within
  // the five frames.
  m->markerState[1] = m->markerState[2] = kMapMarkerOpen;
  padState.stickX = 127;
  Frames(5);
  padState.stickX = 0;
  EXPECT_EQ(m->cursor, 1);
}

TEST_F(MissionMap, AWaitingCharacterMakesTheFirstMapRefuse) {
  // State 2 is a character waiting, unlike the 1 that the marker tests use for one already met.
  saveRecord().characterStates[7] = 2;
  Flow()->selection[kSelectChapter] = 1;
  MissionMapRecord* m = OpenMap(2, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->waiting, 1);
  EXPECT_EQ(Calls().MenuSounds(), std::vector<s32>{14});
  EXPECT_EQ(NextScreen(2), 1);
  EXPECT_EQ(hideoutMenu()->mapOutcome, 3);
  // The refusal leaves without a mission: the record's chapter is -1, and the chapter selected
  // before the map opened stays in the flow.
  EXPECT_EQ(m->chapter, -1);
  EXPECT_EQ(Flow()->selection[kSelectChapter], 1);
  EXPECT_EQ(Calls().overlays, std::vector<s32>{9});
  EXPECT_EQ(Calls().MenuSounds(), std::vector<s32>{14});  // nothing pressed
  // The second map does not refuse.
  Restart();
  saveRecord().characterStates[7] = 2;
  m = OpenMap(3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->waiting, 0);
  EXPECT_TRUE(Calls().MenuSounds().empty());
}

TEST_F(MissionMap, BackReturnsToTheRoom) {
  MissionMapRecord* m = OpenMap(2);
  Press(0x2);
  EXPECT_EQ(m->chapter, -1);
  EXPECT_EQ(hideoutMenu()->mapOutcome, 1);
  EXPECT_EQ(NextScreen(2), 1);
  EXPECT_EQ(Calls().MenuSounds(), std::vector<s32>{3});
  EXPECT_EQ(Calls().missionPreloads, 0);
}

TEST_F(MissionMap, TheSwitchMarkersChangeMapsWithoutTouchingTheFlow) {
  struct Case {
    s32 screen, marker;
    s32 next, mapB;
  };
  for (const Case c : {Case{2, 23, 3, 1}, Case{3, 8, 2, 0}}) {
    SCOPED_TRACE(c.screen);
    Restart();
    saveRecord().clearCount = 1;
    Flow()->selection[kSelectChapter] = 1;
    Flow()->selection[kSelectMission] = 2;
    Flow()->secondCharacter = 9;
    MissionMapRecord* m = OpenMap(c.screen);
    ASSERT_NE(m, nullptr);
    // Starts at the opposite of the expected value, so the check below proves that the press wrote
    // it. The flow fields and selectMode are likewise given values that an unwanted write would
    // change.
    hideoutMenu()->mapB = 1 - c.mapB;
    hideoutMenu()->selectMode = 2;
    // The cursor is placed directly, so the test depends neither on node positions nor on a path
    // of moves.
    m->cursor = c.marker;
    Press(0x4);
    EXPECT_EQ(NextScreen(c.screen), c.next);
    EXPECT_EQ(hideoutMenu()->mapB, c.mapB);
    EXPECT_EQ(hideoutMenu()->selectMode, 2);
    EXPECT_EQ(Flow()->selection[kSelectChapter], 1);
    EXPECT_EQ(Flow()->selection[kSelectMission], 2);
    EXPECT_EQ(Flow()->secondCharacter, 9);
    EXPECT_EQ(Calls().missionPreloads, 0);
    EXPECT_EQ(Calls().overlays, std::vector<s32>{9});
  }
}

TEST_F(MissionMap, AMissionMarkerWritesItsMissionAndOpensTheSelect) {
  struct Case {
    s32 screen, marker;
    s32 chapter, mission, selectMode, partner;
  };
  const Case cases[] = {{2, 16, 0, 9, 1, 0}, {2, 2, 0, 2, 0, 10}, {2, 13, 3, 0, 0, 7}, {3, 7, 5, 3, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    Restart();
    saveRecord().characterStates[5] = 1;
    // Starting from 7, the partners 0, 10 and 6 in the table can only come from the press. A
    // partner of 0 is written too and does not leave the old one standing.
    Flow()->secondCharacter = 7;
    MissionMapRecord* m = OpenMap(c.screen);
    ASSERT_NE(m, nullptr);
    m->cursor = c.marker;
    Press(0x4);
    EXPECT_EQ(NextScreen(c.screen), 4);
    EXPECT_EQ(Flow()->selection[kSelectChapter], c.chapter);
    EXPECT_EQ(Flow()->selection[kSelectMission], c.mission);
    EXPECT_EQ(Flow()->secondCharacter, c.partner);
    EXPECT_EQ(hideoutMenu()->selectMode, c.selectMode);
    EXPECT_GE(Calls().missionPreloads, 1);
    EXPECT_EQ(Calls().MenuSounds(), std::vector<s32>{1});
  }
}

TEST_F(MissionMap, TheBubbleFollowsTheCursorsQuadrant) {
  struct Case {
    float x, y;
    u32 colour;
  };
  const Case cases[] = {
      {100, -300, 0xFF000384u}, {100, -100, 0xFF000388u}, {400, -300, 0xFF00038Cu}, {400, -100, 0xFF000390u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    Restart();
    block_ = kit::HideoutBlock{};
    // Each bubble's sprite carries its slot number in the low colour bits, so a drawn strip tells
    // which slot it came from.
    for (u32 slot : {0x384u, 0x388u, 0x38Cu, 0x390u}) block_.Sprites(slot, {{0, 0, 8, 8, 0xFF000000u | slot}});
    block_.Node(kNodeSlotsFirst[0], c.x, c.y, 0);
    MissionMapRecord* m = OpenMap(2);
    ASSERT_NE(m, nullptr);
    kpQueueReset();
    taskDisplayFrame();
    std::vector<u32> bubbles;
    for (const drawtest::Strip& st : Strips()) {
      // Keeps the strips coloured 0xFF000xxx with a slot of 0x384 or more. Plain black,
      // 0xFF000000, has 0 in the low bits and is passed over.
      if (st.v.empty() || (st.v[0].colour & 0xFFFFF000u) != 0xFF000000u || (st.v[0].colour & 0xFFF) < 0x384) continue;
      bubbles.push_back(st.v[0].colour);
      float x0 = 1e9f, y0 = 1e9f;
      for (const QueueVertex& v : st.v) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
      }
      EXPECT_NEAR(x0, c.x, 0.01f);
      // Node y grows upwards and screen y downwards, so the sprite's corner lies at -y: the node
      // at -100 is drawn at row 100.
      EXPECT_NEAR(y0, -c.y, 0.01f);
    }
    EXPECT_EQ(bubbles, std::vector<u32>{c.colour});
  }
}

}  // namespace
