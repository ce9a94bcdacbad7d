/*
 * Keeps the graffiti design bytes of the save record and runs the can counter with the cans that
 * fly into it. In play canCounterExec compares the player's cans with the count of its previous
 * exec: a gain launches flying cans as child tasks, and the icons catch up only when one arrives,
 * while a loss shows at once. Spot changes reach the counter through StartNotice, which sets the
 * notice fields that canCounterDisplay later draws and advances. Flying cans move in screen units,
 * and both projecting their start and drawing them change the library's view state, which is put
 * back afterwards.
 */
#include "SRCGAME/stageplay/hudCounters.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/objectResource.h"
#include "SRCGAME/stageplay/stagePlayData.h"

namespace {

constexpr s32 kSceneFlagNoCans = 0x10;
// The chosen design's byte holds the level's own design at these values (no save byte of its own).
constexpr s32 kOwnDesign[kGraffitiLevels] = {37, 35, 35};

constexpr float kAnchorX = 50.0f;
constexpr float kAnchorY = 448.0f;
constexpr float kWideShift = 100.0f;
constexpr u32 kRed = 0xFFFF0000u;
constexpr u32 kNoticeColour = 0xFFFFFF00u;
constexpr s32 kNoticeStart = -30;
constexpr s32 kNoticeEnd = 30;
constexpr s32 kNoticeText = 12;
constexpr s32 kNoticeTextAfter = 13;
constexpr s32 kCanModel = 10;
constexpr float kCanStartZ = -100.0f;
constexpr float kCanArriveZ = -5.0f;
constexpr float kCanKick = 100.0f;
constexpr float kCanSpring = 0.1f;
constexpr s32 kCanSpin = 0x2AAA;
constexpr float kCanViewDistance = 415.0f;
// The cans' light: the direction is given, the intensities and colour are ours.
constexpr float kCanLight[3] = {-1.0f, -1.0f, -1.0f};
constexpr float kCanLightIntensity = 1.0f;
constexpr float kCanLightAmbient = 0.5f;
constexpr s32 kLaunchDegrees[5] = {270, 290, 310, 330, 350};
constexpr s32 kTextMax = 256;

// The library keeps a pointer to the camera made current: it must outlive the draw.
CameraRecord canCamera;

CanCounterTask* Counter(TaskRecord* task) { return reinterpret_cast<CanCounterTask*>(task); }
FlyingCanTask* Can(TaskRecord* task) { return reinterpret_cast<FlyingCanTask*>(task); }
CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

// A new notice replaces a running one and starts again from its first frame. The change count goes
// up even when no counter task exists to show the notice.
void StartNotice(s32 index) {
  if (CanCounterTask* c = Counter(taskGet(kTaskIdCanCounter))) {
    c->noticeFrame = kNoticeStart;
    c->noticeDesign = index;
    c->noticeColour = kNoticeColour;
  }
  ++graffitiSpotChangeCount;
}

u32 CanColour(s32 shown, s32 maximum) {
  // A character without cans shows the full colour rather than dividing by nothing.
  if (maximum <= 0) return kRed;
  // Takes the same amount from the green and blue bytes, so white turns to red as the cans fill
  // up: 5 of 10 gives 127, or 0x7F, and the colour 0xFFFF8080; 10 of 10 gives 0xFFFF0000. The
  // count shown must not exceed the maximum, or the subtraction would borrow from the red byte.
  return 0xFFFFFFFFu - static_cast<u32>(shown * 255 / maximum) * 0x101u;
}

// The point on the screen as the main camera's view (the game's view, which the camera sets) shows it. The
// exec pass makes the cans, so the matrix stack and the screen's projection are kept as they were.
void ProjectThroughGameView(const Point3* point, float* x, float* y) {
  MatrixStack& stack = kpMatrixStack();
  const s32 depth = stack.depth;
  Matrix44* const current = stack.current;
  // The levels are copied by value because putting back the depth and the pointer alone would not
  // undo matrices overwritten in between.
  std::vector<Matrix44> levels(stack.base, stack.base + depth);
  const ScreenState screen = kpScreenState();
  kpSetView(&gameView);
  kpProjectScreen(kpViewMatrix(), point, x, y);
  std::copy(levels.begin(), levels.end(), stack.base);
  stack.depth = depth;
  stack.current = current;
  kpScreenState() = screen;
}

void Launch(TaskRecord* counter, s32 degrees) {
  // The id range 35..84 limits the cans in flight to 50 at a time.
  const TaskId id = taskFindFreeId(kTaskIdFlyingCanFirst, kTaskIdFlyingCanLast);
  // With every id taken the can is not thrown; the icons catch up at the next arrival or loss.
  if (id < 0) return;
  taskCreateArg(counter, canFlyExec, canFlyDisplay, canFlyInit, nullptr, sizeof(FlyingCanTask), id, degrees, 0);
}

// Result text n of the stage-play block's text table, null when absent or not ended inside the image.
const char* ResultText(s32 n) {
  // Asking for 4 * (n + 1) bytes covers the table up to and including entry n: text 12 needs 52
  // bytes.
  const u32* table =
      static_cast<const u32*>(stagePlayDataSlot(stageplayslot::kResultTexts, 4 * static_cast<u32>(n + 1)));
  if (table == nullptr) return nullptr;
  const char* text = static_cast<const char*>(stagePlayDataFollow(table[n], 1));
  if (text == nullptr || std::memchr(text, 0, host::ImageBytesFrom(text)) == nullptr) return nullptr;
  return text;
}

// The format with the number in place of its first conversion (%d and the like, with flags and width);
// the format is data, so it is read as text and never handed to printf. "%%" is a percent sign.
void FormatNumber(char* out, s32 size, const char* format, s32 number) {
  char digits[16];
  intToDecimalText(number, digits);
  s32 n = 0;
  bool used = false;
  auto put = [&](char ch) {
    // Characters past size - 1 are dropped, which keeps room for the closing zero; size must be at
    // least 1.
    if (n < size - 1) out[n++] = ch;
  };
  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') {
      put(*p);
      continue;
    }
    if (p[1] == '%') {
      put('%');
      ++p;
      continue;
    }
    // Flags, width and precision are skipped and not applied: "No.%03d" with 7 gives "No.7".
    const char* q = p + 1;
    while (*q != 0 && std::strchr("-+ #0123456789.l", *q) != nullptr) ++q;
    // A format that ends inside a conversion ends the text here; going on would step past its
    // closing zero.
    if (*q == 0) break;
    // Later conversions are skipped without output, since there is only one number to give.
    if (!used)
      for (const char* d = digits; *d != 0; ++d) put(*d);
    used = true;
    p = q;
  }
  out[n] = 0;
}

