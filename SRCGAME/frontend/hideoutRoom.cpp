/*
 * Runs the room from which the hideout's screens are chosen: a camera turns between positions, and
 * each position stands for one screen. The room's exec drives a state machine that reads the pad,
 * gives the camera a target and waits for the camera's state 1, which means arrived. The letterbox
 * bars slide out during a turn and back in with the new label. A choice fades the picture out, and
 * only then is the controller asked for the screen. The save record decides the layout, which
 * changes both the camera frames and the positions a turn can stop at.
 */
#include "SRCGAME/frontend/hideoutRoom.h"

#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/frontend/charaSelect.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"

TaskRecord* hideoutRoomFadeTask = nullptr;
float hideoutRoomFrame = 0.0f;
const void* hideoutIdleMotion[kHideoutCharacters];
float hideoutIdleFrame[kHideoutCharacters];
ViewRecord hideoutRoomView;

namespace {

// Camera motion frame of each position, for the normal layout and then the story layout. The extra
// last column is position 0 reached again after a full turn, so the camera can run on from
// position 6 (120 to 150) instead of rewinding to 0.
constexpr float kFrames[2][kHideoutPositions + 1] = {
    {0, 17, 30, 60, 90, 105, 120, 150},
    {0, 31, 41, 51, 61, 76, 91, 120},
};
// Screen opened from each position: position 0 leads to the studio (6), position 2 to the map (2),
// position 3 to the departure (5).
constexpr s32 kScreens[kHideoutPositions] = {6, 9, 2, 5, 7, 11, 8};
constexpr s32 kLabels[kHideoutPositions] = {4, 5, 0, 1, 2, 6, 3};
constexpr s32 kWrap = kHideoutPositions;

constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr float kBarSeconds = 0.5f;
constexpr float kBarHeight = 86.0f;
constexpr float kBarDepth = -2.0f;
constexpr u32 kPadConfirm = 0x4, kPadLeft = 0x40, kPadRight = 0x80;
constexpr s32 kExitGame = 25, kExitStudio = 547;

// The sprite sets shown for each position (none for position 3).
constexpr u32 kTitleSets[kHideoutPositions] = {0x3A4, 0x474, 0x474, 0, 0x3DC, 0x4B8, 0x488};
// The 0 for position 3 is also the room model's offset, so these tables must not be used for that
// position.
constexpr u32 kSecondSets[kHideoutPositions] = {0x4E4, 0x4CC, 0x4CC, 0, 0x4D4, 0x4DC, 0x4C4};
constexpr u32 kThirdSets[kHideoutPositions] = {0x4D8, 0x4C0, 0x4C0, 0, 0x4E0, 0x4C8, 0x4D0};

// The guests' looping frames.
float g_guestFrame[3] = {0.0f, 0.0f, 0.0f};

HideoutRoomRecord* Room(TaskRecord* t) { return reinterpret_cast<HideoutRoomRecord*>(t); }
HideoutCameraRecord* Camera(TaskRecord* t) { return reinterpret_cast<HideoutCameraRecord*>(t); }

LetterboxTask* Bars() { return reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox)); }
// Bar 0 fully in (its extent at its height) or fully out.
bool BarIn() {
  // Without a letterbox task the bar counts as out and never as in.
  const LetterboxTask* b = Bars();
  return b != nullptr && b->top.height == b->top.fullHeight;
}
bool BarOut() {
  const LetterboxTask* b = Bars();
  return b == nullptr || b->top.height <= 0.0f;
}

void MenuSound(s32 n) { soundPlayEffect(1, nullptr, 0, 0, n, -1); }
void OneShot(s32 n) { soundPlayEffect(2, nullptr, 0, 0, n, -1); }

// Turns the screen last visited into the position that leads to it, so the player comes back
// facing it. Screens without a case, such as the maps and the notice, use the layout's map or
// select position.
s32 StartPosition() {
  const HideoutMenuRecord* menu = hideoutMenu();
  switch (menu != nullptr ? menu->returnScreen : 0) {
    case 5: return 3;
    case 6: return 0;
    case 7: return 4;
    case 8: return 6;
    case 9: return saveRecord().characterStates[3] == 2 ? 2 : 1;
    case 11: return 5;
    default: return hideoutStoryLayout() ? 1 : 2;
  }
}

