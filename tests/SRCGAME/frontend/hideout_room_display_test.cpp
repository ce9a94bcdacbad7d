// What the room draws besides itself: the met characters at their places with their idle motions and
// shadows, and the guests by the story's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/hideoutRoom.h"
#include "hideout_screens_fixture.h"

namespace {

using fetest::Calls;

// Tests write nodes, models and motions into block_ before OpenRoom, which installs the block, and
// then compare recorded tree roots with pointers into it.
class RoomDisplay : public fetest::HideoutScreenTest {
 protected:
  // Opens the room and waits for the player's turn.
  void OpenRoom() {
    Open(1);
    ASSERT_TRUE(RunUntil([] {
      const auto* r = reinterpret_cast<HideoutRoomRecord*>(taskGet(539));
      return r != nullptr && r->state == 2;
    }));
  }
  // The trees one display pass posed, by draw mode.
  std::vector<std::pair<const void*, s32>> Posed() {
    // Frames run while the room opened may have recorded draws too; clearing first leaves a single
    // pass in the returned copy.
    Calls().posed.clear();
    kpQueueReset();
    taskDisplayFrame();
    return Calls().posed;
  }
  // Tests take these addresses before the block is installed and compare them afterwards, so the
  // base must stay the same.
  const void* At(u32 offset) const { return hideoutDataBase() + offset; }
};

TEST_F(RoomDisplay, OnlyMetCharactersAreDrawnWithTheirShadows) {
  std::map<const void*, s32> bodies, shadows;
  for (s32 c : {0, 3, 5}) {
    const u32 k = static_cast<u32>(c);
    // The tables hold 4-byte entries indexed by character: character 5 uses the entry at +20 and
    // stands at x = 50.
    block_.Node(hideoutslot::kCharaPlacement + 4 * k, 10.0f * c, 0, -50);
    bodies[At(block_.Model(hideoutslot::kCharaBody + 4 * k))] = c;
    shadows[At(block_.Model(hideoutslot::kCharaShadow + 4 * k))] = c;
    block_.Motion(hideoutslot::kCharaIdleFirst + 4 * k, 30);
    block_.Motion(hideoutslot::kCharaIdleSecond + 4 * k, 30);
  }
  saveRecord().characterStates[0] = 1;
  saveRecord().characterStates[3] = 2;  // waiting to be challenged: not standing in the room
  saveRecord().characterStates[5] = 1;
  saveRecord().characterStates[14] = 1;  // no guest
  OpenRoom();
  std::vector<s32> b, sh;
  for (const auto& [root, mode] : Posed()) {
    if (bodies.count(root)) b.push_back(bodies[root]);
    // A body counts in whatever mode it is drawn, a shadow only as a shadow volume.
    if (shadows.count(root) && mode == kZbDrawShadowVolume) sh.push_back(shadows[root]);
  }
  // Sorting takes the draw order out of the comparison but keeps duplicates, so character 5 drawn
  // twice would give {0, 5, 5} and fail.
  std::sort(b.begin(), b.end());
  std::sort(sh.begin(), sh.end());
  EXPECT_EQ(b, (std::vector<s32>{0, 5}));
  EXPECT_EQ(sh, (std::vector<s32>{0, 5}));
}

TEST_F(RoomDisplay, TheGuestsFollowTheStory) {
  block_.Node(hideoutslot::kGuestPlacement, 0, 0, -40);
  const void* guests[3];
  for (u32 g = 0; g < 3; ++g) {
    guests[g] = At(block_.Model(hideoutslot::kGuestModel + 4 * g));
    block_.Motion(hideoutslot::kGuestMotion + 4 * g, 20);
  }
  struct Case {
    const char* what;
    u8 chapter, state14, cleared11, cleared6;
    std::vector<s32> want;
  };
  const Case cases[] = {
      {"chapter 0: the first guest", 0, 0, 0, 0, {0}},
      {"character 14 met: no guest", 0, 1, 0, 0, {}},
      {"chapter 1 without flag 11: none", 1, 0, 0, 0, {}},
      {"chapter 1 with flag 11: the second", 1, 0, 1, 0, {1}},
      {"chapter 2: the first and the third", 2, 0, 0, 0, {0, 2}},
      {"chapter 2 with flag 6: the first only", 2, 0, 0, 1, {0}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveRecord& save = saveRecord();
    // Each case writes all four fields, so nothing carries over from the one before.
    save.chapter = c.chapter;
    save.characterStates[14] = c.state14;
    save.cleared[11] = c.cleared11;
    save.cleared[6] = c.cleared6;
    // The room opens once, with the first case's record already set. Later cases change the record
    // under the running room, so the guests must follow it without a reopening.
    if (first) {
      OpenRoom();
      first = false;
    }
    std::vector<s32> drawn;
    for (const auto& [root, mode] : Posed())
      for (s32 g = 0; g < 3; ++g)
        if (root == guests[g]) drawn.push_back(g);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, c.want);
  }
}

}  // namespace
