/*
 * Checks a screen transition that darkens or clears the picture through a grid of coloured
 * vertices while a point sweeps across it. Each test creates the wipe task, starts it with 1 to
 * cover or -1 to uncover, and executes task frames until its state returns to 0. Vertex colours,
 * the sweep path and the clock are read back through the module's own accessors. The clock
 * outlives a single wipe, so frame counts depend on how many wipes ran before. The last test
 * follows the grid into the recorded draw strips.
 */
#include <gtest/gtest.h>

#include "SRCGAME/stageplay/screenWipe.h"
#include "stageplay_fixture.h"

namespace {

constexpr int kVertices = kWipeGridSize * kWipeGridSize;

class ScreenWipe : public sptest::StagePlayTest {
 protected:
  // Looks the task up by id on each call, so a test must have created the wipe before using this
  // or RunToEnd.
  WipeTask* wipe() { return reinterpret_cast<WipeTask*>(taskGet(kTaskIdScreenWipe)); }
  // Execs until the wipe is idle; the exec in which it became so.
  int RunToEnd() {
    int exec = 0;
    // The bound of 100 stops a wipe that does not finish from hanging the test; the caller's exact
    // count then fails instead.
    while (wipe()->state != 0 && exec < 100) {
      taskExecFrame();
      ++exec;
    }
    return exec;
  }
  // Whether the sweep point came within 100 units of the vertex in the first execs of a process's wipe.
  static bool Brushed(const WipeVertex& v, int execs) {
    float t = 0.0f;
    // Ten steps of 0.1 stand for one exec, so 28 execs sample the path from 0 to about 27.9.
    // Sampling starts at 0, which fits only a wipe whose clock also started at 0.
    for (int step = 0; step < 10 * execs; ++step, t += 0.1f) {
      float x, y;
      screenWipeSweepPoint(t, &x, &y);
      if ((v.x - x) * (v.x - x) + (v.y - y) * (v.y - y) < 10000.0f) return true;
    }
    return false;
  }
};

TEST_F(ScreenWipe, TheGridAndTheTask) {
  const WipeVertex* g = screenWipeGrid();
  EXPECT_EQ(g[0].x, -200.0f);
  EXPECT_EQ(g[0].y, 0.0f);
  EXPECT_FLOAT_EQ(g[19].x, 1080.0f);
  EXPECT_FLOAT_EQ(g[19 * kWipeGridSize].y, 480.0f);
  // The columns span -200 to 1080 in 19 gaps, 1280 / 19 = 67.36842 each, and the rows span 480 in
  // 19 gaps of 25.263159. Column 5 of row 3 is therefore at about x 136.84, y 75.79.
  EXPECT_EQ(g[3 * kWipeGridSize + 5].x, 5.0f * 67.36842f - 200.0f);
  EXPECT_EQ(g[3 * kWipeGridSize + 5].y, 3.0f * 25.263159f);

  TaskRecord* task = screenWipeCreate(nullptr);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->id, kTaskIdScreenWipe);
  EXPECT_EQ(task->flags & kTaskRunPaused, kTaskRunPaused);
  // The path's keys as the sweep point: (x, -y), blended between keys, key 30 held past its frame.
  float x, y;
  screenWipeSweepPoint(0.0f, &x, &y);
  EXPECT_FLOAT_EQ(x, -66.78f);
  EXPECT_FLOAT_EQ(y, 169.88f);
  // Halfway between keys 3 and 4: x is 431.76 / 2 = 215.88, and y is the negated mean, -13.48.
  screenWipeSweepPoint(3.5f, &x, &y);
  EXPECT_FLOAT_EQ(x, (180.77f + 250.99f) / 2);
  EXPECT_FLOAT_EQ(y, -(-1.67f + 28.63f) / 2);
  screenWipeSweepPoint(30.6f, &x, &y);
  EXPECT_FLOAT_EQ(x, 669.36f);
  EXPECT_FLOAT_EQ(y, 301.01f);
}

TEST_F(ScreenWipe, TheClockCarriesOverSoALaterWipeEndsOneExecSooner) {
  TaskRecord* task = screenWipeCreate(nullptr);
  ASSERT_EQ(screenWipeClock(), 0.0f);
  screenWipeStart(task, 1);
  EXPECT_EQ(wipe()->state, 3);
  EXPECT_EQ(RunToEnd(), 32);
  // The first wipe leaves 1.0 on the clock, and that head start is the exec the second one saves.
  // Each later wipe that runs to its end takes 31, in either direction.
  EXPECT_NEAR(screenWipeClock(), 1.0f, 1e-5f);
  screenWipeStart(task, 1);
  EXPECT_EQ(RunToEnd(), 31);
  screenWipeStart(task, -1);
  EXPECT_EQ(wipe()->state, 2);
  EXPECT_EQ(RunToEnd(), 31);
}

