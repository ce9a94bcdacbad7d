// The zb motion library: the game's own motions, sampled at every frame with one track per node of an
// ObjectNode tree, posed and drawn through the matrix stack. This header holds what every zb operation
// shares: the motion records and their families, the evaluation record handed to the tree walkers, the
// draw modes with their model drawers, the dispatch table through which each operation reaches the
// walker of the motion's family, and the operations that pose one motion.
//
// Motion data is followed with its pointers as stored: loaded motions must have been relocated first.
// Everything here runs on the main thread; the walkers work on the current matrix of the stack, which
// the caller sets to the tree's base (world and camera) before the call.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTypes.h"

// Records of the operations built on this library elsewhere, named here by the table's handler types.
struct CollisionModel;
struct CollisionMeshModel;
struct ZbCnkMotionFrame;

// Channel flags of a track. A motion's type is the union of the channels its tracks may carry.
enum : u32 {
  kZbPosition = 0x01,  // Point3 per frame
  kZbAngle32 = 0x02,   // three s32 angles per frame (16-bit units)
  kZbScale = 0x04,     // Vector3 per frame
  kZbRotation = 0x08,  // four floats per frame, in the order kpRotateQuaternion takes them
  kZbAngle16 = 0x10,   // three s16 angles per frame
};

// One node's channels. A pointer whose flag is clear is never read.
struct ZbMotionTrack {
  u32 flags;
  Point3* position;
  void* rotation;  // s32[3], float[4] or s16[3] per frame, by the motion's family
  Vector3* scale;
};

// Tracks follow one another, one per node in depth-first pre-order: a node, its first child's subtree,
// then its next sibling's subtree, from the root on through the root's siblings.
struct ZbMotion {
  u16 type;
  u16 frameCount;
  ZbMotionTrack* tracks;
};

static_assert(sizeof(ZbMotionTrack) == 16, "zb motion track");
static_assert(offsetof(ZbMotionTrack, position) == 4 && offsetof(ZbMotionTrack, rotation) == 8, "zb motion track");
static_assert(offsetof(ZbMotionTrack, scale) == 12, "zb motion track");
static_assert(sizeof(ZbMotion) == 8, "zb motion");
static_assert(offsetof(ZbMotion, frameCount) == 2 && offsetof(ZbMotion, tracks) == 4, "zb motion");

// Families by the rotation form: types 1 to 7, 8/9/12/13 and 16/17/20/21. Every other type has none.
enum : s32 {
  kZbNoFamily = -1,
  kZbFamilyAngle32 = 0,
  kZbFamilyRotation = 1,
  kZbFamilyAngle16 = 2,
};
constexpr int kZbTypeCount = 32;
constexpr int kZbFamilyCount = 3;

// The family of a motion type, -1 for a type without one (types above 31 included).
s32 zbMotionFamily(u32 type);

// The evaluation record built by every public operation, one per motion taking part.
struct ZbMotionFrame {
  const ZbMotionTrack* track;  // the visited node's track; walkers move it on by one track per node
  u32 frame;                   // whole part of the requested frame
  u32 next;                    // its ceiling, or 0 when that is not below the frame count
  float fraction;              // requested frame minus its whole part
  s32 drawMode;                // read only by the walkers that draw
};

// Splits frame f of the motion into the record (track cursor at the first track). False, with the record
// untouched, for a frame outside [0, frame count): a negative or NaN frame has no whole part to take.
bool zbSplitFrame(const ZbMotion* motion, float f, ZbMotionFrame* out);

// The model drawer every zb drawing operation picks for each node's model.
enum ZbDrawMode : s32 {
  kZbDrawTiny = 0,
  kZbDrawEasy = 1,
  kZbDrawSimple = 2,
  kZbDrawCnk = 3,            // kpCnkDrawModel
  kZbDrawModifier = 4,       // into the modifier-volume list
  kZbDrawShadowVolume = 5,   // extruded along the shadow light
  kZbDrawShadowApex = 6,     // one vertex pulled along the shadow light
  kZbDrawWarpEasy = 7,       // Easy with the warp offsets
  kZbDrawWarpSimple = 8,     // Simple with the warp offsets
  kZbDrawCulled = 9,         // Easy, unless the bounding sphere lies wholly behind the view
  kZbDrawCulledSimple = 10,  // the same with the Simple drawer
  kZbDrawModeCount = 11,
};
constexpr bool zbValidDrawMode(s32 mode) { return mode >= 0 && mode < kZbDrawModeCount; }

using ZbModelDrawer = s32 (*)(ChunkModel* model);
extern const ZbModelDrawer zbDrawModelTable[kZbDrawModeCount];

