/*
 * Runs three short-lived enemy tasks: a shot that tests its line and shows an impact, a billboard
 * that grows, holds and shrinks, and a two-part blast. Their create functions fill in what the
 * init functions cannot know, and the exec functions then advance the state, store the matrix in
 * the task, enter collision shapes and queue display entries. Contacts are read one exec after the
 * shape that asked for them was entered, which is why the shot is a chain of states. Blasts also
 * write their positions to a list with two halves, one being filled while the other is read.
 */
#include "SRCGAME/enemies/enemyShot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkRead.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

EnemyBlastList enemyBlastList;

namespace {

constexpr s32 kBodyPoint = 18;  // the skater's posed point the enemies aim at
constexpr s32 kSegmentMask = 3;
constexpr s16 kModelGroup = 0x20, kModelMask = 1, kModelKind = 0;
constexpr float kEntryRange = 500.0f;
constexpr s32 kShotSound = 0x11;
constexpr s32 kBlastSoundCommon = 0x10;
constexpr float kBillboardNear = 50.0f, kBillboardFar = 70.0f;
constexpr s32 kBillboardFrames = 8;
constexpr s32 kBlastSphereFrames = 21;  // registered while the count is below this
constexpr s32 kBlastProbeFrames = 9;
constexpr float kBlastDrawFar = 600.0f, kBlastDrawNear = 300.0f;

// A sphere definition of its own: unmoved, unturned, unscaled, its centre at (0, centreY, 0).
CollisionDefNode SphereDefinition(s16 attribute, SphereRecord* sphere, float centreY) {
  return {kCollisionShapeSphere, attribute, sphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
          {0, centreY, 0},       nullptr,   nullptr};
}

// The shot's hit sphere, the billboard's harmful sphere and the blast's sphere under its group node.
SphereRecord g_shotSphere{{0.0f, 0.0f, 0.0f}, 0.1f};
CollisionDefNode g_shotDefinition = SphereDefinition(kEnemyShotAttribute, &g_shotSphere, 0.0f);
SphereRecord g_billboardSphere{{0.0f, 3.0f, 0.0f}, 3.0f};
CollisionDefNode g_billboardDefinition = SphereDefinition(kEnemyBillboardAttribute, &g_billboardSphere, 3.0f);
SphereRecord g_blastSphere{{0.0f, 0.0f, 0.0f}, 20.0f};
CollisionDefNode g_blastSphereNode = SphereDefinition(kEnemyBlastAttribute, &g_blastSphere, 0.0f);
CollisionDefNode g_blastDefinition{
    kCollisionShapeNone, 0, nullptr, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, &g_blastSphereNode, nullptr};

// Four points 5 units out, four diagonal ones about 11.3 units out, and the centre last; the blast
// tests one of them per exec.
const Point3 kBlastProbePoints[kBlastProbeFrames] = {{0, 0, 5},  {5, 0, 0},   {0, 0, -5}, {-5, 0, 0}, {8, 0, 8},
                                                     {8, 0, -8}, {-8, 0, -8}, {-8, 0, 8}, {0, 0, 0}};
const SphereRecord kBlastBound{{0.0f, 2.83f, 0.0f}, 31.8f};

const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }

// Both ends are possible: 0 gives 0 and 32767 gives exactly 1, so a caller that scales this to an
// index must clamp it.
float Draw01() { return static_cast<float>(std::rand() & 0x7FFF) / 32767.0f; }

