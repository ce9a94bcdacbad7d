/*
 * Runs two timed screens as state machines stepped once per exec: a fade rectangle uncovers the
 * screen, a frame counter holds it, and the rectangle covers it again. The exec functions change
 * state, alpha and the fade switch, and the display functions draw the sprites first and the
 * rectangle over them from those fields. The logo screen goes through its states once and ends its
 * task, while the picture sequence goes round them for each picture. Both cut their waits short on
 * newly pressed pad bits, and both share the alpha conversion and the fade depth.
 */
#include "SRCGAME/stageplay/logoScreen.h"

#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/stageplay/bootTextures.h"
#include "SRCGAME/stageplay/stagePlayHooks.h"

namespace {

// Bits of the pad's newly pressed word that cut the screens short.
constexpr u32 kPadConfirm = 0x4;
constexpr u32 kPadStart = 0x8;
constexpr u32 kBlack = 0xFF000000u;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kWhiteLow = 0x00FFFFFFu;
constexpr s32 kFadeAttribute = 96;
// Nearer than kSpriteDepth, so the rectangle covers the sprites.
constexpr float kFadeDepth = -2.0f;
constexpr float kSpriteDepth = -3.0f;
constexpr s32 kLogoHold = 60;
constexpr s32 kPictureHold = 150;
constexpr s32 kPictures = 4;

LogoScreenTask* Logo(TaskRecord* task) { return reinterpret_cast<LogoScreenTask*>(task); }
PictureSequenceTask* Sequence(TaskRecord* task) { return reinterpret_cast<PictureSequenceTask*>(task); }

SpriteEntry Entry(u16 texture, float x, float y, float width, float height) {
  SpriteEntry e{};
  e.texture = texture;
  e.x = x;
  e.y = y;
  e.width = width;
  e.height = height;
  for (u32& c : e.colour) c = kWhite;
  e.u1 = 1.0f;
  e.v1 = 1.0f;
  return e;
}

// Given: its y lies far outside the screen, so the logo screen shows only its fades.
SpriteEntry g_logoEntry = Entry(1, 153.0f, -2147483264.0f, 68.0f, 36.0f);
SpriteSet g_logoSet = {&g_logoEntry, 1, 20.0f, 0.0f, kSpriteDepth, 0, 1.0f, 1.0f};

// Texture n belongs to picture n, and each entry has a set of its own, so the display picks a
// picture by choosing a set.
SpriteEntry g_pictureEntries[kPictures] = {
    Entry(0, 64.0f, -16.0f, 512.0f, 512.0f), Entry(1, 64.0f, -16.0f, 512.0f, 512.0f),
    Entry(2, 64.0f, -16.0f, 512.0f, 512.0f), Entry(3, 64.0f, -16.0f, 512.0f, 512.0f)};
SpriteSet g_pictureSets[kPictures] = {{&g_pictureEntries[0], 1, 0.0f, 0.0f, kSpriteDepth, 0, 1.0f, 1.0f},
                                      {&g_pictureEntries[1], 1, 0.0f, 0.0f, kSpriteDepth, 0, 1.0f, 1.0f},
                                      {&g_pictureEntries[2], 1, 0.0f, 0.0f, kSpriteDepth, 0, 1.0f, 1.0f},
                                      {&g_pictureEntries[3], 1, 0.0f, 0.0f, kSpriteDepth, 0, 1.0f, 1.0f}};

// The fade rectangle's alpha byte in the top bits.
u32 FadeAlpha(float alpha) {
  // The fades step past 0 and 1 before they are clamped, and a value outside the byte would spoil
  // the colour word. Alpha 0.5 gives 127, that is 0x7F000000.
  s32 a = static_cast<s32>(alpha * 255.0f);
  if (a < 0) a = 0;
  if (a > 255) a = 255;
  return static_cast<u32>(a) << 24;
}

}  // namespace

s32 logoFirstRun = 1;

SpriteSet* logoSpriteSet() { return &g_logoSet; }
// Null for an index out of range. The sequence counts on to 4 after its last picture, so the
// display has to test the result before drawing.
SpriteSet* pictureSpriteSet(s32 picture) {
  return picture >= 0 && picture < kPictures ? &g_pictureSets[picture] : nullptr;
}

// ---- Task 14.

void logoScreenInit(TaskRecord* task) {
  LogoScreenTask* l = Logo(task);
  if (logoFirstRun) {
    l->state = 5;
  } else {
    // State 10 goes straight to the closing case: the first exec ends the task with no fade or
    // hold.
    l->state = 10;
    loadingScreenStart();
  }
  logoFirstRun = 0;
}

