// The display pass: task matrices, work positions and extra draws, the camera tasks, and the tree print.
#include <gtest/gtest.h>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpStub.h"
#include "kit/reports.h"
#include "task_fixture.h"

using namespace tasktest;
using Strings = std::vector<std::string>;

namespace {

// Each draw logs the translation of the current matrix.
std::vector<Point3> g_drawnAt;
void LogPlace(TaskRecord*) {
  const Matrix44* m = kpMatrixStack().current;
  g_drawnAt.push_back({m->m[12], m->m[13], m->m[14]});
}

bool Same(const Point3& a, const Point3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A view whose base matrix is the identity (looking down +Z, rolled half a turn to undo the X and Y flip),
// so that the logged translations are the tasks' own.
void IdentityView() {
  gameView.direction = {0.0f, 0.0f, 1.0f};
  gameView.roll = 0x8000;
}

class DisplayTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    g_drawnAt.clear();
    IdentityView();
  }
};

TEST_F(DisplayTest, TaskMatrixAppliesToItsOwnDrawOnly) {
  TaskRecord* parent = Make(10);
  TaskRecord* child = Make(11, parent);
  parent->matrix.m[12] = 5.0f;
  child->matrix.m[13] = 7.0f;
  OnDisplay()[10] = LogPlace;
  OnDisplay()[11] = LogPlace;
  // Whatever an exec leaves on the current matrix is gone after its visit.
  OnExec()[10] = [](TaskRecord*) { kpTranslate(nullptr, 100.0f, 0.0f, 0.0f); };
  Frame();
  ASSERT_EQ(g_drawnAt.size(), 2u);
  EXPECT_TRUE(Same(g_drawnAt[0], {5, 0, 0}));
  EXPECT_TRUE(Same(g_drawnAt[1], {0, 7, 0}));
}

TEST_F(DisplayTest, ExecOfAChildSeesWhatItsParentsExecLeftOnTheMatrix) {
  TaskRecord* parent = Make(10);
  Make(11, parent);
  Make(12);
  static float seen[2];
  OnExec()[10] = [](TaskRecord*) { kpTranslate(nullptr, 3.0f, 0.0f, 0.0f); };
  OnExec()[11] = [](TaskRecord*) { seen[0] = kpMatrixStack().current->m[12]; };
  OnExec()[12] = [](TaskRecord*) { seen[1] = kpMatrixStack().current->m[12]; };
  taskExecFrame();
  EXPECT_EQ(seen[0], 3.0f);
  EXPECT_EQ(seen[1], 0.0f);
}

TEST_F(DisplayTest, RelativeWorkPositionFollowsTheReferenceAndTranslatesTheDraw) {
  TaskRecord* ref = Make(10);
  TaskWork* refWork = taskAttachWork(ref, 0, -1);
  refWork->position = {1, 2, 3};
  TaskRecord* t = Make(11);
  TaskWork* work = taskAttachWork(t, 0x0200, 10);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->referenceId, 10);
  work->position = {10, 0, 0};
  OnDisplay()[11] = LogPlace;
  Frame();
  EXPECT_TRUE(Same(work->position, {11, 2, 3}));
  ASSERT_EQ(g_drawnAt.size(), 1u);
  EXPECT_TRUE(Same(g_drawnAt[0], {11, 2, 3}));

  // A reference id outside the table or without a work record leaves the position alone.
  for (TaskId bad : {2566, -1, 12}) {
    work->referenceId = bad;
    work->position = {4, 0, 0};
    taskExecFrame();
    EXPECT_TRUE(Same(work->position, {4, 0, 0})) << bad;
  }
}

struct ExtraDrawCase {
  const char* name;
  s32 flags;
  Point3 ownSecond;
  Point3 refSecond;
  bool refHasWork;
  Point3 warp;
  std::vector<Point3> drawn;  // translations of the draws, the work position being (100, 0, 0) when relative
};

