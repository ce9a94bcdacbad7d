// The polygon queue: strip records, joins and restarts, list selection, state bits, depth tracking,
// capacities and their checks, lock and unlock.
#include <cstring>

#include "queue_fixture.h"

namespace {

using QueueStrips = QueueTest;

// Adds n vertices to the strip the caller has already opened, at x0, x0 + 1 and so on, with y 0
// and the default depth of 10. The distinct x values let a test tell afterwards which vertex
// landed in which slot.
void QueueRun(int n, float x0) {
  for (int i = 0; i < n; ++i) {
    const QueueVertex v = QueueTest::V(x0 + static_cast<float>(i), 0.0f);
    kpQueueVertex(&v);
  }
}

// With restart off, the two runs stay in one record. The last vertex of A and the first of B are
// each queued twice, so the triangles between the runs have no area: 4 + 1 + 1 + 3 = 9 vertices.
TEST_F(QueueStrips, RunsJoinIntoOneStripByDegenerateVertices) {
  kpQueueBegin(1, 0, 0);
  QueueRun(4, 0.0f);  // A: x 0..3
  kpQueueNextStrip();
  QueueRun(3, 10.0f);  // B: x 10..12
  kpQueueEnd();
  const QueueList* l = kpQueueList(1);
  ASSERT_EQ(l->count, 1u);
  EXPECT_EQ(l->strips[0].firstVertex, 0u);
  ASSERT_EQ(l->strips[0].vertexCount, 9u);
  const float want[9] = {0, 1, 2, 3, 3, 10, 10, 11, 12};
  for (u32 i = 0; i < 9; ++i) EXPECT_EQ(Queued(i).x, want[i]) << "vertex " << i;
  EXPECT_EQ(kpQueueVertexCount(), 9u);
}

// With restart on, the next run gets its own record instead of joining vertices: 4 + 3 = 7 in the
// buffer, the second record starting at vertex 4. The tag is set before kpQueueBegin because the
// strip takes it from the current render state.
TEST_F(QueueStrips, RestartModeOpensARecordPerRunWithTheSameState) {
  kpSetStripTag(7);
  kpSetStripRestart(1);
  kpQueueBegin(2, 1, 0);
  QueueRun(4, 0.0f);
  kpQueueNextStrip();
  QueueRun(3, 10.0f);
  kpQueueEnd();
  const QueueList* l = kpQueueList(2);
  ASSERT_EQ(l->count, 2u);
  EXPECT_EQ(l->strips[0].vertexCount, 4u);
  EXPECT_EQ(l->strips[1].firstVertex, 4u);
  EXPECT_EQ(l->strips[1].vertexCount, 3u);
  // Compares the whole block byte for byte, so a field added to RenderState is covered here as
  // well.
  EXPECT_EQ(std::memcmp(&l->strips[0].state, &l->strips[1].state, sizeof(RenderState)), 0);
  EXPECT_EQ(l->strips[1].tag, 7);
  EXPECT_EQ(kpQueueVertexCount(), 7u);
  kpSetStripTag(0);
}

// An empty strip has no last vertex to repeat. If the join were made anyway, the record would hold
// more than the three vertices queued.
TEST_F(QueueStrips, NextStripOnAnEmptyStripAddsNothing) {
  kpQueueBegin(1, 0, 0);
  kpQueueNextStrip();
  QueueRun(3, 0.0f);
  kpQueueEnd();
  EXPECT_EQ(kpQueueList(1)->strips[0].vertexCount, 3u);
}

// The array call must join runs just as single vertices do: 2 + 2 repeats + 2 = 6. Of the depths
// 50, 20, 400 and 30, the strip record keeps the nearest, 20, while the farthest, 400, is kept in
// the cursor.
TEST_F(QueueStrips, QueuedArraysTrackDepthAndTakeTheRepeatedVertex) {
  kpQueueBegin(3, 0, 0);
  const QueueVertex a[2] = {V(1, 0, 50.0f), V(2, 0, 20.0f)};
  kpQueueVertices(a, 2);
  kpQueueNextStrip();
  const QueueVertex b[2] = {V(5, 0, 400.0f), V(6, 0, 30.0f)};
  kpQueueVertices(b, 2);
  kpQueueEnd();
  const QueueStrip& s = kpQueueList(3)->strips[0];
  ASSERT_EQ(s.vertexCount, 6u);
  const float want[6] = {1, 2, 2, 5, 5, 6};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(Queued(i).x, want[i]);
  EXPECT_FLOAT_EQ(s.nearestDepth, 20.0f);
  EXPECT_FLOAT_EQ(kpQueueCursor().farthestDepth, 400.0f);
}

TEST_F(QueueStrips, ListSelection) {
  struct Case {
    const char* name;
    u32 control;
    s32 first, second;
    s32 wantList;  // where the second request lands
  } cases[] = {
      {"list 2", 0, 1, 2, 2},
      {"list 2 with 0x4000 goes to list 3", 0x4000, 1, 2, 3},
      {"list 4", 0, 1, 4, 4},
      {"an out-of-range list keeps the previous one", 0, 3, 9, 3},
      {"list 0 keeps the previous one", 0, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts from the case before would spoil the totals below, so each case starts with empty
    // lists.
    kpQueueReset();
    kpSet3DControl(c.control);
    Triangle(c.first);
    Triangle(c.second);
    // When the second request falls back to the first list, both strips are there and the count is
    // 2; otherwise the wanted list holds just the second strip.
    EXPECT_EQ(kpQueueList(c.wantList)->count, c.wantList == c.first ? 2u : 1u);
  }
}

// A begin without an end finishes the open strip as kpQueueEnd would. The lists share one vertex
// buffer, so the strip in list 2 starts at vertex 3, right after the three of list 1.
TEST_F(QueueStrips, BeginClosesTheOpenStrip) {
  kpQueueBegin(1, 0, 0);
  QueueRun(3, 0.0f);
  kpQueueBegin(2, 0, 0);
  QueueRun(4, 0.0f);
  kpQueueEnd();
  ASSERT_EQ(kpQueueList(1)->count, 1u);
  EXPECT_EQ(kpQueueList(1)->strips[0].vertexCount, 3u);
  ASSERT_EQ(kpQueueList(2)->count, 1u);
  EXPECT_EQ(kpQueueList(2)->strips[0].firstVertex, 3u);
  EXPECT_EQ(kpQueueList(2)->strips[0].vertexCount, 4u);
}

TEST_F(QueueStrips, BeginDerivesTheStateBits) {
  struct Case {
    const char* name;
    s32 list;
    u8 textured, volume;
    u32 control;
    u32 set, clear;
  } cases[] = {
      {"textured", 1, 1, 0, 0, kRsTextured, kRsSpecular | kRsModifierShaded},
      {"untextured with shading", 2, 0, 0, 0x400, kRsModifierShaded, kRsTextured | kRsSpecular},
      {"textured uses bit 0 only", 1, 2, 0, 0, 0, kRsTextured},
      {"volume forced untextured", 4, 1, 1, 0, kRsModifierTranslucent, kRsTextured},
      {"volume without the flag", 4, 0, 0, 0, 0, kRsModifierTranslucent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kpQueueReset();
    kpSet3DControl(c.control);
    RenderState& rs = *kpCurrentRenderState();
    // All four bits start set, so a bit found clear afterwards was cleared by kpQueueBegin. The
    // translucent modifier bit is left on for list 4 alone, where the volume argument decides
    // whether it stays.
    rs.stateWord |= kRsSpecular | kRsTextured | kRsModifierShaded | kRsModifierTranslucent;
    if (c.list != 4) rs.stateWord &= ~kRsModifierTranslucent;
    kpQueueBegin(c.list, c.textured, c.volume);
    kpQueueEnd();
    const QueueStrip& s = kpQueueList(c.list)->strips[0];
    EXPECT_EQ(s.state.stateWord & c.set, c.set);
    EXPECT_EQ(s.state.stateWord & c.clear, 0u);
    // The changes stay in the current block.
    EXPECT_EQ(rs.stateWord, s.state.stateWord);
    // No vertex was queued, so the nearest depth still has its starting value.
    EXPECT_EQ(s.nearestDepth, kQueueOpenDepth);
  }
}

// kpQueueReserveVertex counts the vertex and hands out its slot before the caller fills it in. The
// depth of 5 written later therefore reaches neither the strip's nearest depth nor the cursor's
// farthest.
TEST_F(QueueStrips, ReservedVerticesAreCountedWithoutDepthTracking) {
  kpQueueBegin(4, 0, 1);
  for (int i = 0; i < 3; ++i) {
    QueueVertex* v = kpQueueReserveVertex();
    ASSERT_NE(v, nullptr);
    *v = V(static_cast<float>(i), 0.0f, 5.0f);
  }
  kpQueueEnd();
  const QueueStrip& s = kpQueueList(4)->strips[0];
  EXPECT_EQ(s.vertexCount, 3u);
  EXPECT_EQ(s.nearestDepth, kQueueOpenDepth);
  EXPECT_EQ(kpQueueCursor().farthestDepth, 0.0f);
  EXPECT_EQ(Queued(2).x, 2.0f);
}

// Lists 1, 2 and 3 hold twice s1, s2 and s3, with s2 taken without its sign, and list 4 holds 2 x
// (m1 + m2) = 500000. The vertex capacity is a fifth of the sum of all five: 650000 / 5 = 130000.
TEST_F(QueueStrips, DefaultCapacities) {
  QueueSizes game;
  game.s1 = 250000;
  game.m1 = 150000;
  game.s2 = -100000;
  game.m2 = 100000;
  game.s3 = 50000;
  Start(640, 480, game);
  EXPECT_EQ(kpQueueList(1)->capacity, 500000u);
  EXPECT_EQ(kpQueueList(2)->capacity, 200000u);
  EXPECT_EQ(kpQueueList(3)->capacity, 100000u);
  EXPECT_EQ(kpQueueList(4)->capacity, 500000u);
  EXPECT_EQ(kpQueueCursor().capacity, 130000u);
  EXPECT_EQ(kpQueueIsLocked(), 1);
  Stop();
  Start(640, 480);
  EXPECT_EQ(kpQueueCursor().capacity, 66u);
}

TEST_F(QueueStrips, TheVideoObjectGetsThreeBuffersOfTheCapacity) {
  dev()->ClearRecords();
  kpInitPolygonQueue(20, 290, -10, 5, 5);
  // A queue vertex takes 32 bytes, so each of the three buffers is created with 66 x 32 = 2112
  // bytes.
  EXPECT_EQ(dev()->CountCalls("CreateVertexBuffer", 66 * 32), 3u);
  EXPECT_EQ(kpQueueIsLocked(), 1);
}

// List 3 holds 2 x 5 = 10 strips. Ten triangles use 30 of the 66 vertices, so it is the list that
// runs out here and not the buffer.
TEST_F(QueueStrips, AFullListDropsTheStripAndReportsIt) {
  for (int i = 0; i < 10; ++i) Triangle(3);
  ASSERT_EQ(kpQueueList(3)->count, 10u);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  const u32 before = kpQueueVertexCount();
  Triangle(3);
  EXPECT_EQ(kpQueueList(3)->count, 10u);
  EXPECT_EQ(kpQueueVertexCount(), before);  // the dropped strip's vertices were not kept
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("polygon queue list full: strip dropped"));
  // Other lists still take strips.
  Triangle(1);
  EXPECT_EQ(kpQueueList(1)->count, 1u);
  // The next accepted strip starts at vertex 30, where the dropped one would have started, so no
  // gap is left in the buffer.
  EXPECT_EQ(kpQueueList(1)->strips[0].firstVertex, before);
}

TEST_F(QueueStrips, AFullBufferDropsTheStripThatDoesNotFit) {
  // 66 vertices: 20 strips of 3 fit, the 21st of 8 does not.
  for (int i = 0; i < 20; ++i) Triangle(1);
  ASSERT_EQ(kpQueueVertexCount(), 60u);
  kpQueueBegin(2, 0, 0);
  QueueRun(5, 0.0f);
  kpQueueNextStrip();
  QueueRun(3, 0.0f);  // 5 + 1 + 1 + 3 = 10 > 6 left
  // After an overflow the caller still gets a pointer it can write through, unlike the null it
  // gets while no buffer is locked. Code that fills the slot without a check keeps working until
  // kpQueueEnd.
  QueueVertex* r = kpQueueReserveVertex();
  ASSERT_NE(r, nullptr);
  *r = V(1, 1);  // written nowhere that matters
  kpQueueEnd();
  // The first run of five would have fitted, but a strip is kept whole or not at all, so the
  // vertex count goes back to 60.
  EXPECT_EQ(kpQueueList(2)->count, 0u);
  EXPECT_EQ(kpQueueVertexCount(), 60u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("polygon queue vertex buffer full: strip dropped"));
  // What was queued before stays, and a strip that fits is still taken.
  Triangle(3);
  EXPECT_EQ(kpQueueList(3)->count, 1u);
  EXPECT_EQ(kpQueueVertexCount(), 63u);
  // An array larger than the room is dropped whole.
  kpQueueBegin(1, 0, 0);
  // 63 + 4 = 67 is one more than the 66 vertices of the buffer.
  const QueueVertex many[4] = {V(0, 0), V(1, 0), V(2, 0), V(3, 0)};
  kpQueueVertices(many, 4);
  kpQueueEnd();
  EXPECT_EQ(kpQueueList(1)->count, 20u);
  EXPECT_EQ(kpQueueVertexCount(), 63u);
  // The frame after the flush has the room again.
  kpFlushFrame();
  Triangle(1);
  EXPECT_EQ(kpQueueList(1)->count, 1u);
}

TEST_F(QueueStrips, EveryCallDoesNothingWhileNoBufferIsLocked) {
  Triangle(1);
  kpQueueUnlock();
  EXPECT_EQ(kpQueueIsLocked(), 0);
  kpQueueUnlock();  // a second unlock is harmless
  const QueueVertex v = V(0, 0);
  kpQueueBegin(2, 0, 0);
  // While unlocked, both calls that return a vertex pointer answer null, so a caller must check it
  // before writing.
  EXPECT_EQ(kpQueueVertex(&v), nullptr);
  kpQueueVertices(&v, 1);
  EXPECT_EQ(kpQueueReserveVertex(), nullptr);
  kpQueueNextStrip();
  kpQueueEnd();
  EXPECT_EQ(kpQueueList(2)->count, 0u);
  EXPECT_EQ(kpQueueVertexCount(), 3u);
  kpQueueLock();
  EXPECT_EQ(kpQueueIsLocked(), 1);
  Triangle(2);
  EXPECT_EQ(kpQueueList(2)->count, 1u);
  // What was written before the unlock is still there.
  EXPECT_EQ(Queued(2).x, 2.0f);
}

// The restart and sort flags last for one frame's queue and go with the lists. The buffer stays
// locked, so queueing can go on without another kpQueueLock.
TEST_F(QueueStrips, ResetEmptiesListsAndFlagsButKeepsTheBuffer) {
  Triangle(1);
  Triangle(4);
  kpSetStripRestart(1);
  kpEnableStripSort();
  kpQueueReset();
  const QueueCursor& c = kpQueueCursor();
  for (s32 l = 1; l <= 4; ++l) EXPECT_EQ(kpQueueList(l)->count, 0u);
  EXPECT_EQ(c.vertexCount, 0u);
  EXPECT_EQ(c.restart, 0);
  EXPECT_EQ(c.sort, 0);
  EXPECT_EQ(c.farthestDepth, 0.0f);
  EXPECT_EQ(kpQueueIsLocked(), 1);
}

TEST_F(QueueStrips, ExitReleasesTexturesAndFreesTheLists) {
  TextureList* list = MakeList(1);
  ASSERT_NE(LoadTexture(list, 0), nullptr);
  EXPECT_EQ(kpCountUsedTextures(), 1);
  // The strip is left open on purpose: exit has to cope with a drawer in the middle of its work.
  kpQueueBegin(1, 0, 0);
  kpExitPolygonQueue();
  EXPECT_EQ(kpCountUsedTextures(), 0);
  for (s32 l = 1; l <= 4; ++l) {
    EXPECT_EQ(kpQueueList(l)->strips, nullptr);
    EXPECT_EQ(kpQueueList(l)->capacity, 0u);
  }
  // A drawer that still runs is refused, not written into freed lists.
  Triangle(1);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
  kpQueueUnlock();
  // Start calls Stop first, which runs kpExitPolygonQueue again, so a second exit on freed lists
  // must do no harm.
  Start(640, 480);
  Triangle(1);
  EXPECT_EQ(kpQueueList(1)->count, 1u);
}

// The queue writes into a buffer of the video object, so it has to be unlocked and emptied when
// that object is destroyed, without a call to kpExitPolygonQueue.
TEST_F(QueueStrips, TheVideoObjectEmptiesTheQueueWhenItGoes) {
  Triangle(1);
  EXPECT_EQ(GetVideoHooks().emptyPolygonQueue != nullptr, true);
  DestroyVideo();
  EXPECT_EQ(kpQueueIsLocked(), 0);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
  EXPECT_EQ(kpQueueVertexCount(), 0u);
  Triangle(1);  // nothing locked: nothing happens
  EXPECT_EQ(kpQueueList(1)->count, 0u);
}

// The refused s1 of -4 leaves list 1 with no room, so its strip is dropped. List 2 still gets 2 x
// 10 = 20, because a negative s2 is a valid size.
TEST_F(QueueStrips, NegativeSizesAreReportedAndCountAsZero) {
  QueueSizes bad;
  bad.s1 = -4;
  Start(640, 480, bad);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("v >= 0"));
  EXPECT_EQ(kpQueueList(1)->capacity, 0u);
  EXPECT_EQ(kpQueueList(2)->capacity, 20u);
  Triangle(1);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
}

}  // namespace
