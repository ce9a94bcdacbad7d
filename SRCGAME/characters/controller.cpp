/*
 * Produces the one input frame that a controller task holds and its character reads. ctrlInit
 * copies the spawn record, finds the stream's first frame and creates the character under the
 * controller. From then on ctrlExec refills the frame on each run from the pad, a recorded stream
 * or a list of scripted segments, as the controller type says. Recorded and scripted input share
 * StreamStep, which plays packed four-byte frames with a hold count; scripted frames also pass
 * through ctrlCorrectFrame. The accessors at the end compare the current buttons with those of the
 * run before, so the old buttons must be saved before the new ones are written.
 */
#include "SRCGAME/characters/controller.h"

#include <cstring>

#include "HOST/base/report.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"

namespace {

constexpr u32 kPadBack = 0x2;
constexpr u32 kPadConfirm = 0x4;
constexpr u32 kPadUp = 0x10;
constexpr u32 kPadDown = 0x20;
constexpr u32 kPadLeft = 0x40;
constexpr u32 kPadRight = 0x80;
constexpr u32 kPadRightTrigger = 0x10000;
constexpr u32 kPadLeftTrigger = 0x20000;

// The directional pad in place of a resting stick, first matching row first.
struct DirectionRow {
  u32 bits;
  u8 angle;
};
// The diagonals must stay above the single directions. A row matches when all its bits are held,
// so with Up and Right held a leading Up row would win and give 0x00 in place of 0x20. A full turn
// is 256 units, which makes 0x20 an eighth of a turn.
constexpr DirectionRow kDirections[] = {
    {kPadUp | kPadRight, 0x20},
    {kPadUp | kPadLeft, 0xE0},
    {kPadDown | kPadRight, 0x60},
    {kPadDown | kPadLeft, 0xA0},
    {kPadUp, 0x00},
    {kPadDown, 0x80},
    {kPadRight, 0x40},
    {kPadLeft, 0xC0},
};

// The cast relies on the TaskRecord being the first member of ControllerRecord.
ControllerRecord* Controller(TaskRecord* task) { return reinterpret_cast<ControllerRecord*>(task); }
const ControllerRecord* Controller(const TaskRecord* task) { return reinterpret_cast<const ControllerRecord*>(task); }

// The frames of set 7, segment 1, from 538; of set 24, variant 0, segment 1, from 470; of set 24, variant
// 1, segment 1, from 510.
constexpr u32 kSet7Words[] = {
    0xFF400000, 0xFF40002C, 0xFF400109, 0xFF320101, 0xFF300100, 0xFF270100, 0xFF0D0100, 0xFFEC0100, 0xFFD50100,
    0xFFCE0100, 0xFCCB0100, 0xF6C00102, 0xFFCD0100, 0x74000100, 0x00400106, 0xA4C00100, 0xC8C00001, 0xFFB00000,
    0xFFAF0007, 0xFFB10000, 0x0040004F, 0x7E250000, 0xB8250000, 0xE4240000, 0xFE1B0000, 0xFF160001, 0xFF150005,
    0xFF170000, 0xFF1B0000, 0xFF1C0000, 0xFF1D0000, 0xFF1F0000, 0xFF220000, 0xFF230006, 0xFF1D0000, 0xFF0F0000,
    0xFF0B0001, 0xFF0A0006, 0xFF0C0000, 0xFF0D000A, 0xFF0E0000, 0xFF0C0000, 0xFF000009, 0xFF0A0000, 0xFF0B0000,
    0xFF0C0000, 0xFF0E0000, 0xFF110000, 0xFF130004, 0xFF130100, 0xFF150103, 0xFF150000, 0xFF140000, 0xFF110000,
    0xFF0C0000, 0xC30E0000, 0x00400012, 0x00400408, 0x0040001D, 0x90400000, 0xD6400000, 0xE8400002,
};
// Ties the table to the range tested in ctrlCorrectFrame: frames 538 to 599 need 62 words, and f -
// 538 then ends at index 61.
static_assert(sizeof(kSet7Words) / 4 == 600 - 538);
constexpr u32 kSet24Variant0Words[] = {
    0xFFF10804, 0xFFF20800, 0xFFF10800, 0xFFF00803, 0xFFEF0801, 0xFFFC0800,
    0xFF060902, 0xFF060900, 0xFFFD0900, 0xFFF80901, 0xFFF60900,
};
static_assert(sizeof(kSet24Variant0Words) / 4 == 481 - 470);
constexpr u32 kSet24Variant1Words[] = {0xFFED000A, 0xFF000064, 0xFF000021};

// The sum is cut to eight bits so that the angle wraps round the full turn instead of leaving the
// byte: 3 turned by -5 is 254, stored as -2, just left of forward.
InputFrame TurnAngle(InputFrame frame, s32 by) {
  frame.stickAngle = static_cast<s8>(static_cast<u8>(static_cast<u8>(frame.stickAngle) + by));
  return frame;
}
// Replaces the whole byte, so the hold count becomes 0 together with the end mark.
InputFrame EndFrame(InputFrame frame) {
  frame.repeatCount = kFrameLast;
  return frame;
}

// The frame lies wholly inside the image, so that a stream without an end stops at the image's edge.
bool FrameInImage(const InputFrame* frame) { return imageHolds(frame, sizeof *frame); }

// Steps a stream: a new frame is loaded when the held one has run out. Answers 1 when the stream ended.
// A scripted segment corrects the frame it loads.
bool StreamStep(ControllerRecord* c, bool scripted) {
  if (!c->streamPtr) return true;
  // A frame with repeat count 3 is applied on four runs: the one that loads it and three that only
  // count down. The next frame is loaded on the fifth.
  if (c->holdLeft == 0) {
    const InputFrame* next = c->streamPtr + 1;
    // The frame is tested before it is read; running off the image counts as the end of the
    // stream.
    if (!ZT_CHECK_TEXT(FrameInImage(next), "a recorded stream ends with a frame of bit 7")) return true;
    c->streamPtr = next;
    InputFrame frame = *next;
    if (scripted) {
      const u8* start = static_cast<const u8*>(c->spawn.start);
      // The frame's number, counted from the first frame behind the start record: a frame 2184
      // bytes after the start is (2184 - 32) / 4 = 538. It depends on spawn.start belonging to the
      // stream being played.
      const s32 f = static_cast<s32>((reinterpret_cast<const u8*>(next) - start - kStreamFrameOffset) / 4);
      frame = ctrlCorrectFrame(frame, sceneRecordMissionSet(), c->segmentIndex, c->spawn.variant, f);
    }
    // The hold count is taken from the corrected frame, so a correction can change how long a
    // frame lasts or end the segment on it.
    c->input = frame;
    c->holdLeft = frame.repeatCount & kFrameRepeatMask;
    if (frame.repeatCount & kFrameLast) return true;
  } else {
    --c->holdLeft;
  }
  // Tests the word in the data, not the corrected copy. A correction can therefore add an end, but
  // a frame that has bit 7 in the stream ends it even if its replacement lacks the bit.
  return (c->streamPtr->repeatCount & kFrameLast) != 0;
}

CharaRecord* OwnChara(const ControllerRecord* c) { return reinterpret_cast<CharaRecord*>(taskGet(c->spawn.charaId)); }

// The next segment of a list read from data must lie inside the image with its stream.
bool SegmentUsable(const SkaterSegment* segment) {
  // The segment itself is checked first, because its start pointer may only be read once the
  // record is known to lie in the image.
  return imageRecord(segment, sizeof *segment) && segment->start &&
         imageRecord(segment->start, kStreamFrameOffset + sizeof(InputFrame));
}

// A list that ends: done word 2 and the controller goes (with its character).
void EndList(ControllerRecord* c) {
  // The owner's word is 0 from the spawn, 1 once the character's spot is completed and 2 here. It
  // is reached through the controller record, so it is written before the task is killed.
  if (c->scriptDone) *c->scriptDone = 2;
  taskKill(&c->task);
}

void ScriptedStep(ControllerRecord* c) {
  CharaRecord* player = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  CharaRecord* own = OwnChara(c);
  // While the word stays 1 the list stands still and the last input frame remains in force. As
  // ctrlExec has copied its buttons to prevButtons, a held button no longer counts as a new press.
  if (c->scriptDone && *c->scriptDone == 1) return;
  // A list whose first stream is not there ends as a list without an end does.
  if (!c->segments || !c->streamPtr) {
    EndList(c);
    return;
  }

  SkaterSegment* segment = &c->segments[c->segmentIndex];
  // Without a player neither condition is tried and the segment goes on waiting. The distance
  // limit comes from segment 0 whichever segment waits, but it is measured to the waiting
  // segment's own start.
  if ((segment->flags & kSegmentWaitStart) && c->started == 0 && player) {
    const SkaterStartRecord* start = static_cast<const SkaterStartRecord*>(segment->start);
    if (calcDistanceXZ(&player->position, &start->position) < c->segments[0].startDistance ||
        charaHooks().placementGoSignal() != 0) {
      // The first frame has to be copied here, because StreamStep loads only the frames after
      // streamPtr. StreamStep still runs in this same call, so a hold of 3 stands at 2 when the
      // call ends.
      c->input = *c->streamPtr;
      c->holdLeft = c->input.repeatCount & kFrameRepeatMask;
      charaPlaceAtStart(&c->spawn, 0);
      c->started = 1;
      if (own) own->justPlaced = 1;
    }
  }

  // Comes before the started test, so a skater that is still waiting can complete its spot too.
  // Without a done word the stream simply plays on.
  if (own && (own->flags & kCharaSpotStops) && charaSpotCompleted(own) && c->scriptDone) {
    *c->scriptDone = 1;
    return;
  }
  if (c->started == 0) return;
  if (!StreamStep(c, true)) return;

  // The segment ended.
  if (segment->flags & kSegmentLast) {
    EndList(c);
    return;
  }
  const s32 next = (segment->flags & kSegmentLoop) ? 0 : c->segmentIndex + 1;
  // Lists carry no count, so the next entry is checked before anything in the controller points to
  // it.
  if (!ZT_CHECK_TEXT(SegmentUsable(&c->segments[next]), "a segment list ends with flag 4 or loops with flag 2")) {
    EndList(c);
    return;
  }
  c->segmentIndex = next;
  segment = &c->segments[next];
  // Must change together with segmentIndex: StreamStep numbers its frames from this address and
  // charaPlaceAtStart reads the new position from it.
  c->spawn.start = segment->start;
  c->streamPtr = reinterpret_cast<const InputFrame*>(static_cast<const u8*>(segment->start) + kStreamFrameOffset);
  // Input and old buttons are cleared together, so a button held at the end of one segment is not
  // reported as released at the start of the next.
  c->input = InputFrame{};
  c->prevButtons = 0;
  // A segment that waits for its start condition waits again, whatever the one before did.
  c->started = (segment->flags & kSegmentWaitStart) ? 0 : 1;
  charaPlaceAtStart(&c->spawn, 0);
}

}  // namespace

