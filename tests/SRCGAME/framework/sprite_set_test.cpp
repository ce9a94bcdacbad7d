// Sprite sets on the recording device: the placed, turned and mirrored quads, their depth, colours,
// textures and render state; and the event-demo record table.
#include <cstdio>
#include <cstring>

#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/sprite.h"
#include "draw_fixture.h"

namespace {

using drawtest::Strip;

// Draws sprite sets into the recorded queue and reads the result back as strips, comparing
// corners, texture coordinates, depth values and render state. The fixture prepares one 4 x 2
// entry on a set at (100, 50); a test changes a few fields, draws, and fetches the quad with Quad.
// Strips accumulate in the queue, so a test that draws more than once resets it in between. The
// event-demo tests at the end need no drawing: they copy records out of a fixed table by id and
// check the two remembered ids.
class SpriteSetTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    list_ = MakeList(3);
    // Slot 1 is the one entry_.texture names, so the default entry must come out with this sheet.
    sheet_ = Load(&list_->entries[1], 300);
    entry_ = SpriteEntry{};
    entry_.texture = 1;
    entry_.width = 4.0f;
    entry_.height = 2.0f;
    // The four edges have different values, so exchanged edges or a mix-up of u and v cannot go
    // unnoticed.
    entry_.u0 = 0.25f;
    entry_.v0 = 0.5f;
    entry_.u1 = 0.75f;
    entry_.v1 = 1.0f;
    for (int i = 0; i < 4; ++i) entry_.colour[i] = 0xFF000010u + u32(i);
    // The set holds a pointer to entry_, so a test may still change the entry after SetUp and the
    // next draw sees it.
    set_ = SpriteSet{&entry_, 1, 100.0f, 50.0f, -10.0f, 0, 1.0f, 1.0f};
  }
  // The one quad of the set.
  Strip Quad() {
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. When nothing
    // was drawn it returns an empty strip, and the size check in ExpectCorners then skips the
    // comparison.
    const std::vector<Strip> s = Strips();
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.empty() ? 0u : s[0].v.size(), 4u);
    return s.empty() ? Strip{} : s[0];
  }
  // Corners come in strip order: top-left, bottom-left, top-right, bottom-right, named as they lie
  // before any turn. The tolerance absorbs the rounding of the turns.
  static void ExpectCorners(const Strip& q, const float (&xy)[4][2]) {
    for (u32 i = 0; i < 4 && i < q.v.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(q.v[i].x, xy[i][0], 1e-3f);
      EXPECT_NEAR(q.v[i].y, xy[i][1], 1e-3f);
    }
  }

  TextureList* list_ = nullptr;
  IDirect3DTexture9* sheet_ = nullptr;
  SpriteEntry entry_{};
  SpriteSet set_{};
};

TEST_F(SpriteSetTest, AnUnturnedEntryIsAQuadAtItsOffsetWithItsTextureAndColours) {
  entry_.x = 10.0f;
  entry_.y = 20.0f;
  set_.scaleX = 2.0f;
  set_.scaleY = 3.0f;
  spriteSetDraw(list_, &set_);
  const Strip q = Quad();
  // The offset and the size are scaled: (120, 110) and 8 x 6.
  ExpectCorners(q, {{120, 110}, {120, 116}, {128, 110}, {128, 116}});
  const float uv[4][2] = {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.75f, 0.5f}, {0.75f, 1.0f}};
  for (u32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(q.v[i].u, uv[i][0]);
    EXPECT_FLOAT_EQ(q.v[i].v, uv[i][1]);
    EXPECT_EQ(q.v[i].colour, 0xFF000010u + i);
  }
  EXPECT_EQ(q.list, 2);
  EXPECT_EQ(q.strip.state.texture, sheet_);
  EXPECT_NE(q.strip.state.stateWord & kRsTextured, 0u);
}

