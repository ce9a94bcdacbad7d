/*
 * Runs the two character choices of the hideout, screen 4 with all characters and screen 9 with
 * two, and holds the drawing and sound helpers that the hideout screens share. In each screen the
 * exec function steps a state machine of fade in, choose, camera move, fade out and finish, while
 * the display function draws from the cursor and the two timers it left. charaSelectBuildList must
 * fill the order and availability tables before a cursor of screen 4 means anything. The outcome
 * goes into the flow record, and hideoutSetNext then names the next screen.
 */
#include "SRCGAME/frontend/charaSelect.h"

#include <cmath>
#include <cstdlib>

#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/hideoutRoom.h"
#include "SRCGAME/frontend/hideoutTables.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"

// Slot to character, the inverse of kSlotOf; filled by charaSelectBuildList.
s32 charaSelectOrder[kCharaSelectSlots];
// Indexed by character, not by slot, so a cursor has to go through charaSelectOrder first.
u8 charaSelectAvail[kCharaSelectSlots];
ViewRecord charaSelectView;

namespace {

constexpr s32 kCharacters = kCharaSelectSlots;
constexpr u8 kSelectable = 1, kNotSelectable = 255;

// Character to slot. It has to stay a permutation of 0 to 14: charaSelectBuildList writes the
// order table through it, and a repeated slot would leave another slot with a stale character.
constexpr s32 kSlotOf[kCharacters] = {0, 7, 12, 14, 3, 8, 13, 2, 10, 9, 4, 6, 5, 11, 1};
// Eye and look-at nodes by character; a look-at slot lies 0x44 past its eye slot, as 0x018 and
// 0x05C for character 0.
constexpr u32 kEyeSlots[kCharacters] = {0x018, 0x048, 0x038, 0x028, 0x01C, 0x020, 0x024, 0x02C,
                                        0x03C, 0x030, 0x034, 0x044, 0x014, 0x010, 0x040};
constexpr u32 kLookAtSlots[kCharacters] = {0x05C, 0x08C, 0x07C, 0x06C, 0x060, 0x064, 0x068, 0x070,
                                           0x080, 0x074, 0x078, 0x088, 0x058, 0x054, 0x084};
constexpr u32 kLargeNames[kCharacters] = {0x358, 0x394, 0x380, 0x37C, 0x378, 0x3AC, 0x410, 0x35C,
                                          0x4A0, 0x3D4, 0x3D8, 0x39C, 0x3A8, 0x4A8, 0x4AC};
constexpr u32 kSmallNames[kCharacters] = {0x444, 0x458, 0x454, 0x450, 0x44C, 0x464, 0x470, 0x448,
                                          0x484, 0x468, 0x46C, 0x45C, 0x460, 0x4B0, 0x4B4};
// The value of voiceCounter at which the voice starts. The counter is raised before the test, so a
// 0 never matches and means no voice.
constexpr s32 kVoiceCue[kCharacters] = {108, 142, 126, 125, 125, 123, 124, 128, 116, 120, 0, 0, 0, 0, 120};
constexpr s32 kVoiceNumber[kCharacters] = {0, 1, 9, 8, 2, 5, 7, 4, 3, 6, 12, 14, 13, 0, 10};
// Selection words 9 to 15.
constexpr s32 kAchievements[7] = {19, 22, 25, 24, 27, 26, 23};

constexpr u32 kPadBack = 0x2, kPadConfirm = 0x4, kPadLeft = 0x40, kPadRight = 0x80;
constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr float kBarSeconds = 0.5f;
constexpr float kBarHeight = 86.0f;
constexpr float kSelectBarDepth = -0.99f;
constexpr s32 kVoiceGroupSelect = 2;
constexpr s32 kScreenRoom = 1, kScreenMap = 2, kScreenDeparture = 5;

CharaSelectRecord* Select(TaskRecord* t) { return reinterpret_cast<CharaSelectRecord*>(t); }
CharaChoiceRecord* Choice(TaskRecord* t) { return reinterpret_cast<CharaChoiceRecord*>(t); }

bool Character(s32 c) { return c >= 0 && c < kCharacters; }
bool Slot(s32 s) { return s >= 0 && s < kCharaSelectSlots; }
// Adding a lap keeps a step left from slot 0 in range: -1 % 15 is -1, plus 15 is 14.
s32 Wrap(s32 s) { return (s % kCharaSelectSlots + kCharaSelectSlots) % kCharaSelectSlots; }

// The flow's character words as characters of the tables: the alternative form stands for character 10,
// anything else outside the characters for none.
s32 AsCharacter(s32 word) { return word == kCharaAlternativeForm ? 10 : (Character(word) ? word : -1); }
s32 FlowSelection() {
  const FlowTaskRecord* f = flowRecord();
  return f != nullptr ? AsCharacter(f->selection[kSelectCharacter]) : -1;
}
s32 FlowPartner() {
  const FlowTaskRecord* f = flowRecord();
  return f != nullptr ? AsCharacter(f->secondCharacter) : -1;
}

bool Selectable(s32 slot) { return Slot(slot) && charaSelectAvail[charaSelectOrder[slot]] == kSelectable; }

// One slot on in the direction, then over unselectable slots; one lap at most.
s32 StepCursor(s32 cursor, s32 direction) {
  // The 15th step lands on the starting slot again, so a lone selectable slot is answered as
  // itself, and with none selectable the cursor stays.
  s32 s = Slot(cursor) ? cursor : 0;
  for (s32 i = 0; i < kCharaSelectSlots; ++i) {
    s = Wrap(s + direction);
    if (Selectable(s)) return s;
  }
  return Slot(cursor) ? cursor : 0;
}

u32 PresentMotionSlot(s32 c) {
  if (c >= 0 && c < 10) return hideoutslot::kCharaPresentMotion + 4 * static_cast<u32>(c);
  // Characters 10 to 13 have no presentation; slot 0 stands for that.
  return c == 14 ? 0x33C : 0;
}
u32 PresentCameraSlot(s32 c) {
  if (c >= 0 && c < 10) return hideoutslot::kCharaPresentCamera + 4 * static_cast<u32>(c);
  return c == 14 ? 0x2E4 : 0;
}
const ZbMotion* PresentMotion(s32 c) {
  const u32 slot = PresentMotionSlot(c);
  return slot != 0 ? hideoutData<ZbMotion>(slot) : nullptr;
}

// The character a slot shows (the cursor after backing out shows the slot it left).
s32 SlotCharacter(s32 slot) { return Slot(slot) ? charaSelectOrder[slot] : -1; }

void FadeToBlack() { screenFadeStart(kFadeBlack, kFadeSpeed); }

// The flag lives in the task's record and is cleared only at init, so a second pick does not start
// the preload again.
void StartStagePreload(s32* started) {
  if (*started) return;
  stageDataPreloadStart();
  *started = 1;
}

// ---- Screen 4.

bool PartnerWalk(const CharaSelectRecord* s) { return s->selectMode == 1 && s->pick == 1; }

// Goes to the presentation in state 4 when the character has a motion for it, else straight to the
// fade in state 5. The null test also covers a cursor without a character, so hideoutIdleFrame is
// indexed only with a valid one.
void Confirm(CharaSelectRecord* s, bool closeBar) {
  if (closeBar) DestroyStatusBar();
  StartStagePreload(&s->preloadStarted);
  letterboxOut(kBarSeconds);
  const s32 c = SlotCharacter(s->cursor);
  if (PresentMotion(c) != nullptr) {
    s->presentationStep = 1;
    s->voiceCounter = 0;
    hideoutIdleFrame[c] = 0.0f;
    s->state = 4;
  } else {
    FadeToBlack();
    s->state = 5;
  }
  hideoutMenuSound(1);
}

// The back cursor is no slot; it tells Finish that the player left, and previousCursor keeps the
// slot so the display can go on drawing it through the fade.
void Back(CharaSelectRecord* s) {
  DestroyStatusBar();
  if (HideoutMenuRecord* menu = hideoutMenu()) menu->mapOutcome = 2;
  FadeToBlack();
  letterboxOut(kBarSeconds);
  s->previousCursor = s->cursor;
  s->cursor = kCharaSelectBackCursor;
  s->state = 5;
  missionPreloadCancel();
  hideoutMenuSound(3);
}

// Starts a move in state 3 from the old slot to the new one. Both timers are already 0 here, set
// in state 0 or at the end of the last move.
void Turn(CharaSelectRecord* s, s32 direction) {
  s->previousCursor = s->cursor;
  s->cursor = StepCursor(s->cursor, direction);
  letterboxOut(kBarSeconds);
  s->state = 3;
  hideoutOneShot(0);
}

// Runs once the fade to black has ended. Leaving goes back to the departure screen, the map or the
// first pick; a choice is stored and either leads to another pick or ends the screen. Modes 0 and
// 2 end after pick 0, while mode 1 goes on to pick 1, since 0 >= 1 is false.
void Finish(CharaSelectRecord* s) {
  taskKill(taskGet(kTaskIdLetterbox));
  s->state = 7;
  if (s->cursor == kCharaSelectBackCursor) {
    if (s->selectMode == 2) {
      hideoutSetNext(kScreenDeparture);
    } else if (s->pick == 0) {
      hideoutSetNext(kScreenMap);
    } else {
      s->pick = 0;
      s->state = 0;
    }
    return;
  }
  FlowTaskRecord* flow = flowRecord();
  const s32 c = SlotCharacter(s->cursor);
  if (flow != nullptr) {
    if (s->pick == 1) {
      flow->secondCharacter = c;
    } else {
      // The button for the alternative form is read now, after the fade, not when the choice was
      // confirmed.
      flow->selection[kSelectCharacter] =
          c == 10 && (padState.held & kCharaAlternativeButton) ? kCharaAlternativeForm : c;
    }
  }
  if (s->selectMode == 2 || s->pick >= s->selectMode) {
    if (flow != nullptr) {
      const s32 a = charaSelectAchievement(flow->selection[kSelectCharacter]);
      if (a >= 0) UnlockAchievement(a);
    }
    hideoutSetNext(kHideoutScreenLeave);
  } else {
    ++s->pick;
    s->state = 0;
  }
}

// The camera move of state 3: the step of both timers, their limits, and the bars coming back from the
// move's middle on.
bool StepMove(float* move, float* slide, float step) {
  // slide reaches 15 within the first quarter of the move. With a step of 3 the move takes 20 runs
  // and slide 5; with a step of 1 they take 60 and 15.
  if (*move >= 60.0f) return true;
  if (*slide < 15.0f && *move < 15.0f) *slide = std::fmin(*slide + step, 15.0f);
  const float before = *move;
  *move = std::fmin(*move + step, 60.0f);
  // Tests the crossing, so the bars are called in once per move.
  if (before < 30.0f && *move >= 30.0f) letterboxIn(kBarSeconds);
  return false;
}

void StepSelect(CharaSelectRecord* s) {
  const u32 pressed = padState.pressed;
  const u32 held = padState.held;
  switch (s->state) {
    case 0:
      // Rebuilt for each pick, since the second one excludes other characters than the first.
      charaSelectBuildList(s);
      letterboxCreate();
      letterboxIn(kBarSeconds);
      screenFadeStart(kFadeBlack, -kFadeSpeed);
      s->previousCursor = s->cursor;
      s->moveTimer = s->slideTimer = 0.0f;
      s->presentationStep = 0;
      s->state = 1;
      break;
    case 1:
      if (screenFadeState() == 0) s->state = 2;
      break;
    case 2:
      // In the partner's pick the pad is ignored: the cursor turns by itself until it stands on
      // the flow's partner, then confirms.
      if (PartnerWalk(s)) {
        if (SlotCharacter(s->cursor) == FlowPartner())
          Confirm(s, true);
        else
          Turn(s, 1);
      } else if (pressed & kPadConfirm) {
        Confirm(s, true);
      } else if (pressed & kPadBack) {
        Back(s);
      } else if ((held & kPadLeft) || hideoutStickHeld(0x40)) {
        Turn(s, -1);
      } else if ((held & kPadRight) || hideoutStickHeld(0x80)) {
        Turn(s, 1);
      }
      break;
    case 3:
      // At the end the old and the new slot become the same with both timers at 0, so the view
      // rests there without a jump.
      if (s->moveTimer >= 60.0f) {
        s->state = 2;
        s->moveTimer = s->slideTimer = 0.0f;
        s->previousCursor = s->cursor;
      } else if (!PartnerWalk(s) && (pressed & kPadConfirm)) {
        // The cursor already holds the target slot, so that character is confirmed; the timers
        // stay where they are, since only this state steps them.
        Confirm(s, false);
      } else {
        StepMove(&s->moveTimer, &s->slideTimer, 3.0f);
      }
      break;
    case 4: {
      if (s->presentationStep == 4 || (pressed & kPadConfirm)) {
        FadeToBlack();
        s->state = 5;
      }
      ++s->voiceCounter;
      const s32 c = SlotCharacter(s->cursor);
      if (Character(c) && s->voiceCounter == kVoiceCue[c]) hideoutPlayVoice(kVoiceGroupSelect, kVoiceNumber[c]);
      break;
    }
    case 5:
      if (screenFadeState() == 0) s->state = 6;
      break;
    case 6: Finish(s); break;
    default: break;  // 7: the next screen was asked for; the controller removes the task
  }
}

// ---- Drawing.

float RoomFrameSelect = 0.0f;
// Each screen keeps its own frame of the room motion. Neither init resets it, so the motion goes
// on from where that screen last left it.
float RoomFrameChoice = 0.0f;

void Lerp(const float a[3], const float b[3], float t, float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

// The view through eye and look-at with the room view's angle and range, made current with its cull cone.
void SetSelectView(const float eye[3], const float at[3]) {
  kpInitView(&charaSelectView);
  charaSelectView.position = Point3{eye[0], eye[1], eye[2]};
  kpLookAtView(&charaSelectView, at[0], at[1], at[2]);
  // The room's camera sets its view's angle and range; before it ever ran, the defaults stay.
  if (hideoutRoomView.angle != 0) {
    charaSelectView.angle = hideoutRoomView.angle;
    charaSelectView.near = hideoutRoomView.near;
    charaSelectView.far = hideoutRoomView.far;
  }
  kpSetView(&charaSelectView);
  viewSetCullCone(&charaSelectView);
}

// Eye and look-at between two node pairs by the two timers.
void MoveCamera(u32 eyeFrom, u32 eyeTo, u32 atFrom, u32 atTo, float eyeT, float atT) {
  // A missing target node leaves the default point; a missing start node is replaced by the
  // target, so that the view stands there at once instead of moving.
  float a[3], b[3], eye[3] = {0, 0, 0}, at[3] = {0, 0, -1};
  if (hideoutNodePosition(eyeTo, b)) {
    if (!hideoutNodePosition(eyeFrom, a)) std::copy(b, b + 3, a);
    Lerp(a, b, eyeT, eye);
  }
  if (hideoutNodePosition(atTo, b)) {
    if (!hideoutNodePosition(atFrom, a)) std::copy(b, b + 3, a);
    Lerp(a, b, atT, at);
  }
  SetSelectView(eye, at);
}

void DrawExtraObject() {
  const SaveRecord& r = saveRecord();
  if (r.cleared[3] != 1 || r.characterStates[3] != 1) return;
  if (ObjectNode* extra = const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kExtraObject)))
    kpCnkSimpleDrawObject(extra);
}

