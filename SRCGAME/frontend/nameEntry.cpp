/*
 * Lets the player build a word from three-dimensional letters: nameEntryKeys types them on a key
 * grid, nameEntryPose bends them, and nameEntryExec passes control to the handler of the current
 * mode. The letters lie packed in letters[0] to letters[count - 1], and target is either one of
 * them, count itself for the end or the whole word, or kNameTargetNone. Glyphs and fonts are
 * loaded by separate tasks, and inputEnabled stays 0 until nameEntryExec sees that they are gone.
 * Each letter owns its six models, which FreeModels gives back.
 */
#include "SRCGAME/frontend/nameEntry.h"

#include <cmath>
#include <cstring>

#include "SRCGAME/framework/clone.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/nameEntryGrids.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "SRCGAME/frontend/nameEntryPrivate.h"

const float nameEntryViewAngles[4] = {45.0f, 75.0f, 100.0f, 120.0f};

namespace nameentry {

void Sound(s32 type, s32 kind, s32 number) { soundPlayEffect(type, nullptr, 0, kind, number, -1); }

bool Left(bool flick) {
  return (padState.pressed & kPadLeft) || graffitiToolsRepeat(kPadLeft) || (flick && graffitiToolsStickFlags(kPadLeft));
}
bool Right(bool flick) {
  return (padState.pressed & kPadRight) || graffitiToolsRepeat(kPadRight) ||
         (flick && graffitiToolsStickFlags(kPadRight));
}

// Clearing the pointers as well keeps a later call for the same slot from giving a model back
// twice.
void FreeModels(NameEntryLetter* l) {
  for (ObjectNode** m : {&l->left, &l->up, &l->right, &l->down, &l->neutral, &l->shape}) {
    cloneFree(*m);
    *m = nullptr;
  }
}

// The choice starts at 1, which returns to returnMode, so a hasty confirm loses nothing.
void OpenConfirmation(NameEntryRecord* n, s32 returnMode) {
  n->returnMode = returnMode;
  n->mode = kNameModeConfirm;
  n->dialogChoice = 1;
}

void ToEditor(NameEntryRecord* n) {
  nameEntryRender(n);
  graffitiToolsSetScreen(kToolsScreenEditor);
}

}  // namespace nameentry

using namespace nameentry;

