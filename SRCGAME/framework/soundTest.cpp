// The debug sound test.
//
// The opening sequence is our own: Up, Down, Up, Down, Left, Right, Y, X, each a press of its own. The
// titles and artists of the tracks are not known, so the built-in title tables are empty and no title lines
// show; the labels of tracks 47 to 73 carry the character's number 0 to 8 in place of its name.
#include "SRCGAME/framework/soundTest.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "BRANKEL/adxt.h"
#include "BRANKEL/pdPad.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/musicData.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/soundTasks.h"

const u32 soundTestOpeningSequence[kSoundTestSequenceLength] = {kPadUp,   kPadDown,  kPadUp,      kPadDown,
                                                                kPadLeft, kPadRight, kPadButtonY, kPadButtonX};

namespace {

constexpr u32 kButtonA = kPadConfirm;
constexpr u32 kButtonB = kPadBack;
// Presses outside this mask are ignored by OpeningCheck and do not count as wrong ones.
constexpr u32 kSequenceButtons =
    kPadBack | kPadConfirm | kPadStart | kPadUp | kPadDown | kPadLeft | kPadRight | kPadButtonY | kPadButtonX;
constexpr s32 kStepLarge = 10;
// The number of choices: stop (-1) and tracks 0 to 73.
constexpr s32 kWrap = 75;
constexpr s32 kLabelSize = 32;

constexpr u32 kColourHelp = 0xAA777777;
constexpr u32 kColourCaption = 0xAA999933;
constexpr u32 kColourArrow = 0xAAFFFFFF;
constexpr u32 kColourNumber = 0xAA6666BB;
constexpr u32 kColourLabel = 0xAAFF00FF;
constexpr u32 kColourTime = 0xAA00AA00;
constexpr u32 kColourTitle = 0xAA00FFFF;
constexpr u32 kColourArtist = 0xAAFFFF00;
constexpr u32 kColourPlain = 0xFFFFFFFF;

constexpr const char* kHelp[] = {
    "PUSH B           : END",     "PUSH X           : PLAY",   "PUSH Y           : STOP",
    "PUSH UP          : NEXT 1",  "PUSH DOWN        : PREV 1", "PUSH UP   WITH A : NEXT 10",
    "PUSH DOWN WITH A : PREV 10",
};

// The column goes in the upper 16 bits and the row in the lower: column 3, row 17 gives 0x30011.
constexpr s32 Cell(s32 column, s32 row) { return column << 16 | row; }

using LabelTable = std::array<std::array<char, kLabelSize>, kMusicTrackCount>;

LabelTable MakeLabels() {
  LabelTable labels{};
  // Every label gets the placeholder first, so tracks that no later step names keep it, such as 74
  // to 163.
  for (auto& l : labels) std::snprintf(l.data(), kLabelSize, "**********");
  const char* fixed[] = {"TITLE", "GARAGE", "DJDEMO_1", "DJDEMO_2", "ENDING"};
  for (s32 n = 0; n < 5; ++n) std::snprintf(labels[n].data(), kLabelSize, "%s", fixed[n]);
  // Chapters 1 and 2 have four missions, chapter 3 five; each mission an A and a B version.
  const s32 missions[] = {4, 4, 5};
  // Thirteen missions of two versions fill labels 5 to 30, which is why the next fixed label is
  // 31. A change to the mission counts would shift the labels into those written below.
  s32 track = 5;
  for (s32 chapter = 1; chapter <= 3; ++chapter)
    for (s32 mission = 1; mission <= missions[chapter - 1]; ++mission)
      for (char version : {'A', 'B'})
        std::snprintf(labels[track++].data(), kLabelSize, "STAGE_%d_%d%c", chapter, mission, version);
  std::snprintf(labels[31].data(), kLabelSize, "STAGE_4_1A");
  // The trials lie in two blocks: 1 to 15 at labels 32 to 46, and 16 to 21 at 164 to 169.
  for (s32 n = 1; n <= 15; ++n) std::snprintf(labels[31 + n].data(), kLabelSize, "TRIAL_%02d", n);
  for (s32 n = 16; n <= 21; ++n) std::snprintf(labels[148 + n].data(), kLabelSize, "TRIAL_%02d", n);
  // Nine characters of three tracks each; the characters' names are not known.
  for (s32 n = 0; n < 27; ++n) std::snprintf(labels[47 + n].data(), kLabelSize, "CHARA%d_%d", n / 3, n % 3 + 1);
  std::snprintf(labels[176].data(), kLabelSize, "PRACT_TN");
  for (s32 n = 1; n <= 21; ++n) std::snprintf(labels[176 + n].data(), kLabelSize, "PRACT_%02d", n);
  return labels;
}

const LabelTable& Labels() {
  // Built on the first call and kept until the program ends, so the pointers soundTestLabel hands
  // out stay valid.
  static const LabelTable labels = MakeLabels();
  return labels;
}

std::array<SoundTestTitleRows, kSoundTestTrackLast + 1> MakeNoTitles() {
  std::array<SoundTestTitleRows, kSoundTestTrackLast + 1> rows{};
  for (auto& r : rows)
    for (s8& row : r.rows) row = -1;
  return rows;
}
const std::array<SoundTestTitleRows, kSoundTestTrackLast + 1> kNoTitles = MakeNoTitles();
const SoundTestTitles kBuiltInTitles{nullptr, nullptr, 0, kNoTitles.data()};
const SoundTestTitles* g_titles = &kBuiltInTitles;

SoundTestRecord* Of(TaskRecord* task) { return reinterpret_cast<SoundTestRecord*>(task); }

s32 CurrentTrack() {
  const MusicStateRecord* state = musicState();
  return state ? state->track : kTrackNone;
}

void ForgetSequence(SoundTestRecord* r) {
  r->sequenceStep = 0;
  r->sequenceFlag = 0;
  r->sequenceTimer = 0;
}

// 1 once the last press of the opening sequence came in; a wrong press starts the sequence over.
s32 OpeningCheck(SoundTestRecord* r) {
  const u32 pressed = padState.pressed & kSequenceButtons;
  if (!pressed) return kSoundTestWaiting;
  // The whole masked press is compared, so two of these buttons in the same frame count as a wrong
  // press.
  if (pressed != soundTestOpeningSequence[r->sequenceStep]) {
    ForgetSequence(r);
    // A wrong press that is itself the first button counts as step one of a new try: after Up,
    // Down, Up, a second Up leaves one step done.
    if (pressed != soundTestOpeningSequence[0]) return kSoundTestWaiting;
  }
  // The flag starts the time limit that soundTestExec counts.
  if (r->sequenceStep == 0) r->sequenceFlag = 1;
  if (++r->sequenceStep < kSoundTestSequenceLength) return kSoundTestWaiting;
  // The flag must be cleared here: soundTestExec checks the timer in every state, and a late
  // expiry would run soundTestInit and close the open display.
  ForgetSequence(r);
  return kSoundTestTaking;
}

s32 Controls(SoundTestRecord* r) {
  const u32 pressed = padState.pressed;
  const u32 held = padState.held;
  // One action is taken per frame, the first that matches. The steps of ten stand before the plain
  // ones, which would otherwise catch the same press.
  if ((held & kButtonA) && (pressed & kPadUp)) {
    r->selected += kStepLarge;
  } else if ((held & kButtonA) && (pressed & kPadDown)) {
    r->selected -= kStepLarge;
  } else if (pressed & kPadUp) {
    ++r->selected;
  } else if (pressed & kPadDown) {
    --r->selected;
  } else if (pressed & kPadButtonX) {
    // Needed when a track replaces one that is still playing, since soundTestExec restarts the
    // time only when playing begins.
    r->elapsedFrames = 0;
    musicRequest(r->selected);
  } else if (pressed & kPadButtonY) {
    soundStopAllAndMusic();
  } else if (pressed & kButtonB) {
    return kSoundTestClosing;
  } else if (r->selected < kTrackNone) {
    r->selected += kWrap;
  } else if (r->selected > kSoundTestTrackLast) {
    r->selected -= kWrap;
  }
  return kSoundTestOpen;
}

void Print(u32 colour, s32 column, s32 row, const char* text) {
  kpPrintColor(colour);
  kpPrint(Cell(column, row), "%s", text);
}

void PrintTitles(s32 track) {
  // Outside 0..73 (a step of ten before its wrap) the track has no titles.
  if (track < 0 || track > kSoundTestTrackLast) return;
  const SoundTestTitles& t = *g_titles;
  if (!t.tracks) return;
  s32 y = 17;
  for (s32 line = 0; line < kSoundTestTitleLines; ++line) {
    const s32 row = t.tracks[track].rows[line];
    // The first row outside the table ends the list, so a track's used rows must come first.
    if (row < 0 || row >= t.count || !t.titles || !t.artists) break;
    const char* title = t.titles[row];
    // The length is bounded and passed as the print precision, so a title that fills its field
    // needs no terminator.
    const s32 length = static_cast<s32>(strnlen(title, kSoundTestTitleText));
    kpPrintColor(kColourTitle);
    if (line == 0) {
      kpPrint(Cell(3, y), "   %.*s", length, title);
    } else {
      Print(kColourArrow, 3, y, "->");
      // Print has changed the current colour to the arrow's, so the title's is set again.
      kpPrintColor(kColourTitle);
      kpPrint(Cell(6, y), "%.*s", length, title);
    }
    const char* artist = t.artists[row];
    kpPrintColor(kColourArtist);
    // Titles start at column 6 on every line, so the artist follows two columns after the end: a
    // title of 10 characters puts it at column 18.
    kpPrint(Cell(length + 8, y), "%.*s", static_cast<s32>(strnlen(artist, kSoundTestTitleText)), artist);
    ++y;
  }
}

}  // namespace

