// The name entry's arrangement: the menu and its tools (move, scale, rotate, view angle, font) and the
// layout rules that line the letters up and fit them to the canvas.
#include <algorithm>
#include <cmath>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/clone.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "SRCGAME/frontend/nameEntryGrids.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "SRCGAME/frontend/nameEntryPrivate.h"

using namespace nameentry;

namespace {

// Limits along x, y and z, applied to both signs, so x runs from -80 to 80. Letter positions and
// the group position share them.
constexpr float kPositionLimit[3] = {80.0f, 20.0f, 50.0f};
// Scales are exponents in 1/30 octaves, so 60 is a factor of 4, 120 a factor of 16 and -60 a
// quarter. The group may grow further than a single letter; the lower bound is shared.
constexpr float kLetterScaleMax = 60.0f, kGroupScaleMax = 120.0f, kScaleMin = -60.0f;

bool RotateMode(const NameEntryRecord* n) { return n->mode == kNameModeRotate; }

void ClampPosition(float* p) {
  for (s32 i = 0; i < 3; ++i) p[i] = std::clamp(p[i], -kPositionLimit[i], kPositionLimit[i]);
}
void ClampScale(float* s, float max) {
  for (s32 i = 0; i < 3; ++i) s[i] = std::clamp(s[i], kScaleMin, max);
}

// Turns a stored scale exponent into a multiplier: 0 gives 1, 30 gives 2, -30 gives 0.5.
float Factor(float exponent) { return std::exp2(exponent / 30.0f); }

// Items 0 to 7 move left and right the same way in every arrangement mode.
void StepTools(NameEntryRecord* n, bool left, bool right) {
  s32& item = n->item;
  // The row does not wrap: left on item 0 and right on item 7 change nothing and make no sound.
  if (left && item >= 1 && item <= 7) {
    --item;
    Sound(1, 0, 0);
  } else if (right && item >= 0 && item <= 6) {
    ++item;
    Sound(1, 0, 0);
  }
}

// The undo copy of the target as the item names it, in the tool's mode.
void TakeUndo(NameEntryRecord* n) {
  const s32 item = n->item;
  // Turning all letters together needs one reference, and the first letter's rotation serves.
  // nameEntryRotate later subtracts this copy from the letter's current rotation to find the
  // common turn. Without letters the group's rotation is kept instead, which the undo there
  // expects.
  if (n->mode == kNameModeRotate && item == 9) {
    const s32* r = n->count > 0 ? n->letters[0].rotation : n->groupRotation;
    std::copy(r, r + 3, n->undoRotation);
    return;
  }
  // Items 10 to 16 stand for letters 0 to 6. A slot at or beyond count gives null, and then item 8
  // alone goes on, as the group.
  NameEntryLetter* l = item >= 10 && item <= 16 && u32(item - 10) < n->count ? &n->letters[item - 10] : nullptr;
  if (item != 8 && l == nullptr) return;
  switch (n->mode) {
    case kNameModeMove: {
      const float* p = l ? l->position : n->groupPosition;
      std::copy(p, p + 3, n->undoPosition);
      break;
    }
    case kNameModeScale: {
      const float* s = l ? l->scale : n->groupScale;
      std::copy(s, s + 3, n->undoScale);
      break;
    }
    case kNameModeRotate: {
      const s32* r = l ? l->rotation : n->groupRotation;
      std::copy(r, r + 3, n->undoRotation);
      break;
    }
    default: break;
  }
}

// Derives the cursor's look and the edit target from the item. Items 0 to 7 and those from 18 up
// leave the target as it was, so code that leaves a tool has to clear it itself.
void PlaceMenuCursor(NameEntryRecord* n) {
  const s32 item = n->item;
  n->cursorKind = 0;
  n->cursorX = n->cursorY = 0.0f;
  if (item >= 0 && item <= 4) {
    n->cursorKind = 1;
    n->cursorX = 40.0f * float(item);
  } else if (item == 5) {
    n->cursorKind = 3;
  } else if (item == 6 || item == 7) {
    n->cursorKind = 2;
    n->cursorX = item == 7 ? 67.0f : 0.0f;
  } else if (item == 17) {
    n->cursorKind = 2;
    n->cursorX = 67.0f;
    n->cursorY = 83.0f;
  }
  // The group is the target equal to count. Letter indices lie below count, and count is at most
  // 7, so the value cannot meet the constants 8 and 9. Code that changes count changes what a
  // stored target means.
  if (item == 8) n->target = n->count;
  if (item == 9) n->target = kNameTargetEveryLetter;
  if (item >= 10 && item <= 16) n->target = u32(item - 10);
  if (item == 17) n->target = kNameTargetNone;
}

void Export(NameEntryRecord* n) {
  nameEntryRender(n);
  graffitiToolsSetScreen(kToolsScreenExportLettering);
}

// The A keys 5, 6 and 7, common to the menu and the view-angle and font screens; false for other items.
bool CommonKeys(NameEntryRecord* n) {
  switch (n->item) {
    case 5:
      ToEditor(n);
      Sound(1, 0, 1);
      return true;
    case 6:
      nameEntryEnterPose(n);
      Sound(1, 0, 3);
      return true;
    case 7:
      Export(n);
      Sound(2, 1, 4);
      return true;
    default: return false;
  }
}

// A on items 0 to 2: the tool, unless it is the mode already.
bool BeginTool(NameEntryRecord* n) {
  // The order must follow both the items and the modes: item 1 is the scale tool and kNameModeMove
  // + 1 is kNameModeScale.
  static void (*const kBegin[3])(NameEntryRecord*) = {nameEntryBeginMove, nameEntryBeginScale, nameEntryBeginRotate};
  if (n->item < 0 || n->item > 2) return false;
  // A on the tool already in use does nothing but still returns true, so the caller tries no other
  // meaning for the key.
  if (n->mode != kNameModeMove + n->item) {
    kBegin[n->item](n);
    Sound(1, 0, 1);
  }
  return true;
}

void OpenViewAngle(NameEntryRecord* n) {
  n->mode = kNameModeViewAngle;
  // Items from 18 up are the choices of the open screen, so view choice 2 is item 20. The cursor
  // starts on the current choice.
  n->item = n->viewChoice + 18;
  Sound(1, 0, 1);
}
void OpenFont(NameEntryRecord* n) {
  n->mode = kNameModeFont;
  // Same offset as the view choices: font 0 is item 18 and font 127 is item 145.
  n->item = n->font + 18;
  Sound(1, 0, 1);
}

// The stick and trigger change of a tool: angle a, magnitude m, triggers (L - R) / 255.
struct StickChange {
  float sinA, cosA, m, lr;
};
StickChange Stick() {
  // The sine drives x and the cosine y, so angle 0 pushes along positive y.
  const float a = float(padState.stickAngle) * kTurnToRadians;
  return {std::sin(a), std::cos(a), padState.stickMagnitude, float(padState.trigger2 - padState.trigger1) / 255.0f};
}

// Null covers three cases, the group, every letter and no target; callers must tell them apart by
// comparing the target.
NameEntryLetter* TargetLetter(NameEntryRecord* n) { return n->target < n->count ? &n->letters[n->target] : nullptr; }

}  // namespace

