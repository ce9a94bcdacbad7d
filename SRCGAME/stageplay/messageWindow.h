// The message window, task 86: the one-line strip at the bottom of the play screen through which radio
// messages and hints reach the player. The icon blinks with a short vibration, the voice starts, and the
// text scrolls in from the strip's right edge until it fits (or its end has come in), then holds for 60
// frames; a hint scrolls in again and again until it is hidden. Made under the world root by the run.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/placement.h"  // the task id

constexpr s32 kMessageTextBytes = 256;
constexpr s32 kMessageWindowSprites = 6;  // block words 0x230 to 0x244
constexpr s32 kMessageWindowRepeat = 2;   // flags: a hint, scrolled in until hidden
constexpr float kMessageStripWidth = 256.0f;

struct MessageWindowTask {
  TaskRecord task;
  s32 state;  // 0 to 7
  s32 flags;
  float x, y;  // top-left corner of the strip
  float textX, textY;
  s32 holdFrames;
  s32 blinkFrames;
  char text[kMessageTextBytes];
  s32 textWidth;  // at scale 1 in the font current when the text was set
  s32 voice;      // radio voice, -1 for none
  s32 visible;    // 0 while the pause screen shows: nothing is drawn, the exec goes on
  // The six sprite sets of the block as placed at creation; present[n] 0 when the block holds none.
  SpriteSet sprites[kMessageWindowSprites];
  s32 present[kMessageWindowSprites];
};

TaskRecord* messageWindowTaskCreate(TaskRecord* parent);
void messageWindowInit(TaskRecord* task);
void messageWindowExec(TaskRecord* task);
void messageWindowDraw(TaskRecord* task);
// Each does nothing for a null window. The text is copied (at most 255 characters).
void messageWindowSetText(TaskRecord* window, s32 voice, const char* text);
// Only when the language is the game's language word; the ShowLang form then makes it a hint.
void messageWindowSetTextLang(TaskRecord* window, s32 voice, const char* text, s32 language);
void messageWindowShowLang(TaskRecord* window, s32 voice, const char* text, s32 language);
void messageWindowHide(TaskRecord* window);