float DistanceToPlayer(const Point3& p) {
  const CharaRecord* player = Player();
  // The huge distance makes the range tests below fail, so without a player no display entry is
  // queued and no billboard sphere is entered.
  if (!player) return 1e30f;
  const float dx = p.x - player->position.x, dy = p.y - player->position.y, dz = p.z - player->position.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Contacts of other types and those without a detail are skipped; null means the segment met
// nothing.
const SegmentContact* FirstSegmentContact(const ContactRecord* c) {
  for (; c; c = c->next)
    if (c->type == kContactSegment && c->detail) return static_cast<const SegmentContact*>(c->detail);
  return nullptr;
}

// ---- Shot

EnemyShot* ShotOf(TaskRecord* t) { return reinterpret_cast<EnemyShot*>(t); }

// A probe's answer goes to its word only while the enemy task that holds the word lives.
void WriteResult(EnemyShot* s, s32 value) {
  if (!s->result) return;
  // A word outside the enemy tasks has no holder and is written without a check. Otherwise the id
  // must still lead to the same record in both lookups and the word must still lie in that task,
  // because the creator may have ended and its id may have passed on.
  if (s->resultHolder) {
    s32 size = 0;
    if (taskGet(s->resultHolderId) != s->resultHolder || enemyIdTask(s->resultHolderId, &size) != s->resultHolder ||
        enemyTaskHolding(s->result, sizeof(s32)) != s->resultHolder)
      return;
  }
  *s->result = value;
}

void ShowImpactAt(EnemyShot* s, const SegmentContact* hit) {
  s->position = hit->point;
  // enemyLibTurnToVector does nothing for a normal with almost no x and z, so this quarter turn of
  // pitch is what a level floor gets. For a wall the call replaces it at once, as the step is
  // 0x8000.
  s->angles[0] = 0x4000;
  s->angles[1] = s->angles[2] = 0;
  enemyLibTurnToVector(s->angles, &hit->normal, 0x8000);
  s->flags &= ~kShotHidden;
  s->state = 5;
}

void NearMissProbe(EnemyShot* s) {
  // The spot lies 5 to 15 units from the body point in a random direction.
  const float r = 5.0f + 10.0f * Draw01();
  const s32 angles[3] = {0, static_cast<s32>(65536.0f * Draw01()), 0};
  Vector3 direction{};
  asmEnemyLibCalcVector(angles, &direction);
  Point3 p = enemyPlayerBodyPoint();
  p.x += r * direction.x;
  p.z += r * direction.z;
  // The segment runs downward from 5 to 15 units below the body point: with the body at height 12
  // it covers 7 to -3, so it finds ground near the skater's feet.
  const Point3 top{p.x, p.y - 5.0f, p.z}, bottom{p.x, p.y - 15.0f, p.z};
  if (s->segment) collisionEntrySegment(s->segment, &top, &bottom, &s->segmentContacts, s->task.id, kSegmentMask);
  s->state = 4;
}

// States: 0 enters the line from start to target, 1 reads its answer, 2 waits for the hit sphere,
// 3 enters a near-miss probe, 4 reads it, 5 plays the impact and 6 kills the task on the following
// exec. A probe goes 0, 1, 6 and writes its result on the way.
void ShotState(EnemyShot* s) {
  switch (s->state) {
    case 0:
      if (s->segment)
        collisionEntrySegment(s->segment, &s->start, &s->target, &s->segmentContacts, s->task.id, kSegmentMask);
      s->state = 1;
      break;
    case 1:
      // Something stands between start and target: a probe answers 1, while the other types show
      // their impact there and never reach the skater.
      if (const SegmentContact* hit = FirstSegmentContact(s->segmentContacts)) {
        if (s->type == kShotProbe) {
          WriteResult(s, 1);
          s->state = 6;
        } else {
          ShowImpactAt(s, hit);
        }
      } else if (s->type == kShotProbe) {
        WriteResult(s, 0);
        s->state = 6;
      } else if (s->type == kShotNearMiss) {
        s->state = 3;
      } else {
        // The line was free. Moving to state 2 here lets enemyShotExec enter the hit sphere in
        // this same exec, so that its contacts can be read in the next one.
        s->position = s->target;
        s->state = 2;
      }
      break;
    case 2:
      if (s->hitContacts)
        s->state = 6;  // the skater's own contact handling took the hit
      else
        NearMissProbe(s);
      break;
    case 3: NearMissProbe(s); break;
    case 4:
      if (const SegmentContact* hit = FirstSegmentContact(s->segmentContacts)) {
        ShowImpactAt(s, hit);
        // The sound starts once the position is the impact point, because enemyPlaySoundAt is
        // given that position.
        if (!s->sound) s->sound = enemyPlaySoundAt(&s->task, &s->position, enemySoundCommon(kShotSound));
      } else {
        s->state = 6;
      }
      break;
    case 5:
      // Without a motion there is nothing to play, so the shot ends at once instead of staying in
      // this state.
      if (!s->impactMotion || zbStepMotionFrame(s->impactMotion, &s->impactFrame, 1.0f, 1)) s->state = 6;
      break;
    default: taskKill(&s->task); break;
  }
}

struct ShotEntry {
  DisplayEntry header;
  ObjectNode* model;
  ZbMotion* motion;
  float frame;
};

// Copies the values into the entry, so ShotEntryDraw reads the entry alone and not the task.
void ShotEntryInit(TaskRecord* task, DisplayEntry* entry) {
  EnemyShot* s = ShotOf(task);
  auto* e = reinterpret_cast<ShotEntry*>(entry);
  e->model = s->impactModel;
  e->motion = s->impactMotion;
  e->frame = s->impactFrame;
}

void ShotEntryDraw(DisplayEntry* entry) {
  auto* e = reinterpret_cast<ShotEntry*>(entry);
  if (e->model && e->motion) zbDrawMotion(e->model, e->motion, e->frame, kZbDrawTiny);
}

// ---- Billboard

EnemyBillboard* BillboardOf(TaskRecord* t) { return reinterpret_cast<EnemyBillboard*>(t); }

ObjectNode* BillboardModel(float u) {
  return static_cast<ObjectNode*>(
      enemyCommonEntry(u >= 0.5f ? kEnemyCommonBillboardModel2 : kEnemyCommonBillboardModel1));
}

// The texture id of the model's first texture chunk takes the frame (its top two bits kept). The chunk is
// shared loaded data: written only where it lies inside the image.
void SetBillboardFrame(ObjectNode* node, s32 frame) {
  if (!node || !host::InImage(node, sizeof(ObjectNode))) return;
  ChunkModel* model = node->model;
  if (!model || !host::InImage(model, sizeof(ChunkModel)) || !model->polygonList) return;
  u8* p = static_cast<u8*>(model->polygonList);
  if (!host::InImage(p)) return;
  const u8* end = p + host::ImageBytesFrom(p);
  // The walk ends at the end chunk, at the edge of the image or after 4096 chunks, so damaged data
  // cannot keep it running. Two bytes are needed to read a chunk head.
  for (s32 chunks = 0; chunks < 4096 && end - p >= 2; ++chunks) {
    const u16 head = cnkread::U16(p);
    if (head == kCnkEnd) return;
    const u32 type = head & 0xFF;
    // These chunks are a bare 2-byte head without a size word, so they are stepped over before the
    // size is read.
    if (type <= kCnkInvalidLast) {
      p += 2;
      continue;
    }
    if (end - p < 4) return;
    if (type <= kCnkTextureLast) {
      // The frame fills the low 14 bits: a word of 0xC005 with frame 3 becomes 0xC003.
      const u16 word = static_cast<u16>((cnkread::U16(p + 2) & 0xC000) | (frame & 0x3FFF));
      std::memcpy(p + 2, &word, 2);
      return;
    }
    if (type == 0xFF) return;
    // The size counts 16-bit words after the 4-byte head, so a size of 3 moves on by 10 bytes. The
    // check before the step keeps p from passing the end.
    const u32 size = cnkread::U16(p + 2);
    if (static_cast<u64>(end - p) < 4 + 2 * static_cast<u64>(size)) return;
    p += 4 + 2 * size;
  }
}

void DrawBillboard(ObjectNode* model, float scale, s32 frame) {
  if (!model) return;
  if (auto* textures = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonBillboardTextures)))
    kpSetTextureList(textures);
  // The frame is written into model data that billboards share, so it must be set right before
  // each draw; another billboard may have left its own frame there.
  SetBillboardFrame(model, frame);
  const u32 control = kpSet3DControl(0);
  kpPushMatrixEx();
  // Dropping the rotation keeps the position but turns the model to face the view. Negative y and
  // z scales together equal a half turn about x, so the model is not mirrored.
  kpClearRotation(nullptr);
  kpScale(nullptr, scale, -scale, -scale);
  kpCnkEasyDrawObject(model);
  kpPopMatrix(1);
  kpSet3DControl(control);
}