TEST_F(ScreenWipe, ACoveringWipeIsOpaqueEverywhereAfter29Execs) {
  TaskRecord* task = screenWipeCreate(nullptr);
  screenWipeStart(task, 1);
  for (int i = 0; i < kVertices; ++i) ASSERT_EQ(screenWipeGrid()[i].colour, 0x00000000u);
  for (int i = 0; i < 28; ++i) taskExecFrame();
  const WipeVertex* g = screenWipeGrid();
  // The vertices the sweep never reached by now ramp up alone: 28 x 9 is not yet opaque.
  int unbrushed = 0;
  for (int i = 0; i < kVertices; ++i) {
    if (Brushed(g[i], 28)) {
      EXPECT_EQ(g[i].colour, 0xFF000000u) << i;
    } else {
      ++unbrushed;
      EXPECT_EQ(g[i].colour, 252u << 24) << i;
    }
  }
  EXPECT_GT(unbrushed, 0) << "some corner vertex lies away from the path";
  // The 29th step would bring an unbrushed vertex to 29 x 9 = 261, which has to stop at 255 rather
  // than wrap into a nearly clear alpha.
  taskExecFrame();
  for (int i = 0; i < kVertices; ++i) EXPECT_EQ(g[i].colour, 0xFF000000u) << i;
}

TEST_F(ScreenWipe, AnUncoveringWipeEndsClear) {
  TaskRecord* task = screenWipeCreate(nullptr);
  screenWipeStart(task, -1);
  for (int i = 0; i < kVertices; ++i) ASSERT_EQ(screenWipeGrid()[i].colour, 0xFF000000u);
  taskExecFrame();
  // After one exec the brushed vertices are clear, the others ramped down by 9.
  const WipeVertex* g = screenWipeGrid();
  // Only the alpha byte moves: an unbrushed vertex goes from 255 to 255 - 9 = 246, while a brushed
  // one drops to 0 at once.
  for (int i = 0; i < kVertices; ++i) EXPECT_EQ(g[i].colour, Brushed(g[i], 1) ? 0u : 246u << 24) << i;
  RunToEnd();
  for (int i = 0; i < kVertices; ++i) EXPECT_EQ(g[i].colour, 0x00000000u) << i;
}

TEST_F(ScreenWipe, Every361CellIsDrawnInEveryState) {
  TaskRecord* task = screenWipeCreate(nullptr);
  // A tag other than the wipe's own, so that the 254 on the strips and the 0 left afterwards must
  // both come from the drawing code.
  kpSetStripTag(5);
  // Idle before any wipe, covering, then idle again after a finished wipe: the grid is drawn even
  // when nothing moves.
  for (int state : {0, 3, 0}) {
    SCOPED_TRACE(state);
    if (state == 3) screenWipeStart(task, 1);
    Frame();
    if (state == 3) {
      EXPECT_EQ(wipe()->state, 3);
    }
    const std::vector<drawtest::Strip> strips = Strips();
    ASSERT_EQ(strips.size(), 361u);
    const WipeVertex* g = screenWipeGrid();
    for (int i = 0; i < 19; ++i) {
      for (int j = 0; j < 19; ++j) {
        const drawtest::Strip& s = strips[size_t(i * 19 + j)];
        EXPECT_EQ(s.strip.tag, 254);
        ASSERT_EQ(s.v.size(), 4u);
        // Cells advance by 19 per row but vertices by 20. Cell i = 1, j = 2 is strip 21 and uses
        // vertices 22, 42, 23 and 43, the zigzag order a four-vertex strip needs.
        const WipeVertex* corner[4] = {&g[i * 20 + j], &g[(i + 1) * 20 + j], &g[i * 20 + j + 1],
                                       &g[(i + 1) * 20 + j + 1]};
        for (int k = 0; k < 4; ++k) {
          // The 4:3 mapping of a 640 x 480 output is one to one.
          EXPECT_EQ(s.v[size_t(k)].x, corner[k]->x);
          EXPECT_EQ(s.v[size_t(k)].y, corner[k]->y);
          EXPECT_EQ(s.v[size_t(k)].rhw, 10.0f);
          EXPECT_EQ(s.v[size_t(k)].colour, corner[k]->colour);
        }
      }
    }
    EXPECT_EQ(kpCurrentRenderState()->tag, 0);
    if (state == 3) {
      while (wipe()->state != 0) taskExecFrame();
    }
  }
}

}  // namespace
