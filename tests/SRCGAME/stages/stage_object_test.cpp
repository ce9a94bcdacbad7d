// The stage objects: texture animation, the shared model-draw entry, and the shared kinds driven frame by
// frame with contacts as the collision pass leaves them.
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/uvAnim.h"
#include "kit/chunk_writer.h"
#include "kit/collision_writer.h"
#include "kit/motion_writer.h"
#include "stages_fixture.h"

namespace {

using stagetest::StageTest;

// ---- Texture animation.

// A model whose polygon list holds a texture chunk for id `texture` and one strip chunk of type 65.
struct UvModel {
  // Words 0 and 1 are the texture chunk, 2 to 5 the material chunk, 6 to 9 the head of the strip
  // chunk. Vertices start at word 10 with three words each, of which the second and third are the
  // u and v that the accessors below read.
  std::vector<u16> words;
  ChunkModel model{};
  ObjectNode node{};
  // The strip count is written as given, even when it does not match the one strip that follows,
  // so that a test can declare too many. The model points into this object's own words and the
  // node at its own model, so a copy would still refer to the first object.
  UvModel(u16 texture, const std::vector<std::array<s16, 3>>& vertices, s32 declaredStrips = 1) {
    words.push_back(8);
    words.push_back(texture);
    words.push_back(17);  // a material chunk, skipped by its length
    words.push_back(2);
    words.push_back(0xAAAA);
    words.push_back(0xBBBB);
    const size_t head = words.size();
    words.push_back(65);
    words.push_back(0);  // size, filled below
    words.push_back(static_cast<u16>(declaredStrips));
    words.push_back(static_cast<u16>(vertices.size()));
    for (const auto& v : vertices) {
      words.push_back(static_cast<u16>(v[0]));
      words.push_back(static_cast<u16>(v[1]));
      words.push_back(static_cast<u16>(v[2]));
    }
    // The size counts the words after the size word itself. With one vertex there are 13 words by
    // now and the chunk starts at 6, so 13 - 6 - 2 = 5: the strip count, the vertex count and
    // three vertex words.
    words[head + 1] = static_cast<u16>(words.size() - head - 2);
    words.push_back(255);
    model.polygonList = words.data();
    node.model = &model;
  }
  s16 u(size_t i) const { return static_cast<s16>(words[10 + 3 * i + 1]); }
  s16 v(size_t i) const { return static_cast<s16>(words[10 + 3 * i + 2]); }
};

TEST(UvAnim, ShiftsTheStripsOfTheTextureWithWrapAround) {
  UvModel m(0x4005, {{{0, 32767, -32768}}, {{1, 10, 20}}});  // id 5 in the low 14 bits
  uvAnimShiftTree(&m.node, 1, -1, 5);
  // Adding 1 to 32767 wraps to -32768 and taking 1 from -32768 wraps to 32767; the values are not
  // clamped.
  EXPECT_EQ(m.u(0), -32768);
  EXPECT_EQ(m.v(0), 32767);
  EXPECT_EQ(m.u(1), 11);
  EXPECT_EQ(m.v(1), 19);
  EXPECT_EQ(m.words[4], 0xAAAA);  // the skipped chunk's words stay
}

TEST(UvAnim, AModelWithoutTheTextureIsUnchanged) {
  UvModel m(6, {{{0, 100, 200}}});
  const std::vector<u16> before = m.words;
  uvAnimShiftTree(&m.node, 5, 5, 5);
  EXPECT_EQ(m.words, before);
}

TEST(UvAnim, AStripCountPastItsChunkStopsTheWalk) {
  UvModel m(5, {{{0, 100, 200}}}, 40);               // 40 strips declared, one present
  m.words.insert(m.words.end() - 1, {65, 4, 1, 1});  // a chunk after it must not be reached either
  // The insert may move the vector's storage, so the model has to be pointed at the words again
  // before the walk.
  m.model.polygonList = m.words.data();
  // The first ten words are the chunk heads up to the vertex count; the walk may change vertices
  // but none of these.
  const std::vector<u16> before(m.words.begin(), m.words.begin() + 10);
  uvAnimShiftTree(&m.node, 1, 1, 5);
  EXPECT_EQ(std::vector<u16>(m.words.begin(), m.words.begin() + 10), before);
  EXPECT_EQ(m.u(0), 101);  // the strip inside the chunk was shifted before the count ran out
}

TEST(UvAnim, TheTreeWalkVisitsChildrenAndSiblings) {
  UvModel a(5, {{{0, 0, 0}}}), b(5, {{{0, 0, 0}}}), c(5, {{{0, 0, 0}}});
  a.node.child = &b.node;
  b.node.sibling = &c.node;
  uvAnimShiftTree(&a.node, 3, 0, 5);
  EXPECT_EQ(a.u(0), 3);
  EXPECT_EQ(b.u(0), 3);
  EXPECT_EQ(c.u(0), 3);
}

TEST(UvAnim, StepsFireAtTheirRunningSumsInACycleOfTotalPlusOne) {
  UvModel m(5, {{{0, 0, 0}}});
  // The third value of a step is its wait, added to the sum of the waits before it: 0, 0 + 2, 2 +
  // 0. The amounts 1, 10 and 100 differ so that the total tells which steps have fired.
  UvAnimStep steps[3] = {{1, 0, 0, 0}, {10, 0, 2, 0}, {100, 0, 0, 0}};  // sums 0, 2, 2
  UvAnimEntry entry{5, steps, 3, 0};
  UvAnimTable table{&entry, 1};
  std::vector<s16> seen;
  for (s32 f = 0; f < 7; ++f) {
    uvAnimStep(&m.node, &table);
    seen.push_back(m.u(0));
  }
  // counter 0: +1; counter 2: +110 (both steps of sum 2); the cycle is 3 frames, so 3 is counter 0 again.
  EXPECT_EQ(seen, (std::vector<s16>{1, 1, 111, 112, 112, 222, 223}));
}

// ---- The shared fixture of the kinds.

class StageObjectTest : public StageTest {
 protected:
  // Task ids and the area effect set outlive a single test, so both are put back before the next
  // one makes objects. The player starts at the origin.
  void SetUp() override {
    StageTest::SetUp();
    taskIdPoolReset();
    areaEffectSetClear();
    SetPlayer({0.0f, 0.0f, 0.0f});
  }
  void SetPlayer(const Point3& p) { stageSetPlayerPoint(&p); }
  // Makes a contact by hand, as if a collision pass had found it. The owner tells the object who
  // touched it: kTaskIdPlayer for the player, 1500 in the tests for a hit by something else, where
  // the code gives the kind of hit.
  ContactRecord* Contact(s32 owner, s16 code, void* detail = nullptr) {
    contacts_.push_back(ContactRecord{code, kContactModel, owner, 0.0f, detail, nullptr});
    return &contacts_.back();
  }
  ContactRecord* Chain(std::vector<ContactRecord*> list) {
    for (size_t i = 0; i + 1 < list.size(); ++i) list[i]->next = list[i + 1];
    return list.empty() ? nullptr : list.front();
  }
  // A deque, because adding at its end leaves the earlier records where they are, and objects hold
  // pointers to them.
  std::deque<ContactRecord> contacts_;
};

// ---- The shared model-draw entry.

TEST_F(StageObjectTest, TheSharedEntryIsRefusedOutsideARecordedFrame) {
  // The owner task and the tree are both there, so the null answer does not come from a missing
  // argument.
  TaskRecord* t = taskCreate(nullptr, nullptr, nullptr, nullptr, nullptr, 200, 1700, 0);
  ObjectNode tree{};
  EXPECT_EQ(objDrawTaskCreate(t, nullptr, &tree, nullptr, 0.0f), nullptr);
}

TEST_F(StageObjectTest, ASharedEntryWithoutATreeDrawsNothingAndSetsNoState) {
  kpSet3DControl(0x1234);
  TextureList* current = kpGetTextureList();
  ObjDrawEntry e{};
  // This address is not a real list. It must neither be read nor become the current list when the
  // entry has no tree.
  e.textures = reinterpret_cast<TextureList*>(0x10);
  objDrawTaskDraw(&e.head);
  EXPECT_EQ(kpGet3DControl(), 0x1234u);
  EXPECT_EQ(kpGetTextureList(), current);
}

TEST_F(StageObjectTest, TheSharedEntryCopyClearsTheDrawWords) {
  ObjDrawEntry e{};
  ObjectNode tree{};
  // Both words are set first, since a zeroed entry would pass even if the copy cleared nothing.
  e.tree = &tree;
  e.frame = 3.0f;
  objDrawTaskCopy(nullptr, &e.head);
  EXPECT_EQ(e.tree, nullptr);
  EXPECT_EQ(e.frame, 0.0f);
}

// ---- Pickups.

struct PickupRecord {
  // The layout objPickupCreate reads its placement from: the position first, then the variant.
  Point3 position;
  s32 variant;
};

TEST_F(StageObjectTest, APickupTakenComesBackAfter3600FramesAndPopsIn) {
  PickupRecord record{{5.0f, 0.0f, 0.0f}, 0};
  TaskRecord* t = objPickupCreate(nullptr, &record);
  ASSERT_NE(t, nullptr);
  PickupObject* p = reinterpret_cast<PickupObject*>(t);
  EXPECT_GE(t->id, kIdGroupObjectFirst);
  EXPECT_LE(t->id, 2076);
  // A new pickup grows from nothing to full scale in ten frames; the same ten frames are counted
  // again after its return below.
  for (s32 i = 0; i < 10; ++i) objPickupExec(t);
  EXPECT_FLOAT_EQ(p->head.scale.x, 1.0f);
  p->head.contacts = Contact(kTaskIdPlayer, 0);
  objPickupExec(t);
  EXPECT_EQ(p->head.state, 1);
  EXPECT_EQ(p->head.scale.x, 0.0f);
  EXPECT_EQ(p->head.contacts, nullptr);  // no collision while taken: a second touch cannot come
  // The frame of the touch is not counted. After 3599 more the pickup is still away, and the
  // 3600th brings it back at scale 0, from where it grows again.
  for (s32 i = 0; i < 3599; ++i) objPickupExec(t);
  EXPECT_EQ(p->head.state, 1);
  objPickupExec(t);
  EXPECT_EQ(p->head.state, 0);
  EXPECT_EQ(p->head.scale.x, 0.0f);
  for (s32 i = 0; i < 9; ++i) objPickupExec(t);
  EXPECT_LT(p->head.scale.x, 1.0f);
  objPickupExec(t);
  EXPECT_FLOAT_EQ(p->head.scale.x, 1.0f);
}

TEST_F(StageObjectTest, ADroppedPickupEndsWhenTaken) {
  const Point3 at{1.0f, 2.0f, 3.0f};
  TaskRecord* t = objPickupDropCreate(nullptr, &at, 1);
  ASSERT_NE(t, nullptr);
  PickupObject* p = reinterpret_cast<PickupObject*>(t);
  EXPECT_EQ(p->variant, 1);
  EXPECT_EQ(p->once, 1);
  EXPECT_GE(t->id, kIdObjectFirst);
  // A touch sends a dropped pickup to state 2 instead of the waiting state 1, and the next turn
  // marks its task for killing.
  p->head.contacts = Contact(kTaskIdPlayer, 0);
  objPickupExec(t);
  EXPECT_EQ(p->head.state, 2);
  objPickupExec(t);
  EXPECT_TRUE(t->flags & kTaskKill);
}

TEST_F(StageObjectTest, APickupVariantOutsideTheTableIsVariantZero) {
  PickupRecord record{{0, 0, 0}, 7};
  TaskRecord* t = objPickupCreate(nullptr, &record);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(reinterpret_cast<PickupObject*>(t)->variant, 0);
}

TEST_F(StageObjectTest, APickupWithoutModelsIsPlacedUndrawnAndWithoutCollision) {
  // No placement tables are set in this test, so there is neither a tree nor a collision
  // definition to take; the pickup is still made.
  PickupRecord record{{0, 0, 0}, 0};
  TaskRecord* t = objPickupCreate(nullptr, &record);
  ASSERT_NE(t, nullptr);
  PickupObject* p = reinterpret_cast<PickupObject*>(t);
  EXPECT_EQ(p->head.tree, nullptr);
  EXPECT_EQ(p->head.model, nullptr);
  objPickupExec(t);
  objPickupDisplay(t);  // draws nothing, does not fail
  EXPECT_EQ(p->head.contacts, nullptr);
}

TEST_F(StageObjectTest, AFullPoolGivesNoPickup) {
  // Takes the ids of the pickup range until none is left, which taskIdAlloc reports with a
  // negative number. The create call below then has no id to give its task.
  while (taskIdAlloc(kIdGroupObjectFirst, 2076) >= 0) {
  }
  PickupRecord record{{0, 0, 0}, 0};
  EXPECT_EQ(objPickupCreate(nullptr, &record), nullptr);
}

// ---- Reactive props.

class ReactivePropTest : public StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    record = PlacementObject{};
    record.position = {0.0f, 0.0f, 0.0f};
  }
  // Makes the outer task and remembers its inner one, which the tests look at. The parameter hides
  // the member motion2, so Make(nullptr) gives a prop whose second form has no motion. The numbers
  // 11, 22 and 33 differ so that a test can tell which form is in use.
  TaskRecord* Make(const ZbMotion* motion2, s32 sway = 1) {
    TaskRecord* out = objReactivePropCreate(nullptr, &tree1, 11, &tex1, &tree2, 22, &tex2, motion2, &tree3, 33, &tex3,
                                            &motion3, nullptr, nullptr, 1, 1, 1, sway, &record);
    if (!out) return nullptr;
    inner = reinterpret_cast<ReactivePropOuter*>(out)->inner;
    return out;
  }
  // Calls the inner task's exec directly instead of running a task frame, so a test counts exactly
  // the turns it asks for.
  void Exec(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) objReactivePropExec(&inner->head.task);
  }
  PlacementObject record{};
  ObjectNode tree1{}, tree2{}, tree3{};
  TextureList tex1{}, tex2{}, tex3{};
  ZbMotion motion2{0, 20, nullptr}, motion3{0, 10, nullptr};
  ReactivePropInner* inner = nullptr;
};

