/*
 * Shows a notice model and, above it, an arrow that points from the player to a target as seen
 * from the main camera. The show calls choose the notice and restart its motion, the target and
 * arrow mode are set separately, and the exec function turns them into a heading, tilt and offset
 * that the display draws under its own camera and screen. There is one panel at a time, found by
 * its task id. Notices 4 and 5 carry no picture: the display answers them by ending the task.
 */
#include "SRCGAME/stageplay/noticePanel.h"

#include <cmath>

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/stagePlayData.h"

// Runs from 0 to 1 and multiplies the arrow's offset, not its size. It lives outside the task, so
// it is not reset when a panel is created; the first update with arrow mode 0 brings it to 0.
float noticePanelArrowScale;

namespace {

constexpr s32 kApproachStep = 1024;
constexpr s32 kHiddenTilt = 3640;  // 20 degrees
constexpr s32 kShownTilt = 0x4000;
constexpr float kScaleStep = 0.025f;
constexpr float kSwing = 0.04f;
constexpr float kArrowDepth = -2.0f;
constexpr float kArrowScale = 0.03f;
constexpr float kNoticeDepth = -1.2f;
constexpr float kNoticeScale = 0.04f;
constexpr float kViewDistance = 415.0f;

struct NoticeWords {
  u32 model, motion;
};
// Stage play data offsets for notices 0 to 2. Higher notices have no entry, so the table must not
// be indexed with them.
constexpr NoticeWords kNotices[3] = {{0x054, 0x058}, {0x060, 0x064}, {0x068, 0x06C}};

NoticePanelTask* Panel(TaskRecord* task) { return reinterpret_cast<NoticePanelTask*>(task); }

ObjectNode* Model(u32 offset) { return const_cast<ObjectNode*>(stagePlayData<ObjectNode>(offset)); }
const ZbMotion* Motion(u32 offset) { return stagePlayData<ZbMotion>(offset); }

// The caller must have checked the number, since a negative one would pass the test below and
// index before the table. With the flag false, notices 3 to 5 keep the previous model, which the
// display does not draw for them.
void SetNotice(NoticePanelTask* p, s32 notice, bool clearFor3To5) {
  p->noticeFrame = 0.0f;
  p->notice = notice;
  if (notice < 3) {
    p->noticeModel = Model(kNotices[notice].model);
    p->noticeMotion = Motion(kNotices[notice].motion);
  } else if (clearFor3To5) {
    p->noticeModel = nullptr;
    p->noticeMotion = nullptr;
  }
  p->state = 1;
}

bool ValidNotice(s32 notice) { return notice >= 0 && notice < kNoticeCount; }

// Draws under the flat screens' fixed camera with a screen centred where asked; the caller's view, screen
// and matrix stack come back afterwards.
CameraRecord panelCamera;
class PanelScreen {
 public:
  // The screen and matrix are saved before the camera is set, because the calls that follow
  // replace them.
  PanelScreen() : screen_(kpScreenState()) {
    kpGetMatrix(&before_);
    kpInitCamera(&panelCamera);
    kpSetCamera(&panelCamera);
    kpSet3DControl(0);
  }
  // The stack is emptied before the saved matrix goes back, so each ScopedMatrix must have ended
  // by then; the inner blocks of noticePanelDisplay see to that.
  ~PanelScreen() {
    kpScreenState() = screen_;
    kpResetMatrixStack();
    kpSetMatrix(nullptr, &before_);
  }
  void Centre(float x, float y) {
    const ScreenRecord record{kViewDistance, 640.0f, 480.0f, x, y};
    kpSetScreen(&record);
  }

 private:
  ScreenState screen_;
  Matrix44 before_;
};

}  // namespace

TaskRecord* noticePanelCreate(TaskRecord* parent) {
  if (TaskRecord* existing = taskGet(kTaskIdNoticePanel)) return existing;
  if (parent == nullptr) return nullptr;
  return taskCreate(parent, noticePanelExec, noticePanelDisplay, noticePanelInit, nullptr, sizeof(NoticePanelTask),
                    kTaskIdNoticePanel, 0);
}

TaskRecord* noticePanelShowValues(s32 notice, float x, float y, float z) {
  if (!ValidNotice(notice)) return nullptr;
  TaskRecord* task = taskGet(kTaskIdNoticePanel);
  // Creates the panel if there is none, unlike noticePanelShow, which needs one already there and
  // keeps its target.
  if (task == nullptr) task = noticePanelCreate(taskGet(kTaskIdRunner));
  if (task == nullptr) return nullptr;
  NoticePanelTask* p = Panel(task);
  p->target[0] = x;
  p->target[1] = y;
  p->target[2] = z;
  SetNotice(p, notice, true);
  return task;
}

