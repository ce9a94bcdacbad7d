/*
 * Shows one table of the save record at a time, as 3D models with texts laid over them.
 * RecordsExec runs the states: it hands input to Browse, which moves the cursor and may start a
 * scroll of the side list, and it advances the scroll and the frame count that the motions share.
 * RecordsDisplay draws the models, then the lines built by recordsTexts. DrawModels ends the
 * opening, so both the exec and the display side write the state. Leaving sets recordsClosed, and
 * the task kills itself on its next run.
 */
#include "SRCGAME/frontend/records.h"

#include <cmath>
#include <cstdio>

#include "FRAMEWORK/overlay_bridge.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/saveRecord.h"

s32 recordsClosed = 0;
s32 recordsPreviousStickAngle = 0;
float recordsPreviousStickMagnitude = 0.0f;

namespace {

constexpr u32 kPadBack = 0x2, kPadUp = 0x10, kPadDown = 0x20;
// Table / 4 is the page and table % 4 the kind of table, so 20 tables fill 5 pages and 12 fill 3.
constexpr s32 kLongTables = 20, kShortTables = 12, kTablesPerPage = 4;
// The side list's offset for each page. Pages 0 and 1 share one value, as do pages 3 and 4, so
// moving between them starts no scroll.
constexpr float kScrollTargets[recordsslot::kPages] = {0.0f, 0.0f, 11.6f, 23.2f, 23.2f};
// Decides the page markers: above 0 draws the first, below 2 the second, so page 2 has both.
constexpr s32 kPageListOffsets[recordsslot::kPages] = {0, 0, 1, 2, 2};
constexpr s32 kGrades = 6;
constexpr u32 kGradeColours[kGrades] = {0xFF0096D2u, 0xFF3CA028u, 0xFFA0DC1Eu, 0xFFFFC800u, 0xFFFF8200u, 0xFFFF5A00u};
constexpr s32 kEntriesMax = 5;
constexpr float kHeadX = -2.3f;
constexpr float kHeadY[kEntriesMax] = {0.85f, -5.0f, -10.6f, -16.3f, -21.9f};
constexpr float kHeadScale = 0.91f;
struct Position {
  s32 x, y;
};
// Rows of kinds 1 to 3, which print a place number; kind 0 prints stage names at the positions
// below. Both are indexed by row and need kEntriesMax entries.
constexpr Position kPlacePositions[kEntriesMax] = {{86, 126}, {90, 184}, {90, 238}, {90, 296}, {90, 354}};
constexpr Position kStagePositions[kEntriesMax] = {{90, 125}, {90, 180}, {90, 236}, {90, 295}, {90, 354}};
// Ours: where a row's grade name starts and where its value ends.
constexpr s32 kGradeColumn = 330;
constexpr s32 kValueColumn = 600;

constexpr s32 kStringDistrict = 58, kStringGrade = 52, kStringStage = 8, kStringStage12 = 63, kStringStage16 = 64;
constexpr s32 kClearedStage12 = 22, kClearedStage16 = 27;
constexpr u32 kShadowColour = 0xFF000064u;
constexpr float kShadowDepth = -0.3f, kTextDepth = -0.2f;
constexpr u32 kTitleColour = 0xFF00A2FFu, kValueColour = 0xFFF0F000u, kLabelColour = 0xFFFFFFFFu;
constexpr float kTitleScale = 0.8f;
constexpr s32 kTitleX = 120, kTitleY = 90, kPercentRight = 310;

RecordsRecord* Rec(TaskRecord* t) { return reinterpret_cast<RecordsRecord*>(t); }

void MenuSound(s32 n) { soundPlayEffect(1, nullptr, 0, 0, n, -1); }

// True on the frame the stick arrives within 30 degrees of up, coming from rest or from the
// opposite half. A stick held up has a previous cosine near 1 and a magnitude above 0, so it does
// not repeat; rolling in from the side does not count either.
bool FlickUp(float c, float s, float mag, float prevC, float prevMag) {
  return c > 0.5f && std::fabs(s) < 0.5f && mag != 0.0f && (prevC <= -0.5f || prevMag == 0.0f);
}
bool FlickDown(float c, float s, float mag, float prevC, float prevMag) {
  return c < -0.5f && std::fabs(s) < 0.5f && mag != 0.0f && (prevC >= 0.5f || prevMag == 0.0f);
}

// Runs in state 1 alone, so input is ignored while the side list scrolls. Back is handled first
// and returns, so the cursor can't move on the frame the player leaves.
void Browse(RecordsRecord* r) {
  if (padState.pressed & kPadBack) {
    DestroyStatusBar();
    recordsClosed = 1;
    r->state = 4;
    MenuSound(3);
    return;
  }
  const bool longList = recordsLongList();
  const float c = kpCos(padState.stickAngle), s = kpSin(padState.stickAngle), mag = padState.stickMagnitude;
  const float prevC = kpCos(recordsPreviousStickAngle), prevMag = recordsPreviousStickMagnitude;
  const s32 before = r->cursor;
  if ((padState.pressed & kPadUp) || FlickUp(c, s, mag, prevC, prevMag)) {
    // Set again on each move, or the double speed of an earlier wrap would carry over to ordinary
    // scrolls.
    r->scrollStep = 1.0f;
    if (--r->cursor < 0) {
      r->cursor = longList ? kLongTables - 1 : kShortTables - 1;
      // A wrap crosses the whole list: from table 0 up to 19 the offset goes from 0 to 23.2, which
      // takes 12 frames at step 2 instead of 24.
      if (longList) r->scrollStep = 2.0f;
    }
    MenuSound(0);
  } else if ((padState.pressed & kPadDown) || FlickDown(c, s, mag, prevC, prevMag)) {
    r->scrollStep = 1.0f;
    if (++r->cursor >= (longList ? kLongTables : kShortTables)) {
      r->cursor = 0;
      if (longList) r->scrollStep = 2.0f;
    }
    MenuSound(0);
  }
  // The short list has no side list to scroll. In the long one only a change of page matters: 6 to
  // 7 stays on page 1, while 7 to 8 enters page 2 and heads for 11.6.
  if (!longList || r->cursor / kTablesPerPage == before / kTablesPerPage) return;
  r->scrollTarget = kScrollTargets[r->cursor / kTablesPerPage];
  if (r->scroll > r->scrollTarget)
    r->state = 2;
  else if (r->scroll < r->scrollTarget)
    r->state = 3;
}

void RecordsInit(TaskRecord* task) {
  RecordsRecord* r = Rec(task);
  r->state = 0;
  r->cursor = 0;
  r->setX = r->setY = 0.0f;
  r->setZ = -44.0f;
  r->setScale = 1.0f;
  // Must start at 0, since the opening counts as ended once this passes the last frame of its
  // motions.
  r->frame = 0.0f;
  r->scroll = r->scrollTarget = 0.0f;
  r->scrollStep = 1.0f;
  r->background = kpLoadImage("BACKGROUND1.PNG");
  recordsClosed = 0;
}

void RecordsDestroy(TaskRecord* task) {
  RecordsRecord* r = Rec(task);
  // Browse does this too when the player leaves; here it also covers a task that is killed some
  // other way.
  DestroyStatusBar();
  if (r->background != nullptr) kpFreeImage(r->background);
  r->background = nullptr;
}

void RecordsExec(TaskRecord* task) {
  RecordsRecord* r = Rec(task);
  switch (r->state) {
    case 0: r->state = 5; break;
    case 1: Browse(r); break;
    case 2:
      r->scroll -= r->scrollStep;
      // The steps need not land on the target, so the offset is clamped to it. Going from 11.6 to
      // 0 at step 1, the 12th step would reach -0.4 and is set to 0.
      if (r->scroll <= r->scrollTarget) {
        r->scroll = r->scrollTarget;
        r->state = 1;
      }
      break;
    case 3:
      r->scroll += r->scrollStep;
      if (r->scroll >= r->scrollTarget) {
        r->scroll = r->scrollTarget;
        r->state = 1;
      }
      break;
    case 4: taskKill(task); break;
    default: break;
  }
  r->frame += 1.0f;
  // Stored in every state, not just while browsing, so a stick held through a scroll isn't taken
  // for a new flick when browsing resumes.
  recordsPreviousStickAngle = padState.stickAngle;
  recordsPreviousStickMagnitude = padState.stickMagnitude;
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
}

// A model of the set with its motion: the frame held at the motion's last one (clamped) or wrapped
// (looping); without a motion the model is drawn unposed. Answers whether a clamped motion has ended.
bool DrawPair(u32 slot, float frame, bool loop, bool posed = true) {
  ObjectNode* model = const_cast<ObjectNode*>(recordsSetData<ObjectNode>(slot));
  // A motion's slot lies 4 past its model's, so a pair spans 8 and callers step from pair to pair
  // by 8.
  const ZbMotion* motion = recordsSetData<ZbMotion>(slot + 4);
  const float last = motion != nullptr ? static_cast<float>(motion->frameCount) - 1.0f : 0.0f;
  // A missing model reports its motion as ended; otherwise the opening would wait for it forever.
  if (model == nullptr) return true;
  if (!posed || motion == nullptr || motion->frameCount == 0) {
    kpCnkEasyDrawObject(model);
    return true;
  }
  float f = frame;
  if (loop) {
    // With 30 frames, frame 35 wraps to 5 here, while the clamped branch below holds it at 29.
    f = std::fmod(frame, static_cast<float>(motion->frameCount));
  } else if (f > last) {
    f = last;
  }
  zbDrawMotion(model, motion, f, kZbDrawEasy);
  return frame >= last;
}

// Whether entry i of the table draws its grade and head: a value, and a grade and character the tables
// know (the record can be written by stage play and comes from a file).
bool EntryShown(const SaveRecordEntry& e) { return e.value != 0 && e.grade < kGrades && e.character < 16; }

// Four rows in tables 0 and 4 keep the flags read by StageLabel apart: table 0 uses cleared[1] to
// cleared[4], and a fifth row would read cleared[5], the first flag of table 4.
s32 EntryCount(s32 table) { return table == 0 || table == 4 ? 4 : kEntriesMax; }

void DrawHeads(s32 table) {
  const SaveRecord& save = saveRecord();
  for (s32 i = 0; i < EntryCount(table); ++i) {
    const SaveRecordEntry& e = save.tables[table][i];
    // Also keeps the slot below in range, as it admits only characters 0 to 15.
    if (!EntryShown(e)) continue;
    ObjectNode* head =
        const_cast<ObjectNode*>(recordsSetData<ObjectNode>(recordsslot::kHead + 4 * static_cast<u32>(e.character)));
    if (head == nullptr) continue;
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, kHeadX, kHeadY[i], 0.0f);
    kpScale(nullptr, kHeadScale, kHeadScale, kHeadScale);
    kpCnkEasyDrawObject(head);
    kpPopMatrix(1);
  }
}

