#include "SRCGAME/framework/zbMotionWork.h"

#include <cstdint>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/zbMotionWalk.h"

namespace {

// Bytes of one frame's record of each channel.
constexpr u32 kPointBytes = 12;
constexpr u32 kAngle32Bytes = 12;
constexpr u32 kRotationBytes = 16;
constexpr u32 kAngle16Bytes = 6;

constexpr u32 rotationBytes(s32 family) {
  return family == kZbFamilyAngle32 ? kAngle32Bytes : family == kZbFamilyRotation ? kRotationBytes : kAngle16Bytes;
}
constexpr u32 rotationFlag(s32 family) {
  return family == kZbFamilyAngle32 ? kZbAngle32 : family == kZbFamilyRotation ? kZbRotation : kZbAngle16;
}

s32 countNodes(const ObjectNode* root) {
  s32 n = 0;
  zbCountNodes(root, &n);
  return n;
}

// A zero-filled block of the size, or null when it does not fit 32 bits or cannot be had.
u8* allocateZeroed(u64 size) {
  if (size > UINT32_MAX) return nullptr;
  auto* p = static_cast<u8*>(dvMemAlloc(static_cast<u32>(size)));
  if (p != nullptr) std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

// Header and tracks at the block's start; the tracks follow the header.
ZbMotion* motionHeader(u8* block, u16 type, u16 frames) {
  auto* m = reinterpret_cast<ZbMotion*>(block);
  m->type = type;
  m->frameCount = frames;
  m->tracks = reinterpret_cast<ZbMotionTrack*>(block + sizeof(ZbMotion));
  return m;
}

template <s32 Family>
ZbMotion* allocateWork(s32 frames, s32 nodes) {
  static constexpr u16 kTypes[] = {kZbWorkTypeAngle32, kZbWorkTypeRotation, kZbWorkTypeAngle16};
  if (frames < 0 || frames > 0xFFFF || nodes < 0) return nullptr;
  const u32 n = static_cast<u32>(frames);
  const u32 blockBytes = zbWorkBlockBytes(Family, n);
  const u64 size = sizeof(ZbMotion) + u64(nodes) * (sizeof(ZbMotionTrack) + blockBytes);
  u8* block = allocateZeroed(size);
  if (block == nullptr) return nullptr;
  ZbMotion* m = motionHeader(block, kTypes[Family], static_cast<u16>(n));
  u8* data = block + sizeof(ZbMotion) + nodes * sizeof(ZbMotionTrack);
  for (s32 i = 0; i < nodes; ++i, data += blockBytes) {
    ZbMotionTrack& t = m->tracks[i];
    t.position = reinterpret_cast<Point3*>(data);
    t.rotation = data + kPointBytes * n;
    t.scale = reinterpret_cast<Vector3*>(data + blockBytes - kPointBytes * n);
  }
  return m;
}

// One channel of frame source->frame into slot work->slot, or the channel cleared on the work track.
inline void copyChannel(ZbMotionTrack* w, const ZbMotionTrack* s, u32 flag, void* to, const void* from, u32 bytes,
                        s32 slot, u32 frame) {
  if (s->flags & flag) {
    w->flags |= flag;
    std::memcpy(static_cast<u8*>(to) + bytes * u32(slot), static_cast<const u8*>(from) + bytes * frame, bytes);
  } else {
    w->flags &= ~flag;
  }
}

template <s32 Family>
void copyFrame(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source) {
  for (; node != nullptr; node = node->sibling) {
    ZbMotionTrack* w = work->track;
    const ZbMotionTrack* s = source->track;
    copyChannel(w, s, kZbPosition, w->position, s->position, kPointBytes, work->slot, source->frame);
    copyChannel(w, s, rotationFlag(Family), w->rotation, s->rotation, rotationBytes(Family), work->slot, source->frame);
    copyChannel(w, s, kZbScale, w->scale, s->scale, kPointBytes, work->slot, source->frame);
    ++work->track;
    ++source->track;
    if (node->child != nullptr) copyFrame<Family>(node->child, work, source);
  }
}

template <s32 Family>
void drawPoseWalk(ObjectNode* node, ZbPoseCursor* c) {
  for (; node != nullptr; node = node->sibling) {
    ScopedMatrix level;
    const u8 flags = *c->track;
    const u8* v = c->value;
    c->value += zbPoseValueBytes(Family);
    if (flags & kZbPosition) {
      Point3 p;
      std::memcpy(&p, v, sizeof p);
      kpTranslateV(&p);
    } else {
      zbNodePosition(node);
    }
    const u8* rotation = v + kPointBytes;
    if constexpr (Family == kZbFamilyAngle32) {
      if (flags & kZbAngle32) {
        s32 a[3];
        std::memcpy(a, rotation, sizeof a);
        kpRotate(a, 0);
      } else {
        zbNodeAngles(node);
      }
    } else if constexpr (Family == kZbFamilyRotation) {
      if (flags & kZbRotation) {
        float q[4];
        std::memcpy(q, rotation, sizeof q);
        kpRotateQuaternion(q);
      } else {
        zbNodeAngles(node);
      }
    } else {
      if (flags & kZbAngle16) {
        s16 a[3];
        std::memcpy(a, rotation, sizeof a);
        kpRotateXYZ(nullptr, a[0], a[1], a[2]);
      } else {
        zbNodeAngles(node);
      }
    }
    if (flags & kZbScale) {
      Vector3 s;
      std::memcpy(&s, v + zbPoseValueBytes(Family) - kPointBytes, sizeof s);
      kpScaleV(&s);
    } else {
      zbNodeScale(node);
    }
    if (node->model != nullptr) zbDrawModelTable[c->drawMode](node->model);
    c->track += sizeof(ZbMotionTrack);
    if (node->child != nullptr) drawPoseWalk<Family>(node->child, c);
  }
}

// The lists one converter reads per node, in key-table order, and the channels they fill.
struct ConverterLists {
  u16 type;
  u32 count;
  u32 flags[3];
};
constexpr ConverterLists kConverters[5] = {
    {1, 1, {kZbPosition}},
    {3, 2, {kZbPosition, kZbAngle32}},
    {7, 3, {kZbPosition, kZbAngle32, kZbScale}},
    {9, 2, {kZbPosition, kZbRotation}},
    {13, 3, {kZbPosition, kZbRotation, kZbScale}},
};

// Key bytes and sampled record bytes of a channel.
constexpr u32 keyBytes(u32 flag) { return flag == kZbRotation ? sizeof(MotionKeyRotation) : sizeof(MotionKeyPoint); }
constexpr u32 recordBytes(u32 flag) { return flag == kZbRotation ? kRotationBytes : kPointBytes; }

// List `list` of node `node`'s key-table entry (lists pointers, then lists counts); null when absent. A
// list with a pointer but no keys has no first key to hold and counts as absent.
const u8* keyList(const MotionRecord* motion, u32 lists, s32 node, u32 list, u32* count) {
  const u32* entry = motion->keyTable + 2 * lists * u32(node);
  const auto* keys = reinterpret_cast<const u8*>(static_cast<uintptr_t>(entry[list]));
  *count = entry[lists + list];
  return *count == 0 ? nullptr : keys;
}

u32 keyFrame(const u8* key) {
  u32 frame;
  std::memcpy(&frame, key, sizeof frame);
  return frame;
}

// Frame j holds the key under the cursor; the cursor moves on when the next key has frame j + 1 and
// never past the last key, whose value is then held to the end.
void sampleKeys(const u8* keys, u32 count, u32 keySize, u32 valueSize, u8* out, u32 frames) {
  u32 k = 0;
  for (u32 j = 0; j < frames; ++j) {
    std::memcpy(out + valueSize * j, keys + keySize * k + sizeof(u32), valueSize);
    if (k + 1 < count && keyFrame(keys + keySize * (k + 1)) == j + 1) ++k;
  }
}

template <int C>
ZbMotion* convert(const MotionRecord* motion, s32 nodes) {
  const ConverterLists& spec = kConverters[C];
  if (nodes < 0) return nullptr;
  const u32 frames = motion->frameCount & 0xFFFF;
  u64 size = sizeof(ZbMotion) + u64(nodes) * sizeof(ZbMotionTrack);
  for (s32 n = 0; n < nodes; ++n)
    for (u32 l = 0; l < spec.count; ++l) {
      u32 count;
      if (keyList(motion, spec.count, n, l, &count) != nullptr) size += u64(frames) * recordBytes(spec.flags[l]);
    }
  u8* block = allocateZeroed(size);
  if (block == nullptr) return nullptr;
  ZbMotion* m = motionHeader(block, spec.type, static_cast<u16>(frames));
  u8* data = block + sizeof(ZbMotion) + nodes * sizeof(ZbMotionTrack);
  for (s32 n = 0; n < nodes; ++n) {
    ZbMotionTrack& t = m->tracks[n];
    for (u32 l = 0; l < spec.count; ++l) {
      u32 count;
      const u8* keys = keyList(motion, spec.count, n, l, &count);
      if (keys == nullptr) continue;
      const u32 flag = spec.flags[l];
      t.flags |= flag;
      if (flag == kZbPosition)
        t.position = reinterpret_cast<Point3*>(data);
      else if (flag == kZbScale)
        t.scale = reinterpret_cast<Vector3*>(data);
      else
        t.rotation = data;
      sampleKeys(keys, count, keyBytes(flag), recordBytes(flag), data, frames);
      data += frames * recordBytes(flag);
    }
  }
  return m;
}

}  // namespace

void zbCountNodes(const ObjectNode* node, s32* counter) {
  for (; node != nullptr; node = node->sibling) {
    ++*counter;
    if (node->child != nullptr) zbCountNodes(node->child, counter);
  }
}

ZbMotion* zbAllocWorkAngle32(s32 frames, s32 nodes) { return allocateWork<kZbFamilyAngle32>(frames, nodes); }
ZbMotion* zbAllocWorkRotation(s32 frames, s32 nodes) { return allocateWork<kZbFamilyRotation>(frames, nodes); }
ZbMotion* zbAllocWorkAngle16(s32 frames, s32 nodes) { return allocateWork<kZbFamilyAngle16>(frames, nodes); }

void zbCopyFrameAngle32(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source) {
  copyFrame<kZbFamilyAngle32>(node, work, source);
}
void zbCopyFrameRotation(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source) {
  copyFrame<kZbFamilyRotation>(node, work, source);
}
void zbCopyFrameAngle16(ObjectNode* node, ZbWorkCursor* work, ZbMotionFrame* source) {
  copyFrame<kZbFamilyAngle16>(node, work, source);
}

void zbDrawPoseWalkAngle32(ObjectNode* node, ZbPoseCursor* c) { drawPoseWalk<kZbFamilyAngle32>(node, c); }
void zbDrawPoseWalkRotation(ObjectNode* node, ZbPoseCursor* c) { drawPoseWalk<kZbFamilyRotation>(node, c); }
void zbDrawPoseWalkAngle16(ObjectNode* node, ZbPoseCursor* c) { drawPoseWalk<kZbFamilyAngle16>(node, c); }

ZbMotion* zbConvertToType1(const MotionRecord* motion, s32 nodes) { return convert<0>(motion, nodes); }
ZbMotion* zbConvertToType3(const MotionRecord* motion, s32 nodes) { return convert<1>(motion, nodes); }
ZbMotion* zbConvertToType7(const MotionRecord* motion, s32 nodes) { return convert<2>(motion, nodes); }
ZbMotion* zbConvertToType9(const MotionRecord* motion, s32 nodes) { return convert<3>(motion, nodes); }
ZbMotion* zbConvertToType13(const MotionRecord* motion, s32 nodes) { return convert<4>(motion, nodes); }

ZbMotion* zbCreateMotionWork(ObjectNode* root, const ZbMotion* motion, s32 frames) {
  if (motion == nullptr) return nullptr;
  const s32 family = zbMotionFamily(motion->type);
  if (family == kZbNoFamily) return nullptr;
  return zbMotionTable.allocateWork[family](frames, countNodes(root));
}

s32 zbMotionWorkCopyFrame(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* source, s32 frame) {
  if (work == nullptr || source == nullptr) return 0;
  const s32 family = zbMotionFamily(work->type);
  if (family == kZbNoFamily || family != zbMotionFamily(source->type)) return 0;
  // The slot and frame index the two motions' data: outside their frame counts they would write past the
  // work motion or read past the source.
  if (slot < 0 || slot >= s32(work->frameCount) || frame < 0 || frame >= s32(source->frameCount)) return 0;
  ZbWorkCursor w{work->tracks, slot};
  ZbMotionFrame s{source->tracks, u32(frame), u32(frame), 0.0f, 0};
  zbMotionTable.copyFrame[family](root, &w, &s);
  return 1;
}

ZbPose* zbCreatePose(ObjectNode* root, const ZbMotion* work) {
  if (work == nullptr) return nullptr;
  const s32 family = zbMotionFamily(work->type);
  const s32 nodes = countNodes(root);
  // The pose copies the work motion's bytes in the layout of one frame: with no frame the copy would
  // read past the work motion, with more the values would be read from the wrong places.
  if (family == kZbNoFamily || work->frameCount != 1 || nodes > kZbPoseMaxNodes) return nullptr;
  const u32 size = sizeof(ZbPose) + u32(nodes) * (sizeof(ZbMotionTrack) + zbPoseValueBytes(family));
  auto* pose = static_cast<ZbPose*>(dvMemAlloc(size));
  if (pose == nullptr) return nullptr;
  std::memcpy(pose, work, size);
  pose->type = static_cast<u8>(work->type);
  pose->nodeCount = static_cast<u8>(nodes);
  return pose;
}

s32 zbDrawPose(ObjectNode* root, const ZbPose* pose, s32 drawMode) {
  if (pose == nullptr || !zbValidDrawMode(drawMode)) return 1;
  const s32 family = zbMotionFamily(pose->type);
  if (family == kZbNoFamily) return 1;
  const u8* tracks = reinterpret_cast<const u8*>(pose) + sizeof(ZbPose);
  ZbPoseCursor c{tracks, tracks + sizeof(ZbMotionTrack) * pose->nodeCount, drawMode};
  zbMotionTable.drawPose[family](root, &c);
  return 1;
}

s32 zbStepMotionFrame(const ZbMotion* motion, float* frame, float step, s32 clamp) {
  const float n = static_cast<float>(motion->frameCount);
  float f = *frame + step;
  *frame = f;
  if (clamp) {
    if (f > n - 1.0f) {
      *frame = n - 1.0f;
      return 1;
    }
    if (f < 0.0f) {
      *frame = 0.0f;
      return 1;
    }
    return 0;
  }
  if (f >= n) f -= n;
  if (f < 0.0f) f += n;
  if (f >= n)
    f = 0.0f;
  else if (f < 0.0f)
    f = n - 1.0f;
  *frame = f;
  return 0;
}

s32 zbStepMotionFrameRange(const ZbMotion* motion, float* frame, float step, float first, float last, s32 clamp) {
  // With first >= last the wrap below could never end. Written so that NaN is refused too.
  if (!(first < last)) return 0;
  const float n = static_cast<float>(motion->frameCount);
  float f = *frame + step;
  *frame = f;
  if (clamp) {
    if (f > n - 1.0f || f > last) {
      *frame = last;
      return 1;
    }
    if (f < 0.0f || f < first) {
      *frame = first;
      return 1;
    }
    return 0;
  }
  const float period = last - first;
  // A step that no longer changes the frame (an infinite frame, or one so large that the period is lost
  // in its rounding) would loop for ever: the wrap stops there.
  while (f < 0.0f || f < first) {
    const float g = f + period;
    if (g == f) break;
    f = g;
  }
  while (f >= n || f > last) {
    const float g = f - period;
    if (g == f) break;
    f = g;
  }
  *frame = f;
  return 0;
}

ZbMotion* zbConvertCnkMotion(ObjectNode* root, const MotionRecord* motion) {
  if (motion == nullptr) return nullptr;
  static constexpr s32 kByFlags[8] = {0, 0, 1, 1, 2, 2, 2, 2};
  s32 converter;
  if (motion->flags <= 7)
    converter = kByFlags[motion->flags];
  else if (motion->flags & kMotionQuaternion)
    converter = (motion->flags & kMotionScale) ? 4 : 3;
  else
    return nullptr;
  return zbMotionTable.convert[converter](motion, countNodes(root));
}