// The nearest selectable slot to the side of the cursor; -1 when it is the cursor itself.
s32 Neighbour(s32 cursor, s32 direction) {
  const s32 n = StepCursor(cursor, direction);
  return n != cursor ? n : -1;
}

void DrawSelectSprites(const CharaSelectRecord* s, s32 shown) {
  float slide;
  // The sprites ride on the letterbox: without it there is no offset and nothing is drawn.
  if (!hideoutBarSlide(&slide)) return;
  hideoutDrawSpriteSet(s->pick == 1 ? 0x414 : 0x360, 0, slide, -0.5f);
  hideoutDrawSpriteSet(hideoutslot::kArrows, 0, slide, -0.8f, 0);
  hideoutDrawSpriteSet(hideoutslot::kArrows, 0, -slide, -0.8f, 1);
  hideoutDrawSpriteSet(0x374, 0, slide, -0.6f);
  if (!Character(shown)) return;
  hideoutDrawSpriteSet(kLargeNames[shown], 0, slide, -0.5f);
  // Taken from the shown character and not the cursor, so the neighbours' names change at the
  // middle of a move together with the large name.
  const s32 at = charaSelectSlotOf(shown);
  const s32 left = Neighbour(at, -1), right = Neighbour(at, 1);
  // The right name is shifted by the width of the frame's first entry, or by 0 without a frame.
  float frameWidth = 0.0f;
  if (const SpriteSet* frame = hideoutSpriteSet(hideoutslot::kFrame); frame != nullptr && frame->count > 0)
    frameWidth = frame->entries[0].width;
  if (left >= 0) hideoutDrawSpriteSet(kSmallNames[charaSelectOrder[left]], 0, slide, -0.5f);
  if (right >= 0) hideoutDrawSpriteSet(kSmallNames[charaSelectOrder[right]], frameWidth, slide, -0.5f);
}

