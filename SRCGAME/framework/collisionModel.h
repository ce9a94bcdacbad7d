// Collision models' own pose at the current matrix, and the checks on the faces of loaded meshes that
// the pose and the collision pass share.
#pragma once

#include "SRCGAME/framework/collision.h"

// Pose at the current matrix from the definition's own transforms (no motion).
void collisionPoseModel(CollisionModel* model);
void collisionPoseMeshModel(CollisionMeshModel* model);

// Whether [address, address + bytes) lies in the console-memory image.
bool collisionInImage(const void* address, u32 bytes);
// The face's index list lies in the image and each of its indexes names one of count vertices.
bool collisionMeshFaceValid(const MeshFace* face, u32 vertexCount);
// The face's index list lies in the image and each vertex it names (array + index x 12) does too.
bool collisionImageFaceValid(const MeshFace* face, const Point3* vertices);
