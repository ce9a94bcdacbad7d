/*
 * Draws one Easy mode model: checks the record, culls by its sphere when asked, transforms the
 * vertex list into the work buffer, then queues the polygon list.
 */
#include "KAPPO/kpCnkDraw.h"

#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpRender.h"

s32 kpCnkEasyDrawModelInner(ChunkModel* model) {
  model = kpCnkRecord<ChunkModel>(model);
  if (model == nullptr) return 0;
  const void* vertices = kpCnkFollowList(model, model->vertexList);
  if ((kpGet3DControl() & k3dCullModels) && model->radius > 0.0f && kpCnkModelClip(model)) return -1;
  auto* buffer = static_cast<EasyWorkVertex*>(kpCnkWorkBuffer());
  if (!ZT_CHECK_TEXT(buffer != nullptr, "vertex work buffer installed")) return 0;
  if (vertices) kpCnkEasyVlist(vertices, buffer);
  // Must follow the vertex pass, which fills the buffer and nearCount.
  const void* polygons = kpCnkFollowList(model, model->polygonList);
  if (polygons) kpCnkEasyPlist(polygons, kpCnkEasyState().nearCount, buffer);
  return 0;
}