// Steps left and passes over the positions that cannot be stopped at: 3 in both layouts, 2 in the
// story layout, 1 in the normal one. From 4 the step gives 3, then 2, and in the story layout 1.
// The order of the tests matters, since each works on the result of the one before.
s32 TurnLeft(s32 p, bool story) {
  p = p == 0 ? 6 : p - 1;
  if (p == 3) p = 2;
  if (story && p == 2) p = 1;
  if (!story && p == 1) p = 0;
  return p;
}

// Mirror of TurnLeft: from 1 in the story layout the step gives 2, then 3, then 4; from 0 in the
// normal layout it gives 1, then 2.
s32 TurnRight(s32 p, bool story) {
  p = p == 6 ? 0 : p + 1;
  if (story && p == 2) p = 3;
  if (!story && p == 1) p = 2;
  if (p == 3) p = 4;
  return p;
}

void FadeOut(HideoutRoomRecord* room) {
  // The choice is fixed here, at the start of the fade, and state 7 acts on it.
  room->choice = kScreens[room->position];
  hideoutRoomFadeTask = screenFadeCreate(&room->task);
  screenFadeSet(hideoutRoomFadeTask, kFadeBlack, kFadeSpeed);
  letterboxOut(kBarSeconds);
  room->state = 6;
}

// States: 0 sets up, 1 waits for the fade-in, 2 takes input, 3 is a turn made by the player, 4 a
// turn the room makes itself, 5 waits for the bars after it, 6 waits for the fade-out and 7 hands
// over the choice. A missing camera counts as having arrived, so turns still finish.
void Step(HideoutRoomRecord* room) {
  HideoutCameraRecord* camera = room->camera;
  switch (room->state) {
    case 0: {
      TaskRecord* cam = taskCreateCamera(&room->task, hideoutCameraExec, hideoutCameraDisplay, hideoutCameraInit,
                                         nullptr, sizeof(HideoutCameraRecord));
      room->camera = camera = cam != nullptr ? Camera(cam) : nullptr;
      letterboxCreate();
      letterboxIn(kBarSeconds);
      hideoutRoomFadeTask = screenFadeCreate(&room->task);
      // The negative speed is the fade-in; FadeOut uses the same speed with a positive sign.
      screenFadeSet(hideoutRoomFadeTask, kFadeBlack, -kFadeSpeed);
      room->state = 1;
      room->position = room->label = StartPosition();
      if (camera != nullptr) hideoutCameraJump(camera, room->position);
      break;
    }
    case 1: {
      if (hideoutRoomFadeTask == nullptr) {
        room->state = 2;
        break;
      }
      if (screenFadeTaskState(hideoutRoomFadeTask) != 0) break;
      const HideoutMenuRecord* menu = hideoutMenu();
      // A refused map moves the room on to position 3 by itself, and from there states 4 and 5
      // open the departure screen without input.
      if (room->position == 2 && menu != nullptr && menu->mapOutcome == 3) {
        room->position = 3;
        if (camera != nullptr) hideoutCameraForward(camera, 3);
        letterboxOut(kBarSeconds);
        room->state = 4;
      } else if (room->position == 3) {
        // A return from the departure screen starts at position 3, where the player cannot stop,
        // so the room turns back to 2 and opens the map by itself.
        room->position = 2;
        if (camera != nullptr) hideoutCameraBack(camera, 2);
        letterboxOut(kBarSeconds);
        room->state = 4;
      } else {
        room->state = 2;
      }
      // The fade-in task has ended its work; clearing the pointer leaves the variable free for the
      // fade-out.
      taskKillKeepChildren(hideoutRoomFadeTask);
      hideoutRoomFadeTask = nullptr;
      break;
    }
    case 2: {
      const bool story = hideoutStoryLayout();
      // Confirm is tested first, so it wins over a direction held in the same frame. Directions
      // use the held state, so the room keeps turning from stop to stop while one stays down.
      if (padState.pressed & kPadConfirm) {
        FadeOut(room);
        MenuSound(1);
      } else if ((padState.held & kPadLeft) || hideoutStickHeld(0x40)) {
        room->position = TurnLeft(room->position, story);
        if (camera != nullptr) hideoutCameraBack(camera, room->position);
        letterboxOut(kBarSeconds);
        room->state = 3;
        OneShot(0);
      } else if ((padState.held & kPadRight) || hideoutStickHeld(0x80)) {
        room->position = TurnRight(room->position, story);
        if (camera != nullptr) hideoutCameraForward(camera, room->position);
        letterboxOut(kBarSeconds);
        room->state = 3;
        OneShot(0);
      }
      break;
    }
    case 3:
      if (camera == nullptr || camera->state == 1) {
        room->state = 2;
        letterboxIn(kBarSeconds);
        // The label follows only on arrival, so the old position's sprites slide out and the new
        // one's slide in.
        room->label = room->position;
      }
      break;
    case 4:
      if (camera == nullptr || camera->state == 1) {
        room->state = 5;
        // The label changes only if the bar is already out, so the text is not swapped in view.
        if (BarOut()) room->label = room->position;
        letterboxIn(kBarSeconds);
      }
      break;
    case 5:
      // The player sees the bars come fully in at the new position before the fade-out begins.
      if (BarIn()) FadeOut(room);
      break;
    case 6:
      // Without a fade task the sliding bar serves as the timer instead.
      if (hideoutRoomFadeTask != nullptr ? screenFadeTaskState(hideoutRoomFadeTask) == 0 : BarOut()) room->state = 7;
      break;
    case 7:
      // Repeats each frame until the controller kills the room, storing the same values again. The
      // studio is not opened as a screen from here: the whole hideout is left with code 547, and
      // the next visit's controller starts with screen 6.
      hideoutSetNext(room->choice == 6 ? kHideoutScreenLeave : room->choice);
      flowSetExitCode(room->choice == 6 ? kExitStudio : kExitGame);
      break;
    default: break;
  }
}

}  // namespace

