// The stage object resources: 42 numbered models of the common data with their companion values (mostly
// motions), shared by the event actors, some enemies and the HUD tasks; a character's body, shadow and
// textures by variant, its motion for an action, and the player placed at an event's pose.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct ObjectNode;
struct TextureList;
struct ZbMotion;
struct CharaRecord;
struct CameraShotRecord;

constexpr s32 kObjectResources = 42;

// Each out pointer that is not null receives the model of resource n, the common-data entry n and the
// value of resource n. An n outside 0..41 writes nothing; without the common block each is null.
void objectResourceGet(s32 n, ObjectNode** model, void** entry, void** value);

// Variant 0: the main model and texture list; variant 1: the 'PLAY' and 'PTEX' slots 7. The shadow is the
// 'PLAY' slot 15 in both. Other variants write nothing; a null out is skipped.
void charaResourceGet(s32 character, s32 variant, ObjectNode** model, ObjectNode** shadow, TextureList** textures);
// The same for the flow's selected character; nothing without the flow task.
void charaResourceGetSelected(s32 variant, ObjectNode** model, ObjectNode** shadow, TextureList** textures);
// The motion of the character's motion list the action's motion-table row names; an action outside the
// table, or an entry outside the image, writes nothing.
void charaActionMotion(s32 character, s32 action, ZbMotion** motion);
void charaActionMotionSelected(s32 action, ZbMotion** motion);

// Places the player (task 106) at the pose: its angles from the turned up and forward vectors, the frame of
// the motion held by the body (skipped without a motion), respawn angles set, the time-hold word cleared.
// Nothing without the player.
void eventPlacePlayer(const Point3* position, const s32* rotation, const ZbMotion* motion, float frame, float speed);

// The event camera's hand-over: the main camera into the fixed shot.
CharaRecord* eventCameraSetShot(const CameraShotRecord* shot);