struct BillboardEntry {
  DisplayEntry header;
  ObjectNode* model;
  float scale;
  s32 frame;
};

void BillboardEntryInit(TaskRecord* task, DisplayEntry* entry) {
  EnemyBillboard* b = BillboardOf(task);
  auto* e = reinterpret_cast<BillboardEntry*>(entry);
  e->model = b->model;
  e->scale = b->scale;
  e->frame = b->textureFrame;
}

void BillboardEntryDraw(DisplayEntry* entry) {
  auto* e = reinterpret_cast<BillboardEntry*>(entry);
  DrawBillboard(e->model, e->scale, e->frame);
}

// ---- Blast

EnemyBlast* BlastOf(TaskRecord* t) { return reinterpret_cast<EnemyBlast*>(t); }

s32 Frames(const ZbMotion* m) { return m ? m->frameCount : 0; }

// Types 1 to 3 have a sound of their own; other values, 0 included, take the common one.
s32 BlastSound(s32 type) {
  switch (type) {
    case 1: return enemySoundId(13, 3);
    case 2: return enemySoundId(15, 3);
    case 3: return enemySoundId(10, 2);
    default: return enemySoundCommon(kBlastSoundCommon);
  }
}

// One part: with a fade the constant material carries it, else plain.
void DrawBlastPart(ObjectNode* model, TextureList* textures, const ZbMotion* motion, s32 frame, float fade,
                   s32 drawMode) {
  if (!model || !motion) return;
  // Read before anything changes, so that the end of the function can put back the caller's
  // override.
  const u32 mask = kpGetMaterialOverrideMask(), value = kpGetMaterialOverrideValue();
  u32 control;
  if (fade != 0.0f) {
    // Fades run from 0 downward, so a fade of -0.3 gives an alpha of 0.7. At exactly 0 the plain
    // path below is used.
    const float argb[4] = {1.0f + fade, 1.0f, 1.0f, 1.0f};
    kpSetConstantMaterial(argb);
    kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
    control = kpSet3DControl(0xC20);
  } else {
    control = kpSet3DControl(0x400);
  }
  if (textures) kpSetTextureList(textures);
  zbDrawMotionFrame(model, motion, frame, drawMode);
  kpSet3DControl(control);
  kpSetMaterialOverride(mask, value);
}