namespace {

NameEntryRecord* Record(TaskRecord* t) { return reinterpret_cast<NameEntryRecord*>(t); }

// Deletes letter i: its models go back to the pool, the letters after it move down and the freed slot at
// the end keeps no pointers (so no model is given back twice).
void DeleteLetter(NameEntryRecord* n, u32 i) {
  FreeModels(&n->letters[i]);
  // The index must be below count, or the unsigned length would wrap. With 4 letters and i = 1,
  // letters 2 and 3 move down to 1 and 2. The insertion point is not touched; callers adjust it
  // where needed.
  std::memmove(&n->letters[i], &n->letters[i + 1], sizeof(NameEntryLetter) * (n->count - 1 - i));
  --n->count;
  NameEntryLetter& last = n->letters[n->count];
  last.left = last.up = last.right = last.down = last.neutral = last.shape = nullptr;
  nameEntryLineUp(n);
  nameEntryFitScale(n);
  Sound(2, 1, 3);
}

// With input off, nameEntryKeys neither inserts nor deletes, so the letter whose address the
// loader was given stays in its slot.
void LoadGlyph(NameEntryRecord* n, NameEntryLetter* l) {
  n->glyphLoader = nameEntryLoadGlyph(&n->task, l);
  n->inputEnabled = 0;
  Sound(2, 1, 2);
}

s32 KeyWidth(u16 cell) { return cell == kCellTwoKey ? 2 : cell == kCellThreeKey ? 3 : 1; }

// Left and right are handled apart from up and down, so a diagonal moves both ways in one call.
// The literals 14 and 60 are the last column and the last row's start in a grid of 15 columns and
// 5 rows.
void MoveItem(NameEntryRecord* n, const u16* cells) {
  s32& item = n->item;
  // Each loop ends within a lap of the grid: every row holds keys that are not empty.
  if (Left(true)) {
    s32 guard = kGridCells;
    do {
      // Both cells of a two-cell key hold kCellTwoKey, so the width is read from the cell to the
      // left: from 7 with such a key on 5 and 6, the item goes to 5, its first cell.
      item = item % kGridColumns == 0 ? item + 14 : item - KeyWidth(cells[item - 1]);
    } while (cells[item] == kCellEmpty && --guard > 0);
    while (cells[item] == kCellFiller && item % kGridColumns != 0) --item;
    Sound(1, 0, 0);
  } else if (Right(true)) {
    s32 guard = kGridCells;
    do {
      const s32 next = item + KeyWidth(cells[item]);
      // A step that would enter the next row returns to the start of its own row: with 15 columns,
      // 14 goes to 0 and not to 15.
      item = next / kGridColumns == item / kGridColumns ? next : item / kGridColumns * kGridColumns;
    } while (cells[item] == kCellEmpty && --guard > 0);
    Sound(1, 0, 0);
  }
  const bool up = (padState.pressed & kPadUp) || graffitiToolsRepeat(kPadUp) || graffitiToolsStickFlags(kPadUp);
  const bool down = (padState.pressed & kPadDown) || graffitiToolsRepeat(kPadDown) || graffitiToolsStickFlags(kPadDown);
  if (up) {
    s32 guard = kGridRows;
    do {
      // Vertical moves keep the column, so they can land in the middle of a wide key;
      // nameEntryKeys moves the item to that key's first cell.
      item = item - kGridColumns < 0 ? item % kGridColumns + 60 : item - kGridColumns;
    } while (cells[item] == kCellEmpty && --guard > 0);
    Sound(1, 0, 0);
  } else if (down) {
    s32 guard = kGridRows;
    do {
      item = item + kGridColumns > kGridCells - 1 ? item % kGridColumns : item + kGridColumns;
    } while (cells[item] == kCellEmpty && --guard > 0);
    Sound(1, 0, 0);
  }
}

// Function keys are recognised by position and come first; what is left is decided by the cell's
// contents.
void RunKey(NameEntryRecord* n, u16* cells) {
  const s32 item = n->item;
  const u16 cell = cells[item];
  switch (item) {
    case kKeyLatinGrid:
      n->grid = 1;
      Sound(1, 0, 1);
      return;
    case kKeyKanaGrid:
      n->grid = 0;
      Sound(1, 0, 1);
      return;
    case kKeyMoveLeft:
      if (n->target > 0) --n->target;
      Sound(1, 0, 1);
      return;
    case kKeyMoveRight:
      // The insertion point may stand one past the last letter, but not past the last slot of the
      // array.
      if (n->target < n->count && n->target < kNameEntryMaxLetters - 1) ++n->target;
      Sound(1, 0, 1);
      return;
    case kKeyDelete:
      if (n->target < n->count) DeleteLetter(n, n->target);
      return;
    case kKeyBack:
      OpenConfirmation(n, kNameModeKeys);
      Sound(1, 0, 3);
      return;
    case kKeyEditor:
      n->savedInsertion = n->target;
      ToEditor(n);
      Sound(1, 0, 1);
      return;
    case kKeyDone:
      if (n->count == 0) return;
      n->savedInsertion = n->target;
      nameEntryEnterPose(n);
      // This must follow nameEntryEnterPose, which loads the target from savedPoseTarget. Setting
      // it to count selects the whole word.
      n->target = n->count;
      Sound(1, 0, 1);
      return;
    default: break;
  }
  if (cell == kCellEmpty || cell == kCellFiller || cell == kCellTwoKey || cell == kCellThreeKey) return;
  // These two cells add no letter but exchange the code of an existing one. With 3 letters,
  // insertion points 2 and 3 both act on letter 2. An unchanged code needs no new glyph.
  if (cell == 0x814A || cell == 0x814B) {
    // The letter at the insertion point, or the one before it at the end; nothing without letters.
    if (n->count == 0) return;
    NameEntryLetter* l = &n->letters[n->target < n->count ? n->target : n->count - 1];
    const s32 voiced = nameEntryVoiced(cell, l->code);
    if (voiced == l->code) return;
    l->code = voiced;
    LoadGlyph(n, l);
    return;
  }
  if (n->count >= u32(kNameEntryMaxLetters)) return;
  const u32 at = n->target;
  // Makes room at the insertion point: with 3 letters and at = 1, letters 1 and 2 move to 2 and 3.
  // The check above guarantees the free slot.
  std::memmove(&n->letters[at + 1], &n->letters[at], sizeof(NameEntryLetter) * (n->count - at));
  NameEntryLetter* l = &n->letters[at];
  // After the move the slot still holds the pointers of the letter now at at + 1, which owns those
  // models. They are dropped without freeing them.
  l->left = l->up = l->right = l->down = l->neutral = l->shape = nullptr;
  l->code = cell;
  ++n->count;
  LoadGlyph(n, l);
  if (n->target < u32(kNameEntryMaxLetters - 1)) ++n->target;
}

void PlaceKeyCursor(NameEntryRecord* n) {
  // The cells are 34 units apart: with 15 columns, item 17 is column 2 of row 1, at (133, 302).
  n->cursorX = 65.0f + 34.0f * float(n->item % kGridColumns);
  n->cursorY = 268.0f + 34.0f * float(n->item / kGridColumns);
}

}  // namespace

