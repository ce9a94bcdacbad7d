/*
 * Runs both city maps as one state machine: Exec fades the screen in, takes the cursor keys, fades
 * out and then chooses the next screen, while missionMapDisplay draws from the same record. Marker
 * number m is the common index into the mission, node, text and resource tables and into
 * markerState. Init works out once, from the save record, which markers are open, and the cursor
 * search and the drawing then read those states. A choice waits in chapter, mission and cursor
 * until the fade has ended, and reaches the flow task only then.
 */
#include "SRCGAME/frontend/missionMap.h"

#include <cmath>
#include <numbers>

#include "FRAMEWORK/overlay_bridge.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/frontend/charaSelect.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/saveCatalogue.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"

TaskRecord* missionMapFadeTask = nullptr;

namespace {

// The columns are chapter, mission, select mode and partner. Rows 2, 6, 10, 16, 19 and 22 set a
// partner, and of these 16, 19 and 22 also ask for select mode 1.
constexpr MissionMapMarker kFirst[kMapMarkersFirst] = {
    {0, 0, 0, -1}, {0, 1, 0, -1}, {0, 2, 0, 10}, {0, 3, 0, -1}, {1, 0, 0, -1}, {1, 1, 0, -1},
    {1, 2, 0, 12}, {1, 3, 0, -1}, {2, 0, 0, -1}, {2, 1, 0, -1}, {2, 2, 0, 11}, {2, 3, 0, -1},
    {2, 4, 0, -1}, {3, 0, 0, -1}, {0, 7, 0, -1}, {0, 8, 0, -1}, {0, 9, 1, 0},  {1, 7, 0, -1},
    {1, 8, 0, -1}, {1, 9, 1, 1},  {2, 7, 0, -1}, {2, 8, 0, -1}, {2, 9, 1, 2},  {-1, 0, 0, -1},
};
constexpr MissionMapMarker kSecond[kMapMarkersSecond] = {
    {4, 0, 0, -1}, {5, 0, 0, -1}, {4, 1, 0, -1}, {4, 2, 0, -1},  {4, 3, 1, 3},
    {5, 1, 0, -1}, {5, 2, 0, -1}, {5, 3, 1, 6},  {-1, 0, 0, -1},
};
// These must stay the indices of the rows with chapter -1, the last ones of kFirst and kSecond.
constexpr s32 kSwitchFirst = 23, kSwitchSecond = 8;

// The rows follow the marker numbers and not the offsets: marker 15 uses 0x0D0 and marker 16 uses
// 0x0CC. Swapping two entries would move the markers on the screen but leave their missions as
// they were.
constexpr u32 kNodesFirst[kMapMarkersFirst] = {0x0B8, 0x0BC, 0x0C0, 0x0C4, 0x0D4, 0x0D8, 0x0DC, 0x0E0,
                                               0x0F0, 0x0F4, 0x0F8, 0x0FC, 0x100, 0x110, 0x0C8, 0x0D0,
                                               0x0CC, 0x0E4, 0x0EC, 0x0E8, 0x104, 0x10C, 0x108, 0x138};
constexpr u32 kNodesSecond[kMapMarkersSecond] = {0x114, 0x124, 0x118, 0x11C, 0x120, 0x128, 0x12C, 0x130, 0x134};

struct Text {
  s32 title, description;
};
constexpr Text kTextsFirst[kMapMarkersFirst] = {
    {7, 8},   {7, 9},   {7, 10},  {7, 11},  {7, 12},  {7, 13},  {7, 14},  {7, 15},
    {7, 16},  {7, 17},  {7, 18},  {7, 19},  {7, 20},  {7, 21},  {23, 22}, {25, 24},
    {27, 26}, {23, 22}, {25, 24}, {27, 26}, {23, 22}, {25, 24}, {27, 26}, {67, 65},
};
constexpr Text kTextsSecond[kMapMarkersSecond] = {{7, 63},  {7, 64},  {23, 22}, {25, 24}, {27, 26},
                                                  {23, 22}, {25, 24}, {27, 26}, {68, 66}};

constexpr u32 kPadBack = 0x2, kPadConfirm = 0x4, kPadUp = 0x10, kPadDown = 0x20, kPadLeft = 0x40, kPadRight = 0x80;
constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr float kBarSeconds = 0.5f;
constexpr float kBarDepth = -2.0f;
constexpr s32 kScreenRoom = 1, kScreenMapA = 2, kScreenMapB = 3, kScreenSelect = 4;
constexpr float kNearest = 1280.0f;

// The direction ranges: narrow, then wide, as (a, b, c, d) of missionMapNearest.
struct Range {
  u32 bit;
  float narrow[4], wide[4];
};
// A narrow range spans 90 degrees and a wide one 135. Each is split at its middle, so that left
// can cross the jump from 180 to -180. The outer edges are excluded: a marker at exactly 45
// degrees is in neither narrow range and is found by the wide search for right or up.
constexpr Range kRanges[4] = {
    {kPadLeft, {135, 180, -180, -135}, {112.5f, 180, -180, -112.5f}},
    {kPadRight, {-45, 0, 0, 45}, {-67.5f, 0, 0, 67.5f}},
    {kPadUp, {45, 90, 90, 135}, {22.5f, 90, 90, 157.5f}},
    {kPadDown, {-135, -90, -90, -45}, {-157.5f, -90, -90, -22.5f}},
};

// The cast relies on the TaskRecord being the first member of the record.
MissionMapRecord* Map(TaskRecord* t) { return reinterpret_cast<MissionMapRecord*>(t); }
s32 Count(bool second) { return second ? kMapMarkersSecond : kMapMarkersFirst; }
bool Marker(bool second, s32 m) { return m >= 0 && m < Count(second); }
u32 NodeSlot(bool second, s32 m) { return second ? kNodesSecond[m] : kNodesFirst[m]; }
const MapMarkerResource& Resource(bool second, s32 m) {
  return second ? mapMarkerResourcesSecond[m] : mapMarkerResourcesFirst[m];
}
bool Refused(const MissionMapRecord* map) { return !missionMapIsSecond(map) && map->waiting; }
s32 SwitchMarker(bool second) { return second ? kSwitchSecond : kSwitchFirst; }

// A negative speed is used on entering and a positive one on leaving. The global keeps just the
// latest fade task, so state 1 of Exec removes the first before Leave makes another.
void Fade(TaskRecord* task, float speed) {
  missionMapFadeTask = screenFadeCreate(task);
  screenFadeSet(missionMapFadeTask, kFadeBlack, speed);
}
bool FadeEnded() { return missionMapFadeTask == nullptr || screenFadeTaskState(missionMapFadeTask) == 0; }

// The caller must have settled chapter and cursor first, because state 6 reads them after the fade
// to decide where to go.
void Leave(MissionMapRecord* map) {
  Fade(&map->task, kFadeSpeed);
  letterboxOut(kBarSeconds);
  map->state = 5;
  OpenGameOverlay(kOverlayCloseAll, nullptr, nullptr);
}

void Init(TaskRecord* task, bool second) {
  MissionMapRecord* map = Map(task);
  map->state = 0;
  if (const FlowTaskRecord* flow = flowRecord()) {
    map->chapter = flow->selection[kSelectChapter];
    map->mission = flow->selection[kSelectMission];
  }
  map->cursor = -1;
  // The loop runs over the full arrays for both maps. On the second map Marker fails from 9 up, so
  // those entries are marked closed instead of staying unset.
  for (s32 m = 0; m < kMapMarkersFirst; ++m) {
    const bool open = Marker(second, m) && missionMapMarkerOpen(second, m);
    map->markerState[m] = open ? kMapMarkerOpen : kMapMarkerClosed;
    map->markerFrames[m] = 0.0f;
    if (open && map->cursor < 0) map->cursor = m;
  }
  // With no marker open the cursor still needs a valid index for the table lookups; the display
  // draws no bubble on a closed marker.
  if (map->cursor < 0) map->cursor = 0;
  const HideoutMenuRecord* menu = hideoutMenu();
  map->waiting = !second && menu != nullptr ? menu->waiting : 0;
}

// One direction is taken per call, in the order of kRanges: with left and up together (0x50) the
// left range is used and up is ignored.
s32 Direction(const MissionMapRecord* map, u32 bits) {
  for (const Range& r : kRanges) {
    if (!(bits & r.bit)) continue;
    s32 m = missionMapNearest(map, r.narrow[0], r.narrow[1], r.narrow[2], r.narrow[3]);
    // Getting the cursor back means that the narrow search found nothing, so the wide range is
    // tried before giving up.
    if (m == map->cursor) m = missionMapNearest(map, r.wide[0], r.wide[1], r.wide[2], r.wide[3]);
    return m;
  }
  return map->cursor;
}

void Exec(TaskRecord* task, bool second) {
  MissionMapRecord* map = Map(task);
  hideoutHoldBars(kBarDepth);
  const u32 pressed = padState.pressed;
  switch (map->state) {
    case 0:
      letterboxCreate();
      letterboxIn(kBarSeconds);
      Fade(task, -kFadeSpeed);
      map->reserved = 0;
      map->rescanStarted = saveCatalogueRescan(0);
      // The refusal sound plays while the screen is still fading in; the state machine reaches
      // state 4 only after the fade.
      if (Refused(map)) hideoutMenuSound(14);
      map->state = 1;
      break;
    case 1:
      map->rescanStarted = 0;
      if (!FadeEnded()) break;
      // The entry fade has to be removed here, since the map stays on the screen and Leave will
      // store a new task in the same pointer.
      taskKillKeepChildren(missionMapFadeTask);
      missionMapFadeTask = nullptr;
      map->state = 2;
      break;
    case 2:
      if (map->rescanStarted) {
        map->rescanStarted = 0;
      } else {
        map->state = Refused(map) ? 4 : 3;
      }
      break;
    case 3: {
      if (pressed & kPadConfirm) {
        const MissionMapMarker& m = missionMapMarker(second, map->cursor);
        // A switching marker has chapter -1 in its row. Copying that would make state 6 take the
        // choice for a return to the room, so chapter and mission are left alone.
        if (map->cursor != SwitchMarker(second)) {
          map->chapter = m.chapter;
          map->mission = m.mission;
        }
        Leave(map);
        hideoutMenuSound(1);
      } else if (pressed & kPadBack) {
        if (HideoutMenuRecord* menu = hideoutMenu()) menu->mapOutcome = 1;
        map->chapter = -1;
        Leave(map);
        // Pad and stick bits are merged and masked to the four directions, so a stick push moves
        // the cursor just as a pad press does.
        hideoutMenuSound(3);
      } else if (const u32 bits = (pressed | static_cast<u32>(hideoutStickFlags(0xF0))) & 0xF0) {
        const s32 next = Direction(map, bits);
        if (next != map->cursor) {
          map->cursor = next;
          hideoutMenuSound(0);
        }
      }
      break;
    }
    case 4:
      if (HideoutMenuRecord* menu = hideoutMenu()) menu->mapOutcome = 3;
      map->chapter = -1;
      Leave(map);
      break;
    case 5:
      if (FadeEnded()) map->state = 6;
      break;
    // The state is not advanced here, so these steps repeat on each run for as long as the task
    // lives.
    case 6: {
      HideoutMenuRecord* menu = hideoutMenu();
      // This test comes before the switching marker's, so going back while the cursor rests on
      // that marker still leads to the room.
      if (map->chapter == -1) {
        hideoutSetNext(kScreenRoom);
      } else if (map->cursor == SwitchMarker(second)) {
        if (menu != nullptr) menu->mapB = second ? 0 : 1;
        hideoutSetNext(second ? kScreenMapA : kScreenMapB);
      } else {
        const MissionMapMarker& m = missionMapMarker(second, map->cursor);
        if (menu != nullptr) menu->selectMode = m.selectMode;
        if (FlowTaskRecord* flow = flowRecord()) {
          // A partner of -1 keeps the flow task's second character as it was.
          if (m.partner >= 0) flow->secondCharacter = m.partner;
          flow->selection[kSelectChapter] = map->chapter;
          flow->selection[kSelectMission] = map->mission;
        }
        missionPreloadStart();
        hideoutSetNext(kScreenSelect);
      }
      break;
    }
    default: break;
  }
}

void DrawMarker(const MissionMapRecord* map, bool second, s32 m, bool cursor) {
  const MapMarkerResource& res = Resource(second, m);
  ObjectNode* model = const_cast<ObjectNode*>(hideoutData<ObjectNode>(res.modelSlot));
  float at[3];
  // Leaving before the push keeps the matrix stack balanced when the model or its node is absent.
  if (model == nullptr || !hideoutNodePosition(NodeSlot(second, m), at)) return;
  const ZbMotion* motion = res.motionSlot != 0 ? hideoutData<ZbMotion>(res.motionSlot) : nullptr;
  kpPushMatrix(nullptr);
  // Map coordinates start at the top left with y negative downwards, so the map's centre (320,
  // -240) becomes (0, 0). The cursor's marker is drawn 2 units nearer and at 1.5 times the size.
  kpTranslate(nullptr, at[0] - 320.0f, at[1] + 240.0f, cursor ? -498.0f : -500.0f);
  const float scale = cursor ? 11.25f : 7.5f;
  kpScale(nullptr, scale, scale, scale);
  if (cursor && motion != nullptr)
    zbDrawMotion(model, motion, map->markerFrames[m], kZbDrawSimple);
  else
    kpCnkSimpleDrawObject(model);
  kpPopMatrix(1);
}

// The sprite and the text take y downwards, hence -y. For a node at (100, -300) the bubble is
// 0x384, the text is centred on x = 248 and drawn at y = 300 - 91 = 209, above the marker.
void DrawBubble(const MissionMapRecord* map, bool second) {
  float at[3];
  if (!hideoutNodePosition(NodeSlot(second, map->cursor), at)) return;
  const float x = at[0], y = at[1];
  const u32 bubble = missionMapBubble(x, y);
  hideoutDrawSpriteSet(bubble, x, -y, -4.0f);
  const char* text = hideoutString(missionMapDescription(second, map->cursor, map->chapter));
  if (text == nullptr) return;
  float cx = x + 148.0f;
  if (bubble == 0x38C) cx = x - 146.0f;
  if (bubble == 0x390) cx = x - 145.0f;
  const float ty = bubble == 0x384 || bubble == 0x38C ? -y - 82.0f - 9.0f : -y + 82.0f - 9.0f;
  textSetFont(1);
  const s32 width = textWidthScaled(text, 0.75f);
  textDraw(static_cast<s32>(cx) - width / 2, static_cast<s32>(ty), -3.0f, text, 0xFF000000u, 0.75f, 0.75f);
}

}  // namespace

