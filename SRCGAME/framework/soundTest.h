// The debug sound test, task 665: a hidden screen that opens after a fixed sequence of pad presses and lets
// the tester step through the music tracks, play and stop them, and see the track's label, titles and the
// time it has been playing in the debug print.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdSoundTest = 665;
constexpr s32 kSoundTestSize = 164;
constexpr s32 kSoundTestSequenceFrames = 270;  // an opening sequence not finished by then is forgotten
constexpr s32 kSoundTestSequenceLength = 8;
constexpr s32 kSoundTestTrackLast = 73;
constexpr s32 kSoundTestTitleText = 60;
constexpr s32 kSoundTestTitleLines = 3;

// SoundTestState
enum SoundTestState : s32 {
  kSoundTestWaiting = 0,
  kSoundTestTaking = 1,
  kSoundTestOpen = 2,
  kSoundTestClosing = 3,
};

struct SoundTestRecord {
  TaskRecord task;
  s32 state;  // SoundTestState
  s32 sequenceStep;
  s32 selected;  // -1..73
  s32 sequenceTimer;
  s32 sequenceFlag;
  s32 playing;
  s32 previousPlaying;
  s32 elapsedFrames;
  s32 streamStatus;
  TaskRecord* musicStateTask;
  TaskRecord* musicPlayerTask;
  s32 reserved[3];
};
static_assert(sizeof(SoundTestRecord) == kSoundTestSize);

// The pad presses that open the test, in order.
extern const u32 soundTestOpeningSequence[kSoundTestSequenceLength];

// The titles shown for a track: rows of the title and artist tables, -1 for none.
struct SoundTestTitleRows {
  s8 rows[kSoundTestTitleLines];
};
// The title tables in force: parallel title and artist texts and the rows of each track 0..73.
struct SoundTestTitles {
  const char (*titles)[kSoundTestTitleText];
  const char (*artists)[kSoundTestTitleText];
  s32 count;
  const SoundTestTitleRows* tracks;  // kSoundTestTrackLast + 1 entries
};
const SoundTestTitles& soundTestTitles();
// Installs other title tables (kept by the caller while installed); null goes back to the built-in ones.
void soundTestTitlesSet(const SoundTestTitles* titles);

// The label of a track number ("**********" for numbers without one).
const char* soundTestLabel(s32 track);

// Creates the sound test task under the parent (game start-up).
TaskRecord* soundTestCreate(TaskRecord* parent);

// The task's callbacks; init also resets the record.
void soundTestInit(TaskRecord* task);
void soundTestExec(TaskRecord* task);
void soundTestDisplay(TaskRecord* task);