TEST_F(DisplayTest, ExtraDrawsAtSecondPositionsAndThePlayerWarpOffset) {
  const Point3 zero{};
  const ExtraDrawCase cases[] = {
      {"no extra", 0, {1, 0, 0}, {2, 0, 0}, true, zero, {{0, 0, 0}}},
      {"own second position", 0x0400, {1, 0, 0}, {2, 0, 0}, true, zero, {{0, 0, 0}, {1, 0, 0}}},
      {"own second position zero: skipped", 0x0400, zero, {2, 0, 0}, true, zero, {{0, 0, 0}}},
      {"reference's second position", 0x0800, {1, 0, 0}, {2, 0, 0}, true, zero, {{0, 0, 0}, {2, 0, 0}}},
      {"reference without work: skipped", 0x0800, {1, 0, 0}, {2, 0, 0}, false, zero, {{0, 0, 0}}},
      {"third draw, relative", 0x1000, {1, 0, 0}, {2, 0, 0}, true, zero, {{100, 0, 0}, {102, 0, 0}}},
      {"second and third, relative", 0x1400, {1, 0, 0}, {2, 0, 0}, true, zero, {{100, 0, 0}, {101, 0, 0}, {102, 0, 0}}},
      {"warp offset replaces both",
       0x1C00,
       {1, 0, 0},
       {2, 0, 0},
       true,
       {0, 0, 9},
       {{100, 0, 0}, {100, 0, 9}, {100, 0, 9}}},
      {"warp offset even without a reference", 0x0800, {1, 0, 0}, {2, 0, 0}, false, {0, 5, 0}, {{0, 0, 0}, {0, 5, 0}}},
  };
  for (const auto& c : cases) {
    taskDestroyAll();
    taskInit();
    IdentityView();
    playerWarpOffset = c.warp;
    TaskRecord* ref = Make(10);
    if (c.refHasWork) taskAttachWork(ref, 0, -1)->secondPosition = c.refSecond;
    TaskRecord* t = Make(11);
    TaskWork* work = taskAttachWork(t, c.flags, 10);
    work->secondPosition = c.ownSecond;
    OnDisplay()[11] = LogPlace;
    taskExecFrame();
    work->position = {100, 0, 0};  // set after the exec pass, so the reference's position is not added
    g_drawnAt.clear();
    taskDisplayFrame();
    ASSERT_EQ(g_drawnAt.size(), c.drawn.size()) << c.name;
    for (size_t i = 0; i < c.drawn.size(); ++i) EXPECT_TRUE(Same(g_drawnAt[i], c.drawn[i])) << c.name << " draw " << i;
  }
}

TEST_F(DisplayTest, AttachingWorkToThePlayerClearsTheWarpOffset) {
  playerWarpOffset = {1, 2, 3};
  taskAttachWork(Make(105), 0, -1);
  EXPECT_FALSE(Same(playerWarpOffset, {0, 0, 0}));
  TaskRecord* player = Make(106);
  taskAttachWork(player, 0, -1);
  EXPECT_TRUE(Same(playerWarpOffset, {0, 0, 0}));
  // A second attach replaces the first record (the sanitizer build would see the first one leak).
  TaskWork* second = taskAttachWork(player, 0x0400, 7);
  EXPECT_EQ(player->work, second);
}

TEST_F(DisplayTest, CameraTaskSetsTheViewFirstAndRedrawsOnRequest) {
  taskCreateCamera(nullptr, Exec, Display, nullptr, Destroy, sizeof(TaskRecord));
  taskCreateEventCamera(nullptr, Exec, Display, nullptr, Destroy, sizeof(TaskRecord));
  Make(10);
  Make(11);
  OnDisplay()[10] = [](TaskRecord*) { taskRequestCameraRedraw(); };
  Frame();
  // The camera tasks are not drawn by the walk; task 10's request runs the camera again right after it.
  EXPECT_EQ(Only('d'), (Strings{"d1", "d10", "d1", "d11"}));

  Log().clear();
  taskSystem.eventCameraRequest = 1;
  OnDisplay().clear();
  Frame();
  EXPECT_EQ(Only('d'), (Strings{"d2"}));

  // A camera freed in the exec pass is not called by the display pass.
  Log().clear();
  taskKill(taskGet(2));
  Frame();
  EXPECT_EQ(Only('d'), Strings{});
  EXPECT_EQ(taskSystem.eventCamera, nullptr);
}