struct BlastEntry {
  DisplayEntry header;
  ObjectNode* modelA;
  TextureList* texturesA;
  ZbMotion* motionA;
  ObjectNode* modelB;
  TextureList* texturesB;
  ZbMotion* motionB;
  float fadeA;
  float fadeB;
  s32 frameA;
  s32 frameB;
};

void BlastEntryInit(TaskRecord* task, DisplayEntry* entry) {
  EnemyBlast* b = BlastOf(task);
  auto* e = reinterpret_cast<BlastEntry*>(entry);
  e->modelA = b->modelA;
  e->texturesA = b->texturesA;
  e->motionA = b->motionA;
  e->modelB = b->modelB;
  e->texturesB = b->texturesB;
  e->motionB = b->motionB;
  e->fadeA = b->fadeA;
  e->fadeB = b->fadeB;
  e->frameA = b->frameA;
  e->frameB = b->frameB;
}

void BlastEntryDraw(DisplayEntry* entry) {
  auto* e = reinterpret_cast<BlastEntry*>(entry);
  float depth = 0.0f;
  if (!viewTestFront(&kBlastBound.centre, kBlastBound.radius, kEntryRange, &depth)) return;
  // The entry carries no ended flags. Part A's frame stops at the frame count once it has ended,
  // so this comparison takes the flag's place, and a missing motion counts as 0 frames.
  if (e->frameA < Frames(e->motionA))
    DrawBlastPart(e->modelA, e->texturesA, e->motionA, e->frameA, e->fadeA, kZbDrawEasy);
  DrawBlastPart(e->modelB, e->texturesB, e->motionB, e->frameB, e->fadeB,
                depth < kBlastDrawNear * enemyLensFactor ? kZbDrawTiny : kZbDrawEasy);
}

}  // namespace