void DrawNotice(CanCounterTask* c) {
  const s32 f = c->noticeFrame;
  const s32 shownNumber = c->noticeDesign > 74   ? c->noticeDesign - 6
                          : c->noticeDesign > 37 ? c->noticeDesign - 3
                                                 : c->noticeDesign;
  char text[kTextMax];
  // Starts empty so that the second text can still be appended when the first one is absent.
  text[0] = 0;
  if (const char* format = ResultText(kNoticeText)) FormatNumber(text, kTextMax, format, shownNumber);
  if (const char* after = ResultText(kNoticeTextAfter)) {
    const size_t used = std::strlen(text);
    std::strncat(text, after, kTextMax - 1 - used);
  }
  float x = canCounterNoticeX(f);
  const float scale = gameLanguage == 0 || gameLanguage == 1 ? 0.5f : 1.0f;
  if (gameLanguage == 2) x -= 30.0f;
  if (gameLanguage == 4) x -= 110.0f;
  textDraw(static_cast<s32>(x), 400, -0.1f, text, c->noticeColour, scale, scale);
  // The frame advances in the draw and not in the exec, so a notice stands still while the scene
  // flag hides the counter or shown is not 1.
  ++c->noticeFrame;
}

void DrawIcons(const CanCounterTask* c) {
  const s32 n = c->shownCans;
  if (n <= 0) return;
  SpriteSet set;
  // Up to nine cans are single icons in rows of five, the second row higher: icon 7 is at x + 36
  // and y - 56. From 10 to 99 one large icon stands beside the number, and from 100 on it stands
  // alone.
  if (n < 10) {
    if (!hudSpriteSet(stageplayslot::kCanIcons, &set)) return;
    for (s32 i = 0; i < n; ++i) {
      const float row = i < 5 ? 28.0f : 56.0f;
      hudSpriteDraw(&set, c->x + 18.0f * static_cast<float>(i % 5), c->y - row, c->depth, 1.0f);
    }
    return;
  }
  if (hudSpriteSet(stageplayslot::kCanIconLarge, &set)) hudSpriteDraw(&set, c->x, c->y - 51.0f, c->depth, 1.0f);
  if (n >= 100) return;
  char number[16];
  intToDecimalText(n, number);
  const s32 x = static_cast<s32>(c->x + 34.0f), y = static_cast<s32>(c->y - 24.0f);
  if (c->full)
    textDrawColorScaled(x, y, c->depth, number, kRed, 1.0f);
  else
    textDrawColor(x, y, c->depth, number, c->colour);
}

}  // namespace