// Request lists: each ends with an entry of node index -1, and entries come in ascending node order
// (the walker compares each visited node with the entry under its cursor only). Node indexes count the
// nodes in depth-first order, the root being 0.
struct ZbPointRequest {
  s16 node;
  s16 count;
  const Point3* source;  // count points in the node's own space
  Point3* destination;   // count points through the node's matrix
};
struct ZbMatrixRequest {
  s32 node;
  Matrix44* destination;  // receives the node's current matrix
};
static_assert(sizeof(ZbPointRequest) == 12 && offsetof(ZbPointRequest, source) == 4, "point request");
static_assert(sizeof(ZbMatrixRequest) == 8 && offsetof(ZbMatrixRequest, destination) == 4, "matrix request");

// A request walk's own cursor over its list, and the nodes visited so far.
template <typename Request>
struct ZbRequestCursor {
  const Request* request;
  s32 node;
};
using ZbPointCursor = ZbRequestCursor<ZbPointRequest>;
using ZbMatrixCursor = ZbRequestCursor<ZbMatrixRequest>;

// Where a work operation writes: the work motion's track of the visited node and the frame slot.
struct ZbWorkCursor {
  ZbMotionTrack* track;
  s32 slot;
};

// A pose snapshot's two cursors: the track records and the value blocks.
struct ZbPoseCursor {
  const u8* track;
  const u8* value;
  s32 drawMode;
};

// Handler types of the dispatch table, one per operation group.
using ZbDrawWalker = void (*)(ObjectNode* node, ZbMotionFrame* frame);
using ZbPointWalker = void (*)(ObjectNode* node, ZbMotionFrame* frame, ZbPointCursor* cursor);
using ZbMatrixWalker = void (*)(ObjectNode* node, ZbMotionFrame* frame, ZbMatrixCursor* cursor);
using ZbDepthScaleDrawer = s32 (*)(ChunkModel* model, float s);
using ZbDepthScaleWalker = void (*)(ObjectNode* node, ZbMotionFrame* frame, float s);
using ZbPairDrawWalker = void (*)(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b);
using ZbBlendDrawWalker = void (*)(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b, float w);
using ZbPairWorkWalker = void (*)(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b);
using ZbBlendWorkWalker = void (*)(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* a, ZbMotionFrame* b, float w);
using ZbConverter = ZbMotion* (*)(const MotionRecord* motion, s32 nodes);
using ZbWorkAllocator = ZbMotion* (*)(s32 frames, s32 nodes);
// source->frame is the frame copied into work->slot.
using ZbFrameCopier = void (*)(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source);
using ZbCollisionPoser = void (*)(CollisionModel* model, ZbMotionFrame* frame);
using ZbCollisionMeshPoser = void (*)(CollisionMeshModel* model, ZbMotionFrame* frame);
using ZbCnkCollisionPoser = void (*)(CollisionModel* model, ZbCnkMotionFrame* frame);
using ZbCnkCollisionMeshPoser = void (*)(CollisionMeshModel* model, ZbCnkMotionFrame* frame);
using ZbCnkWalker = void (*)(ObjectNode* node, ZbCnkMotionFrame* frame);
using ZbKeyInterpolator = void (*)(const ObjectNode* node, const void* keys, const ZbCnkMotionFrame* frame, u32 count);
using ZbPoseWalker = void (*)(ObjectNode* node, ZbPoseCursor* cursor);