// Starts on the whole group. The undo copy is taken here because item 8 is set directly, while
// nameEntryMenu takes copies when its own left or right changes the item.
void nameEntryBeginMove(NameEntryRecord* n) {
  std::copy(n->groupPosition, n->groupPosition + 3, n->undoPosition);
  n->mode = kNameModeMove;
  n->target = n->count;
  n->item = 8;
}
void nameEntryBeginScale(NameEntryRecord* n) {
  std::copy(n->groupScale, n->groupScale + 3, n->undoScale);
  n->mode = kNameModeScale;
  n->target = n->count;
  n->item = 8;
}
void nameEntryBeginRotate(NameEntryRecord* n) {
  std::copy(n->groupRotation, n->groupRotation + 3, n->undoRotation);
  n->mode = kNameModeRotate;
  n->target = n->count;
  n->item = 8;
}

s32 nameEntryMenuReturn(NameEntryRecord* n) {
  if (n->mode < kNameModeMove || n->mode > kNameModeFont) return 0;
  // Must be computed before the mode is overwritten. Scale, mode 4, lands on item 1 and the font
  // screen, mode 7, on item 4.
  n->item = n->mode - kNameModeMove;
  n->mode = kNameModeMenu;
  n->target = kNameTargetNone;
  return 1;
}