const MissionMapMarker& missionMapMarker(bool second, s32 marker) {
  // It is static because a reference to it is returned.
  static constexpr MissionMapMarker kNone{-1, 0, 0, -1};
  if (!Marker(second, marker)) return kNone;
  return second ? kSecond[marker] : kFirst[marker];
}

// Story markers 0 to 12 of the first map close once entry m + 1 is cleared. With nothing cleared
// only marker 0 is open; clearing 1 opens markers 1, 4 and 8, the starts of three strands that
// meet again at marker 2, which needs 2, 7 and 11. The second map continues with 3, 22 and 27, and
// 27 opens markers 3, 7 and 11.
bool missionMapMarkerOpen(bool second, s32 m) {
  const SaveRecord& r = saveRecord();
  auto c = [&r](s32 k) { return r.cleared[k] == 1; };
  const bool clears = r.clearCount != 0;
  if (second) {
    switch (m) {
      case 0: return c(3) && !c(22);
      case 1: return c(3) && c(22) && !c(27);
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
      case 8: return clears;
      default: return false;
    }
  }
  switch (m) {
    case 0: return !c(1);
    case 1: return c(1) && !c(2);
    case 2: return c(2) && c(7) && c(11) && !c(3);
    case 3: return c(27) && !c(4);
    case 4: return c(1) && !c(5);
    case 5: return c(5) && !c(6);
    case 6: return c(6) && !c(7);
    case 7: return c(27) && !c(8);
    case 8: return c(1) && !c(9);
    case 9: return c(9) && !c(10);
    case 10: return c(10) && !c(11);
    case 11: return c(27) && !c(12);
    case 12: return c(4) && c(8) && c(12) && !c(13);
    case 13: return c(13) && !c(21);
    // From here on markers stay open once their condition holds, and a non-zero clearCount opens
    // them too, except the three that depend on a character's state.
    case 14: return c(3) || clears;
    case 15: return c(4) || clears;
    case 16: return r.characterStates[5] == 1;
    case 17: return c(7) || clears;
    case 18: return c(8) || clears;
    case 19: return r.characterStates[4] == 1;
    case 20: return c(11) || clears;
    case 21: return c(12) || clears;
    case 22: return r.characterStates[8] == 1;
    case 23: return clears;
    default: return false;
  }
}

