// The per-area groups: tokens and their save bytes, areas turned off and on, suspend and resume, the
// graffiti spot groups' counts and all-done report, the spawn groups' timed hook and box maps.
#include <gtest/gtest.h>

#include <vector>

#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/graffitiSpot.h"
#include "SRCGAME/stages/objToken.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageObject.h"
#include "kit/stage_rig.h"
#include "stages_fixture.h"

namespace {

// Drives the token, collectible, can, graffiti spot and enemy groups through their public
// functions and judges the result by the children of each area's group in the task tree. Every
// test starts from a session task with one sub-record per kind of group, whose data is read as
// group pointers indexed by area. Lists are installed by a set-up call before an area is turned
// on, and frames are run by hand so that kills and contacts take effect. Calls leaving the stage
// code go through hooks that append to a shared call log.
void Noop(TaskRecord*) {}

using kit::StageRig;

// Indexed by save index, not by token number. The highest index is 110, for token 104, so 111
// bytes are needed. The array outlives a test, so its user clears it first.
u8 g_save[111];
u8* SaveBytes() { return g_save; }

// Walks the sibling chain, so only direct children count. A null task gives 0, which makes a
// missing group and an empty one look alike; tests that care check the pointer separately.
s32 Children(TaskRecord* t) {
  s32 n = 0;
  for (TaskRecord* c = t ? t->child : nullptr; c; c = c->next) ++n;
  return n;
}

class GroupsTest : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The call log is static and would otherwise carry entries of an earlier test into this one's
    // counts.
    StageRig::ClearCalls();
    session = taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, 108, kTaskIdSession, 0);
    for (TaskId id :
         {kTaskIdCanGroups, kTaskIdCollectGroups, kTaskIdTokenGroups, kTaskIdSpotGroups, kTaskIdEnemyGroups})
      taskCreate(session, Noop, nullptr, nullptr, nullptr, 132, id, 0);
  }
  void TearDown() override {
    taskDestroyAll();
    StageTest::TearDown();
  }
  // Exec comes before display in each frame. Tests run one between an off and an on so that the
  // killed group has left the tree before its successor is made.
  void Frame(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      taskExecFrame();
      taskDisplayFrame();
    }
  }
  // Null means that the area has no group at the moment. The sub-record itself must exist.
  TaskRecord* Group(TaskId sub, s32 area) { return taskData<TaskRecord*>(taskGet(sub))[area]; }
  TaskRecord* session = nullptr;
};

TEST_F(GroupsTest, TokenNumbersMapToTheirSaveIndexes) {
  struct Case {
    s32 number, index;
  };
  // The cases are the edges of three runs: 0 to 36 keep their number, 37 to 73 move up by 3 (73
  // gives 76) and 74 to 104 by 6 (74 gives 80). Numbers outside give -1, which callers must not
  // use as an index.
  for (const Case& c : {Case{0, 0}, Case{36, 36}, Case{37, 40}, Case{73, 76}, Case{74, 80}, Case{104, 110},
                        Case{105, -1}, Case{-1, -1}})
    EXPECT_EQ(tokenSaveIndex(c.number), c.index) << c.number;
}

