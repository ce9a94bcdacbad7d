// The event actors and labels: the text label of commands 24 to 31, the enemy-model actor that shows an
// enemy kind's models (32 to 44) and the model actor that shows any model of the event file (45 to 56).
// Each is a task under the event-script manager; the actors live in slot tables through which later
// commands address them, and each empties its own slot when it goes.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/eventObjectParts.h"

struct ObjectNode;
struct TextureList;
struct ZbMotion;

// LabelState: values of EventLabel::state.
enum EventLabelState : s32 {
  kLabelNew = 0,
  kLabelIdle = 1,
  kLabelShown = 2,
  kLabelEnding = 6,
};
constexpr s32 kLabelUntilRemoved = 0x1;
constexpr s32 kLabelTextBytes = 255;

struct EventLabel {
  TaskRecord task;
  s32 state;  // EventLabelState
  s32 flags;  // kLabelUntilRemoved
  float x, y, depth;
  char text[kLabelTextBytes + 1];
  float framesLeft;
};

// Motion modes of the actors.
enum EventMotionMode : s32 {
  kActorMotionNew = 0,
  kActorMotionStill = 1,
  kActorMotionOnceBack = 2,  // once, then frame 0
  kActorMotionOnceHold = 3,  // once, then the last frame (a model actor: frame 0)
  kActorMotionLoop = 4,
  kActorMotionLoopFrom = 5,
};

struct EventEnemyActor {
  TaskRecord task;
  s32 motionMode;  // EventMotionMode
  s32 kind;
  s32 slot;
  Point3 position;
  s32 rotation[3];
  Vector3 scale;
  TextureList* textures;
  ObjectNode* model;
  ObjectNode* shadow;
  s32 shadowMode;
  ZbMotion* motion;
  const MotionRecord* path;
  float frame;
  float pathPosition;
  EventHeldSound sound;
  // Character variants (kinds 18 to 20 in a scene with a second character).
  Matrix44 nodeMatrix;  // the posed main model's node 11
  s32 pose;
  ObjectNode* handModel;
  ZbMotion* handMotion;
  TextureList* handTextures;
  float handFrame;
  s32 character;  // -1 when not a variant
  s32 variant;    // -1 when not a variant
};

// EventModelActorFlags: bits of EventModelActor::flags.
enum EventModelActorFlags : s32 {
  kModelActorTiny = 0x02,      // Tiny-mode drawing with the event light
  kModelActorModifier = 0x04,  // modifier-volume drawing
  kModelActorSimple = 0x08,    // Simple-mode drawing
  kModelActorChunkMotion = 0x20,
  kModelActorCycling = 0x40,
};

struct EventModelActor {
  TaskRecord task;
  s32 flags;       // EventModelActorFlags
  s32 motionMode;  // EventMotionMode
  s32 slot;
  Point3 position;
  s32 rotation[3];
  Vector3 scale;
  TextureList* textures;
  ObjectNode* model;
  ZbMotion* motion;
  const MotionRecord* chunkMotion;
  const MotionRecord* path;
  float frame;
  float pathPosition;
  EventHeldSound sound;
  float cycleCounter;
  float cyclePeriod;
};

// Commands 24 to 30: a label of the language, only when that is the language word; x, y, a text and its
// frames (negative: shown until removed). The label, or null.
TaskRecord* eventLabelCreate(TaskRecord* manager, s32 language, float x, float y, const char* text, s32 frames);
void eventLabelExec(TaskRecord* task);
void eventLabelDisplay(TaskRecord* task);
void eventLabelDestroy(TaskRecord* task);

// Command 32: kinds outside 0..22 are refused, 18 to 20 too in a scene with a second character; else the
// kind's data are requested and the kind marked in both request arrays.
void eventKindRequest(TaskRecord* manager, s32 kind);

// An enemy-model actor of the kind in the slot (0..29); null for a slot outside the table or no task.
EventEnemyActor* eventEnemyActorCreate(TaskRecord* manager, s32 kind, s32 slot);
void eventEnemyActorInit(TaskRecord* task, s32 kind);
void eventEnemyActorExec(TaskRecord* task);
void eventEnemyActorDisplay(TaskRecord* task);
void eventEnemyActorDestroy(TaskRecord* task);
// The hand-item pose of a character variant (command 43, the init and every hand-item loop).
void eventEnemyActorPose(EventEnemyActor* actor, s32 pose);
// The actor in the slot, null for an empty slot or one outside the table.
EventEnemyActor* eventEnemyActorAt(s32 slot);

// A model actor in the slot (0..35) with the model, texture list and flags; null as above.
EventModelActor* eventModelActorCreate(TaskRecord* manager, s32 slot, ObjectNode* model, TextureList* textures,
                                       s32 flags);
void eventModelActorInit(TaskRecord* task, s32 flags);
void eventModelActorExec(TaskRecord* task);
void eventModelActorDisplay(TaskRecord* task);
void eventModelActorDestroy(TaskRecord* task);
EventModelActor* eventModelActorAt(s32 slot);

// The sound table of command 54: a bank and cue played as a sound effect, or bank -1 and an enemy sound id.
struct EventSoundRow {
  s32 bank;
  s32 value;
};
constexpr s32 kEventSoundRows = 8;
extern const EventSoundRow eventSoundTable[kEventSoundRows];
// Plays row r at the actor (null for a row outside the table or no sound made).
SoundEffectTaskRecord* eventSoundRowPlay(TaskRecord* actor, const Point3* position, s32 row);

// The commands of the actors (24 to 56) for the manager; 1 when the type was one of them.
s32 eventActorsCommand(TaskRecord* manager, s32 type, s32 p1, s32 p2, s32 p3, s32 p4);