const SoundTestTitles& soundTestTitles() { return *g_titles; }

// Keeps the pointer, not a copy: the caller's tables must stay alive until others are set. Null
// brings back the built-in ones.
void soundTestTitlesSet(const SoundTestTitles* titles) { g_titles = titles ? titles : &kBuiltInTitles; }

const char* soundTestLabel(s32 track) {
  if (track == kTrackNone) return "***STOP***";
  if (track < 0 || track >= kMusicTrackCount) return "**********";
  return Labels()[static_cast<size_t>(track)].data();
}

TaskRecord* soundTestCreate(TaskRecord* parent) {
  return taskCreate(parent, soundTestExec, soundTestDisplay, soundTestInit, nullptr, kSoundTestSize, kTaskIdSoundTest,
                    kSoundTaskFlags);
}

// Also run by soundTestExec when the opening sequence takes too long, so it must be fit to call
// again on a live record.
void soundTestInit(TaskRecord* task) {
  SoundTestRecord* r = Of(task);
  r->musicStateTask = taskGet(kTaskIdMusicState);
  r->musicPlayerTask = taskGet(kTaskIdMusicPlayer);
  r->state = kSoundTestWaiting;
  r->sequenceStep = 0;
  r->selected = CurrentTrack();
  r->sequenceTimer = 0;
  r->sequenceFlag = 0;
  r->playing = 0;
  r->previousPlaying = 0;
  r->elapsedFrames = 0;
}