TEST_F(GroupsTest, TakenTokensAreNeverMadeAndTheCommitWritesOnlyThisRunsTokens) {
  // Installed before the set-up, which reads the save bytes to fill the collected words.
  stageHooks().saveTokenBytes = SaveBytes;
  stageHooks().graffitiSpotReport = [](s32 i) { StageRig::Calls().push_back({"report", {i}}); };
  for (u8& b : g_save) b = 0;
  g_save[40] = 0x80;  // bit 7 alone: not taken
  g_save[80] = 0x04;  // taken before
  // The last word of each record is its collected word. The 9 in t37 is a stale value that the
  // set-up must replace with 0, because byte 40, the one for token 37, has only bit 7 set.
  TokenRecord t37{{0, 0, 0}, 0, 37, 9}, t74{{0, 0, 0}, 0, 74, 0}, t54{{1, 1, 1}, 0, 54, 0}, t105{{}, 0, 105, 0};
  void* list[] = {&t37, &t74, &t54, &t105, nullptr};
  void* lists[6] = {list, nullptr, nullptr, nullptr, nullptr, nullptr};
  tokenGroupSetup(nullptr, lists);
  EXPECT_EQ(t37.collected, 0);
  EXPECT_EQ(t74.collected, 1);
  tokenGroupOn(0);
  EXPECT_EQ(Children(Group(kTaskIdTokenGroups, 0)), 2) << "37 and 54; 74 was taken and 105 has no save index";
  // The record was given as (1, 1, 1), but once the area is on token 54 stands at another, fixed
  // position.
  EXPECT_FLOAT_EQ(t54.position.x, -285.21124f);
  EXPECT_FLOAT_EQ(t54.position.z, 209.58231f);

  // Of these three marks only the first may change or report anything: token 105 has no save index
  // and null has no record.
  graffitiSpotMark(&t37);
  graffitiSpotMark(&t105);
  graffitiSpotMark(nullptr);
  ASSERT_EQ(StageRig::Calls("report").size(), 1u);
  // The report gets one more than the save index: token 37 has index 40, so 41.
  EXPECT_EQ(StageRig::Calls("report")[0].args[0], 41);
  EXPECT_EQ(t37.collected, 1);
  EXPECT_EQ(t105.collected, 0);
  // The commit works on the byte as it is now. 0xFE has bits 1 to 7 set; keeping bits 0 and 7
  // leaves 0x80, and setting bit 0 makes 0x81.
  g_save[40] = 0xFE;
  graffitiSpotsCommit();
  EXPECT_EQ(g_save[40], 0x81) << "bits 0 and 7 kept, bit 0 set";
  EXPECT_EQ(g_save[80], 0x04) << "a token of an earlier run is left as it is";

  // Off and on again: the taken token stays gone.
  tokenGroupOff(0);
  Frame();
  tokenGroupOn(0);
  // Token 54 is the one left: 37 is collected now, 74 was before the run, and 105 cannot be made.
  EXPECT_EQ(Children(Group(kTaskIdTokenGroups, 0)), 1);
}

TEST_F(GroupsTest, WithoutSaveBytesEveryTokenCountsAsNotTakenAndTheCommitWritesNothing) {
  TokenRecord t{{}, 0, 3, 1};
  void* list[] = {&t, nullptr};
  void* lists[6] = {list};
  tokenGroupSetup(nullptr, lists);
  EXPECT_EQ(t.collected, 0);
  graffitiSpotMark(&t);
  graffitiSpotsCommit();
  // The mark is kept for the run by token number, so it is readable even though the commit had
  // nowhere to put it.
  EXPECT_EQ(tokenRunCollected(3), 1);
}

