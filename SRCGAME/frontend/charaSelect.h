// The hideout's character selects, both task 537: the select of screen 4, which flies the room's camera
// from met character to met character, shows the ability bars and plays the chosen one's presentation,
// and the two-character choice of screen 9 for the first mission of the last chapters. Also the pieces the
// departure confirmation and the maps share with them: the bars, the sounds, the sliding sprites and the
// characters drawn at their places.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/task.h"

struct SpriteSet;
struct ObjectNode;
struct ZbMotion;

constexpr TaskId kTaskIdCharaSelect = 537;
constexpr s32 kCharaSelectSlots = 15;
// The cursor after backing out of screen 4; 3 on screen 9.
constexpr s32 kCharaSelectBackCursor = 16;
constexpr s32 kCharaChoiceBackCursor = 3;
// The alternative form of character 10, and the button that chooses it while held (Y).
constexpr s32 kCharaAlternativeForm = 15;
constexpr u32 kCharaAlternativeButton = 0x200;

struct CharaSelectRecord {
  TaskRecord task;
  s32 state;             // 0 to 6; 7 once the next screen was asked for
  s32 cursor;            // slot 0 to 14, 16 after backing out
  s32 previousCursor;    // the slot the camera comes from
  float moveTimer;       // 0 to 60 while the camera moves
  float slideTimer;      // 0 to 15 while the look-at point moves
  s32 presentationStep;  // 0 none, 1 start, 3 playing, 4 finished
  s32 selectMode;        // 0 one character, 1 with the fixed partner, 2 after the departure confirmation
  s32 pick;              // 0 the player's character, 1 the partner
  s32 voiceCounter;
  s32 preloadStarted;
};
static_assert(sizeof(CharaSelectRecord) == sizeof(TaskRecord) + 40);

struct CharaChoiceRecord {
  TaskRecord task;
  s32 state;   // 0 to 5; 6 once the next screen was asked for
  s32 cursor;  // 0 character 3, 1 character 6, 3 after back
  s32 previousCursor;
  float moveTimer;
  float slideTimer;
  s32 preloadStarted;
};
static_assert(sizeof(CharaChoiceRecord) == sizeof(TaskRecord) + 24);

// The character shown at each slot of the selection order, and per character 1 selectable or 255 not.
extern s32 charaSelectOrder[kCharaSelectSlots];
extern u8 charaSelectAvail[kCharaSelectSlots];
// The view screens 4 and 9 draw through.
extern ViewRecord charaSelectView;

// The slot character c takes in the selection order.
s32 charaSelectSlotOf(s32 character);
// The presentation's voice cue frame and the voice number of character c (0 for one outside 0 to 14).
s32 charaSelectVoiceCue(s32 character);
s32 charaSelectVoiceNumber(s32 character);
// The achievement that choosing the selection word unlocks; -1 for none.
s32 charaSelectAchievement(s32 selection);

TaskRecord* charaSelectCreate(TaskRecord* parent, s32 mode);
void charaSelectInit(TaskRecord* task, s32 mode);
void charaSelectExec(TaskRecord* task);
void charaSelectDisplay(TaskRecord* task);
// The list of state 0: the idle motions reset, the avail and order tables, and the cursor of the pick.
void charaSelectBuildList(CharaSelectRecord* select);

TaskRecord* charaChoiceCreate(TaskRecord* parent);
void charaChoiceInit(TaskRecord* task);
void charaChoiceExec(TaskRecord* task);
void charaChoiceDisplay(TaskRecord* task);

// ---- Shared by the hideout screens.

// Every character's current idle motion becomes its first idle motion, every motion frame 0.
void hideoutResetIdleMotions();
// The menu sounds (cursor 0, confirm 1, back 3, alert 14) and the one-shot of a camera move.
void hideoutMenuSound(s32 n);
void hideoutOneShot(s32 n);
// While the letterbox exists both bars take the height 86.0 and the depth.
void hideoutHoldBars(float depth);
// The y of the sprites that slide with bar 0: its extent minus its full height (0 when fully in, negative
// while out); false without the letterbox.
bool hideoutBarSlide(float* slide);
// A sprite set of the hideout block whose entries lie in the image; null otherwise.
SpriteSet* hideoutSpriteSet(u32 slot);
// Draws the set (or its entry n, n >= 0) at the position and depth; nothing for an absent set or entry.
void hideoutDrawSpriteSet(u32 slot, float x, float y, float depth, s32 entry = -1);
// The ability panel of character c: the three labels and bars.
void hideoutDrawAbilityPanel(s32 character);
// Character c at its placement with its idle motion, as the room draws it (nothing for a character
// without a body or a placement); the idle motion steps and chooses the next one at its end.
void hideoutDrawCharacter(s32 character, bool shadow);
// The room model along the screen's own looping frame, and the room's lights.
void hideoutDrawRoomModel(float* frame);
// The position of a node slot of the hideout block; false when absent.
bool hideoutNodePosition(u32 slot, float out[3]);