// The met characters of screen 4 with the hiding rules around the shown one.
void DrawSelectCharacters(s32 shown) {
  const SaveRecord& r = saveRecord();
  // Around character 0 the characters 8 and 9 are left out once 7 is met; around 9 character 3 is
  // left out, and only 9 and 8 cast shadows.
  const bool hide89 = shown == 0 && r.characterStates[7] == 1;
  const bool hide3 = shown == 9;
  for (s32 c = 0; c < kCharacters; ++c) {
    if (c != shown && charaSelectAvail[c] != kSelectable) continue;
    // Being selectable is not enough: charaSelectBuildList can make character 0 or the partner
    // selectable without their being met.
    if (c != shown && r.characterStates[c] != 1) continue;
    if (hide89 && (c == 8 || c == 9)) continue;
    if (hide3 && c == 3) continue;
    const bool shadow = !hide3 || c == shown || c == 8;
    hideoutDrawCharacter(c, shadow);
  }
}

// Draws and also advances the presentation: step 1 rewinds the motion, step 3 runs it, and step 4
// tells state 4 of StepSelect that it has ended. A character without a motion gets step 4 at once,
// so the screen does not wait for it.
void DrawPresentation(CharaSelectRecord* s) {
  const s32 c = SlotCharacter(s->cursor);
  const ZbMotion* motion = PresentMotion(c);
  if (!Character(c) || motion == nullptr) {
    s->presentationStep = 4;
    return;
  }
  float& frame = hideoutIdleFrame[c];
  const CharaPresentView& v = charaPresentViews[c];
  kpInitView(&charaSelectView);
  charaSelectView.position = Point3{v.position[0], v.position[1], v.position[2]};
  charaSelectView.direction = Vector3{v.direction[0], v.direction[1], v.direction[2]};
  charaSelectView.angle = v.angle;
  charaSelectView.near = v.near;
  charaSelectView.far = v.far;
  kpSetView(&charaSelectView);
  if (const MotionRecord* camera = hideoutData<MotionRecord>(PresentCameraSlot(c))) {
    // The camera motion may be shorter than the body's, so its frame stops at the last one: with
    // 120 frames the limit is 119.
    const float last = camera->frameCount > 0 ? static_cast<float>(camera->frameCount - 1) : 0.0f;
    kpCameraMotionEx(&charaSelectView, camera, std::fmin(frame, last));
  }
  hideoutDrawRoomModel(&RoomFrameSelect);
  ObjectNode* body =
      const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kCharaBody + 4 * static_cast<u32>(c)));
  // The first placement slot, character 0's, serves whichever character is presented;
  // hideoutDrawCharacter adds 4 * c to it instead.
  const ObjectNode* place = hideoutData<ObjectNode>(hideoutslot::kCharaPlacement);
  if (s->presentationStep == 1) {
    frame = 0.0f;
    s->presentationStep = 3;
  } else if (s->presentationStep == 3) {
    if (zbStepMotionFrame(motion, &frame, 1.0f, 1)) s->presentationStep = 4;
  }
  if (body != nullptr) {
    kpPushMatrix(nullptr);
    if (place != nullptr) {
      kpTranslate(nullptr, place->position[0], place->position[1], place->position[2]);
      kpRotate(place->angle, 1);
    }
    zbDrawMotion(body, motion, frame, kZbDrawSimple);
    kpPopMatrix(1);
  }
}

}  // namespace