TEST_F(GroupsTest, AnAreaOffAndOnRemakesPickupsButNotTakenCollectibles) {
  float p1[4] = {}, p2[4] = {};
  void* pickups[] = {p1, p2, nullptr};
  // Areas 0 and 1 share their lists, so both can be on together and a collectible's word serves
  // both. The entries not given are null.
  void* pickupLists[6] = {pickups, pickups};
  CollectRecord c1{{}, 0, 0}, c2{{}, 1, 5};
  void* collects[] = {&c1, &c2, nullptr};
  void* collectLists[5] = {collects, collects};
  areaGroupSetList(nullptr, pickupLists);
  collectGroupSetup(nullptr, collectLists);
  EXPECT_EQ(c2.collected, 0) << "the set-up clears the collected words";
  areaGroupOn(1);
  collectGroupOn(1);
  EXPECT_EQ(Children(Group(kTaskIdCanGroups, 1)), 2);
  EXPECT_EQ(Children(Group(kTaskIdCollectGroups, 1)), 2);
  // The word lives in the record, not in the task, so it survives the group. That is why one of
  // two collectibles comes back below while both pickups do.
  c1.collected = 1;  // taken
  areaGroupOff(1);
  collectGroupOff(1);
  // The area's pointer is cleared by the off call itself, before any frame has run.
  EXPECT_EQ(Group(kTaskIdCanGroups, 1), nullptr);
  Frame();
  areaGroupOn(1);
  collectGroupOn(1);
  EXPECT_EQ(Children(Group(kTaskIdCanGroups, 1)), 2);
  EXPECT_EQ(Children(Group(kTaskIdCollectGroups, 1)), 1);

  // Suspended: the groups go, the wanted areas come back on resume, an area turned off meanwhile does not.
  areaGroupOn(0);
  // Suspending removes the groups but keeps the wish for each area. Areas 0 and 1 are wanted here;
  // the off withdraws 0 and the on adds 2, so the resume makes 1 and 2.
  areaGroupsSuspend();
  EXPECT_EQ(Group(kTaskIdCanGroups, 0), nullptr);
  EXPECT_EQ(Group(kTaskIdCanGroups, 1), nullptr);
  areaGroupOff(0);
  areaGroupOn(2);  // nothing is made while suspended
  EXPECT_EQ(Group(kTaskIdCanGroups, 2), nullptr);
  Frame();
  areaGroupsResume();
  EXPECT_EQ(Group(kTaskIdCanGroups, 0), nullptr);
  EXPECT_NE(Group(kTaskIdCanGroups, 1), nullptr);
  // Area 2 has a null list in the table and still gets its group.
  EXPECT_NE(Group(kTaskIdCanGroups, 2), nullptr);

  // Area 5 and areas outside are refused.
  asserts.clear();
  areaGroupOn(5);
  collectGroupOn(-1);
  // One assert for each refused call.
  EXPECT_EQ(asserts.size(), 2u);
  EXPECT_EQ(Group(kTaskIdCanGroups, 5), nullptr);
}

TEST_F(GroupsTest, DropsGoIntoTheCurrentAreasGroup) {
  void* none[] = {nullptr};
  // The list is empty rather than null, so the group starts without children and the first child
  // found below is the drop.
  void* lists[6] = {none};
  areaGroupSetList(nullptr, lists);
  const Point3 p{1, 2, 3};
  areaGroupDrop(&p, 1);
  EXPECT_EQ(Group(kTaskIdCanGroups, 0), nullptr) << "no group, no drop";
  areaGroupOn(0);
  areaGroupDrop(&p, 1);
  TaskRecord* drop = Group(kTaskIdCanGroups, 0)->child;
  ASSERT_NE(drop, nullptr);
  // Drops take their ids from a range of 256, 1693 to 1948.
  EXPECT_GE(drop->id, 1693);
  EXPECT_LE(drop->id, 1948);
}

// A touch by the player takes a token (marked for the save) or a placed collectible (counted); a touch by
// another task does nothing.
TEST_F(GroupsTest, ThePlayersTouchTakesTokensAndCollectibles) {
  TokenRecord token{{}, 0, 5, 0};
  void* tokens[] = {&token, nullptr};
  void* tokenLists[6] = {tokens};
  CollectRecord c{{}, 0, 0};
  void* collects[] = {&c, nullptr};
  void* collectLists[5] = {collects};
  tokenGroupSetup(nullptr, tokenLists);
  collectGroupSetup(nullptr, collectLists);
  tokenGroupOn(0);
  collectGroupOn(0);
  auto* t = reinterpret_cast<StageObject*>(Group(kTaskIdTokenGroups, 0)->child);
  auto* k = reinterpret_cast<StageObject*>(Group(kTaskIdCollectGroups, 0)->child);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(k, nullptr);
  // Contacts are hung on the objects by hand instead of coming from a collision pass. The third
  // word is the id of the touching task, and 300 is not the player's.
  ContactRecord other{0, 0, 300, 0, nullptr, nullptr};
  t->contacts = k->contacts = &other;
  Frame();
  EXPECT_EQ(token.collected, 0);
  EXPECT_EQ(c.collected, 0);
  // The count is kept outside the fixture and may not start at 0, so only its growth is tested.
  const s32 taken = placementCollectibleTaken();
  ContactRecord player{0, 0, kTaskIdPlayer, 0, nullptr, nullptr};
  t->contacts = k->contacts = &player;
  Frame();
  EXPECT_EQ(token.collected, 1);
  EXPECT_EQ(tokenRunCollected(5), 1);
  EXPECT_EQ(c.collected, 1);
  EXPECT_EQ(placementCollectibleTaken(), taken + 1);
  // The records change on the exec that sees the contact; the objects get two more frames to leave
  // the tree.
  Frame(2);
  EXPECT_EQ(Children(Group(kTaskIdTokenGroups, 0)), 0);
  EXPECT_EQ(Children(Group(kTaskIdCollectGroups, 0)), 0);
}