// Serves as the menu itself and as the second half of the move, scale and rotate handlers, which
// call it after applying the stick. Items 0 to 7 and items 8 to 17 are separate rows: left and
// right do not cross between them.
void nameEntryMenu(NameEntryRecord* n) {
  const s32 before = n->item;
  s32& item = n->item;
  // Moving among items 8 to 17 needs the pad direction as well as Left or Right, since in the tool
  // modes the stick edits the target.
  const bool padLeft = (padState.pressed & kPadLeft) || graffitiToolsRepeat(kPadLeft);
  const bool padRight = (padState.pressed & kPadRight) || graffitiToolsRepeat(kPadRight);
  // The item of the last letter: with three letters it is 12. With none it is 9, which the steps
  // below treat as the every-letter item.
  const s32 lastLetter = s32(n->count) + 9;
  if (Left(true)) {
    if (item >= 1 && item <= 7) {
      --item;
    } else if (padLeft && item >= 9 && item <= 16) {
      --item;
      // Item 9 exists in the rotate tool alone, so elsewhere left from the first letter skips it
      // to the group.
      if (item == 9 && !RotateMode(n)) item = 8;
    } else if (padLeft && item == 17) {
      item = lastLetter;
      // With no letters lastLetter is 9, so outside the rotate tool left from the reset item
      // reaches the group.
      if (item == 9 && !RotateMode(n)) item = 8;
    }
  } else if (Right(true)) {
    if (item >= 0 && item <= 6) {
      ++item;
    } else if (padRight && item >= 8 && item <= 16 && item < lastLetter) {
      ++item;
      // Outside the rotate tool with no letters, 8 becomes 9, then 10 here, and as that exceeds
      // lastLetter it ends on 17.
      if (item == 9 && !RotateMode(n)) item = 10;
      // Past the last letter (no letters and no every-letter item) is the reset item.
      if (item > lastLetter) item = 17;
    } else if (padRight && item >= 8 && item == lastLetter) {
      item = 17;
    }
  }
  if (item != before) Sound(1, 0, 0);
  PlaceMenuCursor(n);
  // The copy is taken on arrival and not while the item stays put, so undo goes back to the state
  // found on reaching the target, however long it was edited.
  if (item != before && item >= 8 && item <= 16) TakeUndo(n);
  if (padState.pressed & kPadA) {
    if (BeginTool(n) || CommonKeys(n)) {
    } else if (item == 3) {
      OpenViewAngle(n);
    } else if (item == 4) {
      OpenFont(n);
    } else if (item >= 8 && item <= 16) {
      nameEntryMenuReturn(n);
    } else if (item == 17) {
      // The reset itself is left to the tool handler that called this function; it reads the
      // request once this returns.
      n->target = n->count;
      n->resetRequest = 1;
      Sound(1, 0, 1);
    }
  } else if (padState.pressed & kPadB) {
    if (item == 6) {
      nameEntryEnterPose(n);
      Sound(1, 0, 3);
    } else if (item >= 0 && item <= 7) {
      // From the other items of the tool row B first goes to item 6; a second B there enters the
      // pose screen.
      item = 6;
    } else {
      nameEntryMenuReturn(n);
    }
  }
  if (padState.pressed & kPadY) n->undoRequest = 1;
}

void nameEntryMove(NameEntryRecord* n) {
  // Without letters the stick and triggers are ignored, but the menu below still runs, so the tool
  // can be left.
  if (n->count > 0) {
    const StickChange s = Stick();
    float change[3] = {s.sinA * s.m * 0.5f, s.cosA * s.m * 0.5f, s.lr * 0.5f};
    // With a group exponent of 30, a factor of 2, a change of 0.5 is stored as 0.25.
    if (NameEntryLetter* l = TargetLetter(n)) {
      // The group's scale would multiply the move: it is divided out, so a letter moves as far on screen.
      for (s32 i = 0; i < 3; ++i) l->position[i] += change[i] / Factor(n->groupScale[i]);
      ClampPosition(l->position);
    } else if (n->target == n->count) {
      for (s32 i = 0; i < 3; ++i) n->groupPosition[i] += change[i];
      ClampPosition(n->groupPosition);
    }
  }
  // Runs after the stick has been applied, so this call's movement goes to the old target, and a
  // newly selected one is copied for undo before it is moved.
  nameEntryMenu(n);
  // The menu may have opened another tool or gone back. The requests must then not act on
  // positions.
  if (n->mode != kNameModeMove) return;
  // Reset wins when both requests are set, and it lines up all the letters, not just the target.
  if (n->resetRequest) {
    nameEntryLineUp(n);
  } else if (n->undoRequest) {
    if (NameEntryLetter* l = TargetLetter(n))
      std::copy(n->undoPosition, n->undoPosition + 3, l->position);
    else if (n->target == n->count)
      std::copy(n->undoPosition, n->undoPosition + 3, n->groupPosition);
  }
}

