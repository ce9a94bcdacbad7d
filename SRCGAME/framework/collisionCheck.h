// The tests of the collision pass on single triangles and model shapes, open to the benchmark and the
// tests that measure them on their own.
//
// A triangle is three pointers to its vertices T0, T1, T2; previous, when not null, is the same
// triangle's pose one registration earlier (moving mesh models only). Each test fills its detail record
// and the distance (the sort key of its contacts) and answers true for a contact.
#pragma once

#include "SRCGAME/framework/collision.h"

// The segment test works with the plane (T0, testNormal) and checks the meeting point with
// zbPointInTriangle against testNormal; the contact reports reportedNormal made unit.
bool collisionSegmentTriangle(const CollisionSegment* segment, const Point3* const* triangle,
                              const Point3* const* previous, const Vector3* testNormal, const Vector3* reportedNormal,
                              SegmentContact* out, float* distance);
// outward: the triangle's outward normal, not unit.
bool collisionSphereTriangle(const SphereRecord* sphere, const Point3* const* triangle, const Point3* const* previous,
                             const Vector3* outward, SphereContact* out, float* distance);
bool collisionCapsuleTriangle(const CollisionCapsule* capsule, const Point3* const* triangle,
                              const Point3* const* previous, const Vector3* outward, CapsuleContact* out,
                              float* distance);

// The edge from p to q comes within the sphere's radius of its centre.
bool sphereEdgeHit(const Point3* p, const Point3* q, const SphereRecord* sphere);
// The point lies within r of the segment p-q, with its nearest point between the ends; distance out.
bool pointNearSegment(const Point3* point, const Point3* p, const Point3* q, float r, float* distance);
// The segments p1-q1 and p2-q2 come within r of each other, each nearest point on its own segment.
bool segmentsWithin(const Point3* p1, const Point3* q1, const Point3* p2, const Point3* q2, float r, float* distance);
// How deep an axis a-b that crosses the plane at p reaches behind it.
float capsuleCrossDepth(const Point3* a, const Point3* b, const Point3* p, const PlaneRecord* plane);
// The cross-product rule: the point's cross products with consecutive vertices point the same way.
bool collisionPointInTriangle(const Point3* point, const Point3* const* triangle);
// How far the surface point x of the triangle moved since the previous pose (zero when the triangle is
// degenerate in every projection), and the change of its heading.
void collisionSurfaceMotion(const Point3* x, const Point3* const* triangle, const Point3* const* previous,
                            Vector3* motion);
s32 collisionSurfaceTurn(const Point3* const* triangle, const Point3* const* previous);

// The shape test of two model nodes, a of the earlier-registered model; coarseBoxes when the later
// model's kind asks for the coarse box-sphere test.
bool collisionNodesTouch(const CollisionModelNode* a, const CollisionModelNode* b, bool coarseBoxes);
