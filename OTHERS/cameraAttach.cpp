/*
 * Computes the view of a camera that rides on an object, taken from a model node or from a camera
 * motion. The object's translation and rotation go on a temporary matrix level, the view passes
 * through it, and an optional aim then replaces the direction. The motion path steps the caller's
 * frame after posing, so the frame passed in is the one shown.
 */
#include "OTHERS/cameraAttach.h"

#include <cstring>

#include "OTHERS/mathWrap.h"
#include "OTHERS/zbCameraMotion.h"

namespace {

void aimAt(ViewRecord* view, const Point3* target) {
  // Reads the view's position, so the position must already be placed in its final space.
  view->direction = {target->x - view->position.x, target->y - view->position.y, target->z - view->position.z};
  normalizeVector(&view->direction);
}

void advanceFrame(float* frame, u32 frameCount, bool loop) {
  float f = *frame + 1.0f;
  if (frameCount == 0) {
    f = 0.0f;
  } else if (f >= static_cast<float>(frameCount)) {
    // With 30 frames, 29 steps to 30, which becomes 0 when looping and 29 when holding.
    f = loop ? f - static_cast<float>(frameCount) : static_cast<float>(frameCount - 1);
  }
  *frame = f;
}

}  // namespace

void cameraCalcAttachedView(ViewRecord* out, const ViewRecord* base, const CameraAttach* attach,
                            const Point3* translation, const s32* angles, const Point3* target, float* frame) {
  if (!out) return;
  const s32 kind = attach ? attach->kind : 0;
  const ViewRecord* node = kind == kCameraAttachNode ? attach->nodeView : nullptr;
  const CameraMotionPair* pair = kind == kCameraAttachMotion ? attach->motionPair : nullptr;
  if (!node && !(pair && pair->view)) {
    // Other kinds, and an attachment without its record, give the base view as it stands.
    if (base) std::memmove(out, base, sizeof(ViewRecord));
    return;
  }
  const u8 flags = attach->flags;
  const bool aim = (flags & kCameraAttachAim) && target;
  ScopedMatrix level(true);
  if (translation && (flags & kCameraAttachTranslate)) translateMatrixVec(translation);
  if (angles) {
    if (flags & kCameraAttachRotateX) rotateMatrixX(angles[0]);
    if (flags & kCameraAttachRotateZ) rotateMatrixZ(angles[2]);
    if (flags & kCameraAttachRotateY) rotateMatrixY(angles[1]);
  }
  if (node) {
    // The copy carries over the fields not transformed here and keeps the node's values readable
    // if out is the same record.
    ViewRecord view = *node;
    calcPoint(&node->position, &view.position);
    if (aim)
      aimAt(&view, target);
    else
      calcVector(&node->direction, &view.direction);
    *out = view;
    return;
  }
  const MotionRecord* record = pair->motion;
  ZbCameraMotion motion{};
  if (record) motion = {reinterpret_cast<const ZbCameraKeys*>(record->keyTable), record->frameCount};
  zbCalcCameraMotion(pair->view, record ? &motion : nullptr, frame ? *frame : 0.0f, out);
  if (aim) aimAt(out, target);
  if (frame && record) advanceFrame(frame, record->frameCount, (flags & kCameraAttachLoop) != 0);
}