void nameEntryScale(NameEntryRecord* n) {
  if (n->count > 0) {
    const StickChange s = Stick();
    // The change is added to exponents, so equal pushes give equal ratios: 1 per call doubles the
    // size after 30 calls.
    const float change[3] = {s.sinA * s.m, s.cosA * s.m, s.lr};
    if (NameEntryLetter* l = TargetLetter(n)) {
      for (s32 i = 0; i < 3; ++i) l->scale[i] += change[i];
      ClampScale(l->scale, kLetterScaleMax);
    } else if (n->target == n->count) {
      for (s32 i = 0; i < 3; ++i) n->groupScale[i] += change[i];
      ClampScale(n->groupScale, kGroupScaleMax);
    }
  }
  nameEntryMenu(n);
  if (n->mode != kNameModeScale) return;
  if (n->resetRequest) {
    nameEntryFitScale(n);
  } else if (n->undoRequest) {
    if (NameEntryLetter* l = TargetLetter(n))
      std::copy(n->undoScale, n->undoScale + 3, l->scale);
    else if (n->target == n->count)
      std::copy(n->undoScale, n->undoScale + 3, n->groupScale);
  }
}

void nameEntryRotate(NameEntryRecord* n) {
  if (n->count > 0) {
    const StickChange s = Stick();
    // Angle units per degree, about 182. A stick component of 1 turns by 182 units per call after
    // truncation.
    constexpr float kDegrees = 65536.0f / 360.0f;
    const s32 change[3] = {s32(std::trunc(-s.cosA * s.m * kDegrees)), s32(std::trunc(s.sinA * s.m * kDegrees)),
                           s32(std::trunc(s.lr * kDegrees))};
    if (NameEntryLetter* l = TargetLetter(n)) {
      // Rotations are not clamped like positions and scales, since 65536 units are a full turn.
      for (s32 i = 0; i < 3; ++i) l->rotation[i] += change[i];
    } else if (n->target == n->count) {
      for (s32 i = 0; i < 3; ++i) n->groupRotation[i] += change[i];
    } else if (n->target == kNameTargetEveryLetter) {
      for (u32 k = 0; k < n->count; ++k)
        for (s32 i = 0; i < 3; ++i) n->letters[k].rotation[i] += change[i];
    }
  }
  nameEntryMenu(n);
  if (n->mode != kNameModeRotate) return;
  if (n->resetRequest) {
    nameEntryResetRotation(n);
  } else if (n->undoRequest) {
    if (NameEntryLetter* l = TargetLetter(n)) {
      std::copy(n->undoRotation, n->undoRotation + 3, l->rotation);
    } else if (n->target == n->count || n->count == 0) {
      // The extra test for no letters matches TakeUndo, which stored the group's rotation in that
      // case even for the every-letter item.
      std::copy(n->undoRotation, n->undoRotation + 3, n->groupRotation);
    } else if (n->target == kNameTargetEveryLetter) {
      // Only the turn made since the copy was taken goes: letters keep their own differences.
      s32 common[3];
      // Worked out in full before the loop below, which also changes letter 0. If the copy is 1000
      // and letter 0 stands at 1300, the common turn is 300, and a letter at 5300 goes back to
      // 5000.
      for (s32 i = 0; i < 3; ++i) common[i] = n->letters[0].rotation[i] - n->undoRotation[i];
      for (u32 k = 0; k < n->count; ++k)
        for (s32 i = 0; i < 3; ++i) n->letters[k].rotation[i] -= common[i];
    }
  }
}

void nameEntryViewAngle(NameEntryRecord* n) {
  s32& item = n->item;
  const bool left = Left(true), right = Right(true);
  const s32 before = item;
  if (item <= 7) {
    StepTools(n, left, right);
  } else if (left) {
    // The row reads 18, 19, 20, 21, 17 from left to right, with the reset item at its right end.
    // It does not wrap.
    if (item >= 19 && item <= 21)
      --item;
    else if (item == 17)
      item = 21;
    if (item != before) Sound(1, 0, 0);
  } else if (right) {
    if (item >= 18 && item <= 20)
      ++item;
    else if (item == 21)
      item = 17;
    if (item != before) Sound(1, 0, 0);
  }
  // The choice follows the cursor at once, without A. On item 17 or in the tool row the last
  // choice stands.
  if (item >= 18 && item <= 21) n->viewChoice = item - 18;
  PlaceMenuCursor(n);
  if (padState.pressed & kPadA) {
    if (BeginTool(n) || CommonKeys(n)) {
    } else if (item == 4) {
      OpenFont(n);
    } else if (item == 17) {
      n->target = kNameTargetNone;
      n->viewChoice = 0;
      Sound(1, 0, 1);
    } else if (item == 3 || (item >= 18 && item <= 21)) {
      // The choice is already stored, so A here merely closes the screen.
      nameEntryMenuReturn(n);
    }
  } else if (padState.pressed & kPadB) {
    if (item == 6) {
      nameEntryEnterPose(n);
      Sound(1, 0, 3);
    } else if (item >= 8) {
      nameEntryMenuReturn(n);
    } else {
      item = 6;
    }
  }
  if (padState.pressed & kPadY) n->undoRequest = 1;
}

