// Kind 22's parameters (every value given) and its static tables, whose resource words start at the
// addresses of the block's cells in slot 0 (the cell layout is ours).
#include "SRCGAME/enemies/enemyKind22Data.h"

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyData.h"

// Holds the kind's fixed parameters and one shared set of tables, and maps a resource number to
// the table word holding its address. The reset fills those words through the same lookup, once
// during static initialization and again on request.
const Kind22Params kKind22Params = {
    {{0.0f, 10.342f, 0.0f}, 10.0f}, 400.0f, 500.0f, 3, 60, 120,
};

const Point3 kKind22OrbOffsets[2] = {{-0.1384f, -7.4792f, -0.1086f}, {0.1384f, -7.4792f, -0.1086f}};

namespace {

Kind22Tables g_tables;

}  // namespace

Kind22Tables& kind22Tables() { return g_tables; }

void** kind22ResourceWord(s32 resource) {
  Kind22Tables& t = g_tables;
  // The motion array has one more element than this range reaches, so its zero terminator has no
  // resource number: resource 6 gives index 4, while 7 is the barrier tree.
  if (resource >= kKind22BodyMotion0 && resource < kKind22BodyMotion0 + kKind22BodyMotions)
    return reinterpret_cast<void**>(&t.bodyMotions[resource - kKind22BodyMotion0]);
  if (resource >= kKind22Flicker0 && resource < kKind22Flicker0 + kKind22Flickers)
    return reinterpret_cast<void**>(&t.flickers[resource - kKind22Flicker0]);
  switch (resource) {
    case kKind22BodyTree: return reinterpret_cast<void**>(&t.bodyTree);
    case kKind22SecondTree: return reinterpret_cast<void**>(&t.secondTree);
    case kKind22BarrierTree: return reinterpret_cast<void**>(&t.barrierTree);
    case kKind22BarrierIdle: return reinterpret_cast<void**>(&t.barrierMotions[0]);
    case kKind22BarrierBurst: return reinterpret_cast<void**>(&t.barrierMotions[1]);
    case kKind22OrbTree: return reinterpret_cast<void**>(&t.orbTree);
    case kKind22OrbMotion: return reinterpret_cast<void**>(&t.orbMotion);
    case kKind22ShadowTree: return reinterpret_cast<void**>(&t.shadowTree);
    default: return nullptr;
  }
}

void kind22TablesReset() {
  g_tables = Kind22Tables{};
  // The lookup result is dereferenced unchecked, so a new resource below the count needs its own
  // case first. Resource 7 gets offset 0x10 + 7 * 0x40 = 0x1D0.
  for (s32 r = 0; r < kKind22ResourceCount; ++r)
    *kind22ResourceWord(r) = ImagePtr<void>(kEnemyDataBase + kind22Cell(r));
  // Must follow the clearing assignment, which would wipe the list's pointer and count.
  g_tables.animated = TextureList{g_tables.animatedEntries, kKind22AnimatedEntries};
}

namespace {
const bool g_started = (kind22TablesReset(), true);
}  // namespace