// ---- Tables.

s32 charaSelectSlotOf(s32 character) { return Character(character) ? kSlotOf[character] : 0; }
s32 charaSelectVoiceCue(s32 character) { return Character(character) ? kVoiceCue[character] : 0; }
s32 charaSelectVoiceNumber(s32 character) { return Character(character) ? kVoiceNumber[character] : 0; }
// Maps 9 to the first entry and 15 to the seventh; any other word gives -1, which Finish takes as
// no achievement.
s32 charaSelectAchievement(s32 selection) {
  return selection >= 9 && selection <= 15 ? kAchievements[selection - 9] : -1;
}

// ---- Screen 4.

TaskRecord* charaSelectCreate(TaskRecord* parent, s32 mode) {
  return taskCreateArg(parent, charaSelectExec, charaSelectDisplay, charaSelectInit, nullptr, sizeof(CharaSelectRecord),
                       kTaskIdCharaSelect, mode, 0);
}

void charaSelectInit(TaskRecord* task, s32 mode) {
  CharaSelectRecord* s = Select(task);
  s->state = 0;
  s->selectMode = mode;
  s->pick = 0;
  s->voiceCounter = 0;
  s->preloadStarted = 0;
  missionPreloadStart();
}

// Makes the met characters selectable, then adjusts for the pick: the second one bars the
// character already chosen, and in mode 1 the first one bars the partner that the second is to
// reach. It ends with the cursor on a selectable slot.
void charaSelectBuildList(CharaSelectRecord* s) {
  hideoutResetIdleMotions();
  const SaveRecord& r = saveRecord();
  s32 met = 0;
  for (s32 c = 0; c < kCharacters; ++c) {
    const bool isMet = r.characterStates[c] == 1;
    charaSelectAvail[c] = isMet ? kSelectable : kNotSelectable;
    met += isMet ? 1 : 0;
    charaSelectOrder[kSlotOf[c]] = c;
  }
  // A record in which no character is met still offers character 0.
  if (met == 0) charaSelectAvail[0] = kSelectable;
  const s32 partner = FlowPartner();
  if (s->pick == 1) {
    const s32 chosen = FlowSelection();
    // With at most one met character the chosen one is not barred, or nothing would be left to
    // pick.
    if (met > 1 && chosen >= 0) charaSelectAvail[chosen] = kNotSelectable;
    s->cursor = Wrap(Slot(s->cursor) ? s->cursor + 1 : 0);
    if (partner >= 0) s->cursor = kSlotOf[partner];
    // The walk of select mode 1 ends only on the partner: it is made selectable so that it does.
    if (s->selectMode == 1 && partner >= 0) charaSelectAvail[partner] = kSelectable;
  } else {
    if (s->selectMode == 1 && partner >= 0) charaSelectAvail[partner] = kNotSelectable;
    s->cursor = 0;
  }
  // One lap at most: with no selectable slot at all, character 0 is made selectable.
  for (s32 i = 0; i < kCharaSelectSlots && !Selectable(s->cursor); ++i) s->cursor = Wrap(s->cursor + 1);
  if (!Selectable(s->cursor)) {
    s->cursor = 0;
    charaSelectAvail[charaSelectOrder[0]] = kSelectable;
  }
}