// Lights other than the default view's, in every field it sets.
void OtherLights() {
  kpCnkSimpleSetLightColor(0.1f, 0.2f, 0.3f);
  kpCnkSimpleSetLightIntensity(0.5f, 0.25f);
  kpCnkSimpleSetLight(0.0f, 1.0f, 0.0f);
  kpCnkEasySetLightColor(0.1f, 0.2f, 0.3f);
  kpCnkEasySetLightIntensity(0.5f, 0.25f);
  kpCnkEasySetLight(0.0f, 1.0f, 0.0f);
  kpCnkTinySetLightColor(0x11223344u, 0x55667788u);
  kpCnkTinySetLightIntensity(0.5f, 0.25f);
  kpCnkTinySetLight(0.0f, 1.0f, 0.0f);
  kpScreenState().nearZ = kpScreenState().farZ = 0.0f;
}

std::vector<float> Light(const CnkLightState& l, bool colour) {
  std::vector<float> v = {l.light[0], l.light[1], l.light[2], l.k, l.ambient};
  if (colour) v.insert(v.end(), {l.colour[0], l.colour[1], l.colour[2]});
  return v;
}
std::vector<float> Colour(const CnkColour& c) { return {c.a, c.r, c.g, c.b}; }

// White light of intensity 1 without ambient, along (1, 0, 0) for Simple and Easy and (1, 0, 1) for Tiny,
// and the game's view (its near and far reach the screen).
void ExpectDefaultView(bool is) {
  const std::vector<float> side = {1, 0, 0, -1, 0, 1, 1, 1}, tiny = {1, 0, 1, -1, 0}, white = {1, 1, 1, 1};
  EXPECT_EQ(Light(kpCnkSimpleState().light, true) == side, is);
  EXPECT_EQ(Light(kpCnkEasyState().light, true) == side, is);
  EXPECT_EQ(Light(kpCnkTinyState().light, false) == tiny, is);
  EXPECT_EQ(Colour(kpCnkTinyState().colour1) == white && Colour(kpCnkTinyState().colour2) == white, is);
  EXPECT_EQ(kpScreenState().nearZ == 5.0f && kpScreenState().farZ == 2000.0f, is);
}

TEST_F(DisplayTest, WithoutACameraThatDrawsTheDefaultViewIsSet) {
  gameView.near = -5.0f;
  gameView.far = -2000.0f;
  enum Camera { kNone, kDrawing, kWithoutDisplay, kOnlyMainInEventMode };
  struct Case {
    const char* name;
    Camera camera;
    bool defaultView;
  } cases[] = {
      {"no camera task", kNone, true},
      {"a camera task that draws", kDrawing, false},
      {"a camera task without a display callback", kWithoutDisplay, true},
      {"event-camera mode without the event camera", kOnlyMainInEventMode, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.camera == kDrawing || c.camera == kOnlyMainInEventMode)
      taskCreateCamera(nullptr, Exec, Display, nullptr, Destroy, sizeof(TaskRecord));
    if (c.camera == kWithoutDisplay) taskCreateCamera(nullptr, Exec, nullptr, nullptr, Destroy, sizeof(TaskRecord));
    if (c.camera == kOnlyMainInEventMode) taskSystem.eventCameraRequest = 1;
    taskExecFrame();
    OtherLights();
    taskDisplayFrame();
    ExpectDefaultView(c.defaultView);
    // Back to normal mode and no camera for the next case.
    taskSystem.eventCameraEndRequest = 1;
    taskKill(taskGet(1));
    Frame();
  }
  // A camera redraw asked for without a camera sets the default view again after the task's draw.
  Make(10);
  OnDisplay()[10] = [](TaskRecord*) {
    OtherLights();
    taskRequestCameraRedraw();
  };
  Frame();
  ExpectDefaultView(true);
}

TEST_F(DisplayTest, TreePrintShowsIdsIndentedByDepth) {
  static std::vector<std::string> printed;
  printed.clear();
  kpSetDebugPrintTarget([](int column, int row, u32, const char* text) {
    printed.push_back(std::to_string(column) + "," + std::to_string(row) + ":" + text);
  });
  TaskRecord* a = Make(4);
  Make(6, a);
  Make(7, taskGet(6));
  Make(12, a);
  Make(535);
  taskSystem.printColumn = 2;
  taskSystem.printRow = 1;
  taskTreePrint();
  kpSetDebugPrintTarget(nullptr);
  EXPECT_EQ(printed, (Strings{"2,1:000", "6,2:004", "10,3:006", "14,4:007", "10,5:012", "6,6:535"}));
}

}  // namespace
