/*
 * Shows one line of text at a time through a chain of states: a new text enters at 3, the icon
 * blinks in 4, the voice starts, 6 scrolls, 7 holds and 1 is idle again. messageWindowSetText
 * fills the buffer and restarts the chain, the exec moves it on, and the draw function picks the
 * sprites and text from the state alone. A hint differs by one flag, which keeps the scroll from
 * reaching the hold, so it runs until messageWindowHide or another change of state.
 */
#include "SRCGAME/stageplay/messageWindow.h"

#include <cstring>

#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/stagePlayData.h"

namespace {

constexpr float kStripX = 192.0f;
constexpr float kStripY = 415.0f;
constexpr float kInset = 4.0f;
constexpr float kScrollStep = 6.0f;
constexpr s32 kBlinkFrames = 30;
constexpr s32 kHoldFrames = 60;
constexpr s32 kVibrationPattern = 21;
constexpr float kTextDepth = -0.175f;
constexpr float kCell = 32.0f;
constexpr float kSpriteDepths[kMessageWindowSprites] = {-0.15f, -0.2f, -0.18f, -0.19f, -0.18f, -0.19f};
// Of the six sets the window draws the frame, the icon base and the icon.
constexpr s32 kFrame = 1;
constexpr s32 kIconBase = 2;
constexpr s32 kIcon = 3;

MessageWindowTask* Window(TaskRecord* task) { return reinterpret_cast<MessageWindowTask*>(task); }

void DrawSprite(MessageWindowTask* w, s32 n) {
  if (w->present[n]) spriteSetDraw(hudTextureList(), &w->sprites[n]);
}

void DrawText(const MessageWindowTask* w) {
  // The scissor rectangle counts in cells of 32 pixels: x 192 to 448 becomes 6 to 14. It cuts the
  // text at the strip's left and right ends as it scrolls; the top is left open at 0.
  const float clip[4] = {w->x / kCell, 0.0f, (w->x + kMessageStripWidth) / kCell, (w->y + kCell) / kCell};
  kpSetScissor(2, clip);
  textDrawScaled(static_cast<s32>(w->textX), static_cast<s32>(w->textY), kTextDepth, w->text, 1.0f);
  // Ends the clipping, so that sprites drawn after the text are not cut to the strip.
  kpSetScissor(0, nullptr);
}

void Scroll(MessageWindowTask* w) {
  const float width = static_cast<float>(w->textWidth);
  w->textX -= kScrollStep;
  if ((w->flags & kMessageWindowRepeat) != 0) {
    // A hint comes in again from the right once it has left the strip on the left.
    if (w->x - kInset > w->textX + width) w->textX = w->x + kMessageStripWidth;
  } else if (width > kMessageStripWidth) {
    // A text wider than the strip stops when its end is inside the right inset. At width 300 it
    // starts at x 448, passes 144 on the 51st step and is set back to exactly 144, which puts its
    // end at 444.
    if (w->x + kMessageStripWidth - kInset > w->textX + width) {
      w->textX = w->x + kMessageStripWidth - kInset - width;
      w->state = 7;
    }
  } else if (w->x + kInset > w->textX) {
    // A text that fits stops at the left inset instead: from 448 in steps of 6 it passes 196 on
    // the 43rd exec and is set back to it.
    w->textX = w->x + kInset;
    w->state = 7;
  }
}

}  // namespace

TaskRecord* messageWindowTaskCreate(TaskRecord* parent) {
  return taskCreate(parent, messageWindowExec, messageWindowDraw, messageWindowInit, nullptr, sizeof(MessageWindowTask),
                    kTaskIdMessageWindow, kTaskRunEventCamera);
}

