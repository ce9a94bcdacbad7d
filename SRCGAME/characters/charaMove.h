// The movement and collision helpers of the character modes, and the body registration the character
// task makes every frame: registering the probes for the frame's collision pass, pushing the character
// out of walls and ceilings by last frame's contacts, turning sideways pushes into speed, braking on
// slopes, and the angles and headings read from collision polygons.
//
// Speeds are in units per frame at 30 frames a second (0.46296296 is 50 km/h, 0.9259259 100 km/h).
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct CharaRecord;
struct CharaProbeTemplate;
struct ContactRecord;
struct SegmentContact;

// -1-ended lists of ground object ids.
extern const s32 kCharaWallKinds[];       // W: the walls a push-out counts
extern const s32 kCharaCeilingKinds[];    // K
extern const s32 kCharaFixedEdgeKinds[];  // F: polygons whose axis is their right-angle corner
extern const s32 kCharaStepKinds[];       // G12: ground with three extra probes
extern const s32 kCharaGroundKindsA[];
extern const s32 kCharaGroundKindsB[];

// Bits of CharaCollisionBlock::registered: the colliders registered since the end of the last exec.
enum CharaProbeBit : u32 {
  kProbeFoot = 0x1,        // probe segment 0
  kProbeBody = 0x2,        // probe segment 1
  kProbePlumb = 0x4,       // probe segment 2
  kProbeCapsules = 0x8,    // the three head capsules
  kProbeSteps = 0x10,      // the three step probes
  kProbeSides = 0x20,      // the side probes
  kProbeMesh = 0x40,       // the mesh model of the side probes
  kProbeBodyModel = 0x80,  // the body model
  kProbeBodySegment = 0x100,
};

// Slots of the probe segments.
enum : s32 {
  kProbeSegFoot = 0,
  kProbeSegBody = 1,
  kProbeSegPlumb = 2,
};

// The push-outs keep at most this many directions; a further one is merged into the nearest kept one.
constexpr s32 kCharaPushDirectionMax = 10;

// 1 when the id is in the -1-ended list.
s32 charaIdInList(s32 id, const s32* list);
// The direction (x, y, z) through the current matrix.
void calcVectorXYZ(Vector3* out, float x, float y, float z);

// Registrations for the frame's collision pass. Each sweeps the head capsules from last frame's head
// points to this frame's (kept in threeHeadPoints) and ends with the body segment's head cleared.
void charaRegisterGround(CharaRecord* chara, const CharaProbeTemplate* probe);
// With resetHead the head points are set to this frame's first, so that the capsules are not swept.
void charaRegisterAir(CharaRecord* chara, const CharaProbeTemplate* probe, s32 resetHead = 0);
void charaRegisterGroundB(CharaRecord* chara, const CharaProbeTemplate* probe, s32 resetHead);
void charaRegisterGroundC(CharaRecord* chara, const CharaProbeTemplate* probe);
void charaRegisterAirPlumb(CharaRecord* chara, const CharaProbeTemplate* probe, s32 resetHead = 0);
// Every frame, from the character task: the posed body model, the own spot, the body points and the
// body segment.
void charaRegisterBody(CharaRecord* chara);
// The body point of the movement block as a volume query point.
void charaVolumePoint(CharaRecord* chara);
// Follows a rail volume while the action is 4 to 7; 1 while following. The out flag is set when a hit
// lies too far away to follow.
s32 charaFollowVolume(CharaRecord* chara, s32* outFlag);
// Clears the heads of the colliders this frame did not register, so that no head keeps pointing into
// records the next pass frees; then starts the next frame's account.
void charaClearUnregistered(CharaRecord* chara);

// Push-outs by last frame's head-capsule contacts; the number of push directions used.
s32 charaPushOutWalls(CharaRecord* chara, const s32* bodyKinds, const s32* headKinds, float margin);
s32 charaPushOutCeiling(CharaRecord* chara, const s32* bodyKinds, const s32* headKinds, float margin);

// Sideways pushes and speed.
void charaLateralToPush(CharaRecord* chara);
void charaWallGlance(CharaRecord* chara);
void charaMergeLateral(CharaRecord* chara);
void charaMergePush(CharaRecord* chara);
void charaSlopeBrake(CharaRecord* chara);
void charaSlopeBrakeIfSteep(CharaRecord* chara);
void charaGroundKindFlags(CharaRecord* chara, s32 enable);
// The lateral push as a vector: (0, 0, -lateralSpeed) turned by lateralHeading.
Vector3 charaLateralVector(const CharaRecord* chara);

// Polygons of ground contacts.
// The heading along the polygon's axis nearest to the heading; the foot of the contact point on the
// axis goes to the out point.
s32 charaSurfaceHeading(s32 objectId, s32 heading, const SegmentContact* polygon, Point3* outFoot);
// The pitch of the polygon's plane one unit ahead along the heading; 0x4000 for a vertical plane.
s32 charaPolygonPitch(s32 heading, const SegmentContact* polygon);
// The heading from a plane's foot point to the position plus the velocity.
s32 charaPlaneFootAngle(const CharaRecord* chara, const Point3* foot);
// The angle of a normal's (x, z).
s32 charaNormalAngle(const Vector3* normal);
// 1 when the position is above the ground height, unless it lies beyond the ground's edge plane.
s32 charaAboveGround(const CharaRecord* chara);
// Keeps a skater on the spiral ramp of stage data set 4 (ground id 15).
void charaAreaFourFence(CharaRecord* chara, s32 id);
// The fence's travel sign, shared by all skaters; tests set it.
extern s32 charaFenceTravelSign;