TEST_F(ReactivePropTest, TheOuterAndInnerTasksAreMadeFromTheRecord) {
  TaskRecord* out = Make(&motion2);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(record.object, out);
  EXPECT_EQ(inner->head.task.parent, out);
  EXPECT_GE(inner->head.task.id, kIdInnerPropFirst);  // the kind-65 word is set
  EXPECT_LE(inner->head.task.id, kIdInnerPropLast);
  // Comparing with the whole mask demands all of its bits, where a plain test would accept a
  // single one.
  EXPECT_EQ(out->flags & kTaskRunEventCamera, kTaskRunEventCamera);
  EXPECT_FLOAT_EQ(inner->spring, 0.2f);
  EXPECT_EQ(inner->current, &tree1);
}

TEST_F(ReactivePropTest, TheSwayComesToRest) {
  ASSERT_NE(Make(&motion2), nullptr);
  SetPlayer({0.0f, 0.0f, 5.0f});
  inner->head.contacts = Contact(kTaskIdPlayer, 0);
  Exec();
  EXPECT_NE(inner->head.angle[0], 0);
  s32 frames = 0;
  // The sway is at rest only when speed and push are exactly zero, not just small. The limit of
  // 5000 turns makes a sway that never dies fail the test instead of hanging it. The angle may
  // stay one unit off.
  while ((inner->speed[0] != 0.0f || inner->push[0] != 0.0f) && frames < 5000) {
    Exec();
    ++frames;
  }
  EXPECT_LT(frames, 5000);
  EXPECT_LE(std::abs(inner->head.angle[0]), 1);
}