// ---- The blast list

void enemyBlastListSwitch() {
  // Called at the start of each manager exec. With 3 points in half 0, current becomes 1,
  // lastCount 3, and readers get half 0 while new points go to half 1, so they see a full list
  // whatever order the tasks run in.
  EnemyBlastList& l = enemyBlastList;
  l.lastCount = l.count;
  l.count = 0;
  l.current ^= 1;
  l.overflowed = 0;
}

void enemyBlastListAdd(const Point3* point) {
  EnemyBlastList& l = enemyBlastList;
  if (!point) return;
  if (l.count >= kEnemyBlastPointMax) {
    // Chains of charges and missile volleys can outrun the buffer: the further points are dropped.
    if (!l.overflowed) DebugAssert("blast points of one frame within 8", __FILE__, __func__, __LINE__);
    l.overflowed = 1;
    return;
  }
  l.points[l.current & 1][l.count++] = *point;
}

const Point3* enemyBlastListLast(s32* count) {
  const EnemyBlastList& l = enemyBlastList;
  if (count) *count = l.lastCount;
  // The half that is not being filled. It is written again after the next switch, so the pointer
  // should not be kept for longer.
  return l.points[(l.current ^ 1) & 1];
}

void enemyBlastListReset() { enemyBlastList = EnemyBlastList{}; }

void enemyModelSetTextureFrame(ObjectNode* model, s32 frame) { SetBillboardFrame(model, frame); }

Point3 enemyPlayerBodyPoint() {
  const CharaRecord* p = Player();
  // Without a player this is the origin, not an error, so callers that care must test for the
  // player themselves.
  return p ? p->posedPoints[kBodyPoint] : Point3{};
}

// ---- Shot

void enemyShotCreate(const Point3* start, const Point3* target, s32 type, s32 parameter, s32* result) {
  // Cleared before the checks, so the caller reads 0 until a probe answers and also when no shot
  // could be created.
  if (result) *result = 0;
  TaskRecord* host = taskGet(kTaskIdEnemyHost);
  if (!host || !start || !target) return;
  auto* s = ShotOf(enemyTaskCreateArg(host, enemyShotExec, enemyShotDisplay, enemyShotInit, enemyShotDestroy,
                                      sizeof(EnemyShot), type, 0));
  if (!s) return;
  s->start = *start;
  s->target = *target;
  s->position = *start;
  s->parameter = static_cast<s16>(parameter);
  s->result = result;
  // The word may lie in its creator, which can be gone by the time the probe answers.
  if (result) {
    s->resultHolder = enemyTaskHolding(result, sizeof(s32));
    s->resultHolderId = s->resultHolder ? s->resultHolder->id : -1;
  }
}

void enemyShotInit(TaskRecord* task, s32 type) {
  EnemyShot* s = ShotOf(task);
  const CharaRecord* player = Player();
  // An aimed shot becomes a near miss while the player may not be attacked and the invulnerability
  // timer runs, so it lands beside the skater and enters no hit sphere.
  if (type == kShotAimed && !enemyLibCheckPlayerState() && player && player->invulnerableTimer > 0)
    type = kShotNearMiss;
  s->type = static_cast<s16>(type);
  s->state = 0;
  s->flags = kShotHidden;
  // A probe draws nothing and hits nobody, so its model pointers are not set here and it gets no
  // hit model, only the segment below.
  if (type != kShotProbe) {
    s->impactModel = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonImpactModel));
    s->impactMotion = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonImpactMotion));
    s->impactFrame = 0.0f;
    s->hitModel = collisionCreateModel(kModelGroup, kModelMask, kModelKind, &g_shotDefinition);
  }
  s->segment = collisionAllocSegment(task->id);
  // Marks that no holder is known; enemyShotCreate fills in the real one after the task exists.
  s->resultHolderId = -1;
}