bool hideoutStoryLayout() {
  const SaveRecord& r = saveRecord();
  // Evaluated afresh at each call, so every user of the layout follows the save record at once.
  return r.cleared[3] == 1 && r.characterStates[3] == 1 && r.cleared[27] != 1 && r.clearCount == 0;
}

float hideoutCameraFrame(s32 position) {
  // Position 7 is valid here, as the wrap frame; anything outside 0 to 7 reads position 0.
  if (position < 0 || position > kWrap) position = 0;
  return kFrames[hideoutStoryLayout() ? 1 : 0][position];
}

s32 hideoutPositionScreen(s32 position) {
  // An unknown position gives 0, which is no screen.
  return position >= 0 && position < kHideoutPositions ? kScreens[position] : 0;
}
s32 hideoutPositionLabel(s32 position) {
  return position >= 0 && position < kHideoutPositions ? kLabels[position] : -1;
}

// ---- The camera.

void hideoutCameraJump(HideoutCameraRecord* camera, s32 position) {
  // Places the camera without a turn; its state is left alone.
  camera->target = position;
  camera->frame = hideoutCameraFrame(position);
}

// Target 0 may mean frame 0, from which there is nothing to count down. The frame is first moved
// to the wrap frame, so a turn from 0 to 6 runs from 150 to 120. This must happen before the old
// target is overwritten.
void hideoutCameraBack(HideoutCameraRecord* camera, s32 position) {
  if (camera->target == 0) camera->frame = hideoutCameraFrame(kWrap);
  camera->target = position;
  camera->state = 3;
}

// Needs no such step at the start, because the exec handles the wrap on arrival.
void hideoutCameraForward(HideoutCameraRecord* camera, s32 position) {
  camera->target = position;
  camera->state = 2;
}

void hideoutCameraInit(TaskRecord* task) {
  HideoutCameraRecord* camera = Camera(task);
  camera->state = 0;
  // A default only; the room jumps the camera to its real start position after creating it.
  camera->target = 2;
  camera->frame = hideoutCameraFrame(2);
  kpInitView(&hideoutRoomView);
}

// Moves one motion frame per call in state 2 (forward) or 3 (back) and sets state 1 on arrival,
// which the room's states 3 and 4 wait for.
void hideoutCameraExec(TaskRecord* task) {
  HideoutCameraRecord* camera = Camera(task);
  switch (camera->state) {
    case 0: camera->state = 1; break;
    case 2: {
      camera->frame += 1.0f;
      // For target 0 the camera runs to the wrap frame and is then put on frame 0: from 6 it
      // counts 120 to 150, then shows 0.
      const float arrive = hideoutCameraFrame(camera->target == 0 ? kWrap : camera->target);
      if (camera->frame >= arrive) {
        camera->frame = hideoutCameraFrame(camera->target);
        camera->state = 1;
      }
      break;
    }
    case 3: {
      camera->frame -= 1.0f;
      const float arrive = hideoutCameraFrame(camera->target);
      if (camera->frame <= arrive) {
        // Set to the exact frame, so a step past the target leaves no offset for the next turn.
        camera->frame = arrive;
        camera->state = 1;
      }
      break;
    }
    default: break;
  }
}

