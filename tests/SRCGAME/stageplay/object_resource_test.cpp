// The object and character resources over a kit common block at its console place, a character's 'PLAY'
// and 'PTEX' records in a player slot, and a stand-in player task 106 placed at an event's pose.
#include <gtest/gtest.h>

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaMotionData.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/objectResource.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "kit/chara_common_writer.h"
#include "kit/chara_data_writer.h"
#include "kit/collision_writer.h"
#include "stageplay_fixture.h"
#include "stageplay_wraps.h"

namespace {

// The kind under which the character data is placed, and by which the lookups find it.
constexpr s32 kKind = 3;

ObjectNode* ModelAt(u32 offset) { return ImagePtr<ObjectNode>(kCommonBlockAddress + offset); }
void* ValueAt(u32 offset) { return ImagePtr<void>(kCommonBlockAddress + offset); }

class ObjectResourceTest : public sptest::StagePlayTest {
 protected:
  // A zeroed header makes the common block count as not loaded. The image memory and the time hold
  // word outlive a test, so they are set here, and TearDown clears the header again.
  void SetUp() override {
    StagePlayTest::SetUp();
    std::memset(ImagePtr<void>(kCommonBlockAddress), 0, sizeof(CommonBlockHeader));
    playwraps::recorded() = playwraps::Recorded{};
    playwraps::recorded().active = true;
    timeHoldWord = 0;
  }
  void TearDown() override {
    playwraps::recorded() = playwraps::Recorded{};
    std::memset(ImagePtr<void>(kCommonBlockAddress), 0, sizeof(CommonBlockHeader));
    StagePlayTest::TearDown();
  }
  static void CommonBlock() {
    kit::CharaCommonSpec spec;
    // The entries lie 16 bytes apart, so an answer from the wrong number has a different address.
    for (s32 n = 0; n < 42; ++n) spec.entries[n] = ImagePtr<void>(0x203B0000u + 16 * static_cast<u32>(n));
    kit::WriteCharaCommonBlock(spec);
  }
  // The calls ending in Selected take the kind from selection[0] of this task and do nothing while
  // it is absent.
  FlowTaskRecord* Flow(s32 selected) {
    auto* flow = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0));
    flow->selection[0] = selected;
    return flow;
  }
};

TEST_F(ObjectResourceTest, ResourcesPointIntoTheLoadedCommonBlock) {
  // The pointers start as 1, so a null afterwards must have been written by the call.
  ObjectNode* model = reinterpret_cast<ObjectNode*>(1);
  void* entry = reinterpret_cast<void*>(1);
  void* value = reinterpret_cast<void*>(1);
  objectResourceGet(10, &model, &entry, &value);
  EXPECT_EQ(model, nullptr) << "without the block each is null";
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(value, nullptr);

  CommonBlock();
  objectResourceGet(10, nullptr, nullptr, nullptr);  // nothing to write
  // A value of 0 stands for a number that has no value, where null is expected.
  const struct {
    s32 n;
    u32 model, value;
  } cases[] = {{0, 0x03D2C, 0x0B1C8},  {10, 0x03288, 0x0AF60}, {18, 0x0200C, 0x0D620}, {37, 0x0A7D4, 0x0EE70},
               {40, 0x0251C, 0x0D6E8}, {41, 0x16654, 0x16680}, {3, 0x06274, 0}};
  for (const auto& c : cases) {
    objectResourceGet(c.n, &model, &entry, &value);
    EXPECT_EQ(model, ModelAt(c.model)) << c.n;
    EXPECT_EQ(value, c.value ? ValueAt(c.value) : nullptr) << c.n;
    EXPECT_EQ(entry, commonDataEntry(c.n)) << c.n;
  }
  // The numbers 20 to 27 share one model and 28 to 35 another. None of them has a value, and the
  // value is set to 1 in each round to show that null is written.
  for (s32 n = 20; n <= 35; ++n) {
    value = reinterpret_cast<void*>(1);
    objectResourceGet(n, &model, nullptr, &value);
    EXPECT_EQ(model, ModelAt(n <= 27 ? 0x05A04 : 0x05ABC)) << n;
    EXPECT_EQ(value, nullptr) << n;
  }
  // -1 and 42 are the nearest numbers outside the range. Here the outputs must keep their 1,
  // unlike the missing block, which writes null.
  for (s32 n : {-1, 42, 1000}) {
    model = reinterpret_cast<ObjectNode*>(1);
    entry = value = reinterpret_cast<void*>(1);
    objectResourceGet(n, &model, &entry, &value);
    EXPECT_EQ(model, reinterpret_cast<ObjectNode*>(1)) << "a number outside 0..41 writes nothing: " << n;
    EXPECT_EQ(entry, reinterpret_cast<void*>(1));
    EXPECT_EQ(value, reinterpret_cast<void*>(1));
  }
}

