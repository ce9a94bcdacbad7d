/*
 * Stands in for four functions at link time through the linker's wrap option, where a call to a
 * wrapped function reaches its __wrap_ form and __real_ names the function itself. One shared
 * record holds the switch and the lists. While the switch is off, a wrapper hands its arguments on
 * unchanged; while it is on, it appends an entry that the tests later read and clear.
 */
#include "stageplay_wraps.h"

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/task.h"

namespace playwraps {
// Built at the first call and kept until the program ends, so entries and the switch carry over
// between tests unless a fixture resets them.
Recorded& recorded() {
  static Recorded r;
  return r;
}
}  // namespace playwraps

extern "C" {
// The name after the prefix is the mangled C++ symbol, so a changed parameter type needs both
// names changed with it.
s32 __real__Z17zbDrawMotionFrameP10ObjectNodePK8ZbMotionii(ObjectNode* root, const ZbMotion* motion, s32 frame,
                                                           s32 mode);
s32 __wrap__Z17zbDrawMotionFrameP10ObjectNodePK8ZbMotionii(ObjectNode* root, const ZbMotion* motion, s32 frame,
                                                           s32 mode) {
  if (!playwraps::recorded().active)
    return __real__Z17zbDrawMotionFrameP10ObjectNodePK8ZbMotionii(root, motion, frame, mode);
  playwraps::recorded().frameDraws.push_back({root, motion, frame, mode});
  return 1;
}
CharaRecord* __real__Z17charaPlaceAtStartPK17SkaterSpawnRecordi(const SkaterSpawnRecord* spawn, s32 keep);
CharaRecord* __wrap__Z17charaPlaceAtStartPK17SkaterSpawnRecordi(const SkaterSpawnRecord* spawn, s32 keep) {
  if (!playwraps::recorded().active) return __real__Z17charaPlaceAtStartPK17SkaterSpawnRecordi(spawn, keep);
  const auto* start = static_cast<const SkaterStartRecord*>(spawn->start);
  // The start record is copied, so the entry keeps its values; spawn->start must not be null while
  // recording.
  playwraps::recorded().placings.push_back({*start, spawn->controllerId, spawn->charaId, keep});
  auto* chara = reinterpret_cast<CharaRecord*>(taskGet(spawn->charaId));
  // The character's task must already exist, otherwise the placing is recorded but null comes
  // back.
  if (chara) charaPlaceAt(chara, start, keep);
  return chara;
}
void __real__Z19kpCnkTinyDrawObjectP10ObjectNode(ObjectNode* node);
void __wrap__Z19kpCnkTinyDrawObjectP10ObjectNode(ObjectNode* node) {
  if (!playwraps::recorded().active) return __real__Z19kpCnkTinyDrawObjectP10ObjectNode(node);
  playwraps::TinyDraw d{node, {}};
  // Taken now because later matrix calls change the current matrix.
  kpGetMatrix(&d.matrix);
  playwraps::recorded().tiny.push_back(d);
}
s32 __real__Z21zbMotionWorkCopyFrameP10ObjectNodeP8ZbMotioniPKS1_i(ObjectNode* root, ZbMotion* work, s32 slot,
                                                                   const ZbMotion* source, s32 frame);
s32 __wrap__Z21zbMotionWorkCopyFrameP10ObjectNodeP8ZbMotioniPKS1_i(ObjectNode* root, ZbMotion* work, s32 slot,
                                                                   const ZbMotion* source, s32 frame) {
  if (!playwraps::recorded().active)
    return __real__Z21zbMotionWorkCopyFrameP10ObjectNodeP8ZbMotioniPKS1_i(root, work, slot, source, frame);
  playwraps::recorded().copies.push_back({root, work, source, frame});
  return 1;
}
}