s32 graffitiSpotChangeCount;

void markGraffitiUsed(s32 level) {
  if (!ZT_CHECK_TEXT(level >= 0 && level < 3, "level >= 0 && level < 3")) return;
  SaveRecord* record = saveRecordFields();
  if (record == nullptr) return;
  const s32 chosen = record->designs[level];
  // The level's own design (and anything past it) has no byte here; 37 l + 37 would be the next level's.
  if (chosen >= kOwnDesign[level]) return;
  // Level 1 with design 5 marks byte 42; the owned bits below bit 7 are left as they are.
  record->spots[kGraffitiDesignsPerLevel * level + chosen] |= 0x80;
  if (graffitiUsedAll()) UnlockAchievement(kAchievementAllDesignsUsed);
}

void graffitiSpotSet(s32 index, s32 value) {
  if (ZT_CHECK_TEXT(index >= 0 && index < kSaveRecordSpots, "graffiti spot 0..110"))
    if (SaveRecord* record = saveRecordFields()) {
      u8& spot = record->spots[index];
      // The used mark outlives a change of ownership: writing 1 over 0x80 gives 0x81, and writing
      // 0 over 0x81 gives 0x80.
      spot = static_cast<u8>(value | (spot & 0x80));
    }
  StartNotice(index);
}

void graffitiSpotReport(s32 index) { StartNotice(index); }

// Designs 34..36 of each level are not looked at. Without a save record the answer is 0, so
// nothing can be unlocked by its absence.
s32 graffitiUsedAll() {
  const SaveRecord* record = saveRecordFields();
  if (record == nullptr) return 0;
  for (s32 l = 0; l < kGraffitiLevels; ++l)
    for (s32 n = 0; n < kGraffitiOrdinaryPerLevel; ++n)
      if ((record->spots[kGraffitiDesignsPerLevel * l + n] & 0x80) == 0) return 0;
  return 1;
}

TaskRecord* canCounterCreate(TaskRecord* parent, s32 mode) {
  return taskCreateArg(parent, canCounterExec, canCounterDisplay, canCounterInit, nullptr, sizeof(CanCounterTask),
                       kTaskIdCanCounter, mode, 0);
}

void canCounterInit(TaskRecord* task, s32 mode) {
  CanCounterTask* c = Counter(task);
  c->state = 0;
  c->cans = c->previousCans = c->shownCans = 0;
  c->full = 0;
  c->colour = kRed;
  c->mode = mode;
  // Starting at the end frame means that no notice is drawn until StartNotice sets the frame back;
  // noticeDesign has no value before that.
  c->noticeFrame = kNoticeEnd;
  c->noticeColour = kNoticeColour;
  c->shown = 1;
}

void canCounterExec(TaskRecord* task) {
  CanCounterTask* c = Counter(task);
  if (c->state == 0) {
    c->x = kAnchorX - (kpIsWideScreen() ? kWideShift / kpScreenState().wideFactor : 0.0f);
    c->y = kAnchorY;
    c->depth = c->mode == 1 ? -0.1f : -0.9f;
    c->state = 1;
  }
  CharaRecord* player = Player();
  if (player == nullptr) return;
  // The character adds picked-up cans without a limit and relies on this clamp.
  if (player->sprayCans > player->sprayCansMax) player->sprayCans = player->sprayCansMax;
  c->full = c->shownCans >= player->sprayCansMax ? 1 : 0;
  c->cans = player->sprayCans;
  // On the result screen the three counts are made equal before the comparison, so no can is ever
  // launched there and the icons follow the player directly.
  if (c->mode == 1) c->previousCans = c->shownCans = c->cans;
  c->colour = CanColour(c->shownCans, player->sprayCansMax);
  if (c->cans > c->previousCans) {
    // Going from 3 to 4 cans throws one can, and from 3 to 5 throws all five; the number thrown is
    // not the number gained. The same holds on the first exec, where the previous count is still
    // 0.
    if (c->cans - c->previousCans >= 2)
      for (s32 degrees : kLaunchDegrees) Launch(task, degrees);
    else
      Launch(task, kLaunchDegrees[0]);
  } else if (c->cans < c->previousCans) {
    // A loss has no flight to wait for, so the icons drop at once.
    c->shownCans = c->cans;
  }
  c->previousCans = c->cans;
}

// Slides in from the right, rests and leaves the same way: frame -30 gives 650, beyond the 640
// units of the screen, frames -20 to 20 give 450, and the last drawn frame, 29, gives 612.
float canCounterNoticeX(s32 frame) {
  if (frame < -20) return 450.0f + 2.0f * static_cast<float>((frame + 20) * (frame + 20));
  if (frame > 20) return 450.0f + 2.0f * static_cast<float>((frame - 20) * (frame - 20));
  return 450.0f;
}