void DrawModels(RecordsRecord* r) {
  using namespace recordsslot;
  if (r->state == 0 || r->state == 5) {
    bool ended = true;
    // The &= calls DrawPair for every model even after one has reported false; a short-circuiting
    // test would leave the rest undrawn.
    for (s32 i = 0; i < kOpeningCount; ++i) ended &= DrawPair(kOpening + 8 * static_cast<u32>(i), r->frame, false);
    // Browsing starts when the longest opening motion has ended. The looping models, titles and
    // texts first appear on the next display.
    if (ended) r->state = 1;
    return;
  }
  for (s32 i = 0; i < kLoopingCount; ++i) DrawPair(kLooping + 8 * static_cast<u32>(i), r->frame, true);
  const bool longList = recordsLongList();
  const s32 page = r->cursor / kTablesPerPage;
  const s32 pages = longList ? kPages : kShortTables / kTablesPerPage;
  for (s32 p = 0; p < pages; ++p) {
    // Titles of the other pages are drawn without their motion; the current one is animated and
    // moved 0.25 along z.
    if (p != page) {
      DrawPair(kTitle + 8 * static_cast<u32>(p), r->frame, true, false);
      continue;
    }
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, 0.0f, 0.25f);
    DrawPair(kTitle + 8 * static_cast<u32>(p), r->frame, true);
    kpPopMatrix(1);
  }
  if (longList) {
    kpPushMatrix(nullptr);
    // The scroll moves the list and its entries together, but not the page markers, which are
    // drawn after the pop. Only the entry under the cursor is animated.
    kpTranslate(nullptr, 0.0f, r->scroll, 0.0f);
    DrawPair(kSideList, r->frame, true);
    for (s32 n = 0; n < kTables; ++n) DrawPair(kSideEntry + 8 * static_cast<u32>(n), r->frame, true, n == r->cursor);
    kpPopMatrix(1);
    if (kPageListOffsets[page] > 0) DrawPair(kPageMarker, r->frame, true);
    if (kPageListOffsets[page] < 2) DrawPair(kPageMarker + 8, r->frame, true);
  }
  DrawHeads(r->cursor);
}