// Tokens and collectibles collide through the kind's own definitions, chosen by the variant (tokens above
// 2 take the first), in their own groups; a real collision pass with the player's model takes a token.
TEST_F(GroupsTest, TokensAndCollectiblesCollideThroughTheirBuiltInDefinitions) {
  TokenRecord tokens[3] = {{{0, 0, 0}, 1, 1, 0}, {{50, 0, 0}, 2, 2, 0}, {{100, 0, 0}, 7, 3, 0}};
  void* tokenList[] = {&tokens[0], &tokens[1], &tokens[2], nullptr};
  void* tokenLists[6] = {tokenList};
  CollectRecord collects[2] = {{{0, 0, 200}, 1, 0}, {{0, 0, 300}, 4, 0}};
  void* collectList[] = {&collects[0], &collects[1], nullptr};
  void* collectLists[5] = {collectList};
  tokenGroupSetup(nullptr, tokenLists);
  collectGroupSetup(nullptr, collectLists);
  tokenGroupOn(0);
  collectGroupOn(0);
  struct Want {
    const void* record;
    s32 definition;
    s16 group;
  };
  // Variants 1 and 2 take the definition of the same index, while 7 and 4 lie above the range and
  // fall back to 0. Tokens belong to group 1024 and collectibles to 512.
  const Want wants[] = {{&tokens[0], 1, 1024},
                        {&tokens[1], 2, 1024},
                        {&tokens[2], 0, 1024},
                        {&collects[0], 1, 512},
                        {&collects[1], 0, 512}};
  for (const s32 id : {kTaskIdTokenGroups, kTaskIdCollectGroups})
    for (TaskRecord* c = Group(id, 0)->child; c; c = c->next) {
      // The task record is the first part of a StageObject, so a child pointer can be read as the
      // object.
      auto* o = reinterpret_cast<StageObject*>(c);
      const Want* w = nullptr;
      // Matched by record address, so the test does not depend on the order of the children.
      for (const Want& x : wants)
        if (x.record == o->record) w = &x;
      ASSERT_NE(w, nullptr);
      ASSERT_NE(o->model, nullptr);
      EXPECT_EQ(o->model->definition, objTokenDefinition(w->definition));
      EXPECT_EQ(o->model->group, w->group);
      EXPECT_EQ(o->model->mask, 1);
    }
  EXPECT_NE(objTokenDefinition(0), objTokenDefinition(1));
  EXPECT_EQ(objTokenDefinition(-1), objTokenDefinition(0));

  // The player's model (group 1, meeting groups 1024) at the first token: taken after the pass.
  auto* first = reinterpret_cast<StageObject*>(Group(kTaskIdTokenGroups, 0)->child);
  while (first && first->record != &tokens[0]) first = reinterpret_cast<StageObject*>(first->task.next);
  ASSERT_NE(first, nullptr);
  const Point3 at{0.0f, 0.0f, 0.0f};
  stageSetPlayerPoint(&at);
  // Both sides must name each other: the tokens' mask is 1 and this mask is 1024. Collectibles, in
  // group 512, are left out.
  CollisionModel* player = collisionCreateModel(1, 1024, 0, const_cast<CollisionDefNode*>(objTokenDefinition(0)));
  ASSERT_NE(player, nullptr);
  ContactRecord* head = nullptr;
  // The order matters: the frame is reset, the objects run, the player's model is entered and the
  // check fills the contact lists. The tokens act on those at the next exec, so the result shows
  // only after the second one.
  collisionResetFrame();
  taskExecFrame();
  collisionEntryModelStatic(player, &head, kTaskIdPlayer);
  collisionCheckAll();
  taskExecFrame();
  EXPECT_EQ(tokens[0].collected, 1);
  EXPECT_EQ(tokens[1].collected, 0);
  // No task owns this model, so the test frees it.
  collisionFreeModel(player);
}