TEST_F(SpriteSetTest, AQuarterTurnOfTheSetTurnsTheOffsetAndTheQuadAboutItsPivot) {
  entry_.x = 10.0f;
  set_.angle = 0x4000;
  // A full turn is 0x10000, so 0x4000 is a quarter, which takes (x, y) to (-y, x). About the
  // centre (102, 61) the top-left corner lies at (-2, -1), turns to (1, -2) and lands on (103,
  // 59).
  struct Case {
    const char* name;
    float pivotX, pivotY;
    float xy[4][2];
  } const cases[] = {
      // The offset (10, 0) becomes (0, 10): the position is (100, 60). About the top-left corner it stays
      // there; the other corners turn a quarter about it.
      {"pivot (0, 0)", 0.0f, 0.0f, {{100, 60}, {98, 60}, {100, 64}, {98, 64}}},
      // About the centre (102, 61).
      {"pivot (0.5, 0.5)", 0.5f, 0.5f, {{103, 59}, {101, 59}, {103, 63}, {101, 63}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Quad expects exactly one strip, so the quad of the previous case has to go first.
    kpQueueReset();
    entry_.pivotX = c.pivotX;
    entry_.pivotY = c.pivotY;
    spriteSetDraw(list_, &set_);
    ExpectCorners(Quad(), c.xy);
  }
}

TEST_F(SpriteSetTest, TheEntrysOwnAngleTurnsTheQuadButNotItsOffset) {
  entry_.x = 10.0f;
  entry_.angle = 0x4000;
  entry_.pivotX = entry_.pivotY = 0.5f;
  spriteSetDraw(list_, &set_);
  // Position (110, 50), centre (112, 51).
  ExpectCorners(Quad(), {{113, 49}, {111, 49}, {113, 53}, {111, 53}});
  // Entry and set angles add up: a half turn exchanges opposite corners.
  kpQueueReset();
  set_.angle = 0x4000;
  // With no offset left, the set's angle turns just the quad; an offset of 10 would have moved the
  // position to (100, 60) as well. The centre is now (102, 51), and the top-left corner goes from
  // (-2, -1) to (2, 1), that is (104, 52).
  entry_.x = 0.0f;
  spriteSetDraw(list_, &set_);
  ExpectCorners(Quad(), {{104, 52}, {104, 50}, {100, 52}, {100, 50}});
}

TEST_F(SpriteSetTest, MirrorBitsExchangeTheTextureCoordinates) {
  struct Case {
    const char* name;
    u16 attribute;
    float uv[4][2];  // top-left, bottom-left, top-right, bottom-right
  } const cases[] = {
      {"none", 0, {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.75f, 0.5f}, {0.75f, 1.0f}}},
      {"left and right", kSpriteEntryMirrorU, {{0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 0.5f}, {0.25f, 1.0f}}},
      {"top and bottom", kSpriteEntryMirrorV, {{0.25f, 1.0f}, {0.25f, 0.5f}, {0.75f, 1.0f}, {0.75f, 0.5f}}},
      {"both", kSpriteEntryMirrorU | kSpriteEntryMirrorV, {{0.75f, 1.0f}, {0.75f, 0.5f}, {0.25f, 1.0f}, {0.25f, 0.5f}}},
      // Other attribute bits are not the drawer's.
      {"other bits", 0x2580 & ~0x18, {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.75f, 0.5f}, {0.75f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kpQueueReset();
    // Assigned outright, so the bits of the previous case do not carry over.
    entry_.attribute = c.attribute;
    spriteSetDraw(list_, &set_);
    const Strip q = Quad();
    for (u32 i = 0; i < 4 && i < q.v.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(q.v[i].u, c.uv[i][0]);
      EXPECT_FLOAT_EQ(q.v[i].v, c.uv[i][1]);
      // The corners stay where they are.
      EXPECT_FLOAT_EQ(q.v[i].x, i < 2 ? 100.0f : 104.0f);
    }
  }
}

TEST_F(SpriteSetTest, TheEntrysDepthIsAFractionAddedToTheSetsAndTheVerticesGetMinusOneOverIt) {
  entry_.depth = 100;
  spriteSetDraw(list_, &set_);
  // An entry depth of 32767 would add exactly 1. Here 100 adds about 0.00305, giving -9.99695, so
  // rhw is about 0.10003 and the intensity, its reciprocal, about 9.99695.
  const float depth = 100.0f / 32767.0f - 10.0f;
  for (const QueueVertex& v : Quad().v) {
    EXPECT_FLOAT_EQ(v.rhw, -1.0f / depth);
    EXPECT_FLOAT_EQ(v.intensity, 1.0f / (-1.0f / depth));
  }
}

TEST_F(SpriteSetTest, DrawingSetsItsBlendingAndClearsThe3DControlWord) {
  // Plays the part of state left by earlier drawing. The first flag would send the quad from list
  // 2 to list 3 if it were still set when the quad is queued.
  kpSet3DControl(k3dList2ToList3 | k3dCullModels);
  kpColorBlendingMode(0, 10);
  kpColorBlendingMode(1, 11);
  spriteSetDraw(list_, &set_);
  // The word is not restored after the draw, so a caller that needs its flags must set them again.
  EXPECT_EQ(kpGet3DControl(), 0u);
  const Strip q = Quad();
  EXPECT_EQ(q.list, 2);  // not moved to list 3
  EXPECT_EQ(RsSourceBlend(q.strip.state.stateWord), 4u);
  EXPECT_EQ(RsDestBlend(q.strip.state.stateWord), 5u);
}

TEST_F(SpriteSetTest, EveryEntryIsDrawnWithTheGivenListOrOneAlone) {
  IDirect3DTexture9* other = Load(&list_->entries[2], 301);
  SpriteEntry two[3] = {entry_, entry_, entry_};
  two[1].texture = 2;
  two[1].x = 50.0f;
  two[2].x = 80.0f;
  set_.entries = two;
  set_.count = 3;
  // Another list current before: the set's list is made current for its entries.
  TextureList* elsewhere = MakeList(1);
  kpSetTextureList(elsewhere);
  spriteSetDraw(list_, &set_);
  std::vector<Strip> s = Strips();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].strip.state.texture, sheet_);
  EXPECT_EQ(s[1].strip.state.texture, other);
  EXPECT_FLOAT_EQ(s[1].v[0].x, 150.0f);
  EXPECT_EQ(s[2].strip.state.texture, sheet_);

  kpQueueReset();
  spriteSetDrawEntry(list_, &set_, 2);
  s = Strips();
  ASSERT_EQ(s.size(), 1u);
  // The entry keeps its own offset when drawn alone: 100 + 80.
  EXPECT_FLOAT_EQ(s[0].v[0].x, 180.0f);
  // An entry outside the set is refused.
  kpQueueReset();
  // The count is 3, so 3 is the first number past the end; -1 tests the lower bound.
  spriteSetDrawEntry(list_, &set_, 3);
  spriteSetDrawEntry(list_, &set_, -1);
  EXPECT_TRUE(Strips().empty());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("n >= 0 && n < set->count"));
}

