#include "KAPPO/kpCameraMotion.h"

#include <cstdint>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"

namespace {

CameraMotionState g_camera{};

// Lists the flags take, in order; false when the channel takes none.
bool takesList(u16 flags, u16 flag) {
  if (flag == kCameraDirection) return (flags & kCameraDirection) && !(flags & kCameraTarget);
  if (flag == kCameraTaken800) return flags & (kCameraTaken800 | kCameraTaken1000);
  return flags & flag;
}

constexpr u16 kChannelOrder[] = {kCameraPosition, kCameraTaken02, kCameraTaken04,  kCameraTarget,   kCameraDirection,
                                 kCameraRoll,     kCameraAngle,   kCameraTaken200, kCameraTaken400, kCameraTaken800};

// The next list of the block with its count; null for a null list or one of no keys (the view keeps
// that channel).
const void* nextList(u32* count) {
  CameraMotionState& s = g_camera;
  const s32 i = s.index++;
  const void* list = reinterpret_cast<const void*>(static_cast<uintptr_t>(s.lists[i]));
  *count = s.lists[s.kind + i];
  return *count != 0 ? list : nullptr;
}

}  // namespace

void kpCameraMotionEx(const ViewRecord* view, const MotionRecord* motion, float f) {
  if (motion == nullptr || !kpMotionRecordOk(motion) || f >= static_cast<float>(motion->frameCount)) return;
  if (!ZT_CHECK_TEXT(host::PointerFromDataOk(view, view, sizeof(ViewRecord), alignof(ViewRecord)),
                     "motion data inside the image"))
    return;
  CameraMotionState& s = g_camera;
  std::memcpy(&s.view, view, sizeof(ViewRecord));
  s.frame = f;
  s.frameCount = motion->frameCount;
  s.kind = motion->kind & 0xFF3F;
  s.flags = motion->flags;
  s.position = (motion->kind & 0xC0) ? kpMotionSplinePoint : kpMotionLerpPoint;
  if (s.kind < 1 || s.kind > 4) return;

  // Each channel takes the next list of the block; one channel more than the block has would read a
  // count as a list pointer.
  s32 needed = 0;
  for (u16 flag : kChannelOrder) needed += takesList(s.flags, flag) ? 1 : 0;
  if (!ZT_CHECK_TEXT(needed <= s.kind, "camera motion has a key list for every channel")) return;

  // The one block of lists, which loaded data must hold inside the image.
  if (!ZT_CHECK_TEXT(motion->keyTable != nullptr, "camera motion has a key table") ||
      !kpMotionBlockOk(motion, motion->keyTable, s.kind))
    return;
  s.lists = motion->keyTable;
  s.index = 0;
  ViewRecord& v = s.view;
  for (u16 flag : kChannelOrder) {
    if (!takesList(s.flags, flag)) continue;
    u32 count = 0;
    const void* list = nextList(&count);
    if (list == nullptr) continue;
    const bool scalar = flag == kCameraRoll || flag == kCameraAngle;
    if (!kpMotionListOk(s.lists, list, count, scalar ? sizeof(MotionKeyScalar) : sizeof(MotionKeyPoint))) continue;
    const auto* points = static_cast<const MotionKeyPoint*>(list);
    const auto* scalars = static_cast<const MotionKeyScalar*>(list);
    Point3 p;
    switch (flag) {
      case kCameraPosition:
        s.position(points, count, f, &p);
        v.position = p;
        break;
      case kCameraTarget:
        kpMotionLerpPoint(points, count, f, &p);
        kpLookAtView(&v, p.x, p.y, p.z);
        break;
      case kCameraDirection:
        kpMotionLerpPoint(points, count, f, &p);
        kpLookAtView(&v, v.position.x + p.x, v.position.y + p.y, v.position.z + p.z);
        break;
      case kCameraRoll:
        v.roll = 0;
        kpRollView(&v, kpMotionLerpScalar(scalars, count, f));
        break;
      case kCameraAngle: kpSetViewAngle(&v, kpMotionLerpScalar(scalars, count, f)); break;
      default: break;  // taken and not read
    }
  }
  kpSetView(&v);
}

const CameraMotionState& kpCameraMotionState() { return g_camera; }