void nameEntryFontChoice(NameEntryRecord* n) {
  s32& item = n->item;
  const bool left = Left(true), right = Right(true);
  if (item <= 7) {
    StepTools(n, left, right);
  } else if (item >= 18 && (left || right)) {
    // A true modulo: left from font 0 is font 127.
    item = (n->font + (left ? kNameEntryFonts - 1 : 1)) % kNameEntryFonts + 18;
    Sound(1, 0, 0);
  }
  // The font follows the cursor like the view choice; in the tool row it is kept.
  if (item >= 18 && item < 18 + kNameEntryFonts) n->font = item - 18;
  PlaceMenuCursor(n);
  if (padState.pressed & kPadA) {
    if (BeginTool(n) || CommonKeys(n)) {
    } else if (item == 3) {
      OpenViewAngle(n);
    } else if (item == 4 || item >= 18) {
      nameEntryMenuReturn(n);
    }
  } else if (padState.pressed & kPadB) {
    if (item == 6) {
      nameEntryEnterPose(n);
      Sound(1, 0, 3);
    } else if (item > 17) {
      nameEntryMenuReturn(n);
    } else {
      item = 6;
    }
  }
  if (padState.pressed & kPadY) n->undoRequest = 1;
  // Compared after the keys, so a font picked in this call is requested in the same call, even if
  // a key has just left the screen.
  if (n->fontList != &nameEntryFontTable[n->font].list) {
    n->fontLoader = nameEntryLoadFont(&n->task, n->font);
    n->fontList = nullptr;
  }
}

float nameEntryLetterRadius(const NameEntryLetter* l) {
  if (l->shape == nullptr) return 0.0f;
  const auto* model = static_cast<const ChunkModel*>(TranslateConsolePtr(l->shape->model));
  // A negative radius counts as 0, so it cannot make the line of letters narrower.
  return model != nullptr ? std::max(model->radius, 0.0f) : 0.0f;
}

// Places the letters side by side with their bounding circles touching and the whole line centred
// on 0. Radii 2 and 3 give a width of 10 and centres at -3 and 2. A letter without a shape takes
// no room.
void nameEntryLineUp(NameEntryRecord* n) {
  float width = 0.0f;
  for (u32 k = 0; k < n->count; ++k) width += 2.0f * nameEntryLetterRadius(&n->letters[k]);
  float before = 0.0f;
  for (u32 k = 0; k < n->count; ++k) {
    NameEntryLetter& l = n->letters[k];
    const float r = nameEntryLetterRadius(&l);
    l.position[0] = before + r - width / 2.0f;
    l.position[1] = l.position[2] = 0.0f;
    before += 2.0f * r;
  }
  // The undo copy is cleared too, so an undo right after the reset does not bring back the old
  // group position.
  for (s32 i = 0; i < 3; ++i) n->groupPosition[i] = n->undoPosition[i] = 0.0f;
}