TEST_F(SpriteSetTest, SettersWritePositionScaleAndColours) {
  SpriteEntry two[2] = {entry_, entry_};
  set_.entries = two;
  set_.count = 2;
  spriteSetPos(&set_, 1.0f, 2.0f, -3.0f);
  spriteSetScale(&set_, 4.0f, 5.0f);
  EXPECT_FLOAT_EQ(set_.x, 1.0f);
  EXPECT_FLOAT_EQ(set_.y, 2.0f);
  EXPECT_FLOAT_EQ(set_.depth, -3.0f);
  EXPECT_FLOAT_EQ(set_.scaleX, 4.0f);
  EXPECT_FLOAT_EQ(set_.scaleY, 5.0f);
  spriteSetColor(&set_, 0x80FF0000u);
  // Comes after the call for the whole set, which writes all entries and would overwrite this
  // colour if the order were reversed.
  spriteSetEntryColor(&set_, 1, 0x12345678u);
  spriteSetEntryColor(&set_, 2, 0xFFFFFFFFu);  // refused
  for (u32 c : two[0].colour) EXPECT_EQ(c, 0x80FF0000u);
  for (u32 c : two[1].colour) EXPECT_EQ(c, 0x12345678u);
}

TEST(EventDemoTest, TheRowsOfTheTable) {
  struct Case {
    s32 id, area, flags, players, next, kind;
  } const cases[] = {
      {0, 1, 0x1, 1, 27, 1},     {1, 1, 0x2, 1, -1, 3},     {3, 1, 0x880, 2, -1, 3},   {8, 3, 0x804, 2, -1, 3},
      {13, 5, 0x200, 1, -1, 3},  {16, 2, 0x84, 2, -1, 3},   {22, 3, 0x100, 1, -1, 3},  {23, 5, 0x1000, 1, -1, 3},
      {24, 5, 0x1000, 1, -1, 3}, {25, 1, 0x4000, 1, -1, 0}, {26, 1, 0x4000, 1, -1, 2}, {27, 1, 0x4000, 1, 28, 1},
      {29, 1, 0x4000, 1, -1, 1}, {30, 5, 0x1000, 1, -1, 0}, {34, 5, 0x1000, 1, -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EventDemoRecord r;
    // The filler makes sure that the fields, and the zeros above all, come from the copy and not
    // from memory that happened to be clear.
    std::memset(&r, 0xAB, sizeof r);
    ASSERT_EQ(eventDemoGetRecord(c.id, &r), 1);
    EXPECT_EQ(r.id, c.id);
    EXPECT_EQ(r.area, c.area);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_EQ(r.players, c.players);
    EXPECT_EQ(r.next, c.next);
    EXPECT_EQ(r.kind, c.kind);
    for (s32 z : r.zero) EXPECT_EQ(z, 0);
  }
  // Every row is named after its number, zero-padded to 8 bytes.
  for (s32 id = 0; id < kEventDemoCount; ++id) {
    EventDemoRecord r;
    ASSERT_EQ(eventDemoGetRecord(id, &r), 1);
    char want[8] = {};
    // Seven characters and the terminator fill the 8 bytes exactly: id 0 gives DEMO_01 and id 34
    // gives DEMO_35. Comparing 8 bytes includes the terminator.
    std::snprintf(want, sizeof want, "DEMO_%02d", id + 1);
    EXPECT_EQ(std::memcmp(r.name, want, 8), 0) << id;
  }
}

TEST(EventDemoTest, IdsWithoutARowAnswer0AndCopyNothing) {
  // The last row is 34, so 35 and -1 lie just outside the table at either end.
  for (s32 id : {35, -1, 1000, -100}) {
    SCOPED_TRACE(id);
    EventDemoRecord r;
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_EQ(eventDemoGetRecord(id, &r), 0);
    const u8* p = reinterpret_cast<const u8*>(&r);
    // A refused id leaves the whole record as it was, so a caller has to look at the return value
    // before using it.
    for (size_t i = 0; i < sizeof r; ++i) ASSERT_EQ(p[i], 0xAB) << i;
  }
}

TEST(EventDemoTest, CurrentAndLastStartAtMinusOneAndKeepWhatIsSet) {
  // Holds only while nothing else in the process has set the ids.
  EXPECT_EQ(eventDemoGetCurrent(), -1);
  EXPECT_EQ(eventDemoGetLast(), -1);
  eventDemoSetCurrent(12);
  eventDemoSetLast(27);
  EXPECT_EQ(eventDemoGetCurrent(), 12);
  EXPECT_EQ(eventDemoGetLast(), 27);
  // Puts the start values back, so that the test also passes when it is repeated in the same
  // process.
  eventDemoSetCurrent(-1);
  eventDemoSetLast(-1);
}

}  // namespace