// Spots: a graffiti group table of kit-made templates with required, skipped and special lists.
class SpotGroupsTest : public GroupsTest {
 protected:
  void SetUp() override {
    GroupsTest::SetUp();
    for (auto& t : templates) t = SprayTemplate{};
    for (s32 i = 0; i < 4; ++i) templates[i].unused0 = 2;
    spots0 = {&templates[0], &templates[1], &templates[2], &templates[3], nullptr};
    // The table holds a raw pointer into spots0, which must not be resized while the groups use
    // it.
    table = {spots0.data(), nullptr, nullptr, nullptr, nullptr, nullptr};
  }
  static void AllDone(s32 v) { StageRig::Calls().push_back({"allDone", {v}}); }
  // The scene's list pointers are filled and the scene selected before the groups are set up, and
  // the spots are created last. A null list means that no spot is required or skipped.
  void Setup(const s32* required, const s32* skipped) {
    required_ = {required, nullptr, nullptr, nullptr, nullptr, nullptr};
    skipped_ = {skipped, nullptr, nullptr, nullptr, nullptr, nullptr};
    stagetest::Scene().groupLists[0] = required_.data();
    stagetest::Scene().groupLists[1] = skipped_.data();
    stagetest::Scene().groupLists[2] = nullptr;
    stagetest::Scene().next = nullptr;
    sceneRecordSelect(0);
    graffitiSpotGroupsSetup(nullptr, AllDone, table.data());
    graffitiSpotsCreate();
  }
  // Area 0 must have its group. A spot that was skipped gives null.
  GraffitiSpotObject* Spot(s32 number) {
    for (TaskRecord* c = Group(kTaskIdSpotGroups, 0)->child; c; c = c->next)
      if (reinterpret_cast<GraffitiSpotObject*>(c)->spotNumber == number)
        return reinterpret_cast<GraffitiSpotObject*>(c);
    return nullptr;
  }
  // The check is called several times because one call is not relied on to look at every spot.
  void Check(s32 calls = 4) {
    for (s32 i = 0; i < calls; ++i) graffitiSpotsCheckDone();
  }
  SprayTemplate templates[4];
  std::vector<void*> spots0;
  std::vector<void*> table;
  // Members rather than locals, because the scene record keeps pointers into them after Setup
  // returns.
  std::vector<const s32*> required_, skipped_;
};

