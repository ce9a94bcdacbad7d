// The two skater actors of the event scripts: actor A shows the character selected for play, actor B the
// scene's second character. Each is posed through a one-frame work motion, so that an action blends
// smoothly into the next, carries a hand item at node 11 of its body and may follow a keyed path; actor A
// can hold a prop and makes footstep sounds, and the player can be placed where it stands at the end.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/eventObjectParts.h"

struct ObjectNode;
struct TextureList;
struct ZbMotion;

// SkaterActorState: values of SkaterActor::state.
enum SkaterActorState : s32 {
  kSkaterNew = 0,
  kSkaterLoop = 1,
  kSkaterOnce = 2,  // A holds the last frame; B blends back to action 112 and loops it
  kSkaterBlend = 3,
};
constexpr s32 kSkaterStandAction = 112;
constexpr s32 kSkaterHoldsProp = 0x1;     // actor A's flags
constexpr s32 kSkaterBackAndForth = 0x1;  // actor B's path mode

struct SkaterActor {
  TaskRecord task;
  s32 state;       // SkaterActorState
  s32 afterBlend;  // the state after the blend, -1 initially
  s32 flags;       // A: kSkaterHoldsProp; B: the path mode (kSkaterBackAndForth)
  s32 character;
  Point3 position;
  s32 rotation[3];
  Vector3 scale;
  TextureList* textures;
  ObjectNode* body;
  ObjectNode* shadow;
  ZbMotion* motion;
  ZbMotion* previousMotion;
  s32 action;  // -1 while a motion of the event file plays
  const MotionRecord* path;
  float frame;
  float previousFrame;
  float pathPosition;
  float blendLength;
  ObjectNode* propModel;
  ZbMotion* propMotion;
  TextureList* propTextures;
  float propFrame;
  EventHeldSound sound;
  Matrix44 nodeMatrix;  // the body's node 11 after posing
  s32 handPose;
  ObjectNode* handModel;
  ZbMotion* handMotion;
  TextureList* handTextures;
  float handFrame;
  ZbMotion* work;    // one frame of the body's family
  s32 workNodes;     // the nodes the work motion was made for
  u8 pathDirection;  // B: 1 forward
  u8 isB;
};

// The character of actor B for the scene's second-character number: 1..13 give 0..12, 14 gives 15, any
// other value the selected character.
s32 skaterActorRivalCharacter(s32 rival, s32 selected);
// The body variant of an action: 1 for 129..156 and 160..166, else 0.
s32 skaterActorBodyVariant(s32 action);
// The blend weight at motion frame f of a blend of the given length into the action: through the
// ease-out curve (actions 19, 23, 27, 31, 64) or the ease-in curve (20, 24, 28, 32, 65), else straight.
float skaterActorBlendWeight(s32 action, float frame, float length);

// Commands 57 and 69: actor A (b = 0) or B (b = 1) under the manager; it becomes the module's actor.
SkaterActor* skaterActorCreate(TaskRecord* manager, s32 b);
void skaterActorInit(TaskRecord* task, s32 b);
void skaterActorExec(TaskRecord* task);
void skaterActorDisplayA(TaskRecord* task);
void skaterActorDisplayB(TaskRecord* task);
void skaterActorDestroy(TaskRecord* task);
// Blend into an action of the motion table (commands 60, 62, 73, 75), then the state.
void skaterActorBlendAction(SkaterActor* actor, s32 action, float length, s32 after);
// Blend into a motion of the event file (61, 63, 74, 76) with the body variant, then the state; a motion
// that does not fit the body keeps the current one.
void skaterActorBlendMotion(SkaterActor* actor, ZbMotion* motion, s32 variant, float length, s32 after);
void skaterActorPose(SkaterActor* actor, s32 pose);

// The commands of the skater actors (57 to 79) for the manager; 1 when the type was one of them.
s32 eventSkaterCommand(TaskRecord* manager, s32 type, s32 p1, s32 p2, s32 p3, s32 p4);