// The dispatch table: the family map of types 0 to 31, then one group per operation. A motion operation
// calls its group's entry of the motion's family; the keyed-motion groups are indexed by key-list index
// (0 positions, 1 positions and angles, 2 positions, angles and scale), the converters by converter, the
// depth-scaled drawers by draw mode and the key interpolators by channel and interpolation mode. The
// groups keep the order and word positions of the game's table, so a group starts at the same word.
struct ZbMotionTable {
  s32 family[kZbTypeCount];                                // 0-31
  ZbPointWalker calcPoints[kZbFamilyCount];                // 32-34 zbCalcMotionPoints
  ZbPointWalker drawPoints[kZbFamilyCount];                // 35-37 zbDrawMotionPoints
  ZbDepthScaleDrawer depthScaleDrawer[4];                  // 38-41 by draw mode 0 to 3
  ZbDepthScaleWalker depthScale[kZbFamilyCount];           // 42-44 zbDrawMotionDepthScale
  ZbMatrixWalker getMatrices[kZbFamilyCount];              // 45-47 zbGetMotionMatrices
  float shadowScale[3];                                    // 48-50 zbSetShadowScale
  ZbDrawWalker drawFrame[kZbFamilyCount];                  // 51-53 zbDrawMotionFrame
  ZbPairDrawWalker drawOverlay[kZbFamilyCount];            // 54-56 zbDrawMotionOverlay
  ZbPairWorkWalker workOverlay[kZbFamilyCount];            // 57-59 zbMotionWorkOverlay
  ZbBlendWorkWalker workBlend[kZbFamilyCount];             // 60-62 zbMotionWorkBlend
  ZbBlendDrawWalker drawBlend[kZbFamilyCount];             // 63-65 zbDrawMotionBlend
  ZbPairWorkWalker workAdd[kZbFamilyCount];                // 66-68 zbMotionWorkAdd
  ZbPairDrawWalker drawAdd[kZbFamilyCount];                // 69-71 zbDrawMotionAdd
  ZbConverter convert[5];                                  // 72-76 zbConvertCnkMotion, to types 1, 3, 7, 9, 13
  ZbWorkAllocator allocateWork[kZbFamilyCount];            // 77-79 zbCreateMotionWork, types 7, 13, 21
  ZbFrameCopier copyFrame[kZbFamilyCount];                 // 80-82 zbMotionWorkCopyFrame
  ZbCollisionPoser poseCollision[kZbFamilyCount];          // 83-85 zbPoseCollisionModel
  ZbCollisionMeshPoser poseCollisionMesh[kZbFamilyCount];  // 86-88 zbPoseCollisionMeshModel
  ZbCnkCollisionPoser cnkPoseCollision[3];                 // 89-91 zbCnkPoseCollisionModel
  ZbCnkCollisionMeshPoser cnkPoseCollisionMesh[3];         // 92-94 zbCnkPoseCollisionMeshModel
  ZbCnkWalker cnkDraw[3];                                  // 95-97 zbCnkDrawMotion
  // 98 position linear, 99 position spline, 100 angles linear, 101 angles spline, 102 scale linear,
  // 103 scale spline.
  ZbKeyInterpolator keyInterpolator[6];
  ZbCnkWalker cnkShadowDraw[3];           // 104-106 zbCnkShadowDrawMotion
  ZbPoseWalker drawPose[kZbFamilyCount];  // 107-109 zbDrawPose
};
static_assert(sizeof(ZbMotionTable) == 110 * 4, "one 32-bit word per entry");
static_assert(offsetof(ZbMotionTable, calcPoints) == 32 * 4 && offsetof(ZbMotionTable, shadowScale) == 48 * 4,
              "group starts");
static_assert(offsetof(ZbMotionTable, drawFrame) == 51 * 4 && offsetof(ZbMotionTable, convert) == 72 * 4,
              "group starts");
static_assert(offsetof(ZbMotionTable, keyInterpolator) == 98 * 4 && offsetof(ZbMotionTable, drawPose) == 107 * 4,
              "group starts");

// The shadow scale is written by zbSetShadowScale; nothing else changes after start-up.
extern ZbMotionTable zbMotionTable;
// The draw walker of each family.
extern const ZbDrawWalker zbDrawWalkerTable[kZbFamilyCount];

// Public operations on one motion. Each takes the tree's root first and answers 1. A motion whose type
// has no family, a frame outside [0, frame count) or a draw mode without a drawer is refused: nothing is
// drawn, posed or written.
s32 zbDrawMotion(ObjectNode* root, const ZbMotion* motion, float frame, s32 drawMode);
// At a whole frame, without interpolation.
s32 zbDrawMotionFrame(ObjectNode* root, const ZbMotion* motion, s32 frame, s32 drawMode);
// list: the variable holding the first request; it is read, never changed.
s32 zbCalcMotionPoints(ObjectNode* root, const ZbMotion* motion, float frame, ZbPointRequest* const* list);
s32 zbDrawMotionPoints(ObjectNode* root, const ZbMotion* motion, float frame, s32 drawMode,
                       ZbPointRequest* const* list);
s32 zbGetMotionMatrices(ObjectNode* root, const ZbMotion* motion, float frame, ZbMatrixRequest* const* list);
// Draw modes 0 to 3 only: the reciprocal depth of every vertex becomes -(r / s).
s32 zbDrawMotionDepthScale(ObjectNode* root, const ZbMotion* motion, float frame, s32 drawMode, float s);
// Store the warp offsets, then draw with mode 7 (Easy) or 8 (Simple).
s32 zbDrawMotionWarp(ObjectNode* root, const ZbMotion* motion, float frame, float dx, float dy, float k);
s32 zbDrawMotionWarpSimple(ObjectNode* root, const ZbMotion* motion, float frame, float dx, float dy, float k);