void RecordsDisplay(TaskRecord* task) {
  RecordsRecord* r = Rec(task);
  // The screen record is shared, so it is copied before this screen sets its own and put back at
  // the end.
  const ScreenRecord saved = *kpGetScreenRecord();
  const ScreenRecord screen{450.0f, 640.0f, 480.0f, 320.0f, 240.0f};
  kpSetScreen(&screen);
  if (r->background != nullptr) kpDrawImage(r->background, 100.0f, 0);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, r->setX, r->setY, r->setZ);
  kpScale(nullptr, r->setScale, r->setScale, r->setScale);
  DrawModels(r);
  kpPopMatrix(1);
  // No texts during the opening or on the way out, when only models are drawn.
  if (r->state >= 1 && r->state <= 3) menuDrawTexts(recordsTexts(r));
  // The saved record is in output pixels already.
  kpSetScreenUnscaled(&saved);
}

// The text and its shadow copy, one pixel right and down.
void Add(std::vector<MenuText>* out, s32 x, s32 y, u32 colour, float scale, const std::string& text) {
  out->push_back({x + 1, y + 1, kShadowDepth, kShadowColour, scale, text});
  out->push_back({x, y, kTextDepth, colour, scale, text});
}
void AddRight(std::vector<MenuText>* out, s32 right, s32 y, u32 colour, float scale, const std::string& text) {
  // The width must be measured in the font used for drawing. A value 80 wide that ends at 600
  // starts at 520.
  textSetFont(0);
  Add(out, right - textWidthScaled(text.c_str(), scale), y, colour, scale, text);
}