void canCounterDisplay(TaskRecord* task) {
  if ((sceneRecordFlags() & kSceneFlagNoCans) != 0) return;
  CanCounterTask* c = Counter(task);
  DrawIcons(c);
  if (c->noticeFrame < kNoticeEnd && c->shown == 1) DrawNotice(c);
}

void canFlyInit(TaskRecord* task, s32 degrees) {
  FlyingCanTask* f = Can(task);
  f->state = 0;
  pointMassClear(&f->mass);
  // The middle of the screen serves as the start when there is no player to project.
  float sx = 320.0f, sy = 240.0f;
  if (const CharaRecord* player = Player()) {
    const Point3 start = {player->position.x, player->position.y + 10.0f, player->position.z};
    ProjectThroughGameView(&start, &sx, &sy);
  }
  const Point3 at = {sx, sy, kCanStartZ};
  pointMassSetPosition(&f->mass, &at);
  // The bottom-left corner, where the counter stands. The target's depth has to stay nearer than
  // kCanArriveZ, since passing that depth is what ends the flight.
  f->target = {0.0f, 480.0f, -0.9f};
  f->spin = 0;
  // Degrees become 16-bit units, 65536 to a turn: 270 gives 49152.
  f->launchAngle = degrees * 65536 / 360;
}

void canFlyExec(TaskRecord* task) {
  FlyingCanTask* f = Can(task);
  switch (f->state) {
    case 0: f->state = 1; break;
    case 1: {
      // Screen y grows downwards, so 270 degrees throws the can straight up and 350 almost level
      // to the right. The kick is added once, while the spring pulls on every exec of state 2.
      const Vector3 kick = {kpCos(f->launchAngle) * kCanKick, kpSin(f->launchAngle) * kCanKick, 0.0f};
      pointMassAddForce(&f->mass, &kick);
      f->state = 2;
      break;
    }
    case 2: {
      Vector3 pull;
      pointMassSpringForce(&pull, &f->target, &f->mass, kCanSpring);
      pointMassAddForce(&f->mass, &pull);
      pointMassIntegrate(&f->mass);
      f->spin += kCanSpin;
      // Arrival is judged by depth alone, whatever x and y are, and the depth is held at the limit
      // for the last draw.
      if (f->mass.position.z >= kCanArriveZ) {
        f->mass.position.z = kCanArriveZ;
        f->state = 3;
      }
      break;
    }
    case 3:
      // The parent's id is checked before its memory is written as a counter. The whole count is
      // taken over, not one can more, so the first of five arrivals already brings the icons up to
      // date.
      if (CanCounterTask* c = Counter(task->parent); c != nullptr && task->parent->id == kTaskIdCanCounter)
        c->shownCans = c->cans;
      taskKill(task);
      break;
    default: break;
  }
}

void canFlyDisplay(TaskRecord* task) {
  const FlyingCanTask* f = Can(task);
  ObjectNode* model = nullptr;
  objectResourceGet(kCanModel, &model, nullptr, nullptr);
  // The projection's centre is moved to the can's screen position, so the model is translated in
  // depth only and still appears at its x and y.
  ScreenRecord screen{kCanViewDistance, 640.0f, 480.0f, f->mass.position.x, f->mass.position.y};
  kpSetScreen(&screen);
  kpCnkEasySetLight(kCanLight[0], kCanLight[1], kCanLight[2]);
  kpCnkEasySetLightIntensity(kCanLightIntensity, kCanLightAmbient);
  kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
  kpSetTextureList(static_cast<TextureList*>(commonDataEntry(kCanModel)));
  if (model != nullptr) {
    // Under a default camera; the view that was set before comes back as the stack's base.
    Matrix44 before;
    kpGetMatrix(&before);
    kpInitCamera(&canCamera);
    kpSetCamera(&canCamera);
    {
      ScopedMatrix level;
      translateMatrix(0.0f, 0.0f, f->mass.position.z);
      rotateMatrixX(f->spin);
      kpCnkEasyDrawObject(model);
    }
    kpResetMatrixStack();
    kpSetMatrix(nullptr, &before);
  }
  // Puts the centre back, or what is projected next would be centred on the can.
  screen.centreX = 320.0f;
  screen.centreY = 240.0f;
  kpSetScreen(&screen);
}

const char* stagePlayResultText(s32 n) { return ResultText(n); }

void stagePlayFormatNumber(char* out, s32 size, const char* format, s32 number) {
  FormatNumber(out, size, format, number);
}