TEST_F(ReactivePropTest, AKind63HitWithoutAForm2MotionTakesForm2TexturesAtOnce) {
  ASSERT_NE(Make(nullptr), nullptr);
  // The first turn reads the hit and enters state 1. With no motion to play, the second goes
  // straight back to state 0 with the new textures. Kinds 63 and 64 are then switched off, but 65
  // can still change the prop.
  inner->head.contacts = Contact(1500, 63);
  Exec();
  EXPECT_EQ(inner->head.state, 1);
  Exec();
  EXPECT_EQ(inner->head.state, 0);
  EXPECT_EQ(inner->head.textures, &tex2);
  EXPECT_EQ(inner->args.enable63, 0);
  EXPECT_EQ(inner->args.enable64, 0);
  EXPECT_EQ(inner->args.enable65, 1);
}

TEST_F(ReactivePropTest, AKind63HitPlaysTheForm2MotionAndStays) {
  ASSERT_NE(Make(&motion2), nullptr);
  inner->head.contacts = Contact(1500, 63);
  Exec(2);
  EXPECT_EQ(inner->head.state, 2);
  Exec(7);
  EXPECT_EQ(inner->current, &tree2);
  EXPECT_EQ(inner->second, 22);
  // The motion has 20 frames, so 40 more turns run well past its end. The frame stays on the last
  // one, 19, and the prop keeps the second tree instead of going back to the first.
  Exec(40);
  EXPECT_EQ(inner->head.state, 0);
  EXPECT_FLOAT_EQ(inner->head.frame, 19.0f);
  EXPECT_EQ(inner->current, &tree2);
}