const char* TimeLabel() {
  switch (gameLanguage) {
    case 2: return "ZEIT";
    case 3: return "TEMPS";
    case 4: return "TIEMPO";
    default: return "LAP";
  }
}

// The stage name of row i of a kind-0 table, or null while the stage is not cleared.
const char* StageLabel(s32 table, s32 i) {
  // In tables 0, 4 and 8 the flags and strings run on from row to row: table 4, row 2 reads
  // cleared[7] and names string 14. Tables 12 and 16 name their first row only, each with its own
  // flag and string.
  const SaveRecord& save = saveRecord();
  s32 flag, string;
  if (table == 12 || table == 16) {
    if (i != 0) return nullptr;
    flag = table == 12 ? kClearedStage12 : kClearedStage16;
    string = table == 12 ? kStringStage12 : kStringStage16;
  } else {
    flag = table + 1 + i;
    string = kStringStage + table + i;
  }
  // Once clearCount is nonzero, the names show whatever the single flags say.
  if (save.cleared[flag] != 1 && save.clearCount == 0) return nullptr;
  return hideoutString(string);
}

}  // namespace

bool recordsLongList() {
  const SaveRecord& save = saveRecord();
  return save.cleared[3] == 1 || save.clearCount != 0;
}

RecordsRecord* records() { return Rec(taskGet(kTaskIdRecords)); }

TaskRecord* recordsCreate(TaskRecord* parent, s32) {
  return taskCreate(parent, RecordsExec, RecordsDisplay, RecordsInit, RecordsDestroy, sizeof(RecordsRecord),
                    kTaskIdRecords, 0);
}

std::vector<MenuText> recordsTexts(const RecordsRecord* r) {
  std::vector<MenuText> out;
  const SaveRecord& save = saveRecord();
  // Guards the table lookups below: a cursor outside 0 to 19 shows table 0.
  const s32 table = r->cursor >= 0 && r->cursor < kLongTables ? r->cursor : 0;
  // Cursor 9, for example, is page 2 and kind 1: title string 60 with a table of times.
  const s32 page = table / kTablesPerPage, kind = table % kTablesPerPage;
  if (const char* title = hideoutString(kStringDistrict + page))
    Add(&out, kTitleX, kTitleY, kTitleColour, kTitleScale, title);
  AddRight(&out, kPercentRight, kTitleY, kTitleColour, kTitleScale, std::to_string(save.percentages[page]));
  for (s32 i = 0; i < EntryCount(table); ++i) {
    const SaveRecordEntry& e = save.tables[table][i];
    const Position at = kind == 0 ? kStagePositions[i] : kPlacePositions[i];
    if (kind == 0) {
      if (const char* label = StageLabel(table, i)) Add(&out, at.x, at.y, kLabelColour, 1.0f, label);
    } else {
      Add(&out, at.x, at.y, kLabelColour, 1.0f, std::to_string(i + 1));
    }
    if (EntryShown(e)) {
      if (const char* grade = hideoutString(kStringGrade + e.grade))
        Add(&out, kGradeColumn, at.y, kGradeColours[e.grade], 1.0f, grade);
    }
    std::string value;
    if (kind == 1) {
      // Times are kept in hundredths, so 9345 prints as 93.45 after the label. An empty time
      // prints a dash, while the other kinds print 0.
      if (e.value == 0) {
        value = "-";
      } else {
        char text[48];
        std::snprintf(text, sizeof text, "%s %3d.%02d", TimeLabel(), static_cast<int>(e.value / 100),
                      static_cast<int>(e.value % 100));
        value = text;
      }
    } else {
      value = std::to_string(e.value);
    }
    AddRight(&out, kValueColumn, at.y, kValueColour, 1.0f, value);
  }
  return out;
}
