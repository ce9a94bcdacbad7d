// Posing collision models from motion: a CollisionModel or CollisionMeshModel built from a definition
// tree that mirrors the object's tree node for node, posed at the current matrix by a zb motion or by a
// keyed motion of the graphics library before it is registered.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/framework/zbMotion.h"

// Each answers 1; the keyed forms pose nothing for channel flags above 7.
s32 zbPoseCollisionModel(CollisionModel* model, const ZbMotion* motion, float frame);
s32 zbPoseCollisionMeshModel(CollisionMeshModel* model, const ZbMotion* motion, float frame);
s32 zbCnkPoseCollisionModel(CollisionModel* model, const MotionRecord* motion, float frame);
s32 zbCnkPoseCollisionMeshModel(CollisionMeshModel* model, const MotionRecord* motion, float frame);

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