void hideoutCameraDisplay(TaskRecord* task) {
  const HideoutCameraRecord* camera = Camera(task);
  kpSetView(&hideoutRoomView);
  const u32 slot = hideoutStoryLayout() ? hideoutslot::kRoomCameraSecond : hideoutslot::kRoomCamera;
  // An absent camera motion leaves the view where it was.
  if (const MotionRecord* motion = hideoutData<MotionRecord>(slot))
    kpCameraMotionEx(&hideoutRoomView, motion, camera->frame);
}

// ---- The room.

TaskRecord* hideoutRoomCreate(TaskRecord* parent) {
  return taskCreate(parent, hideoutRoomExec, hideoutRoomDisplay, hideoutRoomInit, nullptr, sizeof(HideoutRoomRecord),
                    kTaskIdHideoutRoom, 0);
}

void hideoutRoomInit(TaskRecord* task) {
  Room(task)->state = 0;
  // Characters 0 to 9 have consecutive slots (3 reads 0x274) and 14 has its own; 10 to 13 get no
  // idle motion. Offset 0 can mean none because it belongs to the room model.
  for (s32 c = 0; c < kHideoutCharacters; ++c) {
    u32 slot =
        c < 10 ? hideoutslot::kCharaIdleFirst + 4 * static_cast<u32>(c) : (c == 14 ? hideoutslot::kCharaIdle14 : 0);
    hideoutIdleMotion[c] = slot != 0 ? hideoutData<ZbMotion>(slot) : nullptr;
    hideoutIdleFrame[c] = 0.0f;
  }
}

void hideoutRoomExec(TaskRecord* task) {
  HideoutRoomRecord* room = Room(task);
  // The room's height and depth are written over the bars each frame, before Step, so its tests
  // for a full bar measure against 86.
  if (taskGet(kTaskIdLetterbox) != nullptr) {
    for (s32 bar = 0; bar < 2; ++bar) {
      LetterboxBar b;
      letterboxGetColor(&b, bar);
      b.fullHeight = kBarHeight;
      b.depth = kBarDepth;
      letterboxSetColor(&b, bar);
    }
  }
  Step(room);
  // Keeps the current matrix in the task record and marks it as set.
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
}

void hideoutDrawExtraObject() {
  ObjectNode* extra = const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kExtraObject));
  if (extra != nullptr) kpCnkEasyDrawObject(extra);
}

namespace {

// Guest g posed by its looping motion at the placement node, moved and turned by the given amounts.
void DrawGuest(s32 g, const ObjectNode* place, const Point3& move, s32 turn) {
  // Without a motion the model is drawn in its own pose; without a model or a placement node
  // nothing is drawn. Both are settled before the matrix push, so push and pop stay paired.
  ObjectNode* model =
      const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kGuestModel + 4 * static_cast<u32>(g)));
  const ZbMotion* motion = hideoutData<ZbMotion>(hideoutslot::kGuestMotion + 4 * static_cast<u32>(g));
  if (model == nullptr || place == nullptr) return;
  // Each guest's frame counter outlives the room task, so the motion goes on from where it stood
  // at the last visit.
  if (motion != nullptr) zbStepMotionFrame(motion, &g_guestFrame[g], 1.0f, 0);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, place->position[0] + move.x, place->position[1] + move.y, place->position[2] + move.z);
  s32 angle[3] = {place->angle[0], place->angle[1] + turn, place->angle[2]};
  kpRotate(angle, 1);
  if (motion != nullptr)
    zbDrawMotion(model, motion, g_guestFrame[g], kZbDrawEasy);
  else
    kpCnkEasyDrawObject(model);
  kpPopMatrix(1);
}

}  // namespace

