// A kit event with actors, a label, effects and both skater actors played whole by the real manager: the
// objects live through the scene, the event's end takes them all with it and empties the slots, and
// command 64 places the stand-in player where actor A stands. The player's placing is recorded and done
// without the base mode (a stand-in player has no probes).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/stageplay/eventActors.h"
#include "SRCGAME/stageplay/eventEffects.h"
#include "SRCGAME/stageplay/eventObjects.h"
#include "SRCGAME/stageplay/eventSkater.h"
#include "event_fixture.h"
#include "kit/event_effect_writer.h"

namespace {

// The start record is held by value, so a test can still read it after the event and its data are
// gone.
struct Placing {
  SkaterStartRecord start;
  s32 charaId;
};
std::vector<Placing>& Placings() {
  static std::vector<Placing> p;
  return p;
}
// Switch for the wrapper below. It starts off and is on only between this fixture's SetUp and
// TearDown, so other tests linked into the same program reach the real placing.
bool& RecordPlacings() {
  static bool on = false;
  return on;
}

}  // namespace

extern "C" {
CharaRecord* __real__Z17charaPlaceAtStartPK17SkaterSpawnRecordi(const SkaterSpawnRecord* spawn, s32 keep);
// With recording on, the call is noted first and the character is then moved straight to the start
// with charaPlaceAt. Noting it before the lookup means a call for a character that does not exist
// still shows in Placings().
CharaRecord* __wrap__Z17charaPlaceAtStartPK17SkaterSpawnRecordi(const SkaterSpawnRecord* spawn, s32 keep) {
  if (!RecordPlacings()) return __real__Z17charaPlaceAtStartPK17SkaterSpawnRecordi(spawn, keep);
  const auto* start = static_cast<const SkaterStartRecord*>(spawn->start);
  Placings().push_back({*start, spawn->charaId});
  auto* chara = reinterpret_cast<CharaRecord*>(taskGet(spawn->charaId));
  if (chara) charaPlaceAt(chara, start, keep);
  return chara;
}
}

namespace eventtest {
namespace {

using kit::Cmd;

class EventObjectsPlay : public EventTest {
 protected:
  // The language is saved before it is overwritten and put back in TearDown, because it is a
  // global that outlives the test.
  void SetUp() override {
    EventTest::SetUp();
    eventObjectsReset();
    Placings().clear();
    RecordPlacings() = true;
    language_ = gameLanguage;
    gameLanguage = 1;
    // The flow task with its selection (the character of actor A).
    auto* f = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow,
        kTaskRunEventCamera));
    // Character 3 is chosen here and expected again on skater actor A, which shows that the actor
    // takes its character from the flow task's selection.
    f->selection[kSelectCharacter] = 3;
    player_ = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
    player_->kind = 3;
  }
  void TearDown() override {
    // Recording goes off before the base tear-down, so no placing made while the tasks are cleared
    // is caught.
    RecordPlacings() = false;
    gameLanguage = language_;
    eventObjectsReset();
    EventTest::TearDown();
  }
  CharaRecord* player_ = nullptr;
  s32 language_ = 0;
};

TEST_F(EventObjectsPlay, AnEventWithEveryFamilyOfObjectPlaysToItsEndAndPlacesThePlayer) {
  kit::WriteEventEffects();
  kit::EventFileWriter w;
  const s32 text = static_cast<s32>(w.AddText("HI"));
  ObjectNode node{};
  // The node starts as all zeros, so the scale has to be set to 1 by hand; a zero scale would
  // flatten the model.
  node.scale[0] = node.scale[1] = node.scale[2] = 1.0f;
  const s32 model = static_cast<s32>(w.AddBytes(&node, sizeof node));
  w.SetList(0, {Cmd(3), Cmd(100)});
  // The arguments come back in the checks: 58 puts actor A at (40, 0, -25), 70 puts actor B at x
  // 5, and 46 moves model 7 to (4, 5, 6), hence y 5. The 40-frame wait near the end keeps the
  // scene open long enough for the loop to find all the objects alive together.
  w.SetList(1, {Cmd(57), Cmd(58, 40, 0, -25), Cmd(69), Cmd(70, 5, 0, 5), Cmd(26, 100, 100, text, -1), Cmd(33, 1, 3),
                Cmd(34, 3, 1, 2, 3), Cmd(45, 7, model, 0, 0x02), Cmd(46, 7, 4, 5, 6), Cmd(92, 0, 0, 0, 0),
                Cmd(94, 0, 0, 0, -1), Cmd(95, 3, 10), Cmd(64), Cmd(1, 40), Cmd(100)});
  w.SetList(2, {Cmd(44, 3), Cmd(100)});
  WriteEvent(1, w);
  ASSERT_NE(eventScriptStart(1), nullptr);
  bool seen = false;
  // The limit of 200 frames turns an event that never ends into a failed check instead of an
  // endless loop.
  for (s32 f = 0; f < 200 && eventScriptRunning(); ++f) {
    FullFrame();
    if (eventSkaterActorA && eventSkaterActorB && eventEnemyActorAt(3) && eventModelActorAt(7) && eventCurrentLabel &&
        !seen) {
      // The objects stay for many frames, so this flag makes the value checks run once, on the
      // first frame that has them all.
      seen = true;
      EXPECT_FLOAT_EQ(reinterpret_cast<EventModelActor*>(eventModelActorSlot[7])->position.y, 5.0f);
      EXPECT_EQ(reinterpret_cast<SkaterActor*>(eventSkaterActorA)->character, 3);
      EXPECT_FLOAT_EQ(reinterpret_cast<SkaterActor*>(eventSkaterActorB)->position.x, 5.0f);
    }
  }
  EXPECT_TRUE(seen) << "every object was made during the scene";
  EXPECT_EQ(eventScriptRunning(), 0) << "the event played to its end";
  ASSERT_EQ(Placings().size(), 1u) << "end action 0x1";
  EXPECT_FLOAT_EQ(Placings()[0].start.position.x, 40.0f);
  EXPECT_FLOAT_EQ(Placings()[0].start.position.z, -25.0f);
  EXPECT_EQ(Placings()[0].charaId, kTaskIdPlayer);
  EXPECT_FLOAT_EQ(player_->position.x, 40.0f);
  // The loop stops as soon as the event no longer counts as running; one more pass goes by before
  // the slots and task ids are checked.
  Frame();
  for (TaskRecord* t : eventEnemyActorSlot) EXPECT_EQ(t, nullptr);
  for (TaskRecord* t : eventModelActorSlot) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(eventSkaterActorA, nullptr);
  EXPECT_EQ(eventSkaterActorB, nullptr);
  EXPECT_EQ(eventCurrentLabel, nullptr);
  for (TaskId id = kEventObjectIdFirst; id <= kEventObjectIdLast; ++id) EXPECT_EQ(taskGet(id), nullptr) << id;
}

}  // namespace
}  // namespace eventtest