void soundTestExec(TaskRecord* task) {
  SoundTestRecord* r = Of(task);
  r->streamStatus = ADXT_GetStatus(streamHandles[kStreamSlotMusic].handle);
  r->previousPlaying = r->playing;
  // Status 1 to 4 counts as playing; idle (0) and ended (5) do not.
  r->playing = r->streamStatus >= 1 && r->streamStatus <= 4 ? 1 : 0;
  // Runs before the state's own step, so a press in the frame of the expiry is judged as the first
  // of a new sequence.
  if (r->sequenceFlag && ++r->sequenceTimer > kSoundTestSequenceFrames) soundTestInit(task);
  // The first playing frame counts as 0 and each later one adds 1. When the music stops the count
  // stays, so the display keeps the last time.
  if (r->playing) r->elapsedFrames = r->previousPlaying ? r->elapsedFrames + 1 : 0;
  switch (r->state) {
    case kSoundTestWaiting: r->state = OpeningCheck(r); break;
    case kSoundTestTaking:
      // Read again on opening, because the track may have changed since soundTestInit.
      r->selected = CurrentTrack();
      r->state = kSoundTestOpen;
      break;
    case kSoundTestOpen: r->state = Controls(r); break;
    // Closing lasts one exec, in which presses are not read as part of the opening sequence. The
    // display is already gone, as it draws only in the open state.
    case kSoundTestClosing: r->state = kSoundTestWaiting; break;
    default: break;
  }
}

void soundTestDisplay(TaskRecord* task) {
  const SoundTestRecord* r = Of(task);
  if (r->state != kSoundTestOpen) return;
  for (s32 n = 0; n < static_cast<s32>(sizeof kHelp / sizeof kHelp[0]); ++n) Print(kColourHelp, 8, 5 + n, kHelp[n]);

  Print(kColourCaption, 8, 14, "MUSIC");
  Print(kColourArrow, 15, 14, "->");
  kpPrintColor(kColourNumber);
  if (r->selected == kTrackNone)
    kpPrint(Cell(19, 14), "**");
  else
    kpPrint(Cell(19, 14), "%2d", r->selected);
  kpPrintColor(kColourLabel);
  kpPrint(Cell(23, 14), "%s", soundTestLabel(r->selected));

  Print(kColourCaption, 8, 15, "TIME");
  Print(kColourArrow, 15, 15, "->");
  // Turns frames into milliseconds at 30 frames a second: 1830 frames give 61000, shown as 1
  // minute and 1 second.
  const s32 t = static_cast<s32>(static_cast<float>(r->elapsedFrames) * 1000.0f * 0.033333335f);
  kpPrintColor(kColourTime);
  kpPrint(Cell(19, 15), "%2d:%2d:%2d:%3d", t / 3600000, t % 3600000 / 60000, t % 60000 / 1000, t % 1000);

  PrintTitles(r->selected);
  // The print colour carries over between calls, so it is put back to plain for whatever prints
  // next.
  kpPrintColor(kColourPlain);
}