void enemyShotExec(TaskRecord* task) {
  EnemyShot* s = ShotOf(task);
  const s32 was = s->state;
  ShotState(s);
  // ShotState has just killed the task, so nothing more may be entered or queued for it.
  if (was == 6) return;
  // A hidden shot goes on only in states 1 and 2; the hit sphere of state 2 is entered further
  // down.
  if ((s->flags & kShotHidden) && s->state != 1 && s->state != 2) return;
  enemySoundFollow(s->sound, &s->position);
  ScopedMatrix level(true);
  kpTranslate(nullptr, s->position.x, s->position.y, s->position.z);
  kpRotateY(nullptr, s->angles[1]);
  kpRotateX(nullptr, -s->angles[0]);
  kpRotateZ(nullptr, -s->angles[2]);
  // A last quarter turn about x, applied to the model before the turns above.
  kpRotateX(nullptr, 0x4000);
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
  if (s->state == 2 && s->hitModel && s->hitModel->nodes && s->hitModel->nodeCount > 0) {
    // The contact's movement direction then runs from the shooter to the skater.
    s->hitModel->nodes[0].centre = s->start;
    // The sphere is entered at the skater's body point as it is now, not at the target stored when
    // the shot was fired, so a skater who moved since is still tested.
    const Point3 body = enemyPlayerBodyPoint();
    ScopedMatrix at(true);
    kpTranslate(nullptr, body.x, body.y, body.z);
    collisionEntryModel(s->hitModel, nullptr, 0.0f, &s->hitContacts, task->id, nullptr);
  }
  if (!(s->flags & kShotHidden) && DistanceToPlayer(s->position) < kEntryRange)
    taskAddDisplayEntry(task, ShotEntryDraw, ShotEntryInit, nullptr, sizeof(ShotEntry));
}

void enemyShotDisplay(TaskRecord* task) {
  EnemyShot* s = ShotOf(task);
  if ((s->flags & kShotHidden) || !s->impactModel || !s->impactMotion) return;
  zbDrawMotion(s->impactModel, s->impactMotion, s->impactFrame, kZbDrawTiny);
}

// The segment and hit model belong to the shot and are freed here; the hit model is null for a
// probe. The id is given back last.
void enemyShotDestroy(TaskRecord* task) {
  EnemyShot* s = ShotOf(task);
  if (s->segment) collisionFreeSegment(s->segment);
  if (s->hitModel) collisionFreeModel(s->hitModel);
  s->segment = nullptr;
  s->hitModel = nullptr;
  enemyFreeTaskId(task->id);
}

// ---- Billboard

EnemyBillboard* enemyBillboardCreate(TaskRecord* parent, const Point3* position, s32 holdTime, float fullScale,
                                     s32 withCollision) {
  TaskRecord* host = taskGet(kTaskIdEnemyHost);
  if (!host) return nullptr;
  // Without a parent the billboard hangs under the enemy host task.
  auto* b = BillboardOf(enemyTaskCreateArg(parent ? parent : host, enemyBillboardExec, enemyBillboardDisplay,
                                           enemyBillboardInit, enemyBillboardDestroy, sizeof(EnemyBillboard),
                                           withCollision, 0));
  if (!b) return nullptr;
  if (position) b->position = *position;
  b->holdTime = holdTime;
  b->fullScale = fullScale;
  return b;
}

void enemyBillboardInit(TaskRecord* task, s32 withCollision) {
  EnemyBillboard* b = BillboardOf(task);
  b->state = 0;
  b->scale = 0.0f;
  const float u = Draw01();
  // Draw01 can return exactly 1, which would give 8; the clamp keeps the frame within 0 to 7.
  b->textureFrame = static_cast<u16>(std::min(7, static_cast<s32>(8.0f * u)));
  b->model = BillboardModel(Draw01());
  b->collision =
      withCollision ? collisionCreateModel(kModelGroup, kModelMask, kModelKind, &g_billboardDefinition) : nullptr;
}