void logoScreenExec(TaskRecord* task) {
  LogoScreenTask* l = Logo(task);
  // Acted on in states 6 and 7 alone; once the closing fade has begun a press changes nothing.
  const bool skip = (padState.pressed & (kPadConfirm | kPadStart)) != 0;
  switch (l->state) {
    case 5:
      kpSetBackColor(kBlack);
      l->alpha = 1.0f;
      l->step = -1.0f / 30.0f;
      l->fadeOn = 1;
      musicStop();
      l->state = 6;
      break;
    case 6:
      l->alpha += l->step;
      if (l->alpha < 0.0f || skip) {
        l->alpha = 0.0f;
        l->hold = kLogoHold;
        l->state = 7;
      }
      // A skip in the first fade also passes the hold: the press cuts the screen short at once.
      if (!skip) break;
      [[fallthrough]];
    case 7:
      l->fadeOn = 0;
      --l->hold;
      // The test is for below zero, so an uninterrupted hold of 60 lasts 61 execs.
      if (l->hold < 0 || skip) l->state = 8;
      break;
    case 8:
      l->step = 1.0f / 30.0f;
      // The closing fade starts one step in, because the frame before it already showed the screen
      // with no rectangle.
      l->alpha = 1.0f / 30.0f;
      l->fadeOn = 1;
      l->state = 9;
      break;
    case 9:
      l->alpha += l->step;
      if (l->alpha > 1.0f) {
        l->alpha = 1.0f;
        // The task lives one more exec, so the display can still draw the fully white rectangle
        // before the kill.
        l->state = 10;
      }
      break;
    default:
      taskKill(task);
      // Keeps the background white after the closing fade once the rectangle has gone with the
      // task. If a loading screen task exists, the back colour is left alone.
      if (!taskGet(kTaskIdLoadingScreen)) kpSetBackColor(kWhite);
      break;
  }
}

void logoScreenDisplay(TaskRecord* task) {
  const LogoScreenTask* l = Logo(task);
  kpSetTextureFilter(1);
  spriteSetDraw(logoTextureList(), &g_logoSet);
  if (!l->fadeOn) return;
  // States 9 and 10 fade to white; the opening fade comes from black.
  const u32 low = l->state == 9 || l->state == 10 ? kWhiteLow : 0u;
  stagePlayHooks().drawQuad2D(-200.0f, 0.0f, 1080.0f, 480.0f, kFadeDepth, FadeAlpha(l->alpha) | low, kFadeAttribute);
}

TaskRecord* logoScreenStart(TaskRecord* parent) {
  return taskCreate(parent, logoScreenExec, logoScreenDisplay, logoScreenInit, nullptr, kLogoScreenTaskSize,
                    kTaskIdLogoScreen, 0);
}

// ---- Task 23.

void pictureSequenceInit(TaskRecord*) {}

void pictureSequenceExec(TaskRecord* task) {
  PictureSequenceTask* p = Sequence(task);
  // Tested before the switch, so the press is handled in this same exec from any state, fades
  // included. Start has no effect here, unlike on the logo screen.
  if (padState.pressed & kPadConfirm) p->state = 5;
  switch (p->state) {
    case 0:
      p->alpha = 1.0f;
      p->step = -1.0f / 60.0f;
      p->fadeOn = 1;
      p->state = 1;
      break;
    case 1:
      p->alpha += p->step;
      if (p->alpha < 0.0f) {
        p->alpha = 0.0f;
        p->hold = kPictureHold;
        p->state = 2;
      }
      break;
    case 2:
      p->fadeOn = 0;
      // With kPictureHold at 150 the picture stays uncovered for 151 execs.
      if (--p->hold < 0) p->state = 3;
      break;
    case 3:
      p->step = 1.0f / 60.0f;
      p->alpha = 1.0f / 60.0f;
      p->fadeOn = 1;
      p->state = 4;
      break;
    case 4:
      p->alpha += p->step;
      if (p->alpha > 1.0f) {
        p->alpha = 1.0f;
        p->state = 5;
      }
      break;
    default:
      ++p->picture;
      // The index has already moved on, so the rectangle must be opaque at once: otherwise the
      // next picture would flash up for a frame before state 0 starts its fade.
      p->alpha = 1.0f;
      p->fadeOn = 1;
      if (p->picture >= kPictures)
        taskKill(task);
      else
        p->state = 0;
      break;
  }
}

void pictureSequenceDisplay(TaskRecord* task) {
  const PictureSequenceTask* p = Sequence(task);
  if (const SpriteSet* set = pictureSpriteSet(p->picture)) spriteSetDraw(pictureTextureList(), set);
  if (p->fadeOn)
    stagePlayHooks().drawQuad2D(0.0f, 0.0f, 640.0f, 480.0f, kFadeDepth, FadeAlpha(p->alpha), kFadeAttribute);
}

TaskRecord* pictureSequenceStart(TaskRecord* parent) {
  return taskCreate(parent, pictureSequenceExec, pictureSequenceDisplay, pictureSequenceInit, nullptr,
                    kPictureSequenceTaskSize, kTaskIdPictureSequence, 0);
}
