#include "SRCGAME/enemies/enemyBrainCommon.h"

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"

void enemyBrainsBrakingPlan(float speed, float s, float braking, s32* frames, float* distance) {
  const float steps = std::ceil((speed - s) / braking) + 1.0f;
  // Waypoint speeds are placement data: a plan that is no number or beyond the integers keeps one frame.
  const s32 n = std::isfinite(steps) && std::fabs(steps) < 1e9f ? static_cast<s32>(steps) : 1;
  *frames = n;
  *distance = static_cast<float>(n) * (speed - braking * 0.5f * static_cast<float>(n));
}

void enemyBrainsPlaceMembers(EnemyRecord* record, Point3* extraPoint) {
  const Point3* offsets = record->memberOffsets;
  if (!offsets) return;
  ScopedMatrix level(true);
  kpTranslate(nullptr, record->position.x, record->position.y, record->position.z);
  kpRotateY(nullptr, static_cast<s32>(static_cast<u32>(record->angles[1]) + 0x8000u));
  s32 i = 0;
  for (EnemyMember* m = record->members; m && i < record->memberCount; m = m->next, ++i)
    kpCalcPoint(nullptr, &offsets[i], &m->targetPoint);
  if (extraPoint) kpCalcPoint(nullptr, &offsets[i], extraPoint);
}
