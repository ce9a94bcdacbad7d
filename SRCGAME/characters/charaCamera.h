// The skater camera: the main camera task 1 of the player, or a skater's own camera task (ids 110 to 114).
// Every frame after its skater it decides where the camera stands and looks (the intro motion, a camera
// volume of the stage, the chase camera, a framing offset, the spraying shots, a camera motion) and the
// main camera's display applies the view with the characters' light.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;
struct CollisionSegment;
struct ContactRecord;

constexpr s32 kCameraTaskSize = 636;
constexpr s32 kCameraViewAngle = 13653;
constexpr TaskId kTaskIdCameraFirst = 110;
constexpr TaskId kTaskIdCameraLast = 114;
constexpr s32 kCameraEntrySize = 84;

enum CameraMode : s32 {
  kCameraIntro = 0,
  kCameraEndMotion = 2,
  kCameraChase = 3,
  kCameraSprayShot = 4,
  kCameraFixed = 5,
  kCameraIdle = 6,
  kCameraResetRequest = 7,
};

// The light as the display applies it, copied from the characters' light every exec.
struct CameraLightSet {
  Vector3 direction;
  u32 colourWord;
  u32 ambientWord;
  float colour[3];
  float ambient[3];
  float intensity;
  float ambientIntensity;
  u32 reserved[4];
};
static_assert(sizeof(CameraLightSet) == 68);

enum CameraSegment : s32 { kSegLookToCamera = 0, kSegViewToCamera = 1, kSegGround = 2, kSegOverhead = 3 };

struct CameraTask {
  TaskRecord task;
  s32 ownCamera;
  s32 cameraMode;
  s32 frameCounter;
  Point3 viewPosition;
  Point3 cameraPosition;
  Point3 viewTarget;
  Point3 lookAt;
  s32 introShot;
  Point3* introPoints[2];
  s32 sprayShotShown;
  float heading;
  s32 viewAngle;
  s32 cameraHeading;
  s32 roll;
  float verticalOffset;
  float shotFrame;
  float blendT;
  float blendSpeed;
  Point3 blendPoints[2];
  s32 blendAngles[2];
  s32 overheadFlag;
  ViewRecord overheadView;
  ViewRecord chaseView;
  ViewRecord outputView;
  CameraLightSet light;
  Point3 skaterPosition;
  s32 skaterAngles[3];
  Point3 skaterLook;
  CollisionSegment* segments[4];
  ContactRecord* contacts[4];
  const void* demoShotList;
  float demoFrame;
  u32 reserved[12];
};
static_assert(sizeof(CameraTask) == kCameraTaskSize);
static_assert(offsetof(CameraTask, ownCamera) == 108 && offsetof(CameraTask, chaseView) == 316 &&
              offsetof(CameraTask, light) == 444 && offsetof(CameraTask, segments) == 548 &&
              offsetof(CameraTask, reserved) == 588);

// An entry of the attract demo's shot list: from its frame on the view is the attached view of the three
// words. The list ends at an entry of frame -1.
struct DemoShot {
  s32 frame;
  s32 attach[3];  // a CameraAttach
};
static_assert(sizeof(DemoShot) == 16);

// A fixed shot: the position, the look-at offsets from it, the roll and the view angle.
struct CameraShotRecord {
  Point3 position;
  float offsets[3];
  s32 roll;
  s32 viewAngle;
};
static_assert(sizeof(CameraShotRecord) == 32);

// With main set the main camera task 1, else a camera with an id from 110 to 114; null when none was made.
TaskRecord* cameraTaskCreate(CharaRecord* chara, s32 main);
// The camera's heading word (16-bit units), which the skater's stick turns by.
s32 cameraHeading(const TaskRecord* camera);

void cameraInit(TaskRecord* task, s32 own);
void cameraExec(TaskRecord* task);
void cameraDisplay(TaskRecord* task);
void cameraDestroy(TaskRecord* task);
void cameraViewInit(CameraTask* camera);
// Puts the main camera into the fixed shot; the player's character, or null without task 1.
CharaRecord* cameraSetShot(const CameraShotRecord* shot);

// The skater frame's point at an offset (x sideways, y up, z behind) at the heading.
Point3 cameraOffsetPoint(const Point3* position, s32 heading, float x, float y, float z);