TEST_F(SpotGroupsTest, ASpotBothRequiredAndSkippedIsNeitherMadeNorCountedAndAllDoneFiresOnce) {
  // Both lists end with -1. Spot 2 is in both, which leaves spot 1 as the only required one.
  const s32 required[] = {1, 2, -1};
  const s32 skipped[] = {2, -1};
  Setup(required, skipped);
  GraffitiSpotGroup* g = graffitiSpotGroup(0);
  ASSERT_NE(g, nullptr);
  // The count is the length of the list with the skipped spot included, so it is 4 against 3
  // children.
  EXPECT_EQ(g->spotCount, 4);
  EXPECT_EQ(g->requiredCount, 1);
  EXPECT_EQ(graffitiSpotsRequired(), 1);
  EXPECT_EQ(Children(&g->task), 3);
  EXPECT_EQ(Spot(2), nullptr);
  ASSERT_NE(Spot(1), nullptr);
  EXPECT_EQ(Spot(1)->required, 1);
  EXPECT_EQ(Spot(3)->required, 0);
  EXPECT_EQ(graffitiSpotRequiredNth(0, 0), &Spot(1)->task);
  EXPECT_EQ(graffitiSpotRequiredNth(0, 1), nullptr);

  Check();
  EXPECT_TRUE(StageRig::Calls("allDone").empty());
  ASSERT_NE(Spot(3)->target, nullptr);
  // Setting this word by hand stands for a finished spray. Spot 3 raises the sprayed count but not
  // the number of required spots done.
  Spot(3)->target->layerComplete = 1;
  Check();
  EXPECT_EQ(g->sprayedCount, 1);
  EXPECT_TRUE(StageRig::Calls("allDone").empty()) << "a spot that is not required";
  // A first spray word that is not 0 is enough for a spot to be in use, finished or not.
  Spot(1)->target->sprayWords[0] = 1;
  EXPECT_EQ(graffitiSpotInUse(0, 1), 1);
  EXPECT_EQ(graffitiSpotInUse(0, 3), 0);
  Spot(1)->target->layerComplete = 1;
  Check();
  EXPECT_EQ(graffitiSpotsDone(), 1);
  EXPECT_EQ(graffitiSpotsAreaDone(0), 1);
  ASSERT_EQ(StageRig::Calls("allDone").size(), 1u);
  EXPECT_EQ(StageRig::Calls("allDone")[0].args[0], 0);
  Check(12);
  EXPECT_EQ(StageRig::Calls("allDone").size(), 1u) << "once per set-up";
  // A sprayed spot reports its class.
  Frame();
  EXPECT_EQ(graffitiClassSprayed(1), 1);
  EXPECT_EQ(graffitiClassSprayed(0), 0);
}

TEST_F(SpotGroupsTest, WithoutSpotGroupsAllDoneFiresAtTheFirstCheck) {
  table = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  Setup(nullptr, nullptr);
  // Nothing is required, so 0 of 0 are done and a single call suffices.
  graffitiSpotsCheckDone();
  EXPECT_EQ(StageRig::Calls("allDone").size(), 1u);
  EXPECT_EQ(graffitiSpotsDone(), 0);
}

// Spawn groups.
std::vector<s32> g_messageLanguages;
void Message(TaskRecord*, s32, const char*, s32 language) { g_messageLanguages.push_back(language); }
// Logs the list pointer so that tests can tell which list was spawned, and returns a real task
// under the given parent. Taking a free id lets several spawned groups live side by side.
TaskRecord* GroupCreate(TaskRecord* parent, const void* list) {
  StageRig::Calls().push_back({"create", {reinterpret_cast<intptr_t>(list)}});
  return taskCreate(parent, Noop, nullptr, nullptr, nullptr, 108, taskFindFreeId(1000, 1100), 0);
}

TEST_F(GroupsTest, TimedMessagesOfferTheirTextInTheirOwnLanguage) {
  stagePlayServices().messageWindowSetTextLang = Message;
  g_messageLanguages.clear();
  // Kinds 8 and 32 both use language 0, and 64 to 1024 use 1 to 5. The last value, 3, offers no
  // message, so eight entries give seven languages.
  for (s32 kind : {8, 32, 64, 128, 256, 512, 1024, 3}) {
    StageTimedEntry e{0, kind, 1, nullptr};
    spawnTimedHook(&e, 0);
  }
  EXPECT_EQ(g_messageLanguages, (std::vector<s32>{0, 0, 1, 2, 3, 4, 5}));
}