// Copies the bytes as they lie in memory, which gives the documented layout on a little-endian
// machine: 0xFF400085 is magnitude 255, angle 0x40, no buttons, the last-frame bit and a hold of
// 5.
InputFrame inputFrameFromWord(u32 word) {
  InputFrame frame;
  std::memcpy(&frame, &word, 4);
  return frame;
}

u32 inputFrameWord(InputFrame frame) {
  u32 word;
  std::memcpy(&word, &frame, 4);
  return word;
}

// Here f counts stream frames, not game frames: a frame held for ten runs passes through once.
// Sets 7 and 24 are corrected in segment 1 alone, sets 16 and 42 in whichever segment reaches the
// frame. Anything not matched comes back unchanged.
InputFrame ctrlCorrectFrame(InputFrame frame, s32 missionSet, s32 segmentIndex, s32 variant, s32 f) {
  switch (missionSet) {
    case 16:
      if (f >= 800) return TurnAngle(frame, -20);
      break;
    case 7:
      if (segmentIndex != 1) break;
      if (f >= 305 && f <= 314) return TurnAngle(frame, -5);
      if (f >= 518 && f <= 521) return TurnAngle(frame, 5);
      if (f >= 538 && f <= 599) return inputFrameFromWord(kSet7Words[f - 538]);
      // Ends the segment on the first frame loaded from 600 on, whatever the stream still holds.
      if (f >= 600) return EndFrame(frame);
      break;
    case 42:
      if (f == 395) frame.stickAngle = static_cast<s8>(0xFF);
      if (f == 417) {
        frame.stickAngle = 0;
        // Replaces the stream's own count: the frame is applied 13 times, once when loaded and 12
        // times held.
        frame.repeatCount = 12;
      }
      break;
    case 24:
      if (segmentIndex != 1) break;
      if (variant == 0 && f >= 470 && f <= 480) return inputFrameFromWord(kSet24Variant0Words[f - 470]);
      if (variant == 0 && f == 610) return EndFrame(frame);
      if (variant == 1 && f >= 510 && f <= 512) return inputFrameFromWord(kSet24Variant1Words[f - 510]);
      if (variant == 1 && f >= 513) return EndFrame(frame);
      break;
    default: break;
  }
  return frame;
}