void messageWindowInit(TaskRecord* task) {
  MessageWindowTask* w = Window(task);
  w->state = 0;
  w->flags = 0;
  w->x = kStripX;
  w->y = kStripY;
  w->textX = kStripX + kInset;
  w->textY = kStripY + kInset;
  w->holdFrames = 0;
  w->blinkFrames = 0;
  w->text[0] = 0;
  w->textWidth = 0;
  w->voice = -1;
  w->visible = 1;
  for (s32 n = 0; n < kMessageWindowSprites; ++n) {
    // The slots are four bytes apart, one word for each sprite set. A missing set is marked absent
    // and is later skipped by DrawSprite.
    w->present[n] = hudSpriteSet(stageplayslot::kWindowSpritesFirst + 4 * static_cast<u32>(n), &w->sprites[n]) ? 1 : 0;
    if (w->present[n]) spriteSetPos(&w->sprites[n], 0.0f, 0.0f, kSpriteDepths[n]);
  }
}

void messageWindowExec(TaskRecord* task) {
  MessageWindowTask* w = Window(task);
  switch (w->state) {
    case 0: w->state = 1; break;
    case 3: w->state = 4; break;
    case 4:
      if (++w->blinkFrames > kBlinkFrames) {
        voiceRadioPlay(w->voice);
        // Cleared so the next message gets its full blink of 31 execs.
        w->blinkFrames = 0;
        w->state = 5;
      }
      break;
    // One exec with the frame already drawn and the text still waiting at the right edge.
    case 5: w->state = 6; break;
    case 6: Scroll(w); break;
    case 7:
      if (++w->holdFrames >= kHoldFrames) {
        w->holdFrames = 0;
        w->state = 1;
      }
      break;
    default: break;  // 1 and 2 idle
  }
}

void messageWindowDraw(TaskRecord* task) {
  MessageWindowTask* w = Window(task);
  if (w->visible == 0) return;
  switch (w->state) {
    case 4:
      DrawSprite(w, kIconBase);
      // Eight frames on and seven off: counts 0 to 7 show the icon, 8 to 14 hide it.
      if (w->blinkFrames % 15 < 8) DrawSprite(w, kIcon);
      break;
    case 5:
    case 6:
    case 7:
      DrawSprite(w, kFrame);
      DrawSprite(w, kIconBase);
      DrawSprite(w, kIcon);
      DrawText(w);
      break;
    default: break;
  }
}

void messageWindowSetText(TaskRecord* window, s32 voice, const char* text) {
  if (window == nullptr) return;
  MessageWindowTask* w = Window(window);
  vibrationStart(kVibrationPattern, 1.0f);
  // The text comes from stage data: the copy stops at the window's buffer.
  const size_t length = text ? strnlen(text, kMessageTextBytes - 1) : 0;
  std::memcpy(w->text, text ? text : "", length);
  w->text[length] = 0;
  // Starts just outside the clip, so no letter shows before the scroll moves it in.
  w->textX = w->x + kMessageStripWidth;
  w->textY = w->y + kInset;
  w->voice = voice;
  w->textWidth = textWidthScaled(w->text, 1.0f);
  // Set whatever the window was doing, so a new message replaces the one on show.
  w->state = 3;
  textSetFont(0);
}

void messageWindowSetTextLang(TaskRecord* window, s32 voice, const char* text, s32 language) {
  if (language == gameLanguage) messageWindowSetText(window, voice, text);
}

void messageWindowShowLang(TaskRecord* window, s32 voice, const char* text, s32 language) {
  if (language != gameLanguage || window == nullptr) return;
  messageWindowSetText(window, voice, text);
  // messageWindowSetText leaves the flags alone, so the order of these two lines is free;
  // messageWindowHide clears the flag.
  Window(window)->flags |= kMessageWindowRepeat;
}

void messageWindowHide(TaskRecord* window) {
  if (window == nullptr) return;
  MessageWindowTask* w = Window(window);
  w->flags &= ~kMessageWindowRepeat;
  // Nothing is drawn in state 0, so the strip disappears at once. A voice already started is not
  // stopped here.
  w->state = 0;
}