TEST_F(GroupsTest, SpawnGroupOnCatchesUpToTheLastDueEntryAndRetireAndKillWorkOnTheInstalledList) {
  stageHooks().enemyGroupCreate = GroupCreate;
  stageHooks().enemyGroupRetire = [](TaskRecord* g) { StageRig::Calls().push_back({"retire", {(intptr_t)g}}); };
  // Only the addresses of these variables matter; they identify the lists in the call log.
  s32 l0 = 0, l1 = 0, l2 = 0;
  void* row0[] = {&l0, &l1, nullptr};
  void* row1[] = {&l2, nullptr};
  void* rows[] = {row0, row1};
  void* tables[6] = {rows, rows, rows, rows, rows, rows};
  // An entry holds its time in seconds, its kind, a row and the object made for it. A time of -1
  // ends the list.
  StageTimedEntry timed[] = {{0, 1, 0, nullptr}, {2, 1, 1, nullptr}, {9, 1, 0, nullptr}, {-1, 0, 0, nullptr}};
  void* timedLists[6] = {timed, timed, timed, timed, timed, timed};
  float map = 0;
  void* maps3[] = {&map, nullptr};
  void* empty[] = {nullptr};
  // Area 3 alone has a map: area 5 has no list and area 4 an empty one, so the search ends at 3.
  void* boxMaps[6] = {empty, empty, empty, maps3, empty, nullptr};
  stageHooks().enemyBoxMapSet = [](const void* m) { StageRig::Calls().push_back({"map", {(intptr_t)m}}); };
  spawnGroupSetup(nullptr, boxMaps, tables, timedLists, 1);
  ASSERT_EQ(StageRig::Calls("map").size(), 1u);
  EXPECT_EQ(StageRig::Calls("map")[0].args[0], (intptr_t)&map) << "the last area with a map";

  // At 30 frames a second this is 5 seconds into the area: the entries at 0 and 2 are due, the one
  // at 9 is not.
  stageSetAreaFrames(5 * 30, 1);
  spawnGroupOn(nullptr, 1);
  // The entry at 2 seconds is the last due one: row 1 is spawned, the list goes on from 2 seconds.
  ASSERT_EQ(StageRig::Calls("create").size(), 1u);
  EXPECT_EQ(StageRig::Calls("create")[0].args[0], (intptr_t)&l2);
  ASSERT_NE(timed[1].object, nullptr);
  EXPECT_EQ(timed[0].object, nullptr);
  // The stored object is a holder task, with the spawned groups as its children.
  EXPECT_EQ(Children(static_cast<TaskRecord*>(timed[1].object)), 1);

  // For kinds 2 and 4 the third word is an index into the installed timed list, not a row.
  StageTimedEntry retire{0, 2, 1, nullptr};
  spawnTimedHook(&retire, 1);
  EXPECT_EQ(StageRig::Calls("retire").size(), 1u);
  EXPECT_EQ(timed[1].object, nullptr) << "forgotten, the holder stays";
  // Row 0 has two lists, so this adds two creations to the first one. The total of 3 checked below
  // shows that the refused row added none.
  spawnTimedHook(&timed[0], 1);
  TaskRecord* holder = static_cast<TaskRecord*>(timed[0].object);
  ASSERT_NE(holder, nullptr);
  StageTimedEntry kill{0, 4, 0, nullptr};
  spawnTimedHook(&kill, 1);
  // The kill only sets the flag until a frame runs, so the holder can still be read here.
  EXPECT_TRUE(holder->flags & kTaskKill);
  EXPECT_EQ(timed[0].object, nullptr);
  // Entries outside the installed list are refused.
  StageTimedEntry outside{0, 4, 7, nullptr};
  spawnTimedHook(&outside, 1);
  StageTimedEntry negative{0, 2, -1, nullptr};
  spawnTimedHook(&negative, 1);
  // A row beyond what the table holds in the image is not read: the table here is the program's, so a
  // negative row alone is tested.
  StageTimedEntry badRow{0, 1, -3, nullptr};
  spawnTimedHook(&badRow, 1);
  EXPECT_EQ(StageRig::Calls("create").size(), 3u);
  spawnGroupOff(nullptr, 1);
  EXPECT_EQ(Group(kTaskIdEnemyGroups, 1), nullptr);
}

}  // namespace
