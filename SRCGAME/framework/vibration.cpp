// Pad vibration, task 2555: plays a pattern of vibration requests, each for some frames, and stops the
// motor at the pattern's end.
#include "BRANKEL/pdPad.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"

namespace {

// Unit 1, flag 1, the signed power, the frequency.
constexpr u8 kRequests[4][4] = {
    {1, 1, static_cast<u8>(-7), 15},
    {1, 1, 7, 10},
    {1, 1, 4, 10},
    {1, 1, 1, 10},
};
// The power byte of -7 is stored as 249, its eight-bit two's complement.
constexpr const u8* kMinus7 = kRequests[0];
constexpr const u8* kPower7 = kRequests[1];
constexpr const u8* kPower4 = kRequests[2];
constexpr const u8* kPower1 = kRequests[3];

// A pattern is a run of steps closed by a null request; this builds the shortest one, a single
// request and its terminator.
#define ONE(request, frames)          \
  {                                   \
    {request, frames}, { nullptr, 0 } \
  }
// Indexed by pattern number. Entry 10 is only a placeholder that keeps the later numbers in place,
// since vibrationPattern answers kPattern10 for it.
const VibrationStep kOne[][2] = {
    ONE(kMinus7, 10), ONE(kPower7, 15), ONE(kPower4, 15), ONE(kPower1, 15), ONE(kPower7, 5),  ONE(kPower4, 5),
    ONE(kPower1, 5),  ONE(kPower7, 30), ONE(kPower4, 30), ONE(kPower1, 30), ONE(nullptr, 0),  ONE(kPower1, 5),
    ONE(kPower4, 5),  ONE(kPower7, 5),  ONE(kPower4, 5),  ONE(kPower4, 15), ONE(kPower7, 15), ONE(kPower7, 30),
    ONE(kPower1, 30), ONE(kPower1, 30), ONE(kPower1, 30), ONE(kPower4, 30), ONE(kPower7, 5),  ONE(kPower7, 15),
};
#undef ONE
// The range checks compare with kVibrationPatterns alone, so the table must have exactly that many
// entries.
static_assert(sizeof(kOne) / sizeof(kOne[0]) == kVibrationPatterns);
// Pattern 10: three strong and weak pulses.
const VibrationStep kPattern10[] = {{kPower7, 10}, {kPower1, 10}, {kPower7, 10}, {kPower1, 10},
                                    {kPower7, 10}, {kPower1, 10}, {nullptr, 0}};

VibrationRecord* Record(TaskRecord* task) { return reinterpret_cast<VibrationRecord*>(task); }

// The save record's option decides; an empty entry answers that vibration is on.
bool Off() { return frontEndServices().vibrationOff() != 0; }

}  // namespace

const VibrationStep* vibrationPattern(s32 n) {
  if (n < 0 || n >= kVibrationPatterns) return nullptr;
  return n == 10 ? kPattern10 : kOne[n];
}

TaskRecord* vibrationTaskCreate(TaskRecord* parent) {
  return taskCreate(parent, vibrationExec, nullptr, vibrationInit, nullptr, sizeof(VibrationRecord), kTaskIdVibration,
                    kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera);
}

// Replaces whatever pattern is playing and leaves the motor call to state 2 of vibrationExec.
// After vibrationStop the state is 4 and new patterns are refused until vibrationRestart moves the
// task on.
s32 vibrationStart(s32 pattern, float value) {
  // The unsigned cast turns a negative number into a huge one, so a single comparison rejects both
  // ends and vibrationPattern cannot answer null below.
  if (Off() || static_cast<u32>(pattern) >= kVibrationPatterns) return 0;
  TaskRecord* task = taskGet(kTaskIdVibration);
  if (!task) {
    TaskRecord* flow = taskGet(kTaskIdFlow);
    if (!flow) return 0;
    task = vibrationTaskCreate(flow);
    if (!task) return 0;
  }
  VibrationRecord* vib = Record(task);
  if (vib->state == 4) return 0;
  vib->step = vibrationPattern(pattern);
  vib->frames = vib->step->frames;
  vib->value = value;
  vib->state = 2;
  return 1;
}

s32 vibrationStop() {
  TaskRecord* task = taskGet(kTaskIdVibration);
  if (Off() || !task) return 0;
  VibrationRecord* vib = Record(task);
  pdVibrationStop(vib->port);
  vib->state = 4;
  return 1;
}

// Resumes at the step where the pattern stood, with that step's full frame count: pattern 10
// stopped in its third pulse plays the third again, then the rest.
s32 vibrationRestart() {
  TaskRecord* task = taskGet(kTaskIdVibration);
  if (Off() || !task) return 0;
  Record(task)->state = 5;
  return 1;
}

void vibrationInit(TaskRecord* task) {
  VibrationRecord* vib = Record(task);
  vib->state = 0;
  // Gives step a valid target from the start, because state 5 reads it even if no pattern was
  // chosen.
  vib->step = vibrationPattern(0);
  vib->frames = vib->step->frames;
  vib->port = 2;
}

void vibrationExec(TaskRecord* task) {
  VibrationRecord* vib = Record(task);
  switch (vib->state) {
    case 0: vib->state = 1; break;
    case 2:
      if (vib->port == -1) {
        vib->state = 1;
        break;
      }
      pdVibrationStart(vib->port, vib->step->request);
      vib->state = 3;
      break;
    case 3:
      // A step of 10 frames takes ten calls to count down to 0, and the eleventh moves on to the
      // next step.
      if (vib->frames > 0) {
        --vib->frames;
        break;
      }
      ++vib->step;
      if (!vib->step->request) {
        // The motor is stopped before the task goes, since nothing would count its frames
        // afterwards. The next vibrationStart then creates a new task.
        pdVibrationStop(vib->port);
        taskKill(task);
        break;
      }
      pdVibrationStart(vib->port, vib->step->request);
      vib->frames = vib->step->frames;
      break;
    case 5:
      // The step may stand on a terminator, which has no request to send, so the task goes idle
      // instead.
      if (!vib->step->request) {
        vib->state = 1;
        break;
      }
      pdVibrationStart(vib->port, vib->step->request);
      vib->frames = vib->step->frames;
      vib->state = 3;
      break;
    default: break;
  }
}