s32 missionMapTitle(bool second, s32 marker, s32 chapter) {
  if (chapter == -1 || !Marker(second, marker)) return 7;
  return second ? kTextsSecond[marker].title : kTextsFirst[marker].title;
}
s32 missionMapDescription(bool second, s32 marker, s32 chapter) {
  if (chapter == -1 || !Marker(second, marker)) return -1;
  return second ? kTextsSecond[marker].description : kTextsFirst[marker].description;
}

// Below -240 is the lower half of the map, where the bubble's text goes above the marker; the
// halves of x choose the side. The exact centre (320, -240) gives 0x390.
u32 missionMapBubble(float x, float y) {
  if (x < 320.0f) return y < -240.0f ? 0x384 : 0x388;
  return y < -240.0f ? 0x38C : 0x390;
}

// The exec function is what tells the maps apart, since both tasks have the same id and display
// function.
bool missionMapIsSecond(const MissionMapRecord* map) { return map->task.exec == missionMapBExec; }

s32 missionMapNearest(const MissionMapRecord* map, float a, float b, float c, float d) {
  const bool second = missionMapIsSecond(map);
  float from[3];
  if (!Marker(second, map->cursor) || !hideoutNodePosition(NodeSlot(second, map->cursor), from)) return map->cursor;
  s32 best = map->cursor;
  float bestDistance = kNearest;
  for (s32 m = 0; m < Count(second); ++m) {
    float to[3];
    if (m == map->cursor || map->markerState[m] != kMapMarkerOpen || !hideoutNodePosition(NodeSlot(second, m), to))
      continue;
    const double dx = static_cast<double>(to[0]) - from[0], dy = static_cast<double>(to[1]) - from[1];
    // In 16-bit angle units, truncated towards zero, then back in degrees.
    const s32 units = static_cast<s32>(std::atan2(dy, dx) * 32768.0 / std::numbers::pi);
    const float h = static_cast<float>(units * 360.0 / 65536.0);
    if (!((a < h && h <= b) || (c <= h && h < d))) continue;
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    // The strict comparison gives a tie to the lower marker number and leaves out a marker at
    // exactly 1280.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = m;
    }
  }
  return best;
}

