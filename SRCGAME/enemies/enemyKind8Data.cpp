// Kind 8's given tables: formations, volley blocks, the bounding sphere and the point requests.
#include "SRCGAME/enemies/enemyKind8Data.h"

namespace {

const Point3 kFormation1[] = {{0, 0, 0}, {0, 0, 7}};
const Point3 kFormation2[] = {{9, 0, 0}, {-9, 0, 0}, {0, 0, 7}};
const Point3 kFormation3[] = {{0, 0, 0}, {9, 0, 3}, {-9, 0, 3}, {0, 0, 8}};
const Point3 kFormation4[] = {{-8, 0, 0}, {23, 0, 6}, {-23, 0, 12}, {8, 0, 18}, {0, 0, 33}};
const Point3 kFormation5[] = {{0, 0, 0}, {-25, 0, 7}, {25, 0, 7}, {-14, 0, 18}, {14, 0, 18}, {0, 0, 33}};

}  // namespace

// One place: kinds 10 and 30 fly the same formations.
const Point3* const kFlyerFormations[kFlyerMaxMembers] = {kFormation1, kFormation2, kFormation3, kFormation4,
                                                          kFormation5};

EnemyVolleyParams enemyVolleyParamsKind8 = {{30, 0, 250.0f, {5, 30, 6}, 5}, 60, 45};
EnemyVolleyParams enemyVolleyParamsKind24 = {{30, 0, 150.0f, {10, 30, 0}, 1}, 60, 30};

const SphereRecord kFlyerBoundSphere = {{0.0f, 8.6827f, -0.4148f}, 9.0f};
const Point3 kFlyerMountPoints[2] = {{0.0f, -1.0528f, -2.3415f}, {0.0f, 11.0858f, -0.5046f}};
const Point3 kFlyerMuzzlePoints[2] = {{-1.253f, -8.7755f, 0.9236f}, {-1.0121f, -7.6801f, 0.9236f}};