void charaSelectExec(TaskRecord* task) {
  // Set on each run, so a letterbox that state 0 creates takes this height and depth from the next
  // run on.
  hideoutHoldBars(kSelectBarDepth);
  StepSelect(Select(task));
}

void charaSelectDisplay(TaskRecord* task) {
  CharaSelectRecord* s = Select(task);
  // Once set, the presentation stays on screen through the fade, until state 0 clears it.
  if (s->presentationStep != 0) {
    hideoutSetLights();
    DrawPresentation(s);
    return;
  }
  const s32 to = Slot(s->cursor) ? s->cursor : s->previousCursor;
  const s32 from = Slot(s->previousCursor) ? s->previousCursor : to;
  const s32 cTo = SlotCharacter(to), cFrom = SlotCharacter(from);
  if (!Character(cTo) || !Character(cFrom)) return;  // before the first list
  MoveCamera(kEyeSlots[cFrom], kEyeSlots[cTo], kLookAtSlots[cFrom], kLookAtSlots[cTo], s->moveTimer / 60.0f,
             s->slideTimer / 15.0f);
  // The shown character changes halfway, at the same value of the timer that brings the bars back.
  const s32 shown = s->moveTimer < 30.0f ? cFrom : cTo;
  hideoutDrawRoomModel(&RoomFrameSelect);
  DrawSelectCharacters(shown);
  DrawExtraObject();
  if (s->state < 4) hideoutDrawAbilityPanel(shown);
  DrawSelectSprites(s, shown);
}