void nameEntryKeys(NameEntryRecord* n) {
  u16* cells = nameEntryGrid(n->grid, gameLanguage);
  // Without letters the done key is blanked, so the cursor skips it. This is written into the grid
  // on each run because count may have changed.
  cells[kKeyDone] = cells[kKeyDone + 1] = n->count == 0 ? kCellEmpty : kCellTwoKey;
  if (n->item < 0 || n->item >= kGridCells) n->item = 0;
  if (n->inputEnabled) MoveItem(n, cells);
  while (cells[n->item] == kCellFiller && n->item < kGridCells - 1) ++n->item;
  const u16 cell = cells[n->item];
  // RunKey matches the first cells of wide keys, so the item is moved there first. The three-cell
  // keys before kKeyDelete start at multiples of 3, so item 4 becomes 3.
  if (cell == kCellTwoKey) {
    n->item = n->item < kKeyDone ? kKeyBack : kKeyDone;
    n->cursorKind = 2;
  } else if (cell == kCellThreeKey) {
    n->item = n->item >= kKeyEditor ? kKeyEditor : n->item >= kKeyDelete ? kKeyDelete : n->item / 3 * 3;
    n->cursorKind = 3;
  } else {
    n->cursorKind = 1;
  }
  if (n->inputEnabled) {
    if (padState.pressed & kPadA) {
      RunKey(n, cells);
    } else if (padState.pressed & kPadB) {
      // On the two move keys, cancel deletes the letter before the insertion point: at 2 it
      // removes letter 1 and the point becomes 1. Elsewhere it jumps to the back key, where a
      // second press asks for confirmation.
      if (n->item == kKeyMoveLeft || n->item == kKeyMoveRight) {
        if (n->target >= 1 && n->target <= n->count) {
          DeleteLetter(n, n->target - 1);
          --n->target;
        }
      } else if (n->item == kKeyBack) {
        OpenConfirmation(n, kNameModeKeys);
        Sound(1, 0, 3);
      } else {
        n->item = kKeyBack;
        // The kind was worked out before the input, so it has to be set again for the new key.
        n->cursorKind = 2;
      }
    }
  }
  PlaceKeyCursor(n);
}

// The pose cursor is placed from the saved target: from one letter's pose, or from the default
// pose, which is then also given to the whole word. Other targets start at the centre. Poses run
// from -1 to 1 over a radius of 80, so 0.5 lies 40 from the centre.
void nameEntryEnterPose(NameEntryRecord* n) {
  n->mode = kNameModePose;
  n->target = n->savedPoseTarget;
  n->item = 0;
  float px = 0.0f, py = 0.0f;
  if (n->count > 0 && n->target < n->count) {
    px = n->letters[n->target].poseX;
    py = n->letters[n->target].poseY;
  } else if (n->count > 0 && n->target == n->count) {
    px = n->defaultPose[0];
    py = n->defaultPose[1];
    for (u32 i = 0; i < n->count; ++i) {
      n->letters[i].poseX = px;
      n->letters[i].poseY = py;
    }
  }
  n->poseCursorX = kPoseCentreX + 80.0f * px;
  n->poseCursorY = kPoseCentreY + 80.0f * py;
}

void nameEntrySelectPose(NameEntryRecord* n) { n->item = n->target < n->count ? s32(n->target) + 5 : 4; }