TaskRecord* noticePanelShow(s32 notice) {
  TaskRecord* task = taskGet(kTaskIdNoticePanel);
  if (!ValidNotice(notice) || task == nullptr) return nullptr;
  SetNotice(Panel(task), notice, false);
  return task;
}

s32 noticePanelGetNotice() {
  TaskRecord* task = taskGet(kTaskIdNoticePanel);
  return task ? Panel(task)->notice : -1;
}

TaskRecord* noticePanelSetTarget(float x, float y, float z) {
  TaskRecord* task = taskGet(kTaskIdNoticePanel);
  if (task) {
    Panel(task)->target[0] = x;
    Panel(task)->target[1] = y;
    Panel(task)->target[2] = z;
  }
  return task;
}

TaskRecord* noticePanelSetArrowMode(s32 mode) {
  TaskRecord* task = taskGet(kTaskIdNoticePanel);
  if (task) Panel(task)->arrowMode = mode;
  return task;
}

void noticePanelInit(TaskRecord* task) {
  NoticePanelTask* p = Panel(task);
  p->state = 0;
  p->target[0] = 0.0f;
  p->target[1] = 0.5f;
  p->target[2] = 0.0f;
  for (float& f : p->arrowOffset) f = 0.0f;
  p->tilt = p->heading = p->shownTilt = p->shownHeading = 0;
  p->arrowFrame = p->noticeFrame = 0.0f;
  p->arrowModel = Model(stageplayslot::kArrowModel);
  p->arrowMotion = Motion(stageplayslot::kArrowMotion);
  p->noticeModel = nullptr;
  p->noticeMotion = nullptr;
  // Notice 4 makes the display end the task, so a new panel must be given another notice before it
  // is first drawn.
  p->notice = 4;
  p->shown = 1;
  p->arrowMode = 0;
}

// Returns the angle from the camera's forward direction to the vector on the ground plane, 65536
// units to a turn. With forward along -z, a target along +x gives about 0x4000 and one along -x
// about 0xC000. A zero vector gives 0, and with no camera -z is taken as forward.
s32 noticePanelDirection(float vx, float vz) {
  if (vx == 0.0f && vz == 0.0f) return 0;
  float fx = 0.0f, fz = -1.0f;
  if (const auto* camera = reinterpret_cast<const CameraTask*>(taskGet(kTaskIdMainCamera))) {
    fx = camera->outputView.direction.x;
    fz = camera->outputView.direction.z;
  }
  const float lengths = std::sqrt((vx * vx + vz * vz) * (fx * fx + fz * fz));
  // A camera looking straight up or down has no direction on the ground, and the division below
  // would fail.
  if (lengths == 0.0f) return 0;
  float c = (vx * fx + vz * fz) / lengths;
  // Rounding can carry the cosine slightly past 1, where acos has no result.
  c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
  const s32 angle = static_cast<s32>(std::acos(c) * (65536.0f / (2.0f * 3.14159265f)));
  // The y of v x f: which side of the camera's forward direction the target lies on.
  const float crossY = vz * fx - vx * fz;
  return crossY < 0.0f ? 0x10000 - angle : angle;
}