void enemyBillboardExec(TaskRecord* task) {
  EnemyBillboard* b = BillboardOf(task);
  const float distance = DistanceToPlayer(b->position);
  switch (b->state) {
    case 0:
      // With a full scale of 0.5 the steps are 0.2, 0.4 and then 0.6 cut to 0.5, so the hold
      // begins after the third exec.
      b->scale += 0.2f;
      if (b->scale >= b->fullScale) {
        b->scale = b->fullScale;
        b->state = 1;
      }
      break;
    case 1:
      // The test is for exactly 0, so a positive holdTime ends the hold after that many execs. One
      // of 0 or less is already past the test, and the billboard stays until something else kills
      // it.
      if (--b->holdTime == 0) b->state = 2;
      break;
    case 2:
      b->scale -= 0.1f;
      if (b->scale <= 0.0f) {
        b->scale = 0.0f;
        b->state = 3;
        taskKill(task);
        return;
      }
      break;
    default: return;
  }
  // Frames 0 to 7 play in turn, and each wrap draws one of the two models anew.
  if (++b->textureFrame >= kBillboardFrames) {
    b->textureFrame = 0;
    b->model = BillboardModel(Draw01());
  }
  ScopedMatrix level(true);
  kpTranslate(nullptr, b->position.x, b->position.y, b->position.z);
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
  // The sphere is harmful only at full size. Within 50 units it is entered; from 50 to 70 it is
  // just moved along, so its previous position is current when the player comes closer. At 60, for
  // example, it follows but cannot touch.
  if (b->collision && b->state == 1) {
    if (distance < kBillboardNear)
      collisionEntryModel(b->collision, nullptr, 0.0f, nullptr, task->id, nullptr);
    else if (distance < kBillboardFar)
      enemyLibUpdateCollisionPos(b->collision);
  }
  if (distance < kEntryRange)
    taskAddDisplayEntry(task, BillboardEntryDraw, BillboardEntryInit, nullptr, sizeof(BillboardEntry));
}

void enemyBillboardDisplay(TaskRecord* task) {
  EnemyBillboard* b = BillboardOf(task);
  // State 3 is set together with the kill, so a billboard that has shrunk away is not drawn again.
  if (b->state > 2) return;
  DrawBillboard(b->model, b->scale, b->textureFrame);
}

void enemyBillboardDestroy(TaskRecord* task) {
  EnemyBillboard* b = BillboardOf(task);
  if (b->collision) collisionFreeModel(b->collision);
  b->collision = nullptr;
  enemyFreeTaskId(task->id);
}

// ---- Blast

EnemyBlast* enemyBlastCreate(const Point3* position, s32 type) {
  TaskRecord* host = taskGet(kTaskIdEnemyHost);
  if (!host) return nullptr;
  auto* b = BlastOf(enemyTaskCreateArg(host, enemyBlastExec, enemyBlastDisplay, enemyBlastInit, enemyBlastDestroy,
                                       sizeof(EnemyBlast), type, 0));
  if (!b) return nullptr;
  if (position) b->position = *position;
  // The sound starts at the position, known only now.
  b->sound = enemyPlaySoundAt(&b->task, &b->position, BlastSound(type));
  return b;
}

void enemyBlastInit(TaskRecord* task, s32 type) {
  EnemyBlast* b = BlastOf(task);
  b->yaw = std::rand() & 0xFFFF;
  b->fadeA = b->fadeB = 0.0f;
  b->probeCount = 0;
  b->type = static_cast<s16>(type);
  b->collisionFrames = 0;
  // The exec counts up before use, so starting at -1 makes 0 the first frame shown.
  b->frameA = b->frameB = -1;
  b->modelA = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonBlastAModel));
  b->texturesA = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonBlastATextures));
  b->motionA = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonBlastAMotion));
  b->modelB = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonBlastBModel));
  b->texturesB = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonBlastBTextures));
  b->motionB = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonBlastBMotion));
  b->probe = collisionAllocSegment(task->id);
  // The probe gets an owner value of its own, by which a contact can be told to come from a blast.
  if (b->probe) b->probe->owner = kEnemyBlastProbeOwner;
  b->model = collisionCreateModel(kModelGroup, kModelMask, kModelKind, &g_blastDefinition);
  b->sound = nullptr;
  b->ended = 0;
}