// ---- Screen 9.

namespace {

constexpr s32 kChoiceCharacters[2] = {3, 6};
constexpr u32 kChoiceEyes[2] = {hideoutslot::kChoiceEye, hideoutslot::kChoiceEye + 4};
constexpr u32 kChoiceLookAts[2] = {hideoutslot::kChoiceLookAt, hideoutslot::kChoiceLookAt + 4};

s32 ChoiceIndex(s32 cursor) { return cursor == 1 ? 1 : 0; }

void StepChoice(CharaChoiceRecord* s) {
  const u32 pressed = padState.pressed;
  const u32 held = padState.held;
  // Unlike Confirm of screen 4 there is no presentation: either choice goes straight to the fade.
  auto confirm = [s](bool closeBar) {
    if (closeBar) DestroyStatusBar();
    StartStagePreload(&s->preloadStarted);
    letterboxOut(kBarSeconds);
    FadeToBlack();
    s->state = 4;
    hideoutMenuSound(1);
  };
  switch (s->state) {
    case 0:
      letterboxCreate();
      letterboxIn(kBarSeconds);
      screenFadeStart(kFadeBlack, -kFadeSpeed);
      s->moveTimer = s->slideTimer = 0.0f;
      s->previousCursor = s->cursor;
      s->state = 1;
      break;
    case 1:
      if (screenFadeState() == 0) s->state = 2;
      break;
    case 2:
      if (pressed & kPadConfirm) {
        confirm(true);
      } else if (pressed & kPadBack) {
        DestroyStatusBar();
        FadeToBlack();
        letterboxOut(kBarSeconds);
        s->previousCursor = s->cursor;
        s->cursor = kCharaChoiceBackCursor;
        missionPreloadCancel();
        s->state = 4;
        hideoutMenuSound(3);
      } else if ((held & (kPadLeft | kPadRight)) || hideoutStickHeld(0xC0)) {
        s->previousCursor = s->cursor;
        s->cursor = s->cursor == 0 ? 1 : 0;
        letterboxOut(kBarSeconds);
        s->state = 3;
        hideoutOneShot(0);
      }
      break;
    case 3:
      if (s->moveTimer >= 60.0f) {
        s->state = 2;
        s->moveTimer = s->slideTimer = 0.0f;
        s->previousCursor = s->cursor;
      } else if (pressed & kPadConfirm) {
        confirm(false);  // as screen 4's move: the status bar stays
      } else {
        StepMove(&s->moveTimer, &s->slideTimer, 1.0f);
      }
      break;
    case 4:
      if (screenFadeState() == 0) s->state = 5;
      break;
    case 5:
      taskKill(taskGet(kTaskIdLetterbox));
      s->state = 6;
      if (s->cursor == kCharaChoiceBackCursor) {
        hideoutSetNext(kScreenRoom);
      } else {
        if (FlowTaskRecord* flow = flowRecord())
          flow->selection[kSelectCharacter] = kChoiceCharacters[ChoiceIndex(s->cursor)];
        hideoutSetNext(kHideoutScreenLeave);
      }
      break;
    default: break;  // 6: the next screen was asked for
  }
}

}  // namespace

TaskRecord* charaChoiceCreate(TaskRecord* parent) {
  return taskCreate(parent, charaChoiceExec, charaChoiceDisplay, charaChoiceInit, nullptr, sizeof(CharaChoiceRecord),
                    kTaskIdCharaSelect, 0);
}

void charaChoiceInit(TaskRecord* task) {
  CharaChoiceRecord* s = Choice(task);
  s->state = 0;
  if (FlowTaskRecord* flow = flowRecord()) {
    flow->selection[kSelectMission] = 0;
    flow->selection[kSelectChapter] = saveRecord().cleared[22] == 1 ? 5 : 4;
  }
  missionPreloadStart();
  hideoutResetIdleMotions();
}

void charaChoiceExec(TaskRecord* task) {
  hideoutHoldBars(kSelectBarDepth);
  StepChoice(Choice(task));
}