// The argument is the spawn record's address carried in a 32-bit word. The record is copied
// because the spawn functions build it in a local variable that is gone once they return.
void ctrlInit(TaskRecord* task, s32 spawnRecord) {
  ControllerRecord* c = Controller(task);
  const SkaterSpawnRecord* spawn = reinterpret_cast<const SkaterSpawnRecord*>(static_cast<uintptr_t>(spawnRecord));
  c->spawn = *spawn;
  const s32 type = c->spawn.controllerType;
  if (type == kControllerRecorded || type == kControllerScripted || type == kControllerRecordedDone) {
    // A stream that is not there ends at the first step.
    const u8* start = static_cast<const u8*>(c->spawn.start);
    // The start record is checked with its first frame before the frame's address is formed (near the top of the
    // address space it would wrap).
    if (ZT_CHECK_TEXT(start && imageRecord(start, kStreamFrameOffset + sizeof(InputFrame)),
                      "the recorded stream lies in the image")) {
      c->streamPtr = reinterpret_cast<const InputFrame*>(start + kStreamFrameOffset);
      c->holdLeft = c->streamPtr->repeatCount & kFrameRepeatMask;
    }
  }
  // The input starts neutral. The stream's first frame gives only its hold count here, and
  // StreamStep then moves on to the one after it.
  c->input = InputFrame{};
  c->prevButtons = 0;
  // SpawnScripted sets this back to 0 after the creation when the first segment has to wait.
  c->started = 1;
  taskCreateArg(task, charaExec, charaDisp, charaInit, charaDestroy, kCharaRecordSize, c->spawn.charaId, spawnRecord,
                0);
}