TaskRecord* missionMapCreate(TaskRecord* parent) {
  return taskCreate(parent, missionMapExec, missionMapDisplay, missionMapInit, nullptr, sizeof(MissionMapRecord),
                    kTaskIdMissionMap, 0);
}
TaskRecord* missionMapBCreate(TaskRecord* parent) {
  return taskCreate(parent, missionMapBExec, missionMapDisplay, missionMapBInit, nullptr, sizeof(MissionMapRecord),
                    kTaskIdMissionMap, 0);
}
void missionMapInit(TaskRecord* task) { Init(task, false); }
void missionMapBInit(TaskRecord* task) { Init(task, true); }
void missionMapExec(TaskRecord* task) { Exec(task, false); }
void missionMapBExec(TaskRecord* task) { Exec(task, true); }

void missionMapDisplay(TaskRecord* task) {
  MissionMapRecord* map = Map(task);
  const bool second = missionMapIsSecond(map);
  const bool refused = Refused(map);
  kpSetPerspective(0x5555);
  hideoutDrawSpriteSet(second ? 0x47C : 0x478, 0, 0, -30000.0f);
  for (s32 m = 0; m < Count(second); ++m) {
    if (map->markerState[m] != kMapMarkerOpen) continue;
    const bool cursor = m == map->cursor && !refused;
    if (cursor) {
      const MapMarkerResource& res = Resource(second, m);
      // The frame advances on display and for the cursor's marker alone. It is not reset when the
      // cursor leaves, so the motion resumes where it stopped.
      if (const ZbMotion* motion = res.motionSlot != 0 ? hideoutData<ZbMotion>(res.motionSlot) : nullptr)
        zbStepMotionFrame(motion, &map->markerFrames[m], 1.0f, 0);
    }
    DrawMarker(map, second, m, cursor);
  }
  if (refused) {
    if (ObjectNode* notice = const_cast<ObjectNode*>(hideoutData<ObjectNode>(hideoutslot::kMapNoticeModel))) {
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, 0.0f, 0.0f, -2.0f);
      kpScale(nullptr, 0.0525f, 0.0525f, 0.0525f);
      kpCnkSimpleDrawObject(notice);
      kpPopMatrix(1);
    }
  } else if (Marker(second, map->cursor) && map->markerState[map->cursor] == kMapMarkerOpen) {
    DrawBubble(map, second);
  }
  float slide;
  // The slide moves the upper and lower parts in opposite directions, and the title moves with the
  // lower one: at slide 0 it stands at y = 409.
  if (hideoutBarSlide(&slide)) {
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0, slide, -0.8f, 0);
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0, -slide, -0.8f, 1);
    hideoutDrawSpriteSet(second ? 0x4A4 : 0x49C, 0, slide, -0.5f);
    if (const char* title = hideoutString(missionMapTitle(second, map->cursor, map->chapter))) {
      textSetFont(0);
      const s32 width = textWidth(title);
      textDrawColor((640 - width) / 2, static_cast<s32>(409.0f - slide), -0.5f, title, 0xFFF0F0F0u);
    }
  }
}