TEST_F(ObjectResourceTest, CharacterResourcesByVariantAndSelection) {
  // The data goes into player slot 1 here and slot 0 in the next test, while the lookup is given
  // only the kind; it has to find the slot itself.
  const kit::CharaDataPlaced placed = kit::PlaceCharaData(1, kKind);
  ASSERT_NE(placed.play, nullptr);
  ObjectNode* model = nullptr;
  ObjectNode* shadow = nullptr;
  TextureList* textures = nullptr;
  charaResourceGet(kKind, 0, &model, &shadow, &textures);
  EXPECT_EQ(model, placed.play->model);
  EXPECT_EQ(shadow, placed.play->slots[15]);
  EXPECT_EQ(textures, placed.ptex->list);
  charaResourceGet(kKind, 1, &model, &shadow, &textures);
  // Variant 1 takes model and textures from slot 7 of their own records, but shares the shadow in
  // slot 15 with variant 0.
  EXPECT_EQ(model, placed.play->slots[7]);
  EXPECT_EQ(shadow, placed.play->slots[15]);
  EXPECT_EQ(textures, placed.ptex->slots[7]);

  // An address that is only compared and never read.
  ObjectNode* const untouched = reinterpret_cast<ObjectNode*>(8);
  model = shadow = untouched;
  textures = reinterpret_cast<TextureList*>(8);
  charaResourceGet(kKind, 2, &model, &shadow, &textures);
  EXPECT_EQ(model, untouched) << "variant 2 writes nothing";
  EXPECT_EQ(shadow, untouched);
  EXPECT_EQ(textures, reinterpret_cast<TextureList*>(8));
  charaResourceGetSelected(0, &model, &shadow, &textures);
  EXPECT_EQ(model, untouched) << "nothing without the flow task";

  Flow(kKind);
  charaResourceGetSelected(1, &model, &shadow, &textures);
  EXPECT_EQ(model, placed.play->slots[7]);
}

TEST_F(ObjectResourceTest, AnActionsMotionIsItsRowsEntryOfTheMotionList) {
  const kit::CharaDataPlaced placed = kit::PlaceCharaData(0, kKind);
  kit::ImageArena arena(0x20F00000u, 0x20F10000u);
  std::vector<ZbMotion*> list;
  // Distinct motions for the entries, so the pointer alone shows which one was picked.
  for (s32 i = 0; i < 64; ++i) list.push_back(arena.Put(ZbMotion{0, static_cast<u16>(i + 1), nullptr}));
  placed.play->slots[23] = arena.PutArray(list);
  const s32 action = 5;
  // The action is not the index into the list: it selects a row of charaMotionTable, and that
  // row's motion field is the index. The two asserts keep this index within the 64 motions made
  // above.
  const s32 entry = charaMotionTable[action].motion;
  ASSERT_GE(entry, 0);
  ASSERT_LT(entry, 64);
  ZbMotion* motion = nullptr;
  charaActionMotion(kKind, action, &motion);
  EXPECT_EQ(motion, list[entry]);

  motion = reinterpret_cast<ZbMotion*>(4);
  // The two nearest actions outside the table, one below and one above.
  for (s32 outside : {-1, kMotionRowCount}) charaActionMotion(kKind, outside, &motion);
  EXPECT_EQ(motion, reinterpret_cast<ZbMotion*>(4)) << "an action outside the table writes nothing";
  charaActionMotionSelected(action, &motion);
  EXPECT_EQ(motion, reinterpret_cast<ZbMotion*>(4)) << "nothing without the flow task";
  Flow(kKind);
  charaActionMotionSelected(action, &motion);
  EXPECT_EQ(motion, list[entry]);

  // A list whose entry lies past the image's end is not read.
  ASSERT_GT(entry, 0);
  // Entries are 4 bytes, so the wanted one would begin exactly at the image's end. With entry 3,
  // say, the list starts 12 bytes before the end: entries 0 to 2 fit and entry 3 does not. An
  // entry of 0 would put the list itself outside, hence the assert.
  placed.play->slots[23] = ImagePtr<void>(host::kNominalImageBase + host::kImageSize - 4 * static_cast<u32>(entry));
  motion = reinterpret_cast<ZbMotion*>(4);
  charaActionMotion(kKind, action, &motion);
  EXPECT_EQ(motion, reinterpret_cast<ZbMotion*>(4));
}

