// The name entry, task 548: the lettering screen of the graffiti tools. The player types up to seven letters
// on a keyboard grid; each becomes a small letter model in five poses (neutral, leaning left, up, right,
// down) that a pose control morphs; the letters are lined up and fitted to the canvas, can be arranged
// (moved, scaled, turned, one by one or as a group), seen under one of four view angles and drawn in one of
// 128 fonts, and are finally rendered into slot 3 of the canvas list, the lettering layer.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct TextureList;

constexpr TaskId kTaskIdNameEntry = 548;

constexpr s32 kNameEntryMaxLetters = 7;

// The modes of the name entry.
enum : s32 {
  kNameModeKeys = 0,
  kNameModePose = 1,
  kNameModeMenu = 2,
  kNameModeMove = 3,
  kNameModeScale = 4,
  kNameModeRotate = 5,
  kNameModeViewAngle = 6,
  kNameModeFont = 7,
  kNameModeConfirm = 8,
};

// Targets outside 0..count.
constexpr u32 kNameTargetEveryLetter = 8;
constexpr u32 kNameTargetNone = 9;

struct NameEntryLetter {
  s32 code;  // a two-byte Shift-JIS code, or a single byte below 0x100
  float poseX, poseY;
  ObjectNode* left;
  ObjectNode* up;
  ObjectNode* right;
  ObjectNode* down;
  ObjectNode* neutral;
  ObjectNode* shape;  // the morphed model that is drawn
  float position[3];
  s32 rotation[3];  // 16-bit angles
  float scale[3];   // exponents in 1/30 octaves
};
static_assert(sizeof(NameEntryLetter) == 72);
static_assert(offsetof(NameEntryLetter, left) == 12 && offsetof(NameEntryLetter, shape) == 32 &&
              offsetof(NameEntryLetter, position) == 36 && offsetof(NameEntryLetter, rotation) == 48 &&
              offsetof(NameEntryLetter, scale) == 60);

struct NameEntryRecord {
  TaskRecord task;
  s32 mode;
  s32 returnMode;
  s32 grid;  // 0 the kana grid, 1 the Latin grid of the language
  TextureList* textureList;
  s32 sizeIndex;
  NameEntryLetter letters[kNameEntryMaxLetters];
  u32 count;
  u32 target;
  u32 savedInsertion;
  u32 savedPoseTarget;
  TextureList* fontList;  // null while a font loads
  s32 font;
  s32 viewChoice;
  float defaultPose[2];
  float groupPosition[3];
  s32 groupRotation[3];
  float groupScale[3];
  float viewAngle;
  float undoPosition[3];
  s32 undoRotation[3];
  float undoScale[3];
  s32 resetRequest;
  s32 undoRequest;
  s32 layoutKept;
  float poseCursorX, poseCursorY;
  s32 item;
  s32 cursorKind;
  float cursorX, cursorY;
  s32 dialogChoice;
  TaskRecord* fontLoader;
  TaskRecord* glyphLoader;
  s32 inputEnabled;
  s32 active;
};
static_assert(offsetof(NameEntryRecord, letters) == 128 && offsetof(NameEntryRecord, count) == 632 &&
              offsetof(NameEntryRecord, fontList) == 648 && offsetof(NameEntryRecord, viewAngle) == 704 &&
              offsetof(NameEntryRecord, resetRequest) == 744 && offsetof(NameEntryRecord, item) == 764 &&
              offsetof(NameEntryRecord, active) == 796 && sizeof(NameEntryRecord) == 800);

// The view angles of the four view choices, in degrees.
extern const float nameEntryViewAngles[4];

TaskRecord* nameEntryCreate(TaskRecord* parent);
void nameEntryInit(TaskRecord* task);
void nameEntryDestroy(TaskRecord* task);
void nameEntryExec(TaskRecord* task);
void nameEntryDisplay(TaskRecord* task);
// The record of task 548, or null.
NameEntryRecord* nameEntry();
// Re-enters the lettering screen after the editor.
void nameEntryActivate();
// The name entry's active word (the host switches it on and off through it); null without task 548.
s32* nameEntryActive();

// The modes' input, run by the exec.
void nameEntryKeys(NameEntryRecord* n);
void nameEntryEnterPose(NameEntryRecord* n);
void nameEntryPose(NameEntryRecord* n);
void nameEntrySelectPose(NameEntryRecord* n);
void nameEntryConfirm(NameEntryRecord* n);
void nameEntryMenu(NameEntryRecord* n);
void nameEntryMove(NameEntryRecord* n);
void nameEntryScale(NameEntryRecord* n);
void nameEntryRotate(NameEntryRecord* n);
void nameEntryViewAngle(NameEntryRecord* n);
void nameEntryFontChoice(NameEntryRecord* n);
void nameEntryBeginMove(NameEntryRecord* n);
void nameEntryBeginScale(NameEntryRecord* n);
void nameEntryBeginRotate(NameEntryRecord* n);
// From modes 3 to 7 back to the menu on that tool; 1, or 0 in the menu itself.
s32 nameEntryMenuReturn(NameEntryRecord* n);

// The weights of the left, up, right, down and neutral poses for a pose (x, y).
struct NamePoseWeights {
  float left, up, right, down, neutral;
};
NamePoseWeights nameEntryPoseWeights(float x, float y);
// Rebuilds the letter's shape from its poses and its pose value; no shape without its neutral model.
void nameEntryMorphLetter(NameEntryLetter* letter);

// Layout rules.
void nameEntryLineUp(NameEntryRecord* n);
void nameEntryFitScale(NameEntryRecord* n);
void nameEntryResetRotation(NameEntryRecord* n);
void nameEntryReset(NameEntryRecord* n);
// The radius of the letter's shape, 0 without one.
float nameEntryLetterRadius(const NameEntryLetter* letter);

// The letters' scene and the screens.
void nameEntryDrawScene(NameEntryRecord* n, s32 cursor);
void nameEntryDrawSceneUnscaled(NameEntryRecord* n, float scale2D, s32 cursor);
void nameEntryDrawCursor(NameEntryRecord* n);
void nameEntryDrawLetter(NameEntryRecord* n);
void nameEntryDrawCanvas(NameEntryRecord* n);
void nameEntryDrawKeys(NameEntryRecord* n);
void nameEntryDrawPose(NameEntryRecord* n);
void nameEntryDrawMenu(NameEntryRecord* n);
void nameEntryDrawConfirm(NameEntryRecord* n);
// Renders the letters into slot 3 of the canvas list.
void nameEntryRender(NameEntryRecord* n);
