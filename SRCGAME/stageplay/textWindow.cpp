/*
 * A window keeps its text in its own task record, with a byte cursor marking how much of it shows.
 * Setting a text copies it in and puts the cursor at the start; exec then moves the cursor on by a
 * character a call, or pauses or completes. Display draws a copy of the bytes before the cursor,
 * so drawing codes stay in the buffer for the text drawer, while the page feed and the timed pause
 * are cut out.
 */
#include "SRCGAME/stageplay/textWindow.h"

#include <cstring>

#include "KAPPO/kpMotion.h"
#include "SRCGAME/framework/text.h"

namespace {

constexpr s32 kTextWindowFlags = kTaskRunEventCamera;

TextWindow* Window(TaskRecord* task) { return reinterpret_cast<TextWindow*>(task); }

// The byte at i, the terminator past the text (a page feed leaves old bytes behind the new end).
u8 ByteAt(const TextWindow* w, s32 i) { return i >= 0 && i < w->length ? static_cast<u8>(w->text[i]) : 0; }

// Moves the cursor on; it never passes the end, where a code or a lead byte at the end would take it past
// the terminator.
void Advance(TextWindow* w, s32 bytes) {
  w->cursor += bytes;
  if (w->cursor > w->length) w->cursor = w->length;
}

// Removes the bytes [at, at + count) of the text, the terminator moving along.
void Cut(TextWindow* w, s32 at, s32 count) {
  // The extra byte is the terminator: cutting 2 bytes at 4 from a length of 10 moves 5 bytes down,
  // four of text and the zero.
  std::memmove(w->text + at, w->text + at + count, static_cast<size_t>(w->length - at - count + 1));
  w->length -= count;
}

// Drawing codes are passed in the same step as the character after them, so they cost no frame:
// from 0, "$c123A" takes the cursor to 5 and then 6. A byte of 0x80 or more leads a two-byte
// character, which must not be split.
void TypingStep(TextWindow* w) {
  if (ByteAt(w, w->cursor) >= 0x80) {
    Advance(w, 2);
    return;
  }
  while (ByteAt(w, w->cursor) == '$') {
    s32 skip = 0;
    switch (ByteAt(w, w->cursor + 1)) {
      case 'b': skip = 3; break;
      case 'c': skip = 5; break;
      case 'm':
      case 'n': skip = 2; break;
      case 'f':
        Cut(w, 0, w->cursor + 2);
        w->cursor = 0;
        return;
      // The code stays at the cursor, so typing meets it again after the pause and the text holds
      // here until it is replaced or stopped.
      case 'q': w->state = kTextWindowPausing; return;
      case 'w':
        // Cut out so that it pauses once; left in, it would be met again like the q code.
        Cut(w, w->cursor, 2);
        w->pauseLength = kTextWindowPauseFrames;
        w->pauseCounter = 0;
        w->state = kTextWindowPausing;
        return;
      default: return;
    }
    Advance(w, skip);
    if (ByteAt(w, w->cursor) >= 0x80) {
      Advance(w, 2);
      return;
    }
  }
  Advance(w, 1);
}

}  // namespace

TaskRecord* textWindowCreate(TaskRecord* parent) {
  const TaskId id = taskFindFreeId(kTaskIdTextWindowFirst, kTaskIdTextWindowLast);
  if (id < 0) return nullptr;
  return taskCreate(parent, textWindowExec, textWindowDisplay, textWindowInit, nullptr, sizeof(TextWindow), id,
                    kTextWindowFlags);
}

void textWindowSetPosition(TaskRecord* window, float x, float y, float depth) {
  if (!window) return;
  TextWindow* w = Window(window);
  w->x = x;
  w->y = y;
  w->depth = depth;
}

void textWindowSetText(TaskRecord* window, const char* text) {
  if (!window) return;
  TextWindow* w = Window(window);
  const size_t n = text ? strnlen(text, kTextWindowBytes - 1) : 0;
  if (n) std::memcpy(w->text, text, n);
  w->text[n] = 0;
  w->length = static_cast<s32>(n);
  w->cursor = 0;
  w->state = kTextWindowTyping;
}

void textWindowStop(TaskRecord* window) {
  if (!window) return;
  Window(window)->cursor = 0;
  Window(window)->state = kTextWindowStopped;
}

void textWindowInit(TaskRecord* task) {
  TextWindow* w = Window(task);
  w->state = kTextWindowNew;
  w->depth = -3.0f;
  w->pauseLength = kTextWindowPauseFrames;
}

void textWindowExec(TaskRecord* task) {
  TextWindow* w = Window(task);
  switch (w->state) {
    case kTextWindowNew: w->state = kTextWindowStopped; break;
    case kTextWindowTyping:
      if (w->cursor >= w->length) {
        w->cursor = w->length;
        w->state = kTextWindowComplete;
      } else {
        TypingStep(w);
      }
      break;
    case kTextWindowPausing:
      if (++w->pauseCounter >= w->pauseLength) {
        w->pauseCounter = 0;
        w->state = kTextWindowTyping;
      }
      break;
    default: break;
  }
}

void textWindowDisplay(TaskRecord* task) {
  TextWindow* w = Window(task);
  // Relies on the enum's order: new and stopped lie below typing.
  if (w->state < kTextWindowTyping || w->cursor <= 0) return;
  char shown[kTextWindowBytes];
  const s32 n = w->cursor < kTextWindowBytes - 1 ? w->cursor : kTextWindowBytes - 1;
  std::memcpy(shown, w->text, static_cast<size_t>(n));
  shown[n] = 0;
  textDrawWhite(kpMotionTruncate(w->x), kpMotionTruncate(w->y), w->depth, shown);
}
