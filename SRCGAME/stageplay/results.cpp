/*
 * Runs the stage-clear screen: it works out bonuses, rank and record, counts the total up, and
 * hands over to the next game mode. One task holds everything; resultExec steps its state number
 * and resultDisplay draws from the same fields. A scored stage goes through states 0, 3, 4, 23,
 * 21, 25, 12 and 31, while a time run leaves 23 for 13 and then joins at 31. finalTotal gets each
 * bonus at once and shownTotal catches up on screen. Unlocks and percentages are written by
 * resultApplyProgress, the task's destroy callback, so the score or time must be recorded before
 * the task is killed.
 */
#include "SRCGAME/stageplay/results.h"

#include <cstring>

#include "BRANKEL/adxt.h"
#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/saveHooks.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stageplay/healthGauge.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stages/areaGroups.h"

// 0 until the game-over screen has been started from here, 1 from then on. When that screen is
// gone, 2 means play on and any other value fades out.
s32 continueChoiceWord = 0;
u8 runFeatFlagByte = 0;
u8* runFeatFlag() { return &runFeatFlagByte; }

namespace {

constexpr u32 kBlack = 0xFF000000u;
constexpr float kFadeStep = 0.04f;
constexpr u32 kLineColour = 0xFFE6E600u;
constexpr float kLineDepth = -0.2f;

// Several scene types share a kind: 0, 3 and 7 give kind 0, and 4, 5 and 6 give kind 1. Type 9
// gives kind 5, whose columns are all off.
constexpr s32 kKindOfType[10] = {0, 2, 3, 0, 1, 1, 1, 0, 4, 5};
// logo, score, health, cans, time, ranks, spots, character, time text
constexpr u8 kColumns[6][kResultColumns] = {
    {1, 1, 1, 1, 1, 1, 1, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 0, 0},
    {1, 1, 1, 1, 0, 1, 1, 0, 0}, {1, 0, 1, 0, 1, 1, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// Indexed by the unlock index, with -1 where that index has no event.
constexpr s32 kEventByIndex[15] = {-1, 13, 14, 12, 45, 11, 56, 81, 70, 51, -1, -1, -1, -1, 69};
constexpr s32 kVoiceFrame[15] = {108, 142, 126, 125, 125, 123, 124, 128, 116, 120, 110, 120, 115, 120, 120};

// The character names (ours: no name is given but "???" for 10 to 14). The Japanese table holds the same
// names in full-width letters.
constexpr const char* kNamesCapitals[15] = {"KITE",  "RAVEN",  "MOSS", "TALON", "BRISK", "JUNO", "SPROCKET", "VEX",
                                            "QUILL", "ZEPHYR", "???",  "???",   "???",   "???",  "???"};
constexpr const char* kNamesFullWidth[15] = {
    "\xef\xbc\xab\xef\xbc\xa9\xef\xbc\xb4\xef\xbc\xa5",
    "\xef\xbc\xb2\xef\xbc\xa1\xef\xbc\xb6\xef\xbc\xa5\xef\xbc\xae",
    "\xef\xbc\xad\xef\xbc\xaf\xef\xbc\xb3\xef\xbc\xb3",
    "\xef\xbc\xb4\xef\xbc\xa1\xef\xbc\xac\xef\xbc\xaf\xef\xbc\xae",
    "\xef\xbc\xa2\xef\xbc\xb2\xef\xbc\xa9\xef\xbc\xb3\xef\xbc\xab",
    "\xef\xbc\xaa\xef\xbc\xb5\xef\xbc\xae\xef\xbc\xaf",
    "\xef\xbc\xb3\xef\xbc\xb0\xef\xbc\xb2\xef\xbc\xaf\xef\xbc\xa3\xef\xbc\xab\xef\xbc\xa5\xef\xbc\xb4",
    "\xef\xbc\xb6\xef\xbc\xa5\xef\xbc\xb8",
    "\xef\xbc\xb1\xef\xbc\xb5\xef\xbc\xa9\xef\xbc\xac\xef\xbc\xac",
    "\xef\xbc\xba\xef\xbc\xa5\xef\xbc\xb0\xef\xbc\xa8\xef\xbc\xb9\xef\xbc\xb2",
    "???",
    "???",
    "???",
    "???",
    "???"};

// Rank models by rank 0..5, with their first and second motions.
constexpr u32 kRankModels[6] = {0x0A8, 0x088, 0x074, 0x0A0, 0x08C, 0x080};
constexpr u32 kRankFirst[6] = {0x0E4, 0x0C4, 0x0B0, 0x0DC, 0x0C8, 0x0BC};
constexpr u32 kRankSecond[6] = {0x10C, 0x0F8, 0x0EC, 0x108, 0x0FC, 0x0F4};

ResultTask* Result(TaskRecord* task) { return reinterpret_cast<ResultTask*>(task); }
CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }
TimeDisplayTask* TimeDisplay() { return reinterpret_cast<TimeDisplayTask*>(taskGet(kTaskIdTimeHud)); }

// The living player's own kind comes first, then the flow's selection, then 0 when neither task
// exists.
s32 PlayerCharacter() {
  if (CharaRecord* p = Player()) return p->kind;
  if (FlowTaskRecord* f = flowRecord()) return f->selection[kSelectCharacter];
  return 0;
}

// The format (loaded data, never handed to printf) with the text in place of its first "%s".
void FormatText(char* out, size_t size, const char* format, const char* text) {
  // Copies character by character and keeps one place for the closing 0, so text that is too long
  // is cut. The size must be at least 1. Only the first "%s" is replaced: "%s pts" with 120 gives
  // "120 pts", and a second "%s" is copied as it stands.
  size_t n = 0;
  bool used = false;
  auto put = [&](char c) {
    if (n + 1 < size) out[n++] = c;
  };
  for (const char* p = format; *p != 0; ++p) {
    if (!used && p[0] == '%' && p[1] == 's') {
      for (const char* t = text; *t != 0; ++t) put(*t);
      used = true;
      ++p;
      continue;
    }
    put(*p);
  }
  out[n] = 0;
}

void FormatValue(char* out, size_t size, const char* format, s32 value) {
  // Numbers go in as text, so the format for a value also needs "%s". Sixteen characters hold any
  // 32-bit number with its sign.
  char digits[16];
  intToDecimalText(value, digits);
  FormatText(out, size, format, digits);
}

void Upload(s32 board, s32 score) { UploadLeaderboardScore(board, score); }

// Inserts at index, moving the entries below down by one (the last drops out).
void InsertEntry(SaveRecordEntry* list, s32 index, const SaveRecordEntry& entry) {
  // Runs from the end towards index, so each entry is copied before it is overwritten.
  for (s32 i = kSaveRecordTableEntries - 1; i > index; --i) list[i] = list[i - 1];
  list[index] = entry;
}

SaveRecordEntry Entry(s32 value, s32 rank, s32 character, s32 progress) {
  return SaveRecordEntry{static_cast<u32>(value), static_cast<u8>(rank), static_cast<u8>(character),
                         static_cast<u8>(progress), 0};
}

// Grades from the save record index small tables: a grade past 5 (a damaged record) counts as 0.
s32 Grade(const SaveRecordEntry& e) { return e.grade <= 5 ? e.grade : 0; }

// Sets the same design number in each of the three levels, whose designs follow one another in one
// list.
void Design(s32 n) {
  graffitiSpotSet(n, 1);
  graffitiSpotSet(n + kGraffitiDesignsPerLevel, 1);
  graffitiSpotSet(n + 2 * kGraffitiDesignsPerLevel, 1);
}
void Playable(SaveRecord* save, s32 c) { save->characterStates[c] = 1; }
void Announce(SaveRecord* save, s32 c) {
  // State 1 is playable and 2 is announced. Only 0 is raised to 2, so a character that is already
  // playable is not set back.
  if (save->characterStates[c] == 0) save->characterStates[c] = 2;
}

// The 15 stage bests: board 0 entries 0-3, board 4 entries 0-3, board 8 entries 0-4, boards 12 and 16 entry 0.
template <class F>
bool AllStageBests(const SaveRecord* save, F test) {
  for (s32 i = 0; i < 4; ++i)
    if (!test(save->tables[0][i]) || !test(save->tables[4][i])) return false;
  for (s32 i = 0; i < 5; ++i)
    if (!test(save->tables[8][i])) return false;
  return test(save->tables[12][0]) && test(save->tables[16][0]);
}
template <class F>
bool AllListFirsts(const SaveRecord* save, F test) {
  // k starts at 1 because table 0 of each district holds the stage bests. This leaves the first
  // entries of 15 lists.
  for (s32 d = 0; d < 5; ++d)
    for (s32 k = 1; k < 4; ++k)
      if (!test(save->tables[4 * d + k][0])) return false;
  return true;
}

void Percentages(SaveRecord* save, s32 p, s32 set) {
  // A set reaches 100 only with grade 5 everywhere: four stages at 5 a grade, or five stages at 4
  // a grade. Grades 5, 5, 4 and 3 in set 0 give 85. At 100 the set's character and design are
  // unlocked.
  static constexpr s32 kSetCharacter[3] = {11, 10, 12};
  static constexpr s32 kSetDesign[3] = {32, 30, 31};
  if (p >= 1 && p <= 13 && set >= 0 && set <= 2) {
    s32 sum = 0;
    if (set < 2) {
      for (s32 i = 0; i < 4; ++i) sum += 5 * Grade(save->tables[4 * set][i]);
    } else {
      for (s32 i = 0; i < 5; ++i) sum += 4 * Grade(save->tables[8][i]);
    }
    if (sum >= 100) {
      sum = 100;
      Playable(save, kSetCharacter[set]);
      Design(kSetDesign[set]);
    }
    save->percentages[set] = static_cast<u8>(sum);
  } else if ((set == 4 && p == 22) || (set == 5 && p == 27)) {
    const s32 board = set == 4 ? 12 : 16;
    // Sets 4 and 5 have one stage each, so a grade is worth 20. There is no percentage for set 3,
    // hence set - 1: they use places 3 and 4.
    save->percentages[set - 1] = static_cast<u8>(20 * Grade(save->tables[board][0]));
    if (set == 5 && save->characterStates[14] == 0 && save->chapter == 1 &&
        AllStageBests(save, [](const SaveRecordEntry& e) { return e.grade == 5; }))
      Announce(save, 14);
  }
}

void ByProgress(SaveRecord* save, s32 p, s32 c) {
  // Progress 3 to 11 only announces characters; progress 14 to 20 makes them playable, in most
  // cases only with the right category. Character 3, for instance, is announced at 3 and playable
  // at 15 with category 28.
  switch (p) {
    case 0:
      if (c == 18) {
        Playable(save, 1);
        Design(1);
      } else if (c == 21) {
        Playable(save, 2);
        Design(2);
        UnlockAchievement(0);
      }
      break;
    case 3:
      UnlockAchievement(2);
      Announce(save, 3);
      Announce(save, 6);
      break;
    case 4: Announce(save, 5); break;
    case 5:
      Announce(save, 9);
      // The chapter is set only while it is 0, so whichever of progress 5 and 9 comes first
      // decides between 1 and 2 until progress 21 resets it.
      if (save->chapter == 0) save->chapter = 1;
      break;
    case 8: Announce(save, 4); break;
    case 9:
      Announce(save, 7);
      if (save->chapter == 0) save->chapter = 2;
      break;
    case 11: Announce(save, 8); break;
    case 14:
      if (c == 26) {
        Playable(save, 5);
        Design(4);
      }
      break;
    case 15:
      if (c == 28) {
        Playable(save, 6);
        Playable(save, 3);
        Design(3);
        Design(7);
      }
      break;
    case 16:
      if (c == 7) {
        Playable(save, 9);
        Design(5);
      }
      break;
    case 17:
      if (c == 24) Playable(save, 14);
      break;
    case 18:
      Playable(save, 4);
      Design(9);
      break;
    case 19:
      if (c == 10) {
        Playable(save, 7);
        Design(6);
      }
      break;
    case 20:
      Playable(save, 8);
      Design(8);
      break;
    case 21: {
      UnlockAchievement(4);
      if ((save->flagByte & 1) == 0) UnlockAchievement(14);
      // Starts the round over: the stage marks go, including mark 21 that the caller has just set,
      // and the chapter returns to 0. Characters, designs and records stay. The clear count stops
      // at its highest value, since wrapping to 0 would read as never cleared.
      for (s32 i = 1; i <= 13; ++i) save->cleared[i] = 0;
      save->cleared[21] = save->cleared[22] = save->cleared[27] = 0;
      save->chapter = 0;
      if (save->clearCount != 0xFFFFFFFFu) ++save->clearCount;
      break;
    }
    case 27: UnlockAchievement(3); break;
    default: break;
  }
}

void Finish(ResultTask* r, s32 state) {
  // Whatever the count-up has not moved yet is covered here by jumping to the final total. The
  // gauges are emptied to match, and phaseFrames restarts for the wait in state 31.
  r->shownTotal = r->finalTotal;
  if (TimeDisplayTask* t = TimeDisplay()) t->timeLeft = 0;
  if (CharaRecord* p = Player()) {
    p->health = 0;
    p->sprayCans = 0;
  }
  r->phaseFrames = 0;
  r->displayCounter = 200;
  r->state = state;
}

void PlayVoiceAtFrame(ResultTask* r) {
  // The test is for equality, so the voice plays once as phaseFrames passes the number. Only
  // Finish restarts that counter, so the frame number also covers the states before the count-up.
  const s32 frame = resultVoiceFrame(PlayerCharacter());
  if (frame >= 0 && r->phaseFrames == frame) soundPlayEffect(9, nullptr, 0, 6, 11, -1);
}

// Both are needed: more than 160 frames, which leaves time for the voice, and a last pass that
// moved no points.
bool CountUpEnds(ResultTask* r) { return r->phaseFrames > 160 && r->idle; }

void CountUp(ResultTask* r) {
  if (CountUpEnds(r)) {
    Finish(r, 31);
    return;
  }
  PlayVoiceAtFrame(r);
  bool moved = false;
  const s32 kind = r->resultKind;
  CharaRecord* player = Player();
  // Points move from the bonus to the shown total, so their sum stays the same. A health bonus of
  // 150 goes in steps of 60, 60 and 30; a full 6000 takes 100 frames.
  if (resultColumn(kind, kColumnHealth) && r->healthBonus > 0) {
    const s32 step = r->healthBonus < 60 ? r->healthBonus : 60;
    r->shownTotal += step;
    r->healthBonus -= step;
    moved = true;
  }
  if (player && player->health > 0) --player->health;
  if (resultColumn(kind, kColumnTime) && r->timeBonus > 0) {
    const s32 step = r->timeBonus < 90 ? r->timeBonus : 90;
    r->shownTotal += step;
    r->timeBonus -= step;
    moved = true;
  }
  // The clock runs down 150 frames at a time, five seconds a pass, apart from the 90 points moved
  // above. It is for show, as the bonus was worked out before.
  if (TimeDisplayTask* t = TimeDisplay()) t->timeLeft = t->timeLeft > 150 ? t->timeLeft - 150 : 0;
  // Cans move on every fifth frame only, one can and 100 points at a time. The frames between do
  // not count as movement, and Finish adds what is left.
  if (r->frames % 5 == 0 && resultColumn(kind, kColumnCans) && r->cansBonus > 0) {
    const s32 step = r->cansBonus < 100 ? r->cansBonus : 100;
    r->shownTotal += step;
    r->cansBonus -= step;
    if (player && player->sprayCans > 0) --player->sprayCans;
    moved = true;
  }
  r->idle = moved ? 0 : 1;
}

void FadeOut(ResultTask* r) {
  screenFadeStart(kBlack, kFadeStep);
  r->state = 14;
}

void ContinueStep(ResultTask* r) {
  // Called each frame in state 31. The first call pauses the music and starts the game-over
  // screen, later calls wait for that task to go, and the last one resumes the music and acts on
  // the choice.
  if (continueChoiceWord == 0) {
    continueChoiceWord = 1;
    ADXT_PauseClrStream(1);
    gameOverStart(&r->task, 0);
    return;
  }
  if (taskGet(kTaskIdGameOver)) return;
  ADXT_PauseClrStream(0);
  if (continueChoiceWord == 2) {
    // Hands the name of the current stream to the session before the runner moves on and the game
    // mode is requested.
    sessionSetPendingStream(ADXT_GetFilename());
    stageRunnerNext();
    flowRequestMode(kModeGame);
    r->state = 15;
  } else {
    FadeOut(r);
  }
}

void UnlockStep(ResultTask* r) {
  // Waits for the fade started by FadeOut, so no mode change is requested while it is still
  // running.
  if (screenFadeState() != 0) return;
  if (runFeatFlagByte != 0) {
    // The flag moves into bit 0 of the save's flag byte, which progress 21 tests later, and is
    // then cleared for the next run.
    if (SaveRecord* save = saveRecordFields()) save->flagByte |= 1;
  }
  runFeatFlagByte = 0;
  const s32 u = resultUnlockIndex();
  // An index of 1 or more plays its event first, and state 30 waits for that script. Without an
  // unlock the scene type alone picks the next mode.
  if (u >= 1) {
    eventScriptStartForResults(resultEventScript(u));
    r->state = 30;
    if (u == 1) {
      flowRequestMode(kModeGame);
    } else if (u == 2 || u == 3) {
      flowRequestMode(kModeEventDemo);
    } else if (u == 6) {
      if (FlowTaskRecord* f = flowRecord()) f->selection[kSelectRunWord] = 3;
      flowRequestMode(kModeGame);
    } else {
      flowRequestMode(kModePassThrough);
    }
    return;
  }
  const s32 type = sceneRecordType();
  flowRequestMode(type == 1 || type == 2 || type == 8 ? kModePassThrough : kModeEventDemo);
  r->state = 15;
}

void ScoreStep(ResultTask* r) {
  const s32 type = sceneRecordType();
  // The rank comes first because it is stored in the record entry. Place 5 means not listed and
  // remains when there is no save record.
  r->rank = resultRankByScore(sceneRecordRankTable(), r->finalTotal);
  r->place = 5;
  if (SaveRecord* save = saveRecordFields())
    r->place =
        resultRecordScore(save, type, sceneRecordMissionSet(), r->progress, r->finalTotal, r->rank, PlayerCharacter());
  r->state = 12;
  if ((r->resultKind == 2 || r->resultKind == 3 || r->resultKind == 4) && r->place == 0) r->newRecord = 1;
}

}  // namespace

s32 resultKindOfType(s32 type) { return type >= 0 && type < 10 ? kKindOfType[type] : 5; }

bool resultColumn(s32 kind, ResultColumn column) {
  if (kind < 0 || kind > 5 || column < 0 || column >= kResultColumns) return false;
  return kColumns[kind][column] != 0;
}

// The result numbers both the character and the event. Progress 15 always gives one, 3 for
// category 28 and 6 for the rest, while progress 18 and 20 ignore the category.
s32 resultUnlockIndexOf(s32 p, s32 c) {
  switch (p) {
    case 0: return c == 18 ? 1 : c == 21 ? 2 : -1;
    case 14: return c == 26 ? 5 : -1;
    case 15: return c == 28 ? 3 : 6;
    case 16: return c == 7 ? 9 : -1;
    case 17: return c == 24 ? 14 : -1;
    case 18: return 4;
    case 19: return c == 10 ? 7 : -1;
    case 20: return 8;
    default: return -1;
  }
}
s32 resultUnlockIndex() { return resultUnlockIndexOf(sceneRecordProgress(), sceneRecordCategory()); }
s32 resultEventScript(s32 index) { return index >= 0 && index < 15 ? kEventByIndex[index] : -1; }
s32 resultVoiceFrame(s32 c) { return c >= 0 && c < 15 ? kVoiceFrame[c] : -1; }
const char* resultCharacterName(s32 language, s32 c) {
  if (c < 0 || c >= 15) return nullptr;
  return language == 0 ? kNamesFullWidth[c] : kNamesCapitals[c];
}

s32 resultHealthBonus(s32 health, s32 maximum) {
  if (maximum <= 0) return 0;
  // Divided as double and then cut to a whole percent: 1 of 3 gives 33 and a bonus of 990. Full
  // health gives 100 * 30 + 3000 = 6000.
  const s32 percent = static_cast<s32>(static_cast<double>(health) / maximum * 100.0);
  return percent * 30 + (health >= maximum ? 3000 : 0);
}
// The value is in frames at 30 a second, and the started second is dropped: 100 frames give 90
// points.
s32 resultTimeBonus(s32 value) { return value / 30 * 30; }

s32 resultRankByScore(const s32* table, s32 total) {
  // Counts the limits reached, in rising order, up to 5 or a closing -1. With limits 1000, 2000
  // and 3000 a total of 2500 gives rank 2; a total equal to a limit reaches it. No table gives 0.
  s32 rank = 0;
  for (; table && rank < 5; ++rank)
    if (table[rank] == -1 || table[rank] > total) break;
  return rank;
}
s32 resultRankByTime(const s32* table, s32 taken) {
  if (table == nullptr) return 0;
  // The limits are whole seconds in falling order while taken is in frames. With 120, 100 and 80
  // seconds, 2700 frames (90 seconds) meet the first two and give rank 2. The product is 64-bit so
  // that a large limit cannot overflow.
  s32 rank = 0;
  for (; rank < 5; ++rank)
    if (table[rank] == -1 || static_cast<s64>(table[rank]) * 30 < taken) break;
  return rank;
}
// Rounded to the nearest hundredth: 100 frames are 3.333 seconds and give 333.
s32 resultTimeHundredths(s32 frames) { return static_cast<s32>(frames / 30.0 * 100.0 + 0.5); }

bool resultDistrict(s32 set, s32 p, s32* d, s32* s) {
  // Turns a mission set into a district and the progress into a stage counted from 0: set 2 with
  // progress 11 gives district 2, stage 2. Set 3 has no district. The stage is not checked here,
  // so whoever indexes with it must do so.
  static constexpr s32 kOffset[6] = {1, 5, 9, -1, 22, 27};
  static constexpr s32 kDistrict[6] = {0, 1, 2, -1, 3, 4};
  if (set < 0 || set > 5 || kDistrict[set] < 0) return false;
  *d = kDistrict[set];
  *s = p - kOffset[set];
  return true;
}

s32 resultRecordScore(SaveRecord* save, s32 type, s32 set, s32 p, s32 total, s32 rank, s32 character) {
  s32 d = 0, s = 0;
  if (save == nullptr || character > 15 || character < 0 || !resultDistrict(set, p, &d, &s)) return 5;
  const SaveRecordEntry entry = Entry(total, rank, character, p);
  if (type == 1 || type == 2 || type == 8) {
    // Each district has four tables: 0 for stage bests and 1 to 3 for lists. Type 2 in district 1
    // uses table 4 + 2 = 6.
    const s32 board = 4 * d + (type == 1 ? 3 : type == 2 ? 2 : 1);
    Upload(board, total);
    SaveRecordEntry* list = save->tables[board];
    // The list runs from high to low and the comparison is strict, so an equal score goes below
    // the older one. Stored values are unsigned, hence the 64-bit comparison.
    for (s32 i = 0; i < kSaveRecordTableEntries; ++i)
      if (static_cast<s64>(list[i].value) < total) {
        InsertEntry(list, i, entry);
        return i;
      }
    return 5;
  }
  if (!((p >= 1 && p <= 13) || p == 22 || p == 27)) return 5;
  if (s < 0 || s >= kSaveRecordTableEntries) {
    DebugAssert("stage index within the district's five stages", __FILE__, __func__, __LINE__);
    return 5;
  }
  SaveRecordEntry* list = save->tables[4 * d];
  // A stage keeps one best, replaced only by a higher total. The district's sum is uploaded either
  // way, held to the largest 32-bit value, and the answer stays 5 because a stage best has no
  // place in a list.
  if (static_cast<s64>(list[s].value) < total) list[s] = entry;
  s64 sum = 0;
  for (s32 i = 0; i < kSaveRecordTableEntries; ++i) sum += list[i].value;
  Upload(4 * d, sum > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(sum));
  return 5;
}

s32 resultRecordTime(SaveRecord* save, s32 set, s32 p, s32 taken, s32 rank, s32 character) {
  s32 d = 0, s = 0;
  if (save == nullptr || character > 15 || character < 0 || !resultDistrict(set, p, &d, &s)) return 5;
  const s32 t = resultTimeHundredths(taken);
  const s32 board = 4 * d + 1;
  Upload(board, t);
  // Here a lower time is better, and a value of 0 marks an empty place, which any time may take.
  SaveRecordEntry* list = save->tables[board];
  for (s32 i = 0; i < kSaveRecordTableEntries; ++i)
    if (list[i].value == 0 || static_cast<s64>(list[i].value) > t) {
      InsertEntry(list, i, Entry(t, rank, character, p));
      return i;
    }
  return 5;
}

void resultApplyProgressTo(SaveRecord* save, s32 p, s32 c, s32 set, u32 missionWord) {
  if (save == nullptr) return;
  save->flagWord |= missionWord;
  // The progress is used as an index and so is limited to 0 to 31. ByProgress runs before the
  // tests below because it can raise the clear count and change the character states they read.
  if (p >= 0 && p < 32) {
    save->cleared[p] = 1;
    ByProgress(save, p, c);
  }
  graffitiSpotsCommit();
  Percentages(save, p, set);
  bool skipAll = false;
  // Places 3 and 4 are mission sets 4 and 5, so both need grade 5. The character also needs a
  // completed round, counted by clearCount.
  if (save->characterStates[13] == 0 && save->percentages[3] == 100 && save->percentages[4] == 100) {
    if (save->clearCount != 0) {
      Playable(save, 13);
      Design(33);
    } else {
      skipAll = true;
    }
  }
  auto nonzero = [](const SaveRecordEntry& e) { return e.value != 0; };
  auto top = [](const SaveRecordEntry& e) { return e.grade == 5; };
  if (!skipAll && save->clearCount != 0 && AllStageBests(save, nonzero) && AllListFirsts(save, nonzero)) {
    UnlockAchievement(17);
    for (s32 n : {24, 25, 59, 96}) graffitiSpotSet(n, 1);
  }
  if (AllStageBests(save, top) && AllListFirsts(save, top)) UnlockAchievement(6);
  bool allPlayable = true;
  // An announced character, state 2, does not count; each one must be playable.
  for (s32 i = 0; i < kSaveRecordCharacters; ++i) allPlayable = allPlayable && save->characterStates[i] == 1;
  if (allPlayable) {
    UnlockAchievement(9);
    for (s32 n : {34, 35, 36, 71, 108}) graffitiSpotSet(n, 1);
  }
  bool allDesigns = true;
  for (s32 l = 0; l < kGraffitiLevels; ++l)
    for (s32 n = 0; n < kGraffitiOrdinaryPerLevel; ++n)
      allDesigns = allDesigns && (save->spots[l * kGraffitiDesignsPerLevel + n] & 1) != 0;
  if (allDesigns) UnlockAchievement(7);
}

// ---- The task.

TaskRecord* stageClearStart(TaskRecord* run) {
  // The notice is removed even when a results task already exists and nothing new is created.
  if (TaskRecord* notice = taskGet(kTaskIdNoticePanel)) taskKill(notice);
  if (taskGet(kTaskIdResults)) return nullptr;
  return taskCreate(run, resultExec, resultDisplay, resultInit, resultApplyProgress, sizeof(ResultTask), kTaskIdResults,
                    0);
}

void resultInit(TaskRecord* task) {
  ResultTask* r = Result(task);
  continueChoiceWord = 0;
  sessionSetPendingStream(nullptr);
  r->state = 0;
  r->displayCounter = 0;
  r->healthBonus = r->timeBonus = r->cansBonus = r->frames = 0;
  r->spotChanges = graffitiSpotChangeCount;
  r->resultKind = resultKindOfType(sceneRecordType());
  r->progress = sceneRecordProgress();
  r->letterbox = letterboxCreate();
  letterboxSetBothDepths(r->letterbox, -0.2f);
  // Both totals start at the session's score, so at first nothing is left to count up.
  r->shownTotal = r->finalTotal = sessionScoreGet();
  r->newRecord = 0;
  r->place = 5;
}

void resultExec(TaskRecord* task) {
  ResultTask* r = Result(task);
  const s32 kind = r->resultKind;
  switch (r->state) {
    case 0:
      // Mission set 3 has no results screen: it asks for the ending at once, and resultDisplay
      // draws nothing for it.
      if (sceneRecordMissionSet() == 3) {
        flowRequestMode(kModeEnding);
        r->state = 15;
      } else {
        letterboxSlideIn(r->letterbox, 0.5f);
        r->state = 3;
      }
      break;
    case 3: r->state = 4; break;
    case 4:
      // Steps of 8 reach 120 in 15 passes from 0, a pause of half a second.
      r->waitLevel += 8;
      if (r->waitLevel >= 120) {
        r->waitLevel = 120;
        r->state = 23;
      }
      break;
    case 23: {
      if (!resultColumn(kind, kColumnTime)) {
        r->state = 21;
        break;
      }
      TimeDisplayTask* t = TimeDisplay();
      // A missing time display is created and the state kept, so the next pass tries again with
      // the display in place.
      if (t == nullptr) {
        timeHudCreate(task, kind == kResultKindTimeRun ? 2 : 1);
        break;
      }
      if (kind == kResultKindTimeRun) {
        // The limit is in seconds and the time left in frames: 120 seconds with 900 frames left
        // give 3600 - 900 = 2700 frames taken. The same number goes into the display, which then
        // shows the time taken.
        const s32 taken = sceneRecordTime() * 30 - t->timeLeft;
        r->timeBonus = r->finalTotal = taken;
        t->timeLeft = taken;
        r->rank = resultRankByTime(sceneRecordRankTable(), taken);
        r->place = 5;
        if (SaveRecord* save = saveRecordFields())
          r->place = resultRecordTime(save, sceneRecordMissionSet(), r->progress, taken, r->rank, PlayerCharacter());
        r->newRecord = r->place == 0 ? 1 : 0;
        r->state = 13;
      } else {
        r->timeBonus = resultTimeBonus(t->timeLeft);
        r->finalTotal += r->timeBonus;
        r->state = 21;
      }
      break;
    }
    case 21: {
      if (resultColumn(kind, kColumnHealth)) {
        CharaRecord* player = Player();
        if (player) {
          // After creating the gauge the state waits one pass before the health is read. If
          // creation fails the bonus is worked out anyway, so the screen cannot stick here.
          if (taskGet(kTaskIdHealthGauge) == nullptr && healthGaugeCreate(task, 1) != nullptr) break;
          r->healthBonus = resultHealthBonus(player->health, player->healthMax);
          r->finalTotal += r->healthBonus;
        }
      }
      r->state = 25;
      break;
    }
    case 25: {
      if (resultColumn(kind, kColumnCans)) {
        CharaRecord* player = Player();
        if (player) {
          if (taskGet(kTaskIdCanCounter) == nullptr) {
            canCounterCreate(task, 1);
            break;
          }
          r->cansBonus = player->sprayCans * 100;
          r->finalTotal += r->cansBonus;
        }
      }
      // finalTotal is complete only now, with time, health and cans added, so the ranking and
      // recording must come after them.
      ScoreStep(r);
      break;
    }
    case 12: CountUp(r); break;
    case 13:
      if (CountUpEnds(r)) {
        Finish(r, 31);
        break;
      }
      PlayVoiceAtFrame(r);
      // A time run has no points to move, so it counts as idle and only the 160 frames hold it.
      r->idle = 1;
      break;
    case 31: {
      const s32 p = r->progress;
      // Progress 0 and 14 to 20 ask nothing and fade out after 45 frames; the others go through
      // the game-over screen.
      if (p == 0 || (p >= 14 && p <= 20)) {
        if (r->phaseFrames > 45) FadeOut(r);
      } else {
        ContinueStep(r);
      }
      break;
    }
    case 14: UnlockStep(r); break;
    case 30:
      if (!eventScriptRunning()) r->state = 15;
      break;
    case 15: {
      // For the hideout and the ending the stage runner's task is killed, for other modes only the
      // run's.
      const GameMode m = flowGetRequestedMode();
      taskKill(taskGet(m == kModeHideout || m == kModeEnding ? kTaskIdRunner : kTaskIdRun));
      break;
    }
    default: break;
  }
  // Both counters advance in each state, even when a case leaves early. After Finish, phaseFrames
  // is therefore already 1 at the end of that pass.
  ++r->phaseFrames;
  ++r->frames;
}

void resultApplyProgress(TaskRecord* task) {
  ResultTask* r = Result(task);
  // All changes to the save lie between the begin and end calls. The session's score and spot
  // changes are cleared afterwards, so the next stage starts from nothing.
  savedDataEditBegin();
  resultApplyProgressTo(saveRecordFields(), r->progress, sceneRecordCategory(), sceneRecordMissionSet(),
                        flowCurrentMissionBit());
  savedDataEditEnd();
  sessionScoreClear();
  graffitiSpotChangeCount = 0;
}

// ---- The display.

namespace {

ObjectNode* Model(u32 offset) { return const_cast<ObjectNode*>(stagePlayData<ObjectNode>(offset)); }
const ZbMotion* Motion(u32 offset) { return stagePlayData<ZbMotion>(offset); }
s32 Frames(const ZbMotion* m) { return m ? m->frameCount : 0; }

void DrawPosed(u32 model, const ZbMotion* motion, float frame, float x, float y, float z, float scale) {
  ObjectNode* node = Model(model);
  if (node == nullptr) return;
  ScopedMatrix level;
  // Placed first and scaled second, so the scale does not shrink the offset.
  translateMatrix(x, y, z);
  scaleMatrix(scale, scale, scale);
  if (motion) {
    zbDrawMotion(node, motion, frame, kZbDrawEasy);
  } else {
    kpCnkEasyDrawObject(node);
  }
}

// The frame of a motion played from start: held on its last frame once run out.
float Held(const ZbMotion* m, s32 frame) {
  // With 40 frames, frame 50 is held at 39. A missing motion has 0 frames and gives frame 0.
  const s32 n = Frames(m);
  if (frame < 0) return 0.0f;
  return static_cast<float>(frame < n ? frame : (n > 0 ? n - 1 : 0));
}

// Centred on the 640 wide screen: a text 200 wide starts at x 220.
void Line(s32 y, const char* text) { textDrawColor((640 - textWidth(text)) / 2, y, kLineDepth, text, kLineColour); }

}  // namespace

void resultDisplay(TaskRecord* task) {
  ResultTask* r = Result(task);
  if (sceneRecordMissionSet() == 3) return;
  const s32 st = r->state;
  if (!(st == 12 || st == 13 || st == 14 || st == 15 || st == 16 || st == 17 || st == 20 || st == 31)) return;
  if ((st == 14 || st == 15 || st == 31) && r->newRecord) {
    kpCnkEasySetLightIntensity(16.6667f, 33.3333f);
    DrawPosed(0x1DC, Motion(0x1E0), 0.0f, 0.0f, -0.05f, -1.5f, 0.03f);
  }
  // Advances per drawn frame, not per exec pass, and Finish sets it to 200.
  ++r->displayCounter;
  const s32 kind = r->resultKind;
  char text[256];
  const bool spotLine = resultColumn(kind, kColumnSpots) && r->spotChanges > 0;
  const bool scoreLine = resultColumn(kind, kColumnScore);
  if (spotLine)
    if (const char* f = stagePlayResultText(1)) {
      FormatValue(text, sizeof text, f, r->spotChanges);
      Line(200, text);
    }
  if (scoreLine)
    if (const char* f = stagePlayResultText(0)) {
      FormatValue(text, sizeof text, f, r->shownTotal);
      // The score moves up to 168 when the spot line already takes 200.
      Line(spotLine ? 168 : 200, text);
    }
  // The logo waits until the first rank's opening motion has had time for three rounds: 60 draws
  // for 20 frames. Without that motion it shows at once.
  const s32 threshold = 3 * Frames(Motion(kRankFirst[0]));
  if (resultColumn(kind, kColumnLogo) && r->displayCounter >= threshold) {
    const s32 type = sceneRecordType();
    u32 model = 0x070, motion = 0x0AC;
    if (type == 5 || type == 7 || type == 8) {
      model = 0x0A4;
      motion = 0x0E0;
    } else if (kind == 3) {
      model = 0x094;
      motion = 0x0D8;
    }
    const ZbMotion* m = Motion(motion);
    kpCnkEasySetLightIntensity(16.6667f, 33.3333f);
    DrawPosed(model, m, Held(m, r->displayCounter - threshold), 0.0f, spotLine && scoreLine ? 0.08f : 0.0f, -1.5f,
              0.025f);
  }
  if (resultColumn(kind, kColumnRanks)) {
    for (s32 k = 0; k < 6; ++k) {
      const ZbMotion* first = Motion(kRankFirst[k]);
      const s32 n = Frames(first);
      const s32 c = r->displayCounter;
      kpCnkEasySetLightIntensity(16.6667f, 33.3333f);
      // All six rank models loop their opening motion three times. After that the reached rank
      // plays its second motion and holds the end, and the others stay on their last frame in half
      // light. The n > 0 test also keeps c % n from dividing by zero.
      if (n > 0 && c < 3 * n) {
        DrawPosed(kRankModels[k], first, static_cast<float>(c % n), 0.0f, 0.0f, -1.5f, 0.025f);
      } else if (k == r->rank) {
        const ZbMotion* second = Motion(kRankSecond[k]);
        DrawPosed(kRankModels[k], second, Held(second, c - 3 * n), 0.0f, 0.0f, -1.5f, 0.025f);
      } else {
        // The dimmed light would carry over to the next model, which is why full intensity is set
        // again at the start of each round.
        kpCnkEasySetLightIntensity(16.6667f * 0.5f, 33.3333f * 0.5f);
        DrawPosed(kRankModels[k], first, Held(first, n), 0.0f, 0.0f, -1.5f, 0.025f);
      }
    }
  }
  if (resultColumn(kind, kColumnCharacter)) {
    const s32 u = resultUnlockIndex();
    const char* name = resultCharacterName(gameLanguage, u);
    if (u > 0 && name)
      if (const char* f = stagePlayResultText(2)) {
        FormatText(text, sizeof text, f, name);
        Line(200, text);
      }
  }
  if (resultColumn(kind, kColumnTimeText))
    if (const char* t = stagePlayResultText(3)) textDrawColor(200, 200, kLineDepth, t, kLineColour);
}