void charaChoiceDisplay(TaskRecord* task) {
  const CharaChoiceRecord* s = Choice(task);
  const s32 to = s->cursor == kCharaChoiceBackCursor ? ChoiceIndex(s->previousCursor) : ChoiceIndex(s->cursor);
  const s32 from = ChoiceIndex(s->previousCursor);
  MoveCamera(kChoiceEyes[from], kChoiceEyes[to], kChoiceLookAts[from], kChoiceLookAts[to], s->moveTimer / 60.0f,
             s->slideTimer / 15.0f);
  hideoutDrawRoomModel(&RoomFrameChoice);
  const SaveRecord& r = saveRecord();
  for (s32 c = 0; c < kCharacters; ++c)
    if (r.characterStates[c] == 1) hideoutDrawCharacter(c, true);
  DrawExtraObject();
  if (s->state < 4) hideoutDrawAbilityPanel(kChoiceCharacters[s->moveTimer < 30.0f ? from : to]);
  float slide;
  if (hideoutBarSlide(&slide)) {
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0, slide, -0.8f, 0);
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0, -slide, -0.8f, 1);
    hideoutDrawSpriteSet(0x374, 0, slide, -0.6f);
  }
}

// ---- Shared by the hideout screens.

void hideoutResetIdleMotions() {
  for (s32 c = 0; c < kHideoutCharacters; ++c) {
    // Characters 10 to 13 have no idle motion and get null, which hideoutDrawCharacter draws as a
    // still model.
    const u32 slot =
        c < 10 ? hideoutslot::kCharaIdleFirst + 4 * static_cast<u32>(c) : (c == 14 ? hideoutslot::kCharaIdle14 : 0);
    hideoutIdleMotion[c] = slot != 0 ? hideoutData<ZbMotion>(slot) : nullptr;
    hideoutIdleFrame[c] = 0.0f;
  }
}

void hideoutMenuSound(s32 n) { soundPlayEffect(1, nullptr, 0, 0, n, -1); }
void hideoutOneShot(s32 n) { soundPlayEffect(2, nullptr, 0, 0, n, -1); }

void hideoutHoldBars(float depth) {
  if (taskGet(kTaskIdLetterbox) == nullptr) return;
  for (s32 bar = 0; bar < 2; ++bar) {
    LetterboxBar b;
    // Read first, so the other fields of the bar keep their values.
    letterboxGetColor(&b, bar);
    b.fullHeight = kBarHeight;
    b.depth = depth;
    letterboxSetColor(&b, bar);
  }
}

bool hideoutBarSlide(float* slide) {
  // The offset is 0 with the top bar fully in and negative while it is not: a height of 0 against
  // 86 gives -86.
  const LetterboxTask* b = reinterpret_cast<const LetterboxTask*>(taskGet(kTaskIdLetterbox));
  if (b == nullptr) return false;
  *slide = b->top.height - b->top.fullHeight;
  return true;
}

SpriteSet* hideoutSpriteSet(u32 slot) {
  SpriteSet* set = const_cast<SpriteSet*>(hideoutData<SpriteSet>(slot));
  if (set == nullptr || set->count < 0) return nullptr;
  // The entries come from the block: they must lie in the image, whole.
  if (set->count > 0 && (!host::InImage(set->entries, static_cast<u64>(set->count) * sizeof(SpriteEntry)) ||
                         reinterpret_cast<uintptr_t>(set->entries) % 4 != 0))
    return nullptr;
  return set;
}

void hideoutDrawSpriteSet(u32 slot, float x, float y, float depth, s32 entry) {
  SpriteSet* set = hideoutSpriteSet(slot);
  if (set == nullptr) return;
  spriteSetPos(set, x, y, depth);
  // A negative entry draws the whole set, an entry past the end nothing.
  if (entry < 0)
    spriteSetDraw(nullptr, set);
  else if (entry < set->count)
    spriteSetDrawEntry(nullptr, set, entry);
}