TEST_F(ObjectResourceTest, AnEventPlacesThePlayerAtItsPose) {
  const Point3 at{1.0f, 2.0f, 3.0f};
  const s32 none[3] = {0, 0, 0};
  eventPlacePlayer(&at, none, nullptr, 0.0f, 0.0f);  // no player: nothing

  auto* p = reinterpret_cast<CharaRecord*>(taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
  p->kind = kKind;
  // The heading is the event's y rotation plus half a turn, within 16 bits: 0x4000 becomes 0xC000,
  // and 0x8000 wraps to 0. The x and z rotations are taken over unchanged.
  const struct {
    s32 rotation[3];
    s32 angleX, heading, angleZ;
  } cases[] = {
      {{0, 0, 0}, 0, 0x8000, 0},           {{0, 0x4000, 0}, 0, 0xC000, 0}, {{0x1000, 0, 0}, 0x1000, 0x8000, 0},
      {{0, 0, 0x1000}, 0, 0x8000, 0x1000}, {{0, 0x8000, 0}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Set again in each round, so that the 0 checked below comes from this call.
    timeHoldWord = 1;
    eventPlacePlayer(&at, c.rotation, nullptr, 3.0f, 2.5f);
    SCOPED_TRACE(c.rotation[0] + c.rotation[1] + c.rotation[2]);
    EXPECT_NEAR(calcAngleDiff(c.angleX, p->angleX), 0, 2);
    // Comparing by angle difference lets 0xFFFF count as one step from 0; a plain subtraction
    // would fail there.
    EXPECT_NEAR(calcAngleDiff(c.heading, p->heading), 0, 2);
    EXPECT_NEAR(calcAngleDiff(c.angleZ, p->angleZ), 0, 2);
    EXPECT_EQ(p->drawAngles[1], p->heading) << "the respawn angles";
    EXPECT_FLOAT_EQ(p->position.z, 3.0f);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(timeHoldWord, 0);
    ASSERT_FALSE(playwraps::recorded().placings.empty());
    const playwraps::Placing& placing = playwraps::recorded().placings.back();
    EXPECT_EQ(placing.start.kind, kKind);
    EXPECT_EQ(placing.controllerId, kTaskIdPlayer);
    EXPECT_EQ(placing.keep, 1);
  }
  EXPECT_TRUE(playwraps::recorded().copies.empty()) << "no motion, no frame copy";

  // With a motion the truncated frame goes into the current, from and drawn works.
  kit::ImageArena arena(0x20F00000u, 0x20F10000u);
  ZbMotion* motion = arena.Put(ZbMotion{0, 20, nullptr});
  ZbMotion* works[3] = {arena.Put(ZbMotion{}), arena.Put(ZbMotion{}), arena.Put(ZbMotion{})};
  // The three works lie next to each other from kWorkCurrent on, and the copies are expected in
  // that order.
  for (s32 i = 0; i < 3; ++i) p->workMotions[kWorkCurrent + i] = works[i];
  p->models.mainModel = reinterpret_cast<ObjectNode*>(arena.Bytes(52));
  // 7.9 must become frame 7; rounding would give 8.
  eventPlacePlayer(&at, none, motion, 7.9f, 0.0f);
  ASSERT_EQ(playwraps::recorded().copies.size(), 3u);
  for (s32 i = 0; i < 3; ++i) {
    EXPECT_EQ(playwraps::recorded().copies[i].work, works[i]);
    EXPECT_EQ(playwraps::recorded().copies[i].source, motion);
    EXPECT_EQ(playwraps::recorded().copies[i].frame, 7);
    EXPECT_EQ(playwraps::recorded().copies[i].root, p->models.mainModel);
  }
}

}  // namespace
