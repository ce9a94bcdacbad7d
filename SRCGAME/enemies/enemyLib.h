// The enemy utility library: angles toward vectors, view and distance fading, the player and world tests
// every kind shares, and the drawing of carried objects and of the paint effect on a half-painted enemy.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct CollisionModel;
struct ContactDetail;
struct ObjectNode;
struct SprayTarget;
struct ZbMotion;

// Angles are three words in 16-bit units: X (pitch), Y (yaw), Z (roll).
// Turns pitch and yaw toward the vector by at most step each (0x8000: at once) and clears the roll;
// nothing while both the vector's x and z are below 0.1 in size.
void enemyLibTurnToVector(s32* angles, const Vector3* vector, s32 step);
// The X and Z angles that tilt the up axis onto the normal; the yaw is kept.
void enemyLibAngleFromVector(s32* angles, const Vector3* normal);
// b - a as a signed 16-bit angle.
s32 enemyLibAngleDiff(s32 a, s32 b);
// The yaw of the vector from `to` to `from`.
void enemyLibYawBetween(const Point3* from, const Point3* to, s32* yaw);
// Turns the yaw parallel to a wall with the normal, to the side (1: +0x4000, else -0x4000).
void enemyLibSlideYaw(const Vector3* normal, s32* angles, s32 side);
// The horizontal push off a model contact seen from the own side, weighted between the two speeds.
Vector3* enemyLibKnockVector(Vector3* out, const ContactDetail* detail, float weight);

// The point's distance from the main camera, -1 beyond the limit, behind the camera or outside the view
// cone (widened up to 1.6 times close to the camera).
float enemyLibViewDistance(const Point3* point, float limit);
// Draw settings by depth: 0 hidden, 1 opaque below near, 3 fading out between near and far.
s32 enemyLibDepthFade(const SphereRecord* object, float near, float far);
// 0 hidden within twice limit; opaque 1 below near, 2 below twice far; else 3 fading out toward twice limit.
s32 enemyLibDepthFadeRadius(const SphereRecord* sphere, float near, float far, float limit);

// 1 while the player may be attacked, grabbed or alarmed on (task 106 exists and its mode allows it).
s32 enemyLibCheckPlayerState();
// 1 for the collider kinds that count as walls in the enemies' ground steps (1, 4, 18, 29).
s32 enemyLibIsWallKind(s32 kind);
// Moves the model's first node to its definition's centre at the current matrix, keeping the previous one.
void enemyLibUpdateCollisionPos(CollisionModel* model);

// 1 when the target exists and its painting has started or finished.
s32 enemyLibTargetPainted(const SprayTarget* target);
// 1 when finished; else draws the marker at the target and steps the frame, 1 once painting has started;
// 0 without a target.
s32 enemyLibDrawPaintEffect(const SprayTarget* target, float* frame);
// Draws a carried model at points[0], turned along the vector from points[1] to points[0]; nothing without
// a motion.
void enemyLibDrawCarried(ObjectNode* model, const ZbMotion* motion, float frame, const Point3* points);