// Bars start at x 524, and a value of full measure gives 86 units. Word 0 of 150 makes 150 / 150 *
// 86 = 86; words 3 and 2 of 50 and 1 make (50 - 30 + 80) * 0.01 * 86 = 86.
void hideoutDrawAbilityPanel(s32 c) {
  if (!Character(c)) return;
  struct Label {
    s32 string, y;
    u32 colour;
  };
  constexpr Label kLabels[3] = {{31, 296, 0xFFAA0000u}, {32, 328, 0xFFE6E600u}, {33, 360, 0xFF0096FFu}};
  textSetFont(0);
  for (const Label& l : kLabels)
    if (const char* text = hideoutString(l.string)) textDrawColor(412, l.y, -2.0f, text, l.colour);
  const CharaParams* p = charaParamsTable[c];
  if (p == nullptr) return;
  const float w26 = p->f(26 * 4);
  // A zero word 26 would divide by zero, so word 40 alone is used then. With words 19 and 26 at 1
  // and 2, half of word 41 is added to word 40.
  const float speed = w26 != 0.0f ? (1.0f - p->f(19 * 4) / w26) * p->f(41 * 4) + p->f(40 * 4) : p->f(40 * 4);
  const float lengths[3] = {
      static_cast<float>(p->i(0)) / 150.0f * 86.0f,
      speed * 2.3f * 86.0f,
      static_cast<float>(p->i(3 * 4) - p->i(2 * 4) * 30 + 80) * 0.01f * 86.0f,
  };
  // Each bar's top lies 5 below its label's y, as 301 for 296.
  constexpr float kTops[3] = {301, 333, 365};
  for (int i = 0; i < 3; ++i) {
    // A parameter that yields infinity or NaN gives an empty bar instead of broken vertices.
    const float len = std::isfinite(lengths[i]) ? lengths[i] : 0.0f;
    const float x0 = 524.0f, x1 = 524.0f + len, y0 = kTops[i], y1 = kTops[i] + 18.0f;
    const float points[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    const u32 colours[4] = {0xFF00DC00u, 0xFF00DC00u, 0xFF00DC00u, 0xFF00DC00u};
    const AttrPolygon polygon{points, colours, nullptr};
    kpDrawPolygon2DAttr(&polygon, 4, -1.5f, kAttrFilled);
  }
}

bool hideoutNodePosition(u32 slot, float out[3]) {
  const ObjectNode* node = hideoutData<ObjectNode>(slot);
  if (node == nullptr) return false;
  for (int i = 0; i < 3; ++i) out[i] = node->position[i];
  return true;
}

// Also steps the character's idle frame, so a second call for the same character in one frame
// makes its motion run faster. Without a placement or body nothing is drawn; a missing shadow
// model just drops the shadow.
void hideoutDrawCharacter(s32 c, bool shadow) {
  if (!Character(c)) return;
  // Character 13 has no placement in the block.
  const u32 placementSlot =
      c <= 12 ? hideoutslot::kCharaPlacement + 4 * static_cast<u32>(c) : (c == 14 ? hideoutslot::kGuestPlacement : 0);
  const ObjectNode* place = placementSlot != 0 ? hideoutData<ObjectNode>(placementSlot) : nullptr;
  ObjectNode* body =
      const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kCharaBody + 4 * static_cast<u32>(c)));
  if (place == nullptr || body == nullptr) return;
  const u32 shadowSlot =
      c < 10 ? hideoutslot::kCharaShadow + 4 * static_cast<u32>(c) : (c == 14 ? hideoutslot::kCharaShadow14 : 0);
  ObjectNode* shadowModel = shadowSlot != 0 ? const_cast<ObjectNode*>(hideoutData<ObjectNode>(shadowSlot)) : nullptr;
  const ZbMotion* motion = static_cast<const ZbMotion*>(hideoutIdleMotion[c]);
  if (motion != nullptr && host::InImage(motion, sizeof(ZbMotion))) {
    if (zbStepMotionFrame(motion, &hideoutIdleFrame[c], 1.0f, 1)) {
      const u32 first = c < 10 ? hideoutslot::kCharaIdleFirst + 4 * static_cast<u32>(c) : hideoutslot::kCharaIdle14;
      const u32 second = c < 10 ? hideoutslot::kCharaIdleSecond + 4 * static_cast<u32>(c) : hideoutslot::kCharaIdle14;
      // Masking to 15 bits keeps r from 0 to 1 whatever RAND_MAX is. Below 0.75 the first idle
      // motion follows, otherwise the second; character 14 has the same slot for both.
      const float r = static_cast<float>(std::rand() & 0x7FFF) * (1.0f / 32767.0f);
      const ZbMotion* next = hideoutData<ZbMotion>(r < 0.75f ? first : second);
      hideoutIdleMotion[c] = next != nullptr ? next : motion;
      hideoutIdleFrame[c] = 0.0f;
      motion = static_cast<const ZbMotion*>(hideoutIdleMotion[c]);
    }
  } else {
    motion = nullptr;
  }
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, place->position[0], place->position[1], place->position[2]);
  kpRotate(place->angle, 1);
  const Point3 origin{place->position[0], place->position[1], place->position[2]};
  if (motion == nullptr) {
    kpCnkSimpleDrawObject(body);
  } else {
    // The view test can skip the body alone; the shadow is drawn whatever the test answers.
    if (viewTestPointFront(&origin, 13.0f)) zbDrawMotion(body, motion, hideoutIdleFrame[c], kZbDrawSimple);
    if (shadow && shadowModel != nullptr) zbDrawMotion(shadowModel, motion, hideoutIdleFrame[c], kZbDrawShadowVolume);
  }
  kpPopMatrix(1);
}

void hideoutDrawRoomModel(float* frame) {
  ObjectNode* model = const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kRoomModel));
  const ZbMotion* motion = hideoutData<ZbMotion>(hideoutslot::kRoomMotion);
  if (motion != nullptr) {
    *frame += 1.0f;
    // With 100 frames the values run from 0 to 98, and 99 becomes 0.
    if (*frame >= static_cast<float>(motion->frameCount) - 1.0f) *frame = 0.0f;
  }
  if (model != nullptr && motion != nullptr) {
    // The control word is saved and put back so that the 0x400 setting holds for the room alone.
    const u32 saved = kpSet3DControl(0x400);
    zbDrawMotion(model, motion, *frame, kZbDrawEasy);
    kpSet3DControl(saved);
  }
  // Set after the room, and even without a model, for the objects the callers draw next.
  hideoutSetLights();
}
