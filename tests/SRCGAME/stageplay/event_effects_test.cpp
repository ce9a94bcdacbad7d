// The event effect objects over kit resources of the common data block and kind 4's sub-model entries:
// the blast's fades and ends by variant, the burst's pair by module and its end, the billboard's lifetime
// and riding, the ribbon's tracks, and the texture-chunk walk over synthetic chunk streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/stageplay/eventActors.h"
#include "SRCGAME/stageplay/eventEffects.h"
#include "SRCGAME/stageplay/eventPath.h"
#include "SRCGAME/stages/areaTask.h"
#include "event_fixture.h"
#include "hud_fixture.h"
#include "kit/event_effect_writer.h"
#include "pause_wraps.h"

namespace {

using evtest::EventObjectsTest;

// The cast is unchecked, so the caller must know which effect heads the manager's child list.
// Later effects are reached through task.next, in the order of their commands. A null result,
// which a null manager gives too, is how the tests see that an effect is gone.
template <class T>
T* FirstChild(EventScriptTask* manager) {
  return manager ? reinterpret_cast<T*>(manager->task.child) : nullptr;
}

// Runs each variant to its end and predicts the fade from the part's frame. Variant 0 fades over
// frames 16 to 26 at -0.1 a frame, so frame 21 gives -0.5 and frame 26 gives -1. Variants 1 and 2
// take 26 frames from 50 to 76 at -1/26 each and differ only in scale.
TEST_F(EventObjectsTest, ABlastFadesItsFirstPartAndEndsByVariant) {
  kit::WriteEventEffects();
  const struct {
    s32 variant;
    float from, to, slope;
    s32 endAge;
    float scale;
  } cases[] = {
      {0, 16.0f, 26.0f, -0.1f, 28, 1.0f},
      {1, 50.0f, 76.0f, -0.03846154f, 77, 1.0f},
      {2, 50.0f, 76.0f, -0.03846154f, 77, 1.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    // The recordings add up across cases, so both are emptied here; otherwise the checks for
    // exactly one sound and one vibration would fail from the second case on.
    pausetest::recorded().calls.clear();
    evwraps::recorded().sounds.clear();
    Command(92, c.variant, 1, 2, 3);
    auto* b = FirstChild<EventBlast>(manager_);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->scale.y, c.scale);
    // Kept outside the loop because the fade holds its last value once the frame has left the
    // window.
    float lastFade = 0.0f;
    for (s32 f = 1; f <= c.endAge + 1; ++f) {
      // Frame and state are read before Frame(), since the fade written in a step comes from the
      // frame the part had on entering it. Read afterwards, the expected value would be one step
      // ahead.
      const float frame = b->part[0].frame;
      const s32 state = b->state;
      Frame();
      ASSERT_EQ(FirstChild<EventBlast>(manager_), b) << f;
      if (state == kEffectRun && frame >= c.from && frame <= c.to) lastFade = (frame - c.from) * c.slope;
      EXPECT_NEAR(b->part[0].fade, lastFade, 1e-5f) << f;
    }
    EXPECT_LT(lastFade, -0.9f) << "faded nearly out by the end";
    EXPECT_EQ(b->state, kEffectEnd);
    // The effect spends one step in kEffectEnd while still in the list and goes in the next. For
    // variant 0 that means present through step 29 and gone after step 30.
    Frame();
    EXPECT_EQ(FirstChild<EventBlast>(manager_), nullptr) << "gone at age " << c.endAge + 2;
    ASSERT_EQ(evwraps::recorded().sounds.size(), 1u);
    // The literal is too large for s32, so it is cast to compare as the negative number the signed
    // cue field holds.
    EXPECT_EQ(evwraps::recorded().sounds[0].cue, static_cast<s32>(0xFFFF0010u));
    EXPECT_EQ(pausetest::recorded().Calls("vibrationStart 17").size(), 1u);
  }
}

TEST_F(EventObjectsTest, ABlastTakesTheSecondSetForVariant0AndDrawsBothParts) {
  const kit::EventEffectModels m = kit::WriteEventEffects();
  Command(92, 0, 0, 0, 0);
  Command(92, 1, 0, 0, 0);
  auto* zero = FirstChild<EventBlast>(manager_);
  // Siblings follow in command order, so the blast of variant 1 stands behind that of variant 0.
  auto* one = reinterpret_cast<EventBlast*>(zero->task.next);
  for (s32 part = 0; part < 2; ++part) {
    EXPECT_EQ(zero->part[part].model, m.blast[1][part]) << "variant 0 reads the words at 24";
    EXPECT_EQ(one->part[part].model, m.blast[0][part]);
    EXPECT_EQ(one->part[part].motion, m.blastMotion[0][part]);
    EXPECT_EQ(one->part[part].textures, m.blastTextures[0][part]);
  }
  Frame();
  // Two blasts of two parts each give four motions in one frame, drawn blast by blast and part 0
  // before part 1.
  ASSERT_EQ(hudtest::recorded().motions.size(), 4u);
  EXPECT_EQ(hudtest::recorded().motions[0].root, m.blast[1][0]);
  EXPECT_EQ(hudtest::recorded().motions[1].root, m.blast[1][1]);
  EXPECT_EQ(hudtest::recorded().motions[0].mode, 0);
}

// Relies on SetUp having zeroed the common block header and reset the enemy kinds, and so must not
// call WriteEventEffects. An effect that finds nothing to show has to leave without a sound or a
// draw, not just disappear.
TEST_F(EventObjectsTest, EffectsWithoutTheirResourcesEndInTheirInit) {
  Command(92, 0, 0, 0, 0);  // no common block
  Command(94, 0, 0, 0, 10);
  Command(91, 0, 0, 0);  // kind 4 not loaded
  for (s32 f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(manager_->task.child, nullptr);
  EXPECT_TRUE(evwraps::recorded().sounds.empty());
  EXPECT_TRUE(hudtest::recorded().motions.empty());
  EXPECT_TRUE(hudtest::recorded().models.empty());
}

// Fills enemy kind 4 with sub-model entries built from the blast models, so that bursts can be
// made without a real enemy file. The kind's row points into this fixture's own arrays, which is
// why TearDown empties the row before the fixture goes. Area sets the module by which a burst
// picks its pair.
class EventBurstTest : public EventObjectsTest {
 protected:
  void SetUp() override {
    EventObjectsTest::SetUp();
    models_ = kit::WriteEventEffects();
    // Five sub-model entries: 1 and 2 the burst pair, 3 and 4 the pair of module 2.
    for (s32 i = 0; i < 5; ++i) {
      // Entries 0 to 4 get blast[0][0], [1][0], [0][1], [1][1] and [0][0] again. Entries 1 to 4
      // therefore all differ, and a burst that took the wrong pair would show the wrong model.
      modelSlot_[i] = models_.blast[i % 2][(i / 2) % 2];
      motionSlot_[i] = models_.blastMotion[0][0];  // 90 frames
      // An entry holds the address of a slot that holds the model, not the model itself, so the
      // slots must live as long as the entries.
      entries_[i] = EnemyKindSubModel{&modelSlot_[i], nullptr, &motionSlot_[i]};
    }
    *enemyKindDataRow(4) = EnemyKindData{nullptr, nullptr, nullptr, 5, entries_};
    // Filling the row is not enough: the burst also needs the kind to be marked as loaded.
    enemyKindState(4)->state = kKindLoaded;
  }
  void TearDown() override {
    *enemyKindDataRow(4) = EnemyKindData{};
    EventObjectsTest::TearDown();
  }
  // A stand-in area task 98 of the module.
  void Area(s32 module) {
    // An area task left by an earlier call is reused, so a test can change the module from case to
    // case without having two tasks of the same id.
    TaskRecord* area = taskGet(kTaskIdArea);
    if (!area)
      area = taskCreate(
          nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(AreaTask), kTaskIdArea, 0);
    areaTask(area)->module = module;
  }
  kit::EventEffectModels models_;
  void* modelSlot_[5] = {};
  void* motionSlot_[5] = {};
  EnemyKindSubModel entries_[5] = {};
};

// Module 2 takes entries 3 and 4, while modules 0 and 4 take 1 and 2. The trail fades over frames
// 60 to 119 at -1/59 a frame, so frame 90 gives about -0.51 and frame 119 gives -1. The burst is
// still listed after 120 steps and gone after the next.
TEST_F(EventBurstTest, ABurstTakesThePairOfItsModuleAndEndsAt119) {
  const struct {
    s32 module;
    s32 flash;
  } cases[] = {{0, 1}, {2, 3}, {4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    Area(c.module);
    evwraps::recorded().sounds.clear();
    pausetest::recorded().calls.clear();
    Command(91, 4, 5, 6);
    auto* b = FirstChild<EventBurst>(manager_);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->flashModel, modelSlot_[c.flash]);
    EXPECT_EQ(b->trailModel, modelSlot_[c.flash + 1]);
    EXPECT_FLOAT_EQ(b->position.y, 5.0f);
    float trail = 0.0f;
    for (s32 f = 1; f <= 120; ++f) {
      const float frame = b->trailFrame;
      const bool running = b->state == kEffectRun;
      Frame();
      ASSERT_EQ(FirstChild<EventBurst>(manager_), b) << f;
      if (running && frame >= 60.0f && frame <= 119.0f) trail = (frame - 60.0f) * -0.016949153f;
      EXPECT_NEAR(b->trailFade, trail, 1e-5f) << f;
    }
    // The motion has 90 frames, so the flash stops at 89 while the trail runs on to 119.
    EXPECT_FLOAT_EQ(b->flashFrame, 89.0f) << "held at its last frame";
    Frame();
    EXPECT_EQ(FirstChild<EventBurst>(manager_), nullptr);
    ASSERT_EQ(evwraps::recorded().sounds.size(), 1u);
    EXPECT_EQ(evwraps::recorded().sounds[0].cue, 0x1000D);
    EXPECT_EQ(pausetest::recorded().Calls("vibrationStart 17").size(), 1u);
  }
}

// Both entries of a pair must lie below the count. Module 0 needs entries 1 and 2, so a count of 2
// is one short; module 2 needs 3 and 4, so a count of 4 is one short as well.
TEST_F(EventBurstTest, AKindWithoutTheEntriesOfItsPairMakesNoBurst) {
  const struct { s32 count, module; } cases[] = {{2, 0}, {4, 2}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Area(c.module);
    // Only the count is lowered and the entries stay filled, so the count alone has to stop the
    // burst.
    enemyKindDataRow(4)->subModelCount = c.count;
    Command(91, 0, 0, 0);
    Frame();
    EXPECT_EQ(manager_->task.child, nullptr);
  }
}

// ---- Billboards

TEST_F(EventObjectsTest, ABillboardLivesItsFramesOrUntilTheEventEnds) {
  const kit::EventEffectModels m = kit::WriteEventEffects();
  // The last parameter is the lifetime in frames: 0 ends as early as possible, and -1 sets no
  // limit.
  Command(94, 1, 2, 3, 0);
  Command(94, 1, 2, 3, -1);
  auto* brief = FirstChild<EventBillboard>(manager_);
  auto* forever = reinterpret_cast<EventBillboard*>(brief->task.next);
  // The age does not start at a fixed value but somewhere in the first 30-frame period, so the
  // tests check a range and not a number.
  EXPECT_GE(brief->age, 0.0f);
  EXPECT_LT(brief->age, 30.0f);
  for (s32 f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(FirstChild<EventBillboard>(manager_), brief) << "through its first state-2 frame";
  EXPECT_EQ(brief->state, kEffectEnd);
  // The low 13 bits of the word hold the texture index and the top three its flags, so an index
  // must be written without touching the flags.
  EXPECT_EQ(*kit::EventEffectTextureWord(brief->current) & 0x1FFF, 1) << "texture index 1 written";
  EXPECT_EQ(*kit::EventEffectTextureWord(brief->current) & 0xE000, 0xC000) << "its flag bits kept";
  Frame();
  EXPECT_EQ(FirstChild<EventBillboard>(manager_), forever);
  for (s32 f = 0; f < 300; ++f) Frame();
  EXPECT_EQ(FirstChild<EventBillboard>(manager_), forever);
  EXPECT_LT(forever->textureIndex, 8);
  EXPECT_TRUE(forever->current == m.billboard[0] || forever->current == m.billboard[1]);
  ASSERT_FALSE(hudtest::recorded().models.empty());
  EXPECT_EQ(hudtest::recorded().models.back(), forever->current);
  // This also clears manager_, so nothing after it may use the manager.
  EndEvent();
}

TEST_F(EventObjectsTest, ABillboardSwitchesModelsEvery30FramesOfAge) {
  const kit::EventEffectModels m = kit::WriteEventEffects();
  Command(94, 0, 0, 0, -1);
  auto* b = FirstChild<EventBillboard>(manager_);
  // Two steps let the billboard settle on its first model, so that this choice is not counted as a
  // switch.
  Frame();
  Frame();
  std::vector<s32> switches;
  ObjectNode* current = b->current;
  // Any 90 ages in a row hold exactly three multiples of 30, whatever the starting age: 14 to 103,
  // for example, holds 30, 60 and 90.
  for (s32 f = 0; f < 90; ++f) {
    // The age is read before the step because the model is chosen by the age on entering it.
    const s32 age = static_cast<s32>(b->age);
    Frame();
    if (b->current != current) switches.push_back(age);
    current = b->current;
  }
  ASSERT_EQ(switches.size(), 3u);
  for (s32 age : switches) EXPECT_EQ(age % 30, 0);
  EXPECT_TRUE(current == m.billboard[0] || current == m.billboard[1]);
}

TEST_F(EventObjectsTest, ARidingBillboardOnAnEmptySlotDrawsNothing) {
  kit::WriteEventEffects();
  // Rides on slot 4 with no time limit. The slot is empty, so the billboard must wait there, alive
  // but undrawn.
  Command(95, 4, -1);
  for (s32 f = 0; f < 5; ++f) Frame();
  ASSERT_NE(FirstChild<EventBillboard>(manager_), nullptr);
  EXPECT_TRUE(hudtest::recorded().models.empty());
  auto* b = FirstChild<EventBillboard>(manager_);
  EXPECT_FLOAT_EQ(b->ridePoint[0].y, 0.0f) << "no ride points computed";
  // With an actor in the slot it draws at both ride points.
  Command(33, 1, 4);
  Frame();
  EXPECT_EQ(hudtest::recorded().models.size(), 2u);
}

// ---- Ribbon

TEST_F(EventObjectsTest, ARibbonKeepsPointBAtTheLastKeyOfTheShorterTrack) {
  kit::WriteEventEffects();
  // Builds a track with one key per frame whose x equals the key's number, so a point's x tells
  // which key it stands on. It all goes into the arena because a command carries the record's
  // address in a 32-bit word.
  auto path = [&](s32 n, float y) {
    auto* keys = arena_.Put(EventPathKeys{});
    std::vector<EventPathKey> k;
    for (s32 i = 0; i < n; ++i) k.push_back({i, float(i), y, 0.0f});
    keys->position = arena_.PutArray(k);
    keys->positionCount = u32(n);
    return arena_.Put(MotionRecord{reinterpret_cast<u32*>(keys), u32(n), 0, 0});
  };
  const MotionRecord* a = path(40, 0.0f);
  const MotionRecord* b = path(5, 10.0f);
  Command(93, Word(a), Word(b));
  auto* r = FirstChild<EventRibbon>(manager_);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(evwraps::recorded().sounds.size(), 1u);
  EXPECT_EQ(evwraps::recorded().sounds[0].cue, 0x90005);
  // The first step shows key 0, so 12 steps bring point A to key 11, while B has only keys 0 to 4
  // and waits at 4.
  for (s32 f = 0; f < 12; ++f) Frame();
  EXPECT_FLOAT_EQ(r->point[1].x, 4.0f) << "held at track B's last key";
  EXPECT_FLOAT_EQ(r->point[0].x, 11.0f);
  EXPECT_EQ(r->entryCount, 11);
  EXPECT_FLOAT_EQ(r->history[0].position.x, 11.0f) << "entry 0 stands at point A";
  ASSERT_FALSE(evwraps::recorded().follows.empty());
  EXPECT_FLOAT_EQ(evwraps::recorded().follows.back().at.x, 11.0f) << "the sound rides on point A";
  EXPECT_FALSE(hudtest::recorded().models.empty());
  // Makes 52 steps in all, past A's last key at 39. B's early end did not remove the ribbon, as
  // the checks above found it still drawn.
  for (s32 f = 0; f < 40; ++f) Frame();
  EXPECT_EQ(FirstChild<EventRibbon>(manager_), nullptr) << "gone once both tracks reached their ends";
}

TEST_F(EventObjectsTest, ARibbonWritesItsPhasesIntoTheSegmentAndEndModels) {
  const kit::EventEffectModels m = kit::WriteEventEffects();
  auto* keys = arena_.Put(EventPathKeys{});
  std::vector<EventPathKey> k;
  for (s32 i = 0; i < 50; ++i) k.push_back({i, float(i), 0.0f, 0.0f});
  keys->position = arena_.PutArray(k);
  keys->positionCount = 50;
  const MotionRecord* track = arena_.Put(MotionRecord{reinterpret_cast<u32*>(keys), 50, 0, 0});
  Command(93, Word(track), Word(track));
  auto* r = FirstChild<EventRibbon>(manager_);
  for (s32 f = 0; f < 6; ++f) Frame();
  std::vector<const void*> drawn = hudtest::recorded().models;
  ASSERT_FALSE(drawn.empty());
  bool end = false;
  // Either end model will do, since which of the two is drawn is left open.
  for (const void* d : drawn) end = end || d == m.end[0] || d == m.end[1];
  EXPECT_TRUE(end);
  for (ObjectNode* e : m.end) {
    const u16 word = *kit::EventEffectTextureWord(e);
    EXPECT_EQ(word & 0xC000, 0xC000);
  }
  // The phase moves in steps of two and wraps below 8, leaving 0, 2, 4 and 6.
  EXPECT_LT(r->texturePhase, 8);
  EXPECT_EQ(r->texturePhase % 2, 0);
}

// ---- Texture-chunk walk

TEST_F(EventObjectsTest, TheTextureChunkWalkSizesEveryChunkAndWritesOnlyType8) {
  struct Case {
    const char* name;
    std::vector<u16> words;
    s32 result;
    std::vector<size_t> written;  // word indexes that become texture ids
  };
  // Many payload words are 8 on purpose: a walk that got a chunk's size wrong would take one for a
  // texture chunk and overwrite the word behind it. In the materials case, 17 with size 2 skips
  // words 2 and 3, 23 with size 1 skips word 6, and the real texture chunk at word 7 has its id at
  // word 8.
  const Case cases[] = {
      {"one-word chunks", {0, 1, 2, 3, 0x00FF}, kChunkWalkEnded, {}},
      {"texture chunk", {1, 8, 0xE005, 0x00FF}, kChunkWalkEnded, {2}},
      {"texture chunks 9 to 15 are passed", {9, 0x4005, 15, 0x4005, 8, 0x2001, 0x00FF}, kChunkWalkEnded, {5}},
      {"materials", {17, 2, 0x0008, 0x0008, 23, 1, 0x0008, 8, 0, 0x00FF}, kChunkWalkEnded, {8}},
      {"strips", {64, 3, 8, 8, 8, 65, 1, 8, 8, 0x1FFF, 0x00FF}, kChunkWalkEnded, {9}},
      {"other sized types", {16, 1, 8, 40, 0, 66, 0, 4, 8, 0x1234, 0x00FF}, kChunkWalkEnded, {9}},
      {"unknown type", {8, 0, 0x80, 8, 0, 0x00FF}, kChunkWalkUnknown, {1}},
      {"type 255 under flags ends too", {0x01FF, 8, 0}, kChunkWalkEnded, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream must lie in the image, as the walk refuses memory outside it.
    u16* stream = static_cast<u16*>(arena_.Bytes(u32(2 * c.words.size() + 4)));
    std::memcpy(stream, c.words.data(), 2 * c.words.size());
    EXPECT_EQ(eventTextureChunkWalk(stream, 6), c.result);
    // Every word is compared, not just the texture ids, so a stray write shows up. An id keeps its
    // top three bits: 0xE005 becomes 0xE006.
    for (size_t i = 0; i < c.words.size(); ++i) {
      const bool written = std::find(c.written.begin(), c.written.end(), i) != c.written.end();
      const u16 expected = written ? u16((c.words[i] & 0xE000) | 6) : c.words[i];
      EXPECT_EQ(stream[i], expected) << i;
    }
  }
  // A stream running to the image's end, and one outside it.
  u8* last = static_cast<u8*>(ImagePtr(host::kNominalImageBase + host::kImageSize - 6));
  // The texture chunk fits, but the size word of chunk 64 would lie past the image's end. The walk
  // must stop there without reading it, and the id written before that stays.
  const u16 tail[3] = {8, 0x4000, 64};
  std::memcpy(last, tail, 6);
  EXPECT_EQ(eventTextureChunkWalk(last, 3), kChunkWalkCut);
  u16 word;
  std::memcpy(&word, last + 2, 2);
  EXPECT_EQ(word, 0x4003);
  // An array on the stack is not part of the image, so the walk has to give up before its first
  // write.
  u16 outside[2] = {8, 0};
  EXPECT_EQ(eventTextureChunkWalk(outside, 3), kChunkWalkCut);
  EXPECT_EQ(outside[1], 0) << "a stream outside the image is not written";
}

}  // namespace