TEST_F(ReactivePropTest, AKind65HitGivesForm3AndLaterHitsAreIgnored) {
  ASSERT_NE(Make(&motion2), nullptr);
  inner->head.contacts = Contact(1500, 65);
  Exec(2);
  EXPECT_EQ(inner->head.state, 0);
  EXPECT_EQ(inner->current, &tree3);
  EXPECT_EQ(inner->head.textures, &tex3);
  // The third form is the last one: whichever kind hits it, the state stays 0 and the tree stays
  // tree3.
  for (s16 kind : {63, 64, 65}) {
    inner->head.contacts = Contact(1500, kind);
    Exec();
    EXPECT_EQ(inner->head.state, 0) << kind;
  }
  EXPECT_EQ(inner->current, &tree3);
}

TEST_F(ReactivePropTest, SwayOffIgnoresThePlayerButNotHits) {
  ASSERT_NE(Make(&motion2, 0), nullptr);
  SetPlayer({0.0f, 0.0f, 5.0f});
  inner->head.contacts = Contact(kTaskIdPlayer, 0);
  Exec();
  EXPECT_EQ(inner->head.angle[0], 0);
  EXPECT_EQ(inner->push[0], 0.0f);
  // With sway off the player's contact leaves angle and push at zero, but a hit of kind 63 is
  // still read from the same contact list.
  inner->head.contacts = Contact(1500, 63);
  Exec();
  EXPECT_EQ(inner->head.state, 1);
}

