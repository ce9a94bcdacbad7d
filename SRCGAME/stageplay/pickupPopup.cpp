/*
 * Runs two screen effects as tasks. A pop-up starts where the player appears on the screen, gets
 * one upward or downward kick along y and is then pulled by a spring to its target. Its point mass
 * holds screen x and y with a depth in z, so drawing moves the screen centre to x and y and pushes
 * the model to z. The finished piece is a single task that counts frames down while its draw plays
 * a motion once and then shows the still model. Both draws set their own screen and camera and
 * must put the earlier view back.
 */
#include "SRCGAME/stageplay/pickupPopup.h"

#include <algorithm>
#include <vector>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/objectResource.h"
#include "SRCGAME/stageplay/stagePlayData.h"

namespace {

constexpr s32 kSmallModel = 40;
constexpr s32 kLargeModel = 18;
constexpr s32 kDefaultModel = 10;
constexpr s32 kTextureEntry = 10;
constexpr float kRaise = 10.0f;
constexpr float kStartZ = -100.0f;
constexpr float kArriveZ = -5.0f;
constexpr s32 kKickAngle = 0x3E94;  // 88 degrees
constexpr float kKick = 100.0f;
constexpr float kSpring = 0.1f;
// About a sixth of a turn each frame: 6 * 10922 = 65532 of the 65536 units in a full turn.
constexpr s32 kSpin = 10922;
constexpr float kPopupViewDistance = 415.0f;
constexpr float kPieceViewDistance = 500.0f;
constexpr s32 kPieceFrames = 60;

// The library keeps a pointer to the camera made current: it must outlive the draw.
CameraRecord hudCamera;

PickupPopupTask* Popup(TaskRecord* task) { return reinterpret_cast<PickupPopupTask*>(task); }
FinishedPieceTask* Piece(TaskRecord* task) { return reinterpret_cast<FinishedPieceTask*>(task); }

// The point on the screen as the main camera's view (the game's view, which the camera sets) shows it. The
// exec pass makes the pop-ups, so the matrix stack and the screen's projection are kept as they were.
void ProjectThroughGameView(const Point3* point, float* x, float* y) {
  // Putting back the depth and the current pointer would not undo changes to the matrices
  // themselves, so the levels below the depth are copied out and written back too.
  MatrixStack& stack = kpMatrixStack();
  const s32 depth = stack.depth;
  Matrix44* const current = stack.current;
  std::vector<Matrix44> levels(stack.base, stack.base + depth);
  const ScreenState screen = kpScreenState();
  kpSetView(&gameView);
  kpProjectScreen(kpViewMatrix(), point, x, y);
  std::copy(levels.begin(), levels.end(), stack.base);
  stack.depth = depth;
  stack.current = current;
  kpScreenState() = screen;
}

void CreatePopup(s32 resource) {
  const s32 id = taskIdAlloc(kPickupPopupIdFirst, kPickupPopupIdLast);
  if (id < 0) return;
  TaskRecord* task = taskCreate(taskGet(kTaskIdWorldRoot), pickupPopupExec, pickupPopupDraw, pickupPopupInit,
                                pickupPopupDestroy, sizeof(PickupPopupTask), id, 0);
  if (task == nullptr) {
    // No task means no destroy call that would return the id, so it is given back here; otherwise
    // the pool would lose one id at each failure.
    taskIdFree(id);
    return;
  }
  // Replaces the default model that pickupPopupInit put in. If the common block is not loaded this
  // writes null, and the draw then skips the model.
  objectResourceGet(resource, &Popup(task)->model, nullptr, nullptr);
}

// The main camera's view again after a HUD model's own, or the game's view without the camera.
void MainCameraView() {
  if (const auto* camera = reinterpret_cast<const CameraTask*>(taskGet(kTaskIdMainCamera)))
    kpSetView(&camera->outputView);
  else
    kpSetView(&gameView);
}

}  // namespace

void pickupPopupCreate() { CreatePopup(kSmallModel); }
void pickupPopupCreate2() { CreatePopup(kLargeModel); }

void pickupPopupInit(TaskRecord* task) {
  PickupPopupTask* p = Popup(task);
  p->state = 0;
  pointMassClear(&p->mass);
  // Without a player the pop-up starts from the middle of the 640 x 480 screen.
  float sx = 320.0f, sy = 240.0f;
  if (const auto* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer))) {
    const Point3 start = {player->position.x, player->position.y + kRaise, player->position.z};
    ProjectThroughGameView(&start, &sx, &sy);
  }
  const Point3 at = {sx, sy, kStartZ};
  pointMassSetPosition(&p->mass, &at);
  p->target = {0.0f, 0.0f, -0.9f};
  p->spin = 0;
  p->model = nullptr;
  objectResourceGet(kDefaultModel, &p->model, nullptr, nullptr);
}

