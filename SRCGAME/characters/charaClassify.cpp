#include "SRCGAME/characters/charaClassify.h"

#include <cmath>

#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/volume.h"

namespace {

constexpr s32 kSideProbeKind = 129;
constexpr s32 kLevelAxisLimit = 10922;
// The grounds whose probes use the larger set.
const s32 kLargerProbeGrounds[] = {10, -1};

void Shift(Point3& p, const Vector3& d) { p = {p.x + d.x, p.y + d.y, p.z + d.z}; }

}  // namespace

// Not yet built: the classification of the ground and the near objects. Each answers class 0 and
// leaves the character as it is.
s32 charaClassifyGround(CharaRecord*, const s32*) { return 0; }
s32 charaClassifyGroundRail(CharaRecord*, const s32*) { return 0; }
s32 charaAirFit(CharaRecord*) { return 0; }
s32 charaClassNearObject(CharaRecord*) { return 0; }
s32 charaClassNoGround(CharaRecord*) { return 0; }
s32 charaClassNoGroundWallRide(CharaRecord*) { return 0; }
s32 charaClassGround(CharaRecord*) { return 0; }
s32 charaClassRail(CharaRecord*) { return 0; }
s32 charaClassGrind(CharaRecord*) { return 0; }
s32 charaClassWallRide(CharaRecord*) { return 0; }
s32 charaAirGround(CharaRecord*) { return 0; }
s32 charaAirGroundResult(CharaRecord*) { return 0; }
// Not yet built: the spray-target query. The character finds no spot in reach.
void charaSprayQuery(CharaRecord*) {}
// Not yet built: the mesh probes. Only the side segments are registered.
void charaProbeSidesMesh(CharaRecord* chara) { charaProbeSides(chara); }
void charaProbeSidesMeshTilt(CharaRecord* chara) { charaProbeSides(chara); }

void charaApplyWarpOffset(CharaRecord* chara) {
  const Vector3& d = chara->warpOffset;
  Shift(chara->position, d);
  Shift(chara->prevPosition, d);
  Shift(chara->collision.probeReference, d);
  Shift(chara->collision.bodyOrigin, d);
  for (Point3& p : chara->collision.threeHeadPoints) Shift(p, d);
  chara->groundY += d.y;
  chara->peakHeight += d.y;
  chara->takeOffGroundY += d.y;
}

ContactRecord* charaFindNearObject(CharaRecord* chara) {
  for (ContactRecord* list : chara->collision.nearLists)
    if (list) return list;
  return nullptr;
}

ContactRecord* charaTargetSearch(ContactRecord* list, const s32* ids) {
  for (ContactRecord* r = list; r; r = r->next) {
    if (!charaIdInList(r->code, ids)) continue;
    if ((r->code == 55 || r->code == 56) && r->type == kContactCapsule && r->detail) {
      const Vector3& axis = static_cast<const CapsuleContact*>(r->detail)->normal;
      const s32 angle = calcAngle2D(axis.x, std::sqrt(axis.z * axis.z + axis.y * axis.y));
      if ((angle < 0 ? -angle : angle) > kLevelAxisLimit) continue;
    }
    return r;
  }
  return nullptr;
}

void charaProbeStep(CharaRecord* chara) {
  const s32 set = charaIdInList(chara->groundObjectId, kLargerProbeGrounds) ? 1 : 0;
  charaRegisterGround(chara, &chara->params->probes[set]);
  charaSprayQuery(chara);
}

void charaProbeStepB(CharaRecord* chara) {
  const CharaProbeTemplate* probe = &chara->params->probes[2];
  if (chara->jumpHeading) {
    charaRegisterAirPlumb(chara, probe);
  } else {
    charaRegisterAir(chara, probe);
  }
  zoneQueryAddPoint(&chara->position, &chara->zoneHit);
  charaSprayQuery(chara);
}

void charaProbeStepC(CharaRecord* chara, s32 resetHead) {
  charaRegisterGroundB(chara, &chara->params->probes[3], resetHead);
  charaSprayQuery(chara);
}

void charaProbeStepD(CharaRecord* chara) {
  charaRegisterGroundC(chara, &chara->params->probes[4]);
  charaSprayQuery(chara);
}

void charaProbeSides(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  ScopedMatrix level(true);
  const Point3& p = chara->position;
  const Vector3& o = chara->lateralOffset;
  translateMatrix(p.x + o.x, p.y + o.y, p.z + o.z);
  rotateMatrixX(chara->angleX);
  rotateMatrixZ(chara->angleZ);
  rotateMatrixY(chara->heading + 0x8000);
  translateMatrixVec(&chara->groundPush);
  translateMatrixZ(chara->speed);
  const float at[3][2] = {{2.5f, -2.5f}, {-2.5f, -2.5f}, {0.0f, 8.0f}};
  for (s32 i = 0; i < 3; ++i) {
    const Point3 top{at[i][0], 3.0f, at[i][1]};
    const Point3 bottom{at[i][0], -2.0f, at[i][1]};
    Point3 a, b;
    calcPoint(&top, &a);
    calcPoint(&bottom, &b);
    if (c.sideSegments[0][i]) {
      collisionEntrySegment(c.sideSegments[0][i], &a, &b, &c.sideContacts[0][i], chara->task.id, kSideProbeKind);
    }
  }
  c.registered |= kProbeSides;
}
