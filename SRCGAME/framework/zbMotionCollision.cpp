#include "SRCGAME/framework/zbMotionCollision.h"

// Not yet built: posing collision models from motion. Nothing is posed; the models keep their last pose.
s32 zbPoseCollisionModel(CollisionModel*, const ZbMotion*, float) { return 1; }
s32 zbPoseCollisionMeshModel(CollisionMeshModel*, const ZbMotion*, float) { return 1; }
s32 zbCnkPoseCollisionModel(CollisionModel*, const MotionRecord*, float) { return 1; }
s32 zbCnkPoseCollisionMeshModel(CollisionMeshModel*, const MotionRecord*, float) { return 1; }
void zbPoseCollisionWalkAngle32(CollisionModel*, ZbMotionFrame*) {}
void zbPoseCollisionWalkAngle16(CollisionModel*, ZbMotionFrame*) {}
void zbPoseCollisionMeshWalkAngle32(CollisionMeshModel*, ZbMotionFrame*) {}
void zbPoseCollisionMeshWalkAngle16(CollisionMeshModel*, ZbMotionFrame*) {}
void zbCnkPoseCollisionWalkPositions(CollisionModel*, ZbCnkMotionFrame*) {}
void zbCnkPoseCollisionWalkAngles(CollisionModel*, ZbCnkMotionFrame*) {}
void zbCnkPoseCollisionWalkScales(CollisionModel*, ZbCnkMotionFrame*) {}
void zbCnkPoseCollisionMeshWalkPositions(CollisionMeshModel*, ZbCnkMotionFrame*) {}
void zbCnkPoseCollisionMeshWalkAngles(CollisionMeshModel*, ZbCnkMotionFrame*) {}
void zbCnkPoseCollisionMeshWalkScales(CollisionMeshModel*, ZbCnkMotionFrame*) {}