void ctrlExec(TaskRecord* task) {
  ControllerRecord* c = Controller(task);
  c->prevButtons = c->input.buttons;
  switch (c->spawn.controllerType) {
    case kControllerPad: inputReadPad(c); break;
    case kControllerRecorded:
    case kControllerRecordedDone:
      if (!StreamStep(c, false)) break;
      // The two recorded types differ only in how they report the end: one switches drawing off,
      // the other sets its owner's word if it has one.
      if (c->spawn.controllerType == kControllerRecorded) {
        drawEnabled = 0;
      } else if (c->streamDone) {
        *c->streamDone = 1;
      }
      taskKill(task);
      break;
    case kControllerScripted: ScriptedStep(c); break;
    default: break;
  }
}

void inputReadPad(ControllerRecord* c) {
  const u32 held = padState.held;
  u8 buttons = 0;
  if (held & kPadConfirm) buttons |= kButtonJump;
  if (held & kPadBack) buttons |= kButtonBack;
  if (held & kPadLeftTrigger) buttons |= kButtonSpray;
  if (held & kPadRightTrigger) buttons |= kButtonDash;
  c->input.buttons = buttons;
  c->input.stickAngle = static_cast<s8>(static_cast<u8>(padState.stickAngle >> 8));
  // Expects a magnitude from 0 to 1 and cuts off the fraction: 0.5 gives 127. Anything below 1/255
  // becomes 0 and counts as a resting stick.
  c->input.stickMagnitude = static_cast<u8>(static_cast<s32>(padState.stickMagnitude * 255.0f));
  // A moved stick wins; the directional pad is looked at only when the magnitude byte is 0.
  if (c->input.stickMagnitude != 0) return;
  for (const DirectionRow& row : kDirections) {
    if ((held & row.bits) == row.bits) {
      c->input.stickMagnitude = 255;
      c->input.stickAngle = static_cast<s8>(row.angle);
      return;
    }
  }
}

s32 inputHeld(const TaskRecord* controller, s32 mask) {
  return controller && (Controller(controller)->input.buttons & mask) ? 1 : 0;
}
// With several bits in the mask, one newly pressed button is enough for 1, even if another of them
// was already held.
s32 inputNewPress(const TaskRecord* controller, s32 mask) {
  if (!controller) return 0;
  const ControllerRecord* c = Controller(controller);
  return (c->input.buttons & mask & ~c->prevButtons) ? 1 : 0;
}
s32 inputReleased(const TaskRecord* controller, s32 mask) {
  if (!controller) return 0;
  const ControllerRecord* c = Controller(controller);
  return (c->prevButtons & mask & ~c->input.buttons) ? 1 : 0;
}
s32 inputStickAngle(const TaskRecord* controller) {
  // Brings the signed byte back to 16-bit units, with left as negative: 0xE0 is -32 and gives
  // -8192. The low eight bits are always 0.
  return controller ? static_cast<s32>(Controller(controller)->input.stickAngle) * 256 : 0;
}
float inputStickMagnitude(const TaskRecord* controller) {
  return controller ? static_cast<float>(Controller(controller)->input.stickMagnitude) / 255.0f : 0.0f;
}
s32 ctrlStarted(const TaskRecord* controller) { return controller ? Controller(controller)->started : 0; }