TEST_F(ReactivePropTest, AKind64HitSparksAndChangesFormAfter90Frames) {
  ASSERT_NE(Make(&motion2), nullptr);
  inner->head.contacts = Contact(1500, 64);
  Exec();
  EXPECT_EQ(inner->head.state, 6);
  Exec();
  EXPECT_EQ(inner->head.state, 7);
  TaskRecord* burst = nullptr;
  // The burst hangs under the inner task and is told from other children by having no display
  // function.
  for (TaskRecord* c = inner->head.task.child; c; c = c->next)
    if (c->display == nullptr) burst = c;
  ASSERT_NE(burst, nullptr);
  // State 7 was entered on the turn before. It lasts through 90 more turns, and the 91st takes the
  // second form.
  Exec(90);
  EXPECT_EQ(inner->head.state, 7);
  Exec();
  EXPECT_EQ(inner->head.state, 0);
  EXPECT_EQ(inner->current, &tree2);
  EXPECT_EQ(inner->head.textures, &tex2);
}

TEST_F(StageObjectTest, ASparkBurstEndsAllSparksAtIts121stFrame) {
  TaskRecord* burst = objSparkBurstCreate(nullptr, 0.0f, 0.0f, 0.0f);
  ASSERT_NE(burst, nullptr);
  // The id is kept because the record itself must not be read once the burst has ended.
  const TaskId burstId = burst->id;
  taskExecFrame();  // state 0 makes the first spark
  ASSERT_NE(burst->child, nullptr);
  for (s32 f = 1; f < 120; ++f) {
    // Adds sparks at frames 20, 40, 60, 80 and 100, so that sparks of different ages are there
    // when the burst ends. With the frame run before the loop, 120 frames have passed when it is
    // done.
    if (f % 20 == 0) objSparkCreate(burst, 1.0f, 0.0f, 0.0f);  // as contacts with the prop would make them
    taskExecFrame();
  }
  EXPECT_NE(burst->child, nullptr);
  taskExecFrame();  // the 121st frame tells every spark to end
  EXPECT_EQ(reinterpret_cast<SparkBurstObject*>(burst)->state, 2);
  for (TaskRecord* c = burst->child; c; c = c->next) EXPECT_EQ(reinterpret_cast<StageObject*>(c)->state, 2);
  // Sparks and burst need a few more frames to go after being told to end; six are enough.
  for (s32 f = 0; f < 6; ++f) taskExecFrame();
  EXPECT_EQ(taskGet(burstId), nullptr);
}

TEST_F(StageObjectTest, OneShotEffectsPlayOnceAndEnd) {
  ZbMotion motion{0, 5, nullptr};
  // SetUp cleared the area effect set, so the motion has to be put in before the effect is made.
  // It has 5 frames, and 12 task frames cover playing it and removing the task.
  areaEffectSet().effectMotion1 = &motion;
  TaskRecord* e = objEffect1Create(nullptr, 0.0f, 0.0f, 0.0f);
  ASSERT_NE(e, nullptr);
  const TaskId id = e->id;
  for (s32 f = 0; f < 12; ++f) taskExecFrame();
  EXPECT_EQ(taskGet(id), nullptr);
}

TEST(StageObjectFade, TheFadeAddsANegativeAlphaPastItsStart) {
  // The alpha is (50 - 56) / 28, about -0.214. A value equal to the start, as in the second call,
  // is not past it yet and leaves the control word at 0.
  stageObjectFade(56.0f, 50.0f, 1.0f / 28.0f);
  EXPECT_EQ(kpGet3DControl(), 0xC20u);
  EXPECT_NEAR(kpGetConstantMaterial()[0], -6.0f / 28.0f, 1e-6f);
  stageObjectFade(50.0f, 50.0f, 1.0f / 28.0f);
  EXPECT_EQ(kpGet3DControl(), 0u);
}

// ---- Motion actors.

class MotionActorTest : public StageObjectTest {
 protected:
  // The group task comes first, since objMotionActorCreate answers null without it. The motion
  // runs from x = 0 at frame 0 to x = 90 at frame 9.
  void SetUp() override {
    StageObjectTest::SetUp();
    group = MakeGroup();
    writer.Block({kit::Points({{0, 0.0f, 0.0f, 0.0f}, {9, 90.0f, 0.0f, 0.0f}})});
    motion = writer.Record();
  }
  // Writes the record anew on each call, so its actor pointer is null again; a record that still
  // has an actor is refused.
  TaskRecord* Make(s32 mode, s32 cue = 3, float radius = 0.0f, s32 wedge = 0) {
    actor = ActorRecord{mode, 0, 0, 0, 100, 0, nullptr};
    return objMotionActorCreate(&tree, nullptr, motion, nullptr, nullptr, nullptr, nullptr, cue, radius, wedge, 0,
                                &actor);
  }
  MotionActor* A(TaskRecord* t) { return reinterpret_cast<MotionActor*>(t); }
  static TaskRecord* MakeGroup() {
    return taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, 108, kTaskIdMotionActors, 0);
  }
  TaskRecord* group = nullptr;
  kit::MotionWriter writer{kMotionPosition, 1, 10};
  const MotionRecord* motion = nullptr;
  ObjectNode tree{};
  ActorRecord actor{};
};