void pickupPopupExec(TaskRecord* task) {
  PickupPopupTask* p = Popup(task);
  switch (p->state) {
    // The first pass only waits, the second adds the kick and the third is the first to move the
    // mass.
    case 0: p->state = 1; break;
    case 1: {
      // At 88 degrees the kick is nearly all y: about (3.5, 99.9). Divided by 30 at the next
      // integration, it gives a speed of about 3.3 units a frame.
      const Vector3 kick = {kpCos(kKickAngle) * kKick, kpSin(kKickAngle) * kKick, 0.0f};
      pointMassAddForce(&p->mass, &kick);
      p->state = 2;
      break;
    }
    case 2: {
      Vector3 pull;
      // The pull is worked out afresh each frame because integration clears the forces. From z
      // -100 towards -0.9 the first pull is 9.91, which adds 0.33 to the speed and brings z to
      // about -99.67.
      pointMassSpringForce(&pull, &p->target, &p->mass, kSpring);
      pointMassAddForce(&p->mass, &pull);
      pointMassIntegrate(&p->mass);
      p->spin = (p->spin + kSpin) & 0xFFFF;
      // The test stops short of the target's -0.9, at -5, which z reaches after roughly 26 spring
      // frames. State 3 then kills the task on the next pass.
      if (p->mass.position.z >= kArriveZ) p->state = 3;
      break;
    }
    default: taskKill(task); break;
  }
}

void pickupPopupDraw(TaskRecord* task) {
  const PickupPopupTask* p = Popup(task);
  ScreenRecord screen{kPopupViewDistance, 640.0f, 480.0f, p->mass.position.x, p->mass.position.y};
  kpSetScreen(&screen);
  kpCnkTinySetLight(hudLight.direction[0], hudLight.direction[1], hudLight.direction[2]);
  kpCnkTinySetLightIntensity(hudLight.intensity, hudLight.ambient);
  kpCnkTinySetLightColor(hudLight.colour1, hudLight.colour2);
  kpSetTextureList(static_cast<TextureList*>(commonDataEntry(kTextureEntry)));
  if (p->model != nullptr) {
    // Under a default camera; the view that was set before comes back as the stack's base.
    Matrix44 before;
    // Taken before the HUD camera is set, as setting it replaces the view that later draws expect.
    kpGetMatrix(&before);
    kpInitCamera(&hudCamera);
    kpSetCamera(&hudCamera);
    {
      ScopedMatrix level;
      translateMatrix(0.0f, 0.0f, p->mass.position.z);
      rotateMatrixX(p->spin);
      kpCnkTinyDrawObject(p->model);
    }
    kpResetMatrixStack();
    kpSetMatrix(nullptr, &before);
  }
  // The centre was moved to the pop-up, so it goes back to the middle for whatever is drawn next.
  screen.centreX = 320.0f;
  screen.centreY = 240.0f;
  kpSetScreen(&screen);
}

void pickupPopupDestroy(TaskRecord* task) { taskIdFree(task->id); }

TaskRecord* sprayFinishShow(TaskRecord* parent, s32 frames) {
  if (taskGet(kTaskIdFinishedPiece)) return nullptr;
  if (parent == nullptr) parent = taskGet(kTaskIdWorldRoot);
  TaskRecord* task = taskCreate(parent, finishedPieceExec, finishedPieceDraw, finishedPieceInit, nullptr,
                                sizeof(FinishedPieceTask), kTaskIdFinishedPiece, 0);
  // finishedPieceInit does not set framesLeft, so it must be set here after creation. A request of
  // 0 or less becomes 60.
  if (task) Piece(task)->framesLeft = frames > 0 ? frames : kPieceFrames;
  return task;
}

void finishedPieceInit(TaskRecord* task) {
  FinishedPieceTask* f = Piece(task);
  f->motionFrame = 0.0f;
  f->position = {0.0f, -0.3f, -1.2f};
  f->scale = 0.025f;
}

void finishedPieceExec(TaskRecord* task) {
  FinishedPieceTask* f = Piece(task);
  if (f->framesLeft <= 0)
    taskKill(task);
  else
    --f->framesLeft;
}

void finishedPieceDraw(TaskRecord* task) {
  // Returning here also holds motionFrame, which is advanced in this draw, so the motion goes on
  // from the same frame afterwards.
  if (taskGet(kTaskIdPauseScreen)) return;
  FinishedPieceTask* f = Piece(task);
  const ScreenState before = kpScreenState();
  const ScreenRecord screen{kPieceViewDistance, 640.0f, 480.0f, 320.0f, 240.0f};
  kpSetScreen(&screen);
  kpCnkEasySetLight(1.0f, 1.0f, 1.0f);
  kpCnkEasySetLightIntensity(1.0f, 1.0f);
  kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
  auto* model = const_cast<ObjectNode*>(stagePlayData<ObjectNode>(stageplayslot::kFinishedModel));
  const auto* motion = stagePlayData<ZbMotion>(stageplayslot::kFinishedMotion);
  // Raised before drawing, so the first frame shown is 1. With a motion of 40 frames, 1 to 39 are
  // posed and from 40 on the model is drawn plain.
  f->motionFrame += 1.0f;
  if (model != nullptr) {
    kpInitCamera(&hudCamera);
    kpSetCamera(&hudCamera);
    ScopedMatrix level;
    translateMatrix(f->position.x, f->position.y, f->position.z);
    scaleMatrix(f->scale, f->scale, f->scale);
    if (motion != nullptr && f->motionFrame < static_cast<float>(motion->frameCount))
      zbDrawMotion(model, motion, f->motionFrame, 1);
    else
      kpCnkEasyDrawObject(model);
  }
  kpScreenState() = before;
  MainCameraView();
}