void hideoutDrawGuests() {
  const SaveRecord& save = saveRecord();
  const ObjectNode* place = hideoutData<ObjectNode>(hideoutslot::kGuestPlacement);
  // Guests 0 and 1 share one spot, so at most one of them is drawn: guest 1 in chapter 1 after its
  // clear, guest 0 in any other chapter. Character 14 in state 1 removes both.
  if (save.characterStates[14] != 1) {
    if (save.chapter == 1) {
      if (save.cleared[11] == 1) DrawGuest(1, place, {0.2f, 0.0f, -4.0f}, 1092);
    } else {
      DrawGuest(0, place, {0.2f, 0.0f, -4.0f}, 1092);
    }
  }
  // Ours: the third guest's own placement has no slot of the block; it stands at the guests' node.
  if (save.chapter == 2 && save.cleared[6] != 1) DrawGuest(2, place, {0.0f, 0.0f, 0.0f}, 0);
}

// Gives the simple, tiny and easy drawing paths and the shadow the same light direction, so models
// drawn by different paths agree; colours and intensities are set for each path.
void hideoutSetLights() {
  constexpr float x = 0.0f, y = -0.4f, z = 0.34f;
  kpCnkSimpleSetLight(x, y, z);
  kpCnkSimpleSetLightColor(1, 1, 1);
  kpCnkSimpleSetLightIntensity(1.0f, 0.5f);
  kpCnkTinySetLight(x, y, z);
  kpCnkTinySetLightIntensity(1.0f, 0.0f);
  kpCnkTinySetLightColor(0xFFFFFFFFu, 0xFF5F7597u);
  kpCnkEasySetLight(x, y, z);
  kpCnkEasySetLightColor(1, 1, 1);
  kpCnkEasySetLightIntensity(0.45f, 0.4f);
  Vector3 light{x, y, z};
  zbSetShadowLight(&light, 30.0f);
}

void hideoutRoomDisplay(TaskRecord* task) {
  const HideoutRoomRecord* room = Room(task);
  // The room model along its looping motion.
  ObjectNode* model = const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kRoomModel));
  const ZbMotion* motion = hideoutData<ZbMotion>(hideoutslot::kRoomMotion);
  if (motion != nullptr) {
    hideoutRoomFrame += 1.0f;
    // Wraps one frame before the count: with 60 frames the counter runs to 58, and 59 becomes 0.
    if (hideoutRoomFrame >= static_cast<float>(motion->frameCount) - 1.0f) hideoutRoomFrame = 0.0f;
  }
  if (model != nullptr && motion != nullptr) {
    // The control word is changed for the room model only and put back afterwards.
    const u32 saved = kpSet3DControl(0x400);
    zbDrawMotion(model, motion, hideoutRoomFrame, kZbDrawEasy);
    kpSet3DControl(saved);
  }
  hideoutSetLights();
  // The position's sets, arrows and label, sliding with the top bar (position 3 has none of them).
  float slide = 0.0f;
  // Uses the label rather than the position, so the picture changes when Step allows it. Label 3
  // must stay out, since its slots are 0.
  if (hideoutBarSlide(&slide) && room->label != 3 && room->label >= 0 && room->label < kHideoutPositions) {
    const s32 p = room->label;
    for (u32 slot : {kTitleSets[p], kSecondSets[p], kThirdSets[p], hideoutslot::kRoomBarSet})
      hideoutDrawSpriteSet(slot, 0.0f, slide, -0.5f);
    // The two arrow sprites move in opposite directions, by the slide and its negative.
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0.0f, slide, -0.75f, 0);
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0.0f, -slide, -0.75f, 1);
    if (const char* text = hideoutString(hideoutPositionLabel(p))) {
      textSetFont(0);
      const s32 width = textWidth(text);
      // Centred on the 640-wide screen: a text 200 wide starts at x = 220.
      textDrawColor((640 - width) / 2, static_cast<s32>(409.0f - slide), -0.5f, text, 0xFFF0F0F0u);
    }
  }
  const SaveRecord& save = saveRecord();
  if (save.cleared[3] == 1 && save.characterStates[3] == 1) hideoutDrawExtraObject();
  // State 1 is the only one drawn, so a character still waiting (state 2) does not stand in the
  // room.
  for (s32 c = 0; c < kHideoutCharacters; ++c)
    if (save.characterStates[c] == 1) hideoutDrawCharacter(c, true);
  hideoutDrawGuests();
}
