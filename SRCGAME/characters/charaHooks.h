// What the characters call of the stages and the stage play above them: the go signal of the placement
// commands, the warp-gate movers, the full-screen fade, the attract demo's word and record. Filled by the
// stages' and the stage play's install calls at start-up; an empty entry reports its name once and answers
// 0 or null.
#pragma once

#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/services.h"

struct WarpGate;
struct TextureList;

// The attract demo's record: four recorded stream pointers (null for unused), then its camera shot list.
struct DemoRecord {
  void* streams[4];
  void* shotList;
};

struct CharaHooks {
  // Nonzero once the placement commands gave the scripted skaters their go signal.
  ServiceEntry<"placementGoSignal", s32()> placementGoSignal;
  // Registers a mover's step from old to new for this frame's warp-gate match; the out slot receives the
  // gate crossed (null for none) after the exec pass. While empty the slot is only cleared.
  ServiceEntry<"warpGateMoverRegister", void(const Point3* from, const Point3* to, const WarpGate** out, s32 id)>
      warpGateMoverRegister;
  // Covers the screen with the full-screen fade.
  ServiceEntry<"screenFadeCover", void()> screenFadeCover;
  // The pop-ups of the small and the large health pickup.
  ServiceEntry<"pickupPopupCreate", void()> pickupPopupCreate;
  ServiceEntry<"pickupPopupCreate2", void()> pickupPopupCreate2;
  // Starts the full-screen fade in the colour at a signed speed a frame (negative fades in).
  ServiceEntry<"screenFadeStart", void(u32 argb, float speed)> screenFadeStart;
  // Nonzero while an attract demo's session runs.
  ServiceEntry<"demoPlayWord", s32()> demoPlayWord;
  // The running attract demo's record, null when none.
  ServiceEntry<"demoRecord", DemoRecord*()> demoRecord;
  // Sets the stage run's flag that the player was held by enemies for more than half a second.
  ServiceEntry<"sessionHeldFlag", void()> sessionHeldFlag;
  // Registers the point whose area type the world checks answer this frame.
  ServiceEntry<"areaTypeSetQueryPoint", void(const Point3* point)> areaTypeSetQueryPoint;
  // The stage's time left, in frames.
  ServiceEntry<"stageGetTimeLeft", s32()> stageGetTimeLeft;
  // The five session flag words (0 while the intro and pause screen runs), and the session's setters.
  ServiceEntry<"sessionFlagA", s32()> sessionFlagA;
  ServiceEntry<"sessionFlagB", s32()> sessionFlagB;
  ServiceEntry<"sessionFlagC", s32()> sessionFlagC;
  ServiceEntry<"sessionFlagD", s32()> sessionFlagD;
  ServiceEntry<"sessionFlagE", s32()> sessionFlagE;
  ServiceEntry<"sessionSetState", TaskRecord*(s32 state)> sessionSetState;
  ServiceEntry<"sessionSetFlagE", void(s32 value)> sessionSetFlagE;

  // The spraying's calls into the stage play: the save record's used mark of a graffiti level (0..2),
  // the finished-piece show (parent null for task 26), the session score, and the digit sprites of the
  // HUD with their texture list (null while empty).
  ServiceEntry<"markGraffitiUsed", void(s32 level)> markGraffitiUsed;
  ServiceEntry<"sprayFinishShow", void(TaskRecord* parent, s32 frames)> sprayFinishShow;
  ServiceEntry<"sessionScoreAdd", void(s32 points)> sessionScoreAdd;
  ServiceEntry<"digitsDrawLeft", void(float x, float y, float z, s32 value, float scale, s32 row)> digitsDrawLeft;
  ServiceEntry<"digitsDrawCentred", void(float x, float y, float z, s32 value, float scale, s32 row)> digitsDrawCentred;
  ServiceEntry<"digitsDrawRight", void(float x, float y, float z, s32 value, float scale, s32 row)> digitsDrawRight;
  ServiceEntry<"digitsDrawWithSymbol",
               void(float x, float y, float z, s32 value, float scale, s32 row, s32 symbolColumn)>
      digitsDrawWithSymbol;
  // The width (digit count x glyph width x scale) and height of the number as drawn; both out words may
  // be null.
  ServiceEntry<"digitsMeasure", s32(s32 value, float scale, s32 row, s32* width, s32* height)> digitsMeasure;
  ServiceEntry<"hudTextureList", TextureList*()> hudTextureList;

  // Ends the area at once from outside (black background, the area's sub-tasks and the area task flagged
  // for deletion); the run-end path calls it after deleting task 26.
  ServiceEntry<"areaTaskEnd", void()> areaTaskEnd;
};
CharaHooks& charaHooks();
// Puts every entry back to its start-up state (tests start over with it).
void charaHooksReset();

// The offset a warp gate gives whoever crosses it, at byte 84 of its 112-byte record.
const Vector3* warpGateOffset(const WarpGate* gate);
