// The character's mode machine: the contract every mode follows (a class from the classification, a
// contact code from the contact handler, the mode's reaction for the code or else its handler for the
// class), the base ground mode with its entry table through which every other mode returns the skater to
// the ground, and the ground movement: acceleration, turning, braking and the idle actions.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// A reaction to a contact code: (chara, direction word, strength), nonzero when it took the frame.
using CharaReactionFn = s32 (*)(CharaRecord* chara, s32 direction, float strength);
// A handler of a class.
using CharaClassFn = void (*)(CharaRecord* chara);

constexpr s32 kCharaContactCodes = 11;
constexpr s32 kCharaClasses = 20;
// Indexed by the contact code 0..10 and by the class 0..19; a null entry means nothing happens.
using CharaReactionTable = CharaReactionFn[kCharaContactCodes];
using CharaClassTable = CharaClassFn[kCharaClasses];

extern const CharaReactionTable charaBaseReactions;
extern const CharaClassTable charaBaseClasses;

// Returns the skater to the base mode with entry 0..9.
void charaSetBaseMode(CharaRecord* chara, s32 entry);
// The base ground mode's function.
void charaModeBase(CharaRecord* chara);

// The base mode's class handlers.
void charaBaseClassEdge(CharaRecord* chara);         // 0..7
void charaBaseClassGround(CharaRecord* chara);       // 8
void charaBaseClassGroundPlain(CharaRecord* chara);  // 9
void charaBaseClassBump(CharaRecord* chara);         // 10, 11
void charaBaseClassObject12(CharaRecord* chara);     // the knock-downs of 12..17
void charaBaseClassObject13(CharaRecord* chara);
void charaBaseClassObject14(CharaRecord* chara);
void charaBaseClassObject15(CharaRecord* chara);
void charaBaseClassObject16(CharaRecord* chara);
void charaBaseClassObject17(CharaRecord* chara);
void charaBaseClassWallRide(CharaRecord* chara);  // 18
void charaBaseClassGrind(CharaRecord* chara);     // 19

// The ground movement step: the stick turns the heading and sets the speed and the action.
void charaGroundMove(CharaRecord* chara, s32 doubleTop);
// The speed step toward the target of the stick, the slope and the dash.
void charaAccelerate(CharaRecord* chara, s32 doubleTop);
// Leans toward the side of the turn d, at most x (limited to 1).
void charaLeanStep(CharaRecord* chara, s32 d, float x);
void charaBrakeStart(CharaRecord* chara);
// Adds the deceleration; a speed that changes sign or reaches 0 stops the braking's slide.
void charaDecelStep(CharaRecord* chara);
// Stores the heading and position as the base anchor.
void charaBaseAnchor(CharaRecord* chara);
// Lays the motion of an action over the skater for its full length.
void charaOverlayAction(CharaRecord* chara, s32 action);
// The frame count of an action's motion, 0 without one.
s32 charaActionFrames(const CharaRecord* chara, s32 action);