// Finds one scale for the group by projecting the corner of the lined-up word under the current
// view angle and comparing its distance from the screen centre with the canvas size. It measures
// the shapes' radii, so these must be up to date.
void nameEntryFitScale(NameEntryRecord* n) {
  float exponent = 0.0f;
  if (n->count > 0) {
    float sum = 0.0f, largest = 0.0f;
    for (u32 k = 0; k < n->count; ++k) {
      const float r = nameEntryLetterRadius(&n->letters[k]);
      // The sum of the radii is half the width nameEntryLineUp gives the line, and the largest
      // radius is half its height.
      sum += r;
      largest = std::max(largest, r);
    }
    // The fit runs in the exec pass: the screen and the matrix stack are put back as they were.
    const ScreenState savedScreen = kpScreenState();
    MatrixStack& stack = kpMatrixStack();
    const MatrixStack savedStack = stack;
    // The copied MatrixStack holds a pointer to the matrices, not the matrices themselves, so the
    // levels are saved separately: those in use plus one for the push below, up to the stack's
    // limit.
    std::vector<Matrix44> savedLevels(stack.base, stack.base + std::min(std::max(stack.depth, 1) + 1, stack.limit));
    const ScreenRecord screen = {500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
    kpSetScreen(&screen);
    ViewRecord view;
    kpInitView(&view);
    // Degrees to 16-bit angle units: 45 degrees become 8192.
    view.angle = s32(std::trunc(n->viewAngle * 65536.0f / 360.0f));
    kpSetView(&view);
    kpPushMatrixEx();
    kpTranslate(nullptr, 0.0f, 0.0f, -50.0f);
    const Point3 point = {sum, largest, 0.0f};
    float px = 0.0f, py = 0.0f;
    kpProjectScreen(nullptr, &point, &px, &py);
    kpPopMatrixEx();
    kpScreenState() = savedScreen;
    std::copy(savedLevels.begin(), savedLevels.end(), stack.base);
    stack = savedStack;
    const ScreenState& state = kpScreenState();
    // Keeps the table lookups below in range whatever sizeIndex holds.
    const s32 size = std::clamp(n->sizeIndex, 0, kGraffitiSizes - 1);
    const float ex = std::fabs(px - float(state.outputWidth) / 2.0f);
    const float ey = std::fabs(py - float(state.outputHeight) / 2.0f);
    // An axis of no extent sets no limit; with neither the scale stays 1 (glyphs not loaded yet).
    float fit = 0.0f;
    bool limited = false;
    if (ex > 0.0f) {
      // Half the canvas over the projected half width, times 1.6. A canvas width of 256 and an ex
      // of 64 give 3.2, which becomes an exponent of about 50.3.
      fit = float(graffitiSizeTable[size].canvasWidth) * 0.5f / ex * 0.8f * 2.0f;
      limited = true;
    }
    if (ey > 0.0f) {
      const float fy = float(graffitiSizeTable[size].canvasHeight) * 0.5f / ey * 0.8f * 2.0f;
      // The tighter axis decides, so a long word is held by its width and a single tall letter may
      // be held by its height.
      fit = limited ? std::min(fit, fy) : fy;
      limited = true;
    }
    // The logarithm needs a positive, finite ratio; otherwise the exponent stays 0.
    if (limited && std::isfinite(fit) && fit > 0.0f) exponent = 30.0f * std::log2(fit);
  }
  // One exponent for the three axes keeps the letters' proportions.
  for (s32 i = 0; i < 3; ++i) n->groupScale[i] = n->undoScale[i] = exponent;
  // The fit was measured from unscaled radii, so the letters' own scales have to go back to 0, a
  // factor of 1.
  for (u32 k = 0; k < n->count; ++k)
    for (float& s : n->letters[k].scale) s = 0.0f;
}

void nameEntryResetRotation(NameEntryRecord* n) {
  for (s32& r : n->groupRotation) r = 0;
  // Runs over the whole array, so slots beyond count are cleared as well.
  for (NameEntryLetter& l : n->letters)
    for (s32& r : l.rotation) r = 0;
  std::copy(n->groupRotation, n->groupRotation + 3, n->undoRotation);
}

void nameEntryReset(NameEntryRecord* n) {
  n->poseCursorX = 320.0f;
  n->poseCursorY = 160.0f;
  n->mode = kNameModeKeys;
  n->item = n->grid == 1 ? kKeyLatinGrid : kKeyKanaGrid;
  n->cursorKind = 0;
  for (u32 k = 0; k < n->count; ++k) {
    NameEntryLetter& l = n->letters[k];
    // The letter's old shape is released before its pointer is overwritten, or the clone would be
    // lost.
    cloneFree(l.shape);
    // Pose (0, 0) takes the neutral model as it is, so a copy replaces the morph. Without a
    // neutral model the shape is null and its radius counts as 0.
    l.shape = l.neutral != nullptr ? cloneObject(l.neutral) : nullptr;
    l.poseX = l.poseY = 0.0f;
  }
  n->target = n->savedInsertion;
  n->savedPoseTarget = 0;
  n->viewChoice = 0;
  // Must be set before nameEntryFitScale below, which projects with this angle.
  n->viewAngle = 45.0f;
  // The layout comes after the loop above because both the line-up and the fit read the radii of
  // the new shapes.
  nameEntryLineUp(n);
  nameEntryResetRotation(n);
  nameEntryFitScale(n);
  n->layoutKept = 0;
}