void enemyBlastExec(TaskRecord* task) {
  EnemyBlast* b = BlastOf(task);
  if (b->ended & kBlastPartBEnded) return;
  enemySoundFollow(b->sound, &b->position);
  if (!(b->ended & kBlastPartAEnded)) {
    // Part A fades from frame 5 by 0.1 per frame: alpha is 0.9 at frame 5 and 0 at frame 14, if
    // the motion lasts that long.
    if (++b->frameA >= Frames(b->motionA)) b->ended |= kBlastPartAEnded;
    if (b->frameA >= 5) b->fadeA -= 0.1f;
  }
  // Part B sets the life of the whole blast: its end kills the task even if part A still has
  // frames. A missing motion B ends the blast on its first exec.
  if (++b->frameB >= Frames(b->motionB)) {
    b->ended |= kBlastPartBEnded;
    taskKill(task);
    return;
  }
  // Thirty steps from frame 50 bring the alpha of part B to 0 at frame 79.
  if (b->frameB >= 50) b->fadeB -= 1.0f / 30.0f;
  ScopedMatrix level(true);
  kpTranslate(nullptr, b->position.x, b->position.y, b->position.z);
  kpRotateY(nullptr, b->yaw);
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
  // The count is one ahead of frameB, so the sphere is entered for frames 0 to 19.
  if (++b->collisionFrames < kBlastSphereFrames) {
    if (b->model) collisionEntryModel(b->model, b->motionB, static_cast<float>(b->frameB), nullptr, task->id, nullptr);
    // Four frames, 6 to 9, put the blast in the list, so a single blast adds up to four points
    // over time but one per frame.
    if (b->frameB >= 6 && b->frameB <= 9) enemyBlastListAdd(&b->position);
  }
  // The first nine execs take one probe point each, turned and moved by the blast's matrix, and
  // test from 20 units above down to it. No contact list is asked for, so this task does not read
  // the answer.
  if (++b->probeCount <= kBlastProbeFrames && b->probe) {
    Point3 foot;
    kpCalcPoint(nullptr, &kBlastProbePoints[b->probeCount - 1], &foot);
    const Point3 top{foot.x, foot.y + 20.0f, foot.z};
    collisionEntrySegment(b->probe, &top, &foot, nullptr, task->id, kSegmentMask);
  }
  if (DistanceToPlayer(b->position) < kEntryRange)
    taskAddDisplayEntry(task, BlastEntryDraw, BlastEntryInit, nullptr, sizeof(BlastEntry));
}

void enemyBlastDisplay(TaskRecord* task) {
  EnemyBlast* b = BlastOf(task);
  if (b->ended & kBlastPartBEnded) return;
  float depth = 0.0f;
  // The zoom factor widens the range: at a factor of 2 the blast is drawn up to 1200 units away,
  // and the finer draw mode below reaches 600.
  if (!viewTestFront(&kBlastBound.centre, kBlastBound.radius, kBlastDrawFar * enemyLensFactor, &depth)) return;
  if (!(b->ended & kBlastPartAEnded))
    DrawBlastPart(b->modelA, b->texturesA, b->motionA, b->frameA, b->fadeA, kZbDrawEasy);
  DrawBlastPart(b->modelB, b->texturesB, b->motionB, b->frameB, b->fadeB,
                depth < kBlastDrawNear * enemyLensFactor ? kZbDrawTiny : kZbDrawEasy);
}

void enemyBlastDestroy(TaskRecord* task) {
  EnemyBlast* b = BlastOf(task);
  // Either may be null when its allocation gave nothing, so each is tested before it is freed.
  if (b->probe) collisionFreeSegment(b->probe);
  if (b->model) collisionFreeModel(b->model);
  b->probe = nullptr;
  b->model = nullptr;
  enemyFreeTaskId(task->id);
}