// The weights add up to 1. For (0.3, -0.4) the length is 0.5, so neutral gets 0.5 and the rest is
// shared 3 to 4: right 0.214 and up 0.286. Beyond length 1 the neutral weight is 0.
NamePoseWeights nameEntryPoseWeights(float x, float y) {
  NamePoseWeights w{0, 0, 0, 0, 1};
  const float length = std::sqrt(x * x + y * y);
  const float r = std::min(length, 1.0f);
  const float sum = std::fabs(x) + std::fabs(y);
  w.neutral = 1.0f - r;
  // At the centre the division below would be by zero; neutral is already 1.
  if (sum <= 0.0f) return w;
  const float wx = r * std::fabs(x) / sum, wy = r * std::fabs(y) / sum;
  (x < 0.0f ? w.left : w.right) = wx;
  (y < 0.0f ? w.up : w.down) = wy;
  return w;
}

// The old shape is given back before a new one is made. A letter without a neutral model, such as
// one whose glyph is not loaded yet, is left without a shape.
void nameEntryMorphLetter(NameEntryLetter* l) {
  cloneFree(l->shape);
  l->shape = nullptr;
  if (l->neutral == nullptr) return;
  const NamePoseWeights w = nameEntryPoseWeights(l->poseX, l->poseY);
  ObjectNode* side = l->poseX < 0.0f ? l->left : l->right;
  ObjectNode* vertical = l->poseY < 0.0f ? l->up : l->down;
  const float ws = l->poseX < 0.0f ? w.left : w.right;
  const float wv = l->poseY < 0.0f ? w.up : w.down;
  if (side != nullptr && vertical != nullptr)
    l->shape = cloneObjectMorph(side, vertical, l->neutral, ws, wv, w.neutral);
  // A letter missing a side pose keeps its neutral shape.
  if (l->shape == nullptr) l->shape = cloneObject(l->neutral);
}