TEST_F(MotionActorTest, PlayModesLoopHoldAndEnd) {
  struct Case {
    s32 mode;
    s32 startState;
    s32 stateAfter;  // after 12 exec turns (started when holding)
    float frameAfter;
  };
  // Modes 3 to 5 behave like 0 to 2 but hold at frame 0 until started. The motion has 10 frames,
  // so after 12 turns a looping actor is at 12 - 10 = 2, while the others stop on the last frame,
  // 9, in state 2 to hold or state 3 to end.
  const Case cases[] = {{0, 1, 1, 2.0f}, {1, 1, 2, 9.0f}, {2, 1, 3, 9.0f},
                        {3, 0, 1, 2.0f}, {4, 0, 2, 9.0f}, {5, 0, 3, 9.0f}};
  for (const Case& c : cases) {
    TaskRecord* t = Make(c.mode);
    ASSERT_NE(t, nullptr) << c.mode;
    EXPECT_EQ(actor.actor, t);
    EXPECT_EQ(A(t)->head.state, c.startState) << c.mode;
    if (c.startState == 0) {
      for (s32 i = 0; i < 5; ++i) objMotionActorExec(t);
      EXPECT_EQ(A(t)->head.frame, 0.0f) << "holding until started";
      objMotionActorStart(t);
    }
    for (s32 i = 0; i < 12; ++i) objMotionActorExec(t);
    EXPECT_EQ(A(t)->head.state, c.stateAfter) << c.mode;
    EXPECT_FLOAT_EQ(A(t)->head.frame, c.frameAfter) << c.mode;
    // Clears the tasks before the next case. The group task goes with them and has to be made
    // again, or the next Make would answer null.
    taskDestroyAll();
    taskInit();
    taskIdPoolReset();
    group = MakeGroup();
  }
}

