// Collision models' own pose at the current matrix, and the checks on the faces of loaded meshes that
// the pose and the collision pass share.
#pragma once

#include "SRCGAME/framework/collision.h"

// Pose at the current matrix from the definition's own transforms (no motion).
void collisionPoseModel(CollisionModel* model);
void collisionPoseMeshModel(CollisionMeshModel* model);

// Whether [address, address + bytes) lies in the console-memory image.
bool collisionInImage(const void* address, u32 bytes);
// Whether a pointer read from record may be followed to bytes bytes: from loaded data it must name a
// place inside the image again (at the given alignment), and an array that starts in the image must end
// there. Null passes; the program's own records (outside the image) may point anywhere outside it.
bool collisionFollows(const void* record, const void* target, u64 bytes, uintptr_t alignment = 4);
// The face's index list lies in the image and each of its indexes names one of count vertices.
bool collisionMeshFaceValid(const MeshFace* face, u32 vertexCount);
// The face's index list lies in the image and each vertex it names (array + index x 12) does too.
bool collisionImageFaceValid(const MeshFace* face, const Point3* vertices);