// Items 0 to 3 are the menu, 4 stands for the whole word, 5 to 11 for single letters and 12 for
// the reset. Input changes the item, the item sets the target, and the pose cursor is then written
// into the target's pose.
void nameEntryPose(NameEntryRecord* n) {
  const u32 targetBefore = n->target;
  const s32 item0 = n->item;
  if (item0 >= 4 && item0 <= 11) {
    // Angle 0 points up, so the sine drives x and the cosine is subtracted from y.
    const float a = float(padState.stickAngle) * kTurnToRadians;
    n->poseCursorX += std::sin(a) * padState.stickMagnitude * 4.0f;
    n->poseCursorY -= std::cos(a) * padState.stickMagnitude * 4.0f;
    const float dx = n->poseCursorX - kPoseCentreX, dy = n->poseCursorY - kPoseCentreY;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Keeps the cursor within the circle along its own direction: an offset of (60, 80) has length
    // 100 and becomes (48, 64).
    if (d > 80.0f) {
      n->poseCursorX = kPoseCentreX + dx * 80.0f / d;
      n->poseCursorY = kPoseCentreY + dy * 80.0f / d;
    }
  }
  // The last item in use for a letter. With 3 letters it is 7, so right goes from 7 straight to 12
  // and left from 12 back to 7.
  const s32 last = s32(n->count) + 4;
  s32& item = n->item;
  const bool padLeft = (padState.pressed & kPadLeft) || graffitiToolsRepeat(kPadLeft);
  const bool padRight = (padState.pressed & kPadRight) || graffitiToolsRepeat(kPadRight);
  // Stick flicks count for the menu items only, because from item 4 to 11 the stick moves the pose
  // cursor.
  const bool flickLeft = item <= 3 && graffitiToolsStickFlags(kPadLeft);
  const bool flickRight = item <= 3 && graffitiToolsStickFlags(kPadRight);
  if (padLeft || flickLeft) {
    const s32 before = item;
    if (item >= 1 && item <= 3)
      --item;
    else if (padLeft && item >= 5 && item <= 11)
      --item;
    else if (padLeft && item == 12)
      item = last;
    if (item != before) Sound(1, 0, 0);
  } else if (padRight || flickRight) {
    const s32 before = item;
    if (item >= 0 && item <= 2)
      ++item;
    else if (padRight && item >= 4 && item < 12)
      item = item < last ? item + 1 : 12;
    if (item != before) Sound(1, 0, 0);
  }
  if (padState.pressed & kPadA) {
    switch (item) {
      case 0:
        nameEntrySelectPose(n);
        Sound(1, 0, 1);
        break;
      case 1:
        ToEditor(n);
        Sound(1, 0, 1);
        break;
      case 2:
        OpenConfirmation(n, kNameModePose);
        Sound(1, 0, 3);
        return;
      case 3:
        n->savedPoseTarget = n->target;
        n->mode = kNameModeMenu;
        n->target = kNameTargetNone;
        n->item = 0;
        // From now on this function no longer lines up or rescales the letters, so what the later
        // modes arrange is kept.
        n->layoutKept = 1;
        Sound(1, 0, 1);
        return;
      case 12:
        n->resetRequest = 1;
        Sound(1, 0, 1);
        break;
      default:
        if (item >= 4 && item <= 11) item = 0;
        break;
    }
  } else if (padState.pressed & kPadB) {
    if (item == 2) {
      OpenConfirmation(n, kNameModePose);
      Sound(1, 0, 3);
      return;
    }
    item = item >= 4 ? 0 : 2;
  }
  n->cursorKind = 0;
  switch (item) {
    case 0: n->cursorKind = 3, n->cursorX = -330.0f, n->cursorY = 0.0f; break;
    case 1: n->cursorKind = 3, n->cursorX = 0.0f, n->cursorY = 0.0f; break;
    case 2: n->cursorKind = 2, n->cursorX = 0.0f, n->cursorY = 0.0f; break;
    case 3: n->cursorKind = 2, n->cursorX = 67.0f, n->cursorY = 0.0f; break;
    case 4: n->target = n->count; break;
    case 12:
      n->cursorKind = 2, n->cursorX = 67.0f, n->cursorY = 83.0f;
      // The reset applies to the whole word, so count is the target for the run in which it is
      // asked for; otherwise nothing is selected and the function ends below.
      n->target = n->resetRequest ? n->count : kNameTargetNone;
      break;
    default:
      if (item >= 5 && item <= 11) n->target = u32(item - 5);
      break;
  }
  if (n->target == kNameTargetNone) return;
  const bool changed = n->target != targetBefore;
  if (n->target < n->count) {
    NameEntryLetter& l = n->letters[n->target];
    // A newly chosen letter first moves the cursor to its stored pose. Without this the lines
    // below would overwrite that pose with the previous target's cursor.
    if (changed) {
      n->poseCursorX = kPoseCentreX + 80.0f * l.poseX;
      n->poseCursorY = kPoseCentreY + 80.0f * l.poseY;
    }
    l.poseX = (n->poseCursorX - kPoseCentreX) / 80.0f;
    l.poseY = (n->poseCursorY - kPoseCentreY) / 80.0f;
  } else if (n->target == n->count) {
    // Centring the cursor makes the default pose 0, which the loop below gives to the whole word,
    // replacing the single poses.
    if (n->resetRequest) {
      n->poseCursorX = kPoseCentreX;
      n->poseCursorY = kPoseCentreY;
    } else if (changed) {
      n->poseCursorX = kPoseCentreX + 80.0f * n->defaultPose[0];
      n->poseCursorY = kPoseCentreY + 80.0f * n->defaultPose[1];
    }
    n->defaultPose[0] = (n->poseCursorX - kPoseCentreX) / 80.0f;
    n->defaultPose[1] = (n->poseCursorY - kPoseCentreY) / 80.0f;
    for (u32 i = 0; i < n->count; ++i) {
      n->letters[i].poseX = n->defaultPose[0];
      n->letters[i].poseY = n->defaultPose[1];
    }
  } else {
    return;
  }
  for (u32 i = 0; i < n->count; ++i) nameEntryMorphLetter(&n->letters[i]);
  if (n->layoutKept == 0) {
    nameEntryLineUp(n);
    nameEntryFitScale(n);
  }
}

// Choice 0 carries out the exit: to the size menu from the keys, or a reset from the poses. Cancel
// with choice 0 only moves to choice 1, so leaving the dialog that way takes a second press.
void nameEntryConfirm(NameEntryRecord* n) {
  if ((padState.pressed & kPadLeft) || graffitiToolsStickFlags(kPadLeft)) {
    n->dialogChoice = 0;
    Sound(1, 0, 0);
  } else if ((padState.pressed & kPadRight) || graffitiToolsStickFlags(kPadRight)) {
    n->dialogChoice = 1;
    Sound(1, 0, 0);
  }
  const bool a = padState.pressed & kPadA, b = padState.pressed & kPadB;
  if (a && n->dialogChoice == 0) {
    if (n->returnMode == kNameModeKeys)
      graffitiToolsSetScreen(kToolsScreenSizeMenu);
    else
      nameEntryReset(n);
    Sound(1, 0, 1);
  } else if ((a || b) && n->dialogChoice == 1) {
    if (n->returnMode == kNameModeKeys)
      n->mode = kNameModeKeys;
    else
      nameEntryEnterPose(n);
    Sound(1, 0, 3);
  } else if (b) {
    n->dialogChoice = 1;
  }
}