TEST_F(MotionActorTest, AnEndingActorGoesAndCanBeMadeAgainFromItsRecord) {
  TaskRecord* t = Make(2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(actor.actor, t);
  // A second create from the same record is refused while its first actor lives. Once the actor
  // has ended and cleared the pointer, the same call succeeds.
  EXPECT_EQ(objMotionActorCreate(&tree, nullptr, motion, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, &actor),
            nullptr);
  for (s32 i = 0; i < 15; ++i) taskExecFrame();
  EXPECT_EQ(actor.actor, nullptr);
  EXPECT_NE(taskGet(kTaskIdMotionActors), nullptr);
  EXPECT_NE(objMotionActorCreate(&tree, nullptr, motion, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, &actor),
            nullptr);
}

TEST_F(MotionActorTest, NoActorWithoutItsGroupTask) {
  // The kill takes effect in the next task frame, so one has to run before the group is gone.
  taskKill(group);
  taskExecFrame();
  ASSERT_EQ(taskGet(kTaskIdMotionActors), nullptr);
  EXPECT_EQ(Make(0), nullptr);
  EXPECT_EQ(actor.actor, nullptr);
}

TEST_F(MotionActorTest, ThePassBySoundIsArmedOncePerApproach) {
  TaskRecord* t = Make(0, 3, 10.0f, 0x10000);  // the whole circle as the wedge
  ASSERT_NE(t, nullptr);
  MotionActor* a = A(t);
  a->step = 0.0f;  // stands at its root position (0, 0, 0)
  SetPlayer({5.0f, 0.0f, 0.0f});
  objMotionActorExec(t);
  EXPECT_EQ(a->armed, 0);
  ASSERT_NE(a->head.sound, nullptr);
  SoundEffectTaskRecord* first = a->head.sound;
  // Marks the sound as finished by hand, so that the actor lets go of it without the sound having
  // to play out.
  a->head.sound->finished = 1;
  SetPlayer({4.0f, 0.0f, 0.0f});  // still inside: the finished sound goes, the trigger stays disarmed
  objMotionActorExec(t);
  objMotionActorExec(t);
  EXPECT_EQ(a->head.sound, nullptr);
  EXPECT_EQ(a->armed, 0);
  // A distance of 50 lies outside the radius of 10, and only leaving it arms the trigger again;
  // the end of the sound did not.
  SetPlayer({50.0f, 0.0f, 0.0f});
  objMotionActorExec(t);
  EXPECT_EQ(a->armed, 1);
  SetPlayer({0.0f, 0.0f, 5.0f});  // the next approach sounds again
  objMotionActorExec(t);
  EXPECT_EQ(a->armed, 0);
  EXPECT_NE(a->head.sound, nullptr);
  (void)first;
}

TEST_F(MotionActorTest, TheLampFlashRunsBetweenOneAndThree) {
  TaskRecord* t = Make(0);
  ASSERT_NE(t, nullptr);
  MotionActor* a = A(t);
  ObjectNode lamps[2]{};
  // The tree of this actor is a single empty node, so the lamps are given by hand.
  a->lamps[0] = &lamps[0];
  a->lamps[1] = &lamps[1];
  a->flash = 1;
  float top = 0.0f;
  s32 frames = 0;
  while (a->flash && frames < 100) {
    objMotionActorExec(t);
    // The peak is collected on each turn, because the scale is back at 1 when the flash ends.
    top = std::max(top, lamps[1].scale[0]);
    ++frames;
  }
  EXPECT_FLOAT_EQ(top, 3.0f);
  EXPECT_FLOAT_EQ(lamps[0].scale[2], 1.0f);
  EXPECT_EQ(frames, 18);  // 8 frames up to 3.0, clamped on the 9th; the same down to 1.0
}

// ---- Motion props.

TEST(MotionPropSide, TheSideOfTheMovementAgainstTheTurnedAxis) {
  struct Case {
    Vector3 m;
    s32 angle;
    bool side;
  };
  // At angle 0 the true side is -z, at 0x4000 it is -x and at 0x8000 it is +z. Movement square to
  // the axis, and no movement at all, count as false.
  const Case cases[] = {
      {{0, 0, -1}, 0, true},      {{0, 0, 1}, 0, false},     {{1, 0, 0}, 0, false}, {{1, 0, 0}, 0x4000, false},
      {{-1, 0, 0}, 0x4000, true}, {{0, 0, 1}, 0x8000, true}, {{0, 0, 0}, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(motionPropSide(&c.m, c.angle), c.side) << c.m.x << "," << c.m.z << " " << c.angle;
}

class MotionPropTest : public StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    record = PlacementObject{};
    record.type = 0;
    // The record carries its motion as a number, so the address has to fit into 32 bits.
    record.parameter = static_cast<s32>(reinterpret_cast<intptr_t>(&motion));
  }
  MotionProp* P(TaskRecord* t) { return reinterpret_cast<MotionProp*>(t); }
  void Touch(TaskRecord* t) { P(t)->head.contacts = Contact(kTaskIdPlayer, 0); }
  PlacementObject record{};
  ZbMotion motion{0, 8, nullptr};
};

TEST_F(MotionPropTest, AOneWaySwingIgnoresTouchesFromItsBack) {
  TaskRecord* t = objOneWaySwingCreate(nullptr, &record, -1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(record.object, nullptr) << "the dispatcher keeps the answer";
  *stagePlayerVelocity() = {0.0f, 0.0f, 1.0f};
  // Movement along +z at angle 0 is the false side in the motionPropSide cases above, so this
  // touch must do nothing; the next one, along -z, starts the swing.
  Touch(t);
  P(t)->head.task.exec(t);
  EXPECT_EQ(P(t)->head.state, 0);
  *stagePlayerVelocity() = {0.0f, 0.0f, -1.0f};
  Touch(t);
  P(t)->head.task.exec(t);
  EXPECT_EQ(P(t)->head.state, 1);
  EXPECT_EQ(P(t)->head.sound, nullptr) << "a negative cue never sounds";
}

TEST_F(MotionPropTest, AMotionPropTouchedWhilePlayingDoesNotRestart) {
  TaskRecord* t = objTouchSwingCreate(nullptr, &record, -1);
  ASSERT_NE(t, nullptr);
  Touch(t);
  t->exec(t);
  t->exec(t);
  t->exec(t);
  // The first turn reads the touch and the next two advance to frame 2. After the second touch the
  // frame goes on to 3 instead of back to 0, and five more turns complete the 8 frames and return
  // the prop to rest.
  EXPECT_FLOAT_EQ(P(t)->head.frame, 2.0f);
  Touch(t);
  t->exec(t);
  EXPECT_FLOAT_EQ(P(t)->head.frame, 3.0f);
  for (s32 i = 0; i < 5; ++i) t->exec(t);
  EXPECT_EQ(P(t)->head.state, 0);
  EXPECT_EQ(P(t)->head.frame, 0.0f);
}

TEST_F(MotionPropTest, TheMirroredSwingChoosesItsSignAtEachTrigger) {
  TaskRecord* t = objMirrorSwingCreate(nullptr, &record, -1);
  ASSERT_NE(t, nullptr);
  for (float mz : {-1.0f, 1.0f}) {
    *stagePlayerVelocity() = {0.0f, 0.0f, mz};
    // Put back to rest by hand, so that the second touch counts as a new trigger and the sign is
    // chosen again: 1 for movement along -z, -1 along +z.
    P(t)->head.state = 0;
    Touch(t);
    t->exec(t);
    EXPECT_EQ(P(t)->head.state, 1);
    EXPECT_FLOAT_EQ(P(t)->head.scale.z, mz < 0 ? 1.0f : -1.0f);
  }
}

TEST_F(MotionPropTest, TheTurnToPlayerPropKeepsItsLastHeading) {
  kit::MotionWriter writer(kMotionPosition, 1, 4);
  writer.Block({kit::Points({{0, 0, 0, 0}})});
  record.parameter = static_cast<s32>(reinterpret_cast<intptr_t>(writer.Record()));
  TaskRecord* t = objTurnToPlayerCreate(nullptr, &record, -1);
  ASSERT_NE(t, nullptr);
  *stagePlayerVelocity() = {0.0f, 0.0f, 1.0f};  // atan2(1, -0) = a quarter turn
  Touch(t);
  t->exec(t);
  EXPECT_EQ(P(t)->head.angle[1], 0x4000);
  // Ten turns outlast the 4-frame motion. The prop is at rest again, but its heading is not turned
  // back.
  for (s32 i = 0; i < 10; ++i) t->exec(t);
  EXPECT_EQ(P(t)->head.state, 0);
  EXPECT_EQ(P(t)->head.angle[1], 0x4000);
}

TEST_F(MotionPropTest, DestroyClearsTheRecordsBackPointerAndLink) {
  record.flags = kPlacementLinked;
  TaskRecord* t = objTouchSwingCreate(nullptr, &record, 1);
  ASSERT_NE(t, nullptr);
  // The create call leaves this pointer alone, so the test sets it as the caller would. Destroying
  // the task then has to clear it, together with the link flag and the motion in the parameter.
  record.object = t;
  taskKill(t);
  taskExecFrame();
  EXPECT_EQ(record.object, nullptr);
  EXPECT_EQ(record.flags & kPlacementLinked, 0u);
  EXPECT_EQ(record.parameter, 0);
}

TEST_F(StageObjectTest, TheSceneryTakesItsFlagWordAndRecord) {
  ScaledPlacement record{};
  record.scale = {2.0f, 2.0f, 2.0f};
  TaskRecord* t = objUvSceneryCreate(nullptr, &record, 0x04);
  ASSERT_NE(t, nullptr);
  // Unlike the motion props, the scenery writes itself into the record when it is made, and its
  // destruction takes the pointer out again.
  EXPECT_EQ(record.object, t);
  EXPECT_EQ(reinterpret_cast<UvSceneryObject*>(t)->flags & 0x04, 0x04);
  EXPECT_EQ(t->flags & kTaskRunEventCamera, kTaskRunEventCamera);
  taskKill(t);
  taskExecFrame();
  EXPECT_EQ(record.object, nullptr);
}

}  // namespace

namespace {

// A real collision pass: a stand-in player model (task 106) meets a touch swing's model from the stage's
// placement tables, and the swing reads the contact in its next exec.
TEST_F(MotionPropTest, ATouchSwingIsTriggeredByARealCollisionPass) {
  kit::DefSpec ball;
  ball.kind = kCollisionShapeSphere;
  ball.sphere = {{0.0f, 0.0f, 0.0f}, 2.0f};
  CollisionDefNode* def = kit::PlaceDefTree(arena, {ball});
  const void* collisions[1] = {def};
  ObjectNode* models[1] = {nullptr};
  TextureList* textures[1] = {nullptr};
  // Only the collision definition is real; the model and texture entries are null, so the swing
  // can be touched without having anything to draw.
  StagePlacementTables tables{models, nullptr, textures, nullptr, collisions};
  stageSetPlacementTables(&tables);
  TaskRecord* t = objTouchSwingCreate(nullptr, &record, -1);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(P(t)->head.model, nullptr);
  CollisionModel* player = collisionCreateModel(1, 16, 0, def);
  ASSERT_NE(player, nullptr);
  ContactRecord* playerHead = nullptr;
  for (const float at : {30.0f, 1.0f}) {  // out of reach, then touching
    SetPlayer({at, 0.0f, 0.0f});
    // The order matters: the reset empties the pass, the swing's turn enters its model, the
    // player's model is entered under a moved matrix, and the check pairs them. Only the swing's
    // second turn can read the contact.
    collisionResetFrame();
    t->exec(t);
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, at, 0.0f, 0.0f);
    collisionEntryModel(player, nullptr, 0.0f, &playerHead, kTaskIdPlayer, nullptr);
    kpPopMatrix(1);
    collisionCheckAll();
    t->exec(t);
    // Both spheres have radius 2 and touch when their centres are less than 4 apart, so 30 misses
    // and 1 hits.
    EXPECT_EQ(P(t)->head.state, at < 10.0f ? 1 : 0) << at;
  }
  // The test made the player's model itself and so frees it. The tables are local, so the stage
  // must drop its pointer to them before they go out of scope.
  collisionFreeModel(player);
  stageSetPlacementTables(nullptr);
}

}  // namespace