void noticePanelUpdateArrow(NoticePanelTask* p) {
  float vx = 0.0f, vz = 0.0f;
  if (const auto* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer))) {
    vx = p->target[0] - player->position.x;
    vz = p->target[2] - player->position.z;
  }
  p->heading = noticePanelDirection(vx, vz);
  float& s = noticePanelArrowScale;
  // Outside modes 1 to 3 the arrow is still drawn, but at the centre and tilted 20 degrees, with
  // no offset towards the target.
  if (p->arrowMode < 1 || p->arrowMode > 3) {
    s = 0.0f;
    p->tilt = kHiddenTilt;
    p->arrowOffset[0] = 0.0f;
    p->arrowOffset[1] = 0.0f;
    p->arrowOffset[2] = kArrowDepth;
    return;
  }
  p->tilt = 0;
  const float d = std::sqrt(vx * vx + vz * vz);
  // The offset grows with the distance: a target 10 units away at heading 0x4000 with scale 1
  // moves the arrow 0.4 along x. The scale is the one left by the exec before, as the switch below
  // changes it afterwards.
  p->arrowOffset[0] = d * kpSin(p->heading) * s * kSwing;
  p->arrowOffset[1] = 0.0f;
  p->arrowOffset[2] = d * -kpCos(p->heading) * s * kSwing + kArrowDepth;
  switch (p->arrowMode) {
    // The settled mode that mode 3 ends in: full offset and a quarter-turn tilt.
    case 1:
      s = 1.0f;
      p->tilt = kShownTilt;
      break;
    case 2:
      // Forty float steps leave a small remainder: within half a step counts as there.
      if (s > 0.0f) s -= kScaleStep;
      // Mode 2 draws the offset in over 40 execs and then falls to mode 0.
      if (s <= kScaleStep * 0.5f) {
        s = 0.0f;
        p->arrowMode = 0;
      }
      break;
    case 3:
      if (s < 1.0f) s += kScaleStep;
      if (s >= 1.0f - kScaleStep * 0.5f) {
        s = 1.0f;
        p->arrowMode = 1;
      }
      break;
    default: break;
  }
}

void noticePanelExec(TaskRecord* task) {
  NoticePanelTask* p = Panel(task);
  if (p->state == 1 || p->state == 2) {
    noticePanelUpdateArrow(p);
    // The heading is eased towards its new value while the tilt is taken over at once, so a mode
    // change tips the arrow in a single frame.
    p->shownHeading = zbAngleApproach(p->shownHeading, p->heading, kApproachStep);
    p->shownTilt = p->tilt;
  }
  if (p->state == 1) {
    p->noticeFrame += 1.0f;
    if (p->noticeMotion && p->noticeFrame >= static_cast<float>(p->noticeMotion->frameCount)) {
      // Dropping the motion makes the display draw the plain model from here on. In state 2 the
      // arrow goes on being updated.
      p->noticeMotion = nullptr;
      p->state = 2;
    }
  }
  p->arrowFrame += 1.0f;
  // The arrow's motion loops, while the notice's plays once. Without a motion the frame stays at
  // 0.
  if (!p->arrowMotion || p->arrowFrame >= static_cast<float>(p->arrowMotion->frameCount)) p->arrowFrame = 0.0f;
  task->flags |= kTaskMatrixValid;
}

void noticePanelDisplay(TaskRecord* task) {
  NoticePanelTask* p = Panel(task);
  if (p->shown != 1) return;
  if (p->notice == 4 || p->notice == 5) {
    // The kill comes before the panel's screen is set up, and the return keeps the rest from
    // drawing a panel that is ending.
    taskKill(task);
    taskRequestCameraRedraw();
    return;
  }
  {
    PanelScreen screen;
    // Notice 2 shows its model without the arrow, and notice 3 the arrow without a model.
    if (p->notice == 0 || p->notice == 1 || p->notice == 3) {
      screen.Centre(320.0f, 70.0f);
      kpCnkEasySetLight(1.0f, 1.0f, 1.0f);
      kpCnkEasySetLightIntensity(1.0f, 0.5f);
      kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
      ScopedMatrix level;
      // Translation comes first, so the offset is neither turned by the heading nor shrunk by the
      // scale; the model itself is scaled, tilted, turned and then moved.
      translateMatrix(p->arrowOffset[0], p->arrowOffset[1], p->arrowOffset[2]);
      rotateMatrixY(-p->shownHeading);
      rotateMatrixX(-p->shownTilt);
      scaleMatrix(kArrowScale, kArrowScale, kArrowScale);
      if (p->arrowModel && p->arrowMotion)
        zbDrawMotion(p->arrowModel, p->arrowMotion, p->arrowFrame, 1);
      else if (p->arrowModel)
        kpCnkEasyDrawObject(p->arrowModel);
    }
    if (p->notice <= 2 && p->noticeModel) {
      // Moves the screen centre from y 70 to y 150, so the notice sits below the arrow while both
      // use the same camera.
      screen.Centre(320.0f, 150.0f);
      ScopedMatrix level;
      translateMatrix(0.0f, 0.0f, kNoticeDepth);
      scaleMatrix(kNoticeScale, kNoticeScale, kNoticeScale);
      if (p->noticeMotion)
        zbDrawMotion(p->noticeModel, p->noticeMotion, p->noticeFrame, 1);
      else
        kpCnkEasyDrawObject(p->noticeModel);
    }
  }
  taskRequestCameraRedraw();
}