void nameEntryInit(TaskRecord* task) {
  NameEntryRecord* n = Record(task);
  // Clears what follows the TaskRecord, since the task's own fields are already in use. It also
  // makes the model pointers null before nameEntryReset runs.
  std::memset(reinterpret_cast<u8*>(n) + sizeof(TaskRecord), 0, sizeof(NameEntryRecord) - sizeof(TaskRecord));
  n->active = 0;
  n->inputEnabled = 0;
  n->grid = 1;
  for (s32 k = 0; k < kNameEntryMaxLetters; ++k) n->letters[k].position[0] = 2.4f * float(k);
  n->count = n->target = n->savedInsertion = n->savedPoseTarget = 0;
  nameEntryReset(n);
  n->fontList = nullptr;
  n->font = 0;
  n->fontLoader = nameEntryLoadFont(task, 0);
  n->glyphLoader = nullptr;
  n->viewChoice = 0;
  n->viewAngle = 45.0f;
}

void nameEntryDestroy(TaskRecord* task) {
  NameEntryRecord* n = Record(task);
  // Goes through the unused slots too; their pointers are null, as DeleteLetter and the initial
  // clearing leave them.
  for (NameEntryLetter& l : n->letters) FreeModels(&l);
}

void nameEntryExec(TaskRecord* task) {
  NameEntryRecord* n = Record(task);
  GraffitiToolsRecord* host = graffitiTools();
  if (host == nullptr) return;
  // The end of a load is recognised by its task id no longer being found. Both checks come before
  // the test of active, so a load also completes while the screen is inactive.
  if (n->fontLoader != nullptr && taskGet(kTaskIdFontLoad) == nullptr) {
    n->fontList = &nameEntryFontTable[n->font].list;
    n->fontLoader = nullptr;
    n->inputEnabled = 1;
  }
  if (n->glyphLoader != nullptr && taskGet(kTaskIdGlyphLoad) == nullptr) {
    n->glyphLoader = nullptr;
    n->inputEnabled = 1;
    // The line-up waits until the letter's new models have been loaded.
    nameEntryLineUp(n);
    nameEntryFitScale(n);
  }
  if (!n->active) return;
  n->textureList = host->canvas;
  n->sizeIndex = host->size;
  if (n->textureList == nullptr) return;
  // Requests last for one run of the task.
  n->resetRequest = 0;
  n->undoRequest = 0;
  if (n->mode >= kNameModeMenu && n->mode <= kNameModeFont) graffitiToolsCheckGuide();
  switch (n->mode) {
    case kNameModeKeys: nameEntryKeys(n); break;
    case kNameModePose: nameEntryPose(n); break;
    case kNameModeMenu: nameEntryMenu(n); break;
    case kNameModeMove: nameEntryMove(n); break;
    case kNameModeScale: nameEntryScale(n); break;
    case kNameModeRotate: nameEntryRotate(n); break;
    case kNameModeViewAngle:
      nameEntryViewAngle(n);
      n->viewAngle = nameEntryViewAngles[n->viewChoice & 3];
      break;
    case kNameModeFont: nameEntryFontChoice(n); break;
    case kNameModeConfirm: nameEntryConfirm(n); break;
    default: break;
  }
}

TaskRecord* nameEntryCreate(TaskRecord* parent) {
  return taskCreate(parent, nameEntryExec, nameEntryDisplay, nameEntryInit, nameEntryDestroy, sizeof(NameEntryRecord),
                    kTaskIdNameEntry, 0);
}

NameEntryRecord* nameEntry() { return Record(taskGet(kTaskIdNameEntry)); }

// The cursor starts on the key of the grid that is showing, or on the first menu item in pose
// mode; other modes keep their item.
void nameEntryActivate() {
  NameEntryRecord* n = nameEntry();
  if (n == nullptr) return;
  if (n->mode == kNameModeKeys) n->item = n->grid == 1 ? kKeyLatinGrid : kKeyKanaGrid;
  if (n->mode == kNameModePose) n->item = 0;
}

// The pointer leads into the task's record, so it must not be kept beyond the task's life.
s32* nameEntryActive() {
  NameEntryRecord* n = nameEntry();
  return n != nullptr ? &n->active : nullptr;
}
