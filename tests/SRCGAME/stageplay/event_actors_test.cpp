// The keyed paths, the text labels and the enemy-model and model actors of the event scripts, driven
// command by command under a stand-in manager: paths and motions to their ends, texture cycling, slots,
// the actors' sounds and the commands that address nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/eventActors.h"
#include "SRCGAME/stageplay/eventPath.h"
#include "event_fixture.h"
#include "hud_fixture.h"
#include "kit/fuzz_regressions.h"
#include "kit/reports.h"

namespace {

using evtest::EventObjectsTest;

// The three channels of a path, each with its own number of keys; an empty vector gives a channel
// of no keys. The frame count is set apart from the key counts.
struct PathSpec {
  std::vector<Point3> positions;
  std::vector<std::array<s32, 3>> angles;
  std::vector<Vector3> scales;
  u32 frames = 0;
};

// Lays out the keys, each numbered by its index, and returns the motion record whose key table
// points at them. Everything goes into the arena because the path code refuses tables outside the
// image. A caller can reach the EventPathKeys again by casting keyTable back.
MotionRecord* WritePath(kit::ImageArena& arena, const PathSpec& spec) {
  auto* keys = arena.Put(EventPathKeys{});
  std::vector<EventPathKey> p, s;
  std::vector<EventPathAngleKey> r;
  for (size_t i = 0; i < spec.positions.size(); ++i)
    p.push_back({s32(i), spec.positions[i].x, spec.positions[i].y, spec.positions[i].z});
  for (size_t i = 0; i < spec.angles.size(); ++i)
    r.push_back({s32(i), spec.angles[i][0], spec.angles[i][1], spec.angles[i][2]});
  for (size_t i = 0; i < spec.scales.size(); ++i)
    s.push_back({s32(i), spec.scales[i].x, spec.scales[i].y, spec.scales[i].z});
  keys->position = arena.PutArray(p);
  keys->rotation = arena.PutArray(r);
  keys->scale = arena.PutArray(s);
  keys->positionCount = u32(p.size());
  keys->rotationCount = u32(r.size());
  keys->scaleCount = u32(s.size());
  return arena.Put(MotionRecord{reinterpret_cast<u32*>(keys), spec.frames, 0, 0});
}

// A line of n keys along x, at x = 10 k.
PathSpec Line(s32 n) {
  // Line(4) has keys at x = 0, 10, 20 and 30 and runs for 4 frames.
  PathSpec spec;
  for (s32 k = 0; k < n; ++k) spec.positions.push_back({10.0f * float(k), 0.0f, 0.0f});
  spec.frames = u32(n);
  return spec;
}

// A position from 0 up lies between key i, its whole part, and key i + 1, and a channel answers 1
// only when i + 1 is below its count. So at 1.25 the three position keys still give 10 + 0.25 x 10
// = 12.5, while the two angle keys and two scale keys give 0. The last key is approached but never
// sampled itself.
TEST_F(EventObjectsTest, PathChannelsAreSampledOnlyBetweenTwoKeys) {
  PathSpec spec;
  spec.positions = {{0, 0, 0}, {10, 20, 30}, {20, 0, 0}};
  spec.angles = {{0, 0xF000, 0}, {0x1000, 0x1000, -0x1000}};
  spec.scales = {{1, 1, 1}, {3, 5, 7}};
  spec.frames = 3;
  const MotionRecord* path = WritePath(arena_, spec);
  // The fields point, angles and scale are the expected return values; yaw and sy are compared
  // only where their channel answers, so the -1s are fillers. Halfway between 0xF000 and 0x1000 is
  // 0x8000.
  const struct {
    float x;
    s32 point, angles, scale;
    Point3 p;
    s32 yaw;
    float sy;
  } cases[] = {
      {0.0f, 1, 1, 1, {0, 0, 0}, 0xF000, 1.0f},
      {0.5f, 1, 1, 1, {5, 10, 15}, 0x8000, 3.0f},  // angles mix the stored integers: no wrap
      {1.25f, 1, 0, 0, {12.5f, 15, 22.5f}, -1, -1},
      {2.0f, 0, 0, 0, {}, -1, -1},  // i + 1 = 3 is not below the count
      {-1.0f, 0, 0, 0, {}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // No key holds -7, so a value still at -7 shows that a refused sample wrote nothing.
    Point3 p{-7, -7, -7};
    s32 a[3] = {-7, -7, -7};
    Vector3 s{-7, -7, -7};
    EXPECT_EQ(pathPointAt(path, c.x, &p), c.point);
    EXPECT_EQ(pathAnglesAt(path, c.x, a), c.angles);
    EXPECT_EQ(pathScaleAt(path, c.x, &s), c.scale);
    if (c.point) {
      EXPECT_FLOAT_EQ(p.x, c.p.x);
      EXPECT_FLOAT_EQ(p.y, c.p.y);
      EXPECT_FLOAT_EQ(p.z, c.p.z);
    } else {
      EXPECT_FLOAT_EQ(p.x, -7.0f) << "left unchanged";
    }
    if (c.angles) {
      EXPECT_EQ(a[1], c.yaw);
    }
    if (!c.angles) {
      EXPECT_EQ(a[0], -7);
    }
    if (c.scale) {
      EXPECT_FLOAT_EQ(s.y, c.sy);
    }
  }
  // An absent channel, a key table outside the image.
  auto* keys = reinterpret_cast<EventPathKeys*>(path->keyTable);
  // Only the pointer goes; the count stays 2, so the null table itself must be refused.
  keys->rotation = nullptr;
  s32 a[3] = {-7, -7, -7};
  EXPECT_EQ(pathAnglesAt(path, 0.5f, a), 0);
  // 0x10 is no address in the image, and with the count still 3, reading a key there would crash.
  keys->position = reinterpret_cast<EventPathKey*>(uintptr_t(0x10));
  Point3 p{-7, -7, -7};
  EXPECT_EQ(pathPointAt(path, 0.5f, &p), 0);
  EXPECT_FLOAT_EQ(p.x, -7.0f);
}

// ---- Labels

TEST_F(EventObjectsTest, ALabelIsMadeOnlyInTheCommandsLanguage) {
  const char* text = static_cast<char*>(arena_.Bytes(8));
  std::memcpy(const_cast<char*>(text), "HELLO", 6);
  const struct {
    s32 type;
    bool made;
  } cases[] = {{24, false}, {25, false}, {26, true}, {27, false}, {29, false}, {30, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Clearing the pointer lets it tell whether this very command made a label. It does not end an
    // earlier label's task, which is why two texts are drawn further down.
    eventCurrentLabel = nullptr;
    Command(c.type, 100, 200, Word(text), 10);
    EXPECT_EQ(eventCurrentLabel != nullptr, c.made);
  }
  gameLanguage = 3;
  Command(28, 300, 200, Word(text), 10);
  ASSERT_NE(eventCurrentLabel, nullptr) << "28 is language 3";
  Frame();
  ASSERT_EQ(evwraps::recorded().texts.size(), 2u) << "the label of 26 and this one";
  const evwraps::Text& t = evwraps::recorded().texts[1];
  EXPECT_EQ(t.x, 300);
  EXPECT_EQ(t.y, 200);
  EXPECT_FLOAT_EQ(t.depth, -0.2f);
  EXPECT_EQ(t.text, "HELLO");
}

TEST_F(EventObjectsTest, ALabelShowsForItsFramesAndIsNeverDrawnAfterItsEnd) {
  // A label of n frames is drawn n - 1 times, and one of 0 or 1 frames not at all. The loop runs
  // three frames past the end to catch a late draw.
  const struct {
    s32 frames;
    size_t draws;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    evwraps::recorded().texts.clear();
    Command(26, 0, 0, 0, c.frames);
    TaskRecord* label = eventCurrentLabel;
    ASSERT_NE(label, nullptr);
    for (s32 f = 0; f < c.frames + 3; ++f) Frame();
    EXPECT_EQ(evwraps::recorded().texts.size(), c.draws);
    EXPECT_EQ(eventCurrentLabel, nullptr) << "the label went and was forgotten";
  }
}

TEST_F(EventObjectsTest, ALabelWithoutFramesStaysUntilRemovedOrTheEventEnds) {
  // A count of -1 means no end, unlike 0, which ends the label before it is drawn once.
  Command(26, 0, 0, 0, -1);
  for (s32 f = 0; f < 200; ++f) Frame();
  EXPECT_EQ(evwraps::recorded().texts.size(), 200u);
  // Command 31 forgets the label at once, before the next Frame(); the two frames after it show
  // that no draw is left over.
  Command(31);
  EXPECT_EQ(eventCurrentLabel, nullptr);
  Frame();
  Frame();
  EXPECT_EQ(evwraps::recorded().texts.size(), 200u);
  Command(26, 0, 0, 0, -1);
  Frame();
  ASSERT_NE(eventCurrentLabel, nullptr);
  EndEvent();
  EXPECT_EQ(eventCurrentLabel, nullptr);
}

TEST_F(EventObjectsTest, ALabelKeepsAtMost255BytesOfItsText) {
  char* text = static_cast<char*>(arena_.Bytes(400));
  std::memset(text, 'A', 300);
  text[300] = 0;
  Command(26, 0, 0, Word(text), 5);
  Frame();
  ASSERT_EQ(evwraps::recorded().texts.size(), 1u);
  EXPECT_EQ(evwraps::recorded().texts[0].text, std::string(255, 'A'));
}

// ---- Actors

TEST_F(EventObjectsTest, APathEndsWithTheActorAtItsLastSampledPlace) {
  // The path moves one key a frame: three frames sample 0, 1 and 2, giving x = 20. At 3 there is
  // no next key, so nothing is sampled and the actor stays at 20, never reaching the last key's
  // 30.
  const MotionRecord* path = WritePath(arena_, Line(4));
  Command(33, 1, 0);
  Command(45, 0, 0, 0, 0);
  Command(36, 0, Word(path));
  Command(47, 0, Word(path), 0);
  auto* enemy = reinterpret_cast<EventEnemyActor*>(eventEnemyActorSlot[0]);
  auto* model = reinterpret_cast<EventModelActor*>(eventModelActorSlot[0]);
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(model, nullptr);
  for (s32 f = 0; f < 3; ++f) Frame();
  EXPECT_FLOAT_EQ(enemy->position.x, 20.0f);
  EXPECT_NE(enemy->path, nullptr);
  for (s32 f = 0; f < 5; ++f) Frame();
  for (const Point3* at : {&enemy->position, &model->position}) EXPECT_FLOAT_EQ(at->x, 20.0f);
  EXPECT_EQ(enemy->path, nullptr);
  EXPECT_EQ(model->path, nullptr);
  EXPECT_FLOAT_EQ(enemy->pathPosition, 3.0f) << "the enemy-model actor holds the last frame";
  EXPECT_FLOAT_EQ(model->pathPosition, 0.0f) << "the model actor returns to 0";
  // The task matrix carries the place.
  EXPECT_FLOAT_EQ(enemy->task.matrix.m[12], 20.0f);
  EXPECT_NE(enemy->task.flags & kTaskMatrixValid, 0);
  // A model actor's path may start part-way.
  Command(47, 0, Word(path), 2);
  Frame();
  EXPECT_FLOAT_EQ(model->position.x, 20.0f);
  EXPECT_FLOAT_EQ(model->pathPosition, 3.0f);
}

TEST_F(EventObjectsTest, MotionModesEndAsTheirFamilyDoes) {
  ZbMotion* motion = arena_.Put(ZbMotion{1, 5, nullptr});
  auto* keys = arena_.Put(EventPathKeys{});
  const MotionRecord* chunk = arena_.Put(MotionRecord{reinterpret_cast<u32*>(keys), 3, 0, 0});
  // The motion has frames 0 to 4. An enemy-model actor shows all five, so the loop of 39 is back
  // at 0 after 5 frames and at 1 after 6. A model actor turns over on reaching the last frame: 51
  // is at 0 after 4 frames, and 50, with 3 chunk frames, after 2. Commands 40 and 52 start at
  // their parameter but wrap to 0, not to it: 40 goes 3, 4, 0.
  const struct {
    bool model;
    s32 type;
    s32 frameParam;
    s32 frames;
    float frame;
    s32 mode;
  } cases[] = {
      {false, 38, 0, 4, 4.0f, kActorMotionOnceHold},  // still running on the last frame
      {false, 38, 0, 5, 4.0f, kActorMotionStill},     // ends on the last frame
      {false, 38, 0, 9, 4.0f, kActorMotionStill},
      {false, 35, 0, 5, 0.0f, kActorMotionStill},  // once, back to frame 0
      {false, 37, 0, 5, 0.0f, kActorMotionStill},
      {false, 39, 0, 5, 0.0f, kActorMotionLoop},
      {false, 39, 0, 6, 1.0f, kActorMotionLoop},
      {false, 40, 3, 1, 4.0f, kActorMotionLoopFrom},
      {false, 40, 3, 2, 0.0f, kActorMotionLoopFrom},
      {true, 49, 0, 3, 3.0f, kActorMotionOnceHold},
      {true, 49, 0, 4, 0.0f, kActorMotionStill},  // a model actor ends on frame 0
      {true, 48, 0, 4, 0.0f, kActorMotionStill},
      {true, 51, 0, 4, 0.0f, kActorMotionLoop},
      {true, 52, 2, 2, 0.0f, kActorMotionLoopFrom},
      {true, 50, 0, 2, 0.0f, kActorMotionStill},  // against the chunk motion's 3 frames
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.frames);
    const s32 word = c.type == 50 ? Word(chunk) : Word(motion);
    if (c.model) {
      Command(45, 1, 0, 0, 0);
      Command(c.type, 1, word, c.frameParam);
    } else {
      Command(33, 1, 1);
      Command(c.type, 1, word, c.frameParam);
    }
    for (s32 f = 0; f < c.frames; ++f) Frame();
    if (c.model) {
      const auto* a = reinterpret_cast<EventModelActor*>(eventModelActorSlot[1]);
      EXPECT_FLOAT_EQ(a->frame, c.frame);
      EXPECT_EQ(a->motionMode, c.mode);
      if (c.type == 50) {
        EXPECT_EQ(a->flags & kModelActorChunkMotion, 0) << "cleared at the chunk motion's end";
      }
    } else {
      const auto* a = reinterpret_cast<EventEnemyActor*>(eventEnemyActorSlot[1]);
      EXPECT_FLOAT_EQ(a->frame, c.frame);
      EXPECT_EQ(a->motionMode, c.mode);
    }
  }
}

TEST_F(EventObjectsTest, TextureCyclingRotatesTheListEveryPeriod) {
  std::vector<TextureNameEntry> entries(3);
  // The attributes serve as tags: the order they are found in shows how the entries moved.
  for (u32 i = 0; i < 3; ++i) entries[i].attributes = i;
  // One turn moves the first entry to the end. With a period of 2 the list turns on frames 2 and 4
  // only.
  const struct {
    float period;
    std::vector<std::array<u32, 3>> orders;  // after each frame
  } cases[] = {
      {1.0f, {{1, 2, 0}, {2, 0, 1}, {0, 1, 2}}},
      {2.0f, {{0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    TextureList* list = arena_.Put(TextureList{arena_.PutArray(entries), 3});
    Command(45, 2, 0, Word(list), 0);
    s32 bits;
    // The period travels as the raw bits of a float in an integer parameter; a plain conversion of
    // 2.0 to 2 would be read as a tiny number.
    std::memcpy(&bits, &c.period, 4);
    Command(55, 2, bits);
    for (const auto& order : c.orders) {
      Frame();
      for (u32 i = 0; i < 3; ++i) EXPECT_EQ(list->entries[i].attributes, order[i]);
    }
  }
}

TEST_F(EventObjectsTest, CyclingAListWithoutEntriesChangesNothing) {
  // The count claims three entries that the null pointer does not have, so the turn has to look at
  // the pointer, not at the count alone.
  TextureList* list = arena_.Put(TextureList{nullptr, 3});
  Command(45, 2, 0, Word(list), 0);
  Command(55, 2, 0x3F800000);  // 1.0
  for (s32 f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(list->entries, nullptr);
  EXPECT_EQ(list->count, 3u);
}

TEST_F(EventObjectsTest, DeletingAnActorEmptiesItsOwnSlotAlone) {
  for (s32 slot : {2, 3, 4}) Command(33, 1, slot);
  // A model actor under the same slot number: the two families have separate tables, so command 44
  // on slot 3 must leave this one.
  Command(45, 3, 0, 0, 0);
  TaskRecord* model3 = eventModelActorSlot[3];
  Command(44, 3);
  EXPECT_EQ(eventEnemyActorSlot[3], nullptr);
  Frame();
  EXPECT_NE(eventEnemyActorSlot[2], nullptr);
  EXPECT_NE(eventEnemyActorSlot[4], nullptr);
  EXPECT_EQ(eventModelActorSlot[3], model3);
  EXPECT_EQ(reinterpret_cast<EventEnemyActor*>(eventEnemyActorSlot[2])->slot, 2);

  // An actor whose slot was given to a newer one leaves the newer one's entry when it goes.
  Command(33, 1, 5);
  TaskRecord* first = eventEnemyActorSlot[5];
  Command(33, 1, 5);
  TaskRecord* second = eventEnemyActorSlot[5];
  ASSERT_NE(first, second);
  // An actor that ends must compare the slot's entry with itself before clearing it; clearing slot
  // 5 blindly would lose the second actor, and later commands could no longer reach it.
  taskKill(first);
  Frame();
  EXPECT_EQ(eventEnemyActorSlot[5], second);
  EndEvent();
  for (TaskRecord* t : eventEnemyActorSlot) EXPECT_EQ(t, nullptr);
  for (TaskRecord* t : eventModelActorSlot) EXPECT_EQ(t, nullptr);
}

TEST_F(EventObjectsTest, CommandsOnSlotsOutsideTheTablesOrOnEmptySlotsDoNothing) {
  // Enemy-model slots are 0 to 29 and model slots 0 to 35, so 30 and 36 are the first ones
  // outside, while 29 and 35 are inside but empty. Command 33 takes its slot in the second
  // parameter, after the kind; the others take it in the first.
  const EventCommand cases[] = {
      {33, 1, -1, 0, 0}, {33, 1, 30, 0, 0}, {45, -1, 0, 0, 0}, {45, 36, 0, 0, 0}, {34, 7, 1, 2, 3},  {35, 7, 0, 0, 0},
      {36, 29, 0, 0, 0}, {38, -1, 0, 0, 0}, {40, 30, 0, 4, 0}, {41, 7, 5, 10, 0}, {42, 7, 16, 3, 5}, {43, 7, 1, 0, 0},
      {44, 7, 0, 0, 0},  {44, 99, 0, 0, 0}, {46, 8, 1, 2, 3},  {47, 35, 0, 0, 0}, {50, 8, 0, 0, 0},  {53, 8, 16, 3, 5},
      {54, 8, 0, 5, 0},  {55, 8, 0, 0, 0},  {56, -4, 0, 0, 0}, {56, 36, 0, 0, 0},
  };
  for (const EventCommand& c : cases) {
    SCOPED_TRACE(c.type * 1000 + c.p1);
    eventObjectsCommand(manager_, &c);
    Frame();
    EXPECT_EQ(manager_->task.child, nullptr) << "nothing was made";
  }
  EXPECT_TRUE(evwraps::recorded().sounds.empty());
}

TEST_F(EventObjectsTest, KindRequestsRefuseKindsOutsideTheArraysAndVariantsWithASecondCharacter) {
  const struct {
    s32 kind;
    bool requested;
  } cases[] = {{-1, false}, {0, true}, {5, true}, {18, true}, {22, true}, {23, false}, {31, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    evwraps::recorded().kindRequests.clear();
    Command(32, c.kind);
    EXPECT_EQ(evwraps::recorded().kindRequests.size(), c.requested ? 1u : 0u);
    if (c.requested) {
      EXPECT_EQ(eventKindRequestA[c.kind], 1);
      EXPECT_EQ(eventKindRequestB[c.kind], 1);
    }
  }
}

TEST_F(EventObjectsTest, AnEnemyModelActorTakesItsKindsModelsOrNone) {
  kit::ImageArena& a = arena_;
  ObjectNode* model = a.Put(ObjectNode{});
  ObjectNode* shadow = a.Put(ObjectNode{});
  TextureList* textures = a.Put(TextureList{nullptr, 0});
  // The kind's row holds the addresses of these pointers, not the models themselves, so an actor
  // follows one more step to reach its model. They are static so that the addresses stay good even
  // if an ASSERT ends the test before the row is cleared.
  static ObjectNode* modelSlot;
  static ObjectNode* shadowSlot;
  static TextureList* textureSlot;
  modelSlot = model;
  shadowSlot = shadow;
  textureSlot = textures;
  *enemyKindDataRow(10) = EnemyKindData{&modelSlot, &textureSlot, &shadowSlot, 0, nullptr};
  // Without this state kind 10 would be treated like kind 11 below, whose actor is made but has no
  // models.
  enemyKindState(10)->state = kKindLoaded;
  Command(33, 10, 0);
  Command(33, 11, 1);  // not loaded
  Command(33, 23, 2);  // outside the kinds
  const auto* ten = reinterpret_cast<EventEnemyActor*>(eventEnemyActorSlot[0]);
  EXPECT_EQ(ten->model, model);
  EXPECT_EQ(ten->shadow, shadow);
  EXPECT_EQ(ten->textures, textures);
  EXPECT_EQ(ten->shadowMode, 5);
  EXPECT_EQ(ten->character, -1);
  for (s32 slot : {1, 2}) {
    const auto* none = reinterpret_cast<EventEnemyActor*>(eventEnemyActorSlot[slot]);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->model, nullptr);
    EXPECT_EQ(none->textures, nullptr);
  }
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("enemy-model actor kind inside 0..22"));
  // A model outside the image is not taken.
  modelSlot = reinterpret_cast<ObjectNode*>(uintptr_t(0x100));
  // The row is unchanged and only the pointer it leads to is bad, so the check has to be on the
  // model found when the actor is made. The actor itself is still made, without a model.
  Command(33, 10, 3);
  EXPECT_EQ(reinterpret_cast<EventEnemyActor*>(eventEnemyActorSlot[3])->model, nullptr);
  Frame();
  EXPECT_TRUE(hudtest::recorded().motions.empty()) << "an actor without a motion draws through the chunk drawers";
  *enemyKindDataRow(10) = EnemyKindData{};
}

TEST_F(EventObjectsTest, TreesAndMotionsOfTheFileAreTakenOnlyWholeInTheImage) {
  ChunkModel* chunk = arena_.Put(ChunkModel{nullptr, arena_.Bytes(4), {0, 0, 0}, 0});
  ObjectNode leaf{};
  leaf.model = chunk;
  ObjectNode* child = arena_.Put(leaf);
  ObjectNode root{};
  root.child = child;
  ObjectNode* tree = arena_.Put(root);
  std::vector<Point3> places(6, Point3{1, 2, 3});
  ZbMotionTrack track{kZbPosition, arena_.PutArray(places), nullptr, nullptr};
  ZbMotionTrack* tracks = arena_.PutArray(std::vector<ZbMotionTrack>{track, track});
  ZbMotion* motion = arena_.Put(ZbMotion{1, 6, tracks});
  s32 nodes = 0;
  ASSERT_TRUE(eventTreeOk(tree, &nodes));
  EXPECT_EQ(nodes, 2);
  EXPECT_TRUE(eventMotionOk(motion, 2));

  // Each fault of a tree or a motion as a row: the model actor's tree or motion is refused (an actor left
  // without a tree poses nothing, so its motion is kept for the frames).
  static Point3 outside[6];
  static ZbMotionTrack outsideTracks[2];
  const struct {
    const char* name;
    void (*spoil)(ObjectNode* child, ChunkModel* chunk, ZbMotion* motion);
    bool treeKept, motionKept;
  } cases[] = {
      {"whole", [](ObjectNode*, ChunkModel*, ZbMotion*) {}, true, true},
      {"model outside", [](ObjectNode* c, ChunkModel*, ZbMotion*) { c->model = reinterpret_cast<ChunkModel*>(0x40); },
       false, true},
      {"list outside", [](ObjectNode*, ChunkModel* m, ZbMotion*) { m->polygonList = outside; }, false, true},
      {"sibling outside",
       [](ObjectNode* c, ChunkModel*, ZbMotion*) { c->sibling = reinterpret_cast<ObjectNode*>(&outside[0]); }, false,
       true},
      {"tracks outside", [](ObjectNode*, ChunkModel*, ZbMotion* m) { m->tracks = outsideTracks; }, true, false},
      {"frames outside", [](ObjectNode*, ChunkModel*, ZbMotion* m) { m->tracks[1].position = outside; }, true, false},
      {"no family", [](ObjectNode*, ChunkModel*, ZbMotion* m) { m->type = 40; }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The spoilers write into records that the rows share, so the originals are kept and put back
    // after the frame; otherwise one row's fault would show in the next. Of the tracks only the
    // second is spoiled.
    const ObjectNode childCopy = *child;
    const ChunkModel chunkCopy = *chunk;
    const ZbMotion motionCopy = *motion;
    const ZbMotionTrack trackCopy = tracks[1];
    c.spoil(child, chunk, motion);
    // The tree goes in before the motion because the motion is checked against its actor's tree.
    Command(45, 4, Word(tree), 0, 0);
    auto* a = reinterpret_cast<EventModelActor*>(eventModelActorSlot[4]);
    EXPECT_EQ(a->model != nullptr, c.treeKept);
    Command(51, 4, Word(motion));
    EXPECT_EQ(a->motion != nullptr, c.motionKept);
    // The frame runs with the fault still in place, so an actor that had kept the bad record would
    // use it here.
    Frame();
    *child = childCopy;
    *chunk = chunkCopy;
    *motion = motionCopy;
    tracks[1] = trackCopy;
  }
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("event model tree inside the image"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("event motion fits its actor's tree inside the image"));
}

// The fuzz target's inputs that once failed (a model tree outside the image drawn, a cycled texture list
// without entries or with its entries over the list record, a ribbon track of a huge frame count), each
// replayed as the target does: the commands over the records, then frames; no actor keeps a tree that
// is not whole in the image.
TEST_F(EventObjectsTest, TheFuzzedEventFilesPlayWithinTheirData) {
  for (const char* name : {"model-tree-outside-the-image", "cycled-texture-list-without-entries",
                           "ribbon-track-of-huge-frame-count", "texture-entries-over-their-list"}) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> input = kit::FuzzRegression("event_objects", name);
    size_t at = 0;
    // Takes the next part of the input: a four-byte length, then that many bytes. Both are held to
    // what is left, so with 6 bytes left and a length of 100 the part is 2 bytes; with under 4
    // left it is empty and the input is used up.
    auto part = [&](std::vector<unsigned char>* out) {
      u32 n = 0;
      if (input.size() - at >= 4) std::memcpy(&n, input.data() + at, 4);
      at += std::min<size_t>(4, input.size() - at);
      n = u32(std::min<size_t>(n, input.size() - at));
      out->assign(input.begin() + long(at), input.begin() + long(at + n));
      at += n;
    };
    std::vector<unsigned char> stream, commands;
    part(&stream);
    part(&commands);
    u8* records = ImagePtr(0x20F00000u);
    // Cleared first, since the input may fill less than the 0x10000 bytes and the rest would keep
    // what the input before it left there.
    std::memset(records, 0, 0x10000);
    std::memcpy(records, input.data() + at, std::min<size_t>(input.size() - at, 0x10000));
    // Only whole commands are run, at most 48; a cut-off one at the end is left out.
    for (size_t i = 0; i + sizeof(EventCommand) <= commands.size() && i < 48 * sizeof(EventCommand);
         i += sizeof(EventCommand)) {
      EventCommand c;
      std::memcpy(&c, commands.data() + i, sizeof c);
      if ((c.type >= 24 && c.type <= 79 && c.type != 32) || (c.type >= 91 && c.type <= 95))
        eventObjectsCommand(manager_, &c);
    }
    for (s32 f = 0; f < 6; ++f) Frame();
    for (s32 slot = 0; slot < kEventModelActorSlots; ++slot)
      if (const EventModelActor* a = eventModelActorAt(slot)) {
        EXPECT_TRUE(a->model == nullptr || eventTreeOk(a->model, nullptr)) << slot;
      }
    // The loop reads next after the kill, so it depends on a killed task keeping its record and
    // links until the frame below.
    for (TaskRecord* t = manager_->task.child; t; t = t->next) taskKill(t);
    Frame();
    eventObjectsReset();
  }
}

// ---- Sounds

TEST_F(EventObjectsTest, ANewActorSoundReplacesTheOldOnlyWhenOneWasMade) {
  Command(33, 1, 0);
  auto* a = reinterpret_cast<EventEnemyActor*>(eventEnemyActorSlot[0]);
  Command(34, 0, 1, 2, 3);
  Command(41, 0, 0x123, 0);
  ASSERT_EQ(evwraps::recorded().sounds.size(), 1u);
  SoundEffectTaskRecord* first = evwraps::recorded().sounds[0].made;
  ASSERT_NE(first, nullptr);
  // The id is kept because the record may be gone by the time it is checked; taskGet then returns
  // null, where the old pointer would be stale.
  const TaskId firstId = first->task.id;
  EXPECT_EQ(evwraps::recorded().sounds[0].owner, &a->task);
  EXPECT_EQ(evwraps::recorded().sounds[0].cue, 0x123);
  evwraps::recorded().refuseSounds = true;
  Command(42, 0, 16, 3, 5);
  EXPECT_EQ(a->sound.sound, first) << "no sound was made: the old one stays";
  for (s32 f = 0; f < 100; ++f) Frame();
  EXPECT_EQ(taskGet(firstId), &first->task) << "frames 0 keep the sound until the event ends";
  ASSERT_FALSE(evwraps::recorded().follows.empty());
  EXPECT_FLOAT_EQ(evwraps::recorded().follows.back().at.z, 3.0f) << "the sound follows the actor";

  evwraps::recorded().refuseSounds = false;
  // With a count of two frames the sound still lives after the second, the actor has let go of it
  // after the third, and the task is gone after the fourth.
  Command(42, 0, 16, 3, 2);
  SoundEffectTaskRecord* second = evwraps::recorded().sounds.back().made;
  EXPECT_EQ(evwraps::recorded().sounds.back().bank, 16);
  EXPECT_EQ(evwraps::recorded().sounds.back().type, 7);
  const TaskId secondId = second->task.id;
  Frame();
  EXPECT_EQ(taskGet(firstId), nullptr) << "the new sound ended the old one";
  Frame();
  EXPECT_EQ(taskGet(secondId), &second->task);
  Frame();
  EXPECT_EQ(a->sound.sound, nullptr) << "two frames, then the sound ends";
  Frame();
  EXPECT_EQ(taskGet(secondId), nullptr);

  // A sound that ends by itself is never touched again.
  Command(41, 0, 0x124, 0);
  SoundEffectTaskRecord* third = evwraps::recorded().sounds.back().made;
  taskKill(&third->task);
  Frame();
  // The one frame before this lets the actor notice that its sound has gone; from here on the
  // count of follows must stand still.
  const size_t follows = evwraps::recorded().follows.size();
  for (s32 f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(evwraps::recorded().follows.size(), follows);
  EXPECT_EQ(a->sound.sound, nullptr);
}

TEST_F(EventObjectsTest, TheSoundTableRowsPlayTheirSoundsAndRowsOutsideItNothing) {
  Command(45, 0, 0, 0, 0);
  // Row 7 is the last one, so -1 and 8 are the nearest ones outside. Rows marked enemy expect a
  // sound made the enemy way, for which no bank is compared; their -1 is a filler.
  const struct {
    s32 row;
    bool made, enemy;
    s32 bank, cue;
  } cases[] = {
      {0, true, false, 16, 36},      {1, true, true, -1, s32(0xFFFF0010u)},
      {2, true, false, 18, 4},       {3, true, false, 17, 15},
      {4, true, false, 17, 16},      {5, true, true, -1, 0x180000},
      {7, true, true, -1, 0x180002}, {8, false, false, 0, 0},
      {-1, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    evwraps::recorded().sounds.clear();
    Command(54, 0, c.row, 10);
    ASSERT_EQ(evwraps::recorded().sounds.size(), c.made ? 1u : 0u);
    if (!c.made) continue;
    EXPECT_EQ(evwraps::recorded().sounds[0].enemy, c.enemy);
    EXPECT_EQ(evwraps::recorded().sounds[0].cue, c.cue);
    if (!c.enemy) {
      EXPECT_EQ(evwraps::recorded().sounds[0].bank, c.bank);
    }
  }
}

}  // namespace
