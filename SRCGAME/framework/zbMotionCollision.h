// Posing collision models from motion: a CollisionModel or CollisionMeshModel built from a definition
// tree that mirrors the object's tree node for node, posed at the current matrix by a zb motion or by a
// keyed motion of the graphics library before it is registered.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"

struct CollisionModelNode;
struct CollisionDefNode;

// Each poses at the current matrix and answers 1. The start marker (radius -1 of the bounding sphere, or
// 3.4e-37 as the box's minimum x) is put first; a motion that cannot be posed (a zb motion type without a
// family, keyed channel flags above 7, a frame outside [0, frame count)) then poses nothing, leaving it.
s32 zbPoseCollisionModel(CollisionModel* model, const ZbMotion* motion, float frame);
s32 zbPoseCollisionMeshModel(CollisionMeshModel* model, const ZbMotion* motion, float frame);
s32 zbCnkPoseCollisionModel(CollisionModel* model, const MotionRecord* motion, float frame);
s32 zbCnkPoseCollisionMeshModel(CollisionMeshModel* model, const MotionRecord* motion, float frame);

// One node's shape, bounding sphere, tracked points and centres at the current matrix; the model's
// sphere grows to enclose the shape (starting afresh when its radius is below 0).
void zbPoseCollisionNode(CollisionModelNode* node, const CollisionDefNode* definition, SphereRecord* bound);

// Table entries 83 to 94: by rotation (32-bit angles for families 0 and 1, 16-bit angles) and by
// key-list index (positions; positions and angles; positions, angles and scale).
void zbPoseCollisionWalkAngle32(CollisionModel* model, ZbMotionFrame* frame);
void zbPoseCollisionWalkAngle16(CollisionModel* model, ZbMotionFrame* frame);
void zbPoseCollisionMeshWalkAngle32(CollisionMeshModel* model, ZbMotionFrame* frame);
void zbPoseCollisionMeshWalkAngle16(CollisionMeshModel* model, ZbMotionFrame* frame);
void zbCnkPoseCollisionWalkPositions(CollisionModel* model, ZbCnkMotionFrame* frame);
void zbCnkPoseCollisionWalkAngles(CollisionModel* model, ZbCnkMotionFrame* frame);
void zbCnkPoseCollisionWalkScales(CollisionModel* model, ZbCnkMotionFrame* frame);
void zbCnkPoseCollisionMeshWalkPositions(CollisionMeshModel* model, ZbCnkMotionFrame* frame);
void zbCnkPoseCollisionMeshWalkAngles(CollisionMeshModel* model, ZbCnkMotionFrame* frame);
void zbCnkPoseCollisionMeshWalkScales(CollisionMeshModel* model, ZbCnkMotionFrame* frame);
