/*
 * Builds a paintable copy of a spray spot in one allocation, poses it at the current matrix and
 * writes its vertex colours from the paint state. sprayTargetCreate checks, measures and copies
 * the template, then runs the pose and colour steps that callers can repeat later. A separate
 * registry serves the per-frame check: sprayTargetReset empties it, the entry, query and probe
 * calls fill it, and sprayTargetCheckAll answers through the pointers it was given. Registered
 * targets, slots and flags must therefore stay alive until that check has run.
 */
#include "SRCGAME/framework/sprayTarget.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/relocate.h"

namespace {

// The arrays of each group run in parallel: one index names a query's point, slot and mode, or a
// target and its flag. Only elements below the group's count are valid.
struct SprayRegistry {
  Point3 queryPoints[kSprayQueryMax];
  SprayTarget** querySlots[kSprayQueryMax];
  s32 queryOpenOnly[kSprayQueryMax];
  s32 queryCount;
  SprayTarget* targets[kSprayTargetMax];
  s32* targetFlags[kSprayTargetMax];
  s32 targetCount;
  Point3 probePoints[kSprayProbePointMax];
  s32 probePointCount;
  s32 probeOn;
  Point3 probePoint;
  SprayTarget* probeTarget;
  s32* probeSlot;
};

SprayRegistry g_spray{};

template <typename T>
T* translated(const void* pointer) {
  return static_cast<T*>(TranslateConsolePtr(pointer));
}

constexpr u32 kChunkHeadBytes = 8;
constexpr u32 kChunkEndBytes = 4;

// Words per vertex record of the vertex-coloured chunk types (the colour is the last word), 0 for the
// others, whose vertices carry no colour of their own.
u32 vertexCount(const void* vertexList) {
  return static_cast<u16>(static_cast<const VertexChunkHead*>(vertexList)->count);
}

// A list whose records its count runs past the image's end is not copied (nor recoloured): it counts as
// one of the other types.
u32 colouredRecordWords(const void* vertexList) {
  const u32 type = *static_cast<const u8*>(vertexList) & 0x3Fu;
  const u32 words = type == kCnkVertexColour ? 4 : type == kCnkVertexNormalColour ? 7 : 0;
  // The head is tested first, because the count used for the full length is read from it.
  if (words &&
      !ZT_CHECK_TEXT(loadedArrayHolds(vertexList, kChunkHeadBytes) &&
                         loadedArrayHolds(vertexList, kChunkHeadBytes + u64(vertexCount(vertexList)) * words * 4),
                     "spray vertex records inside the image"))
    return 0;
  return words;
}

// Bytes of the copy of a vertex list: the first chunk with its records and an end chunk. Lists of the
// other types are not copied: nothing changes their colours.
u64 vertexCopyBytes(const void* vertexList) {
  // Must agree with what copyVertexList writes. Ten vertices of 7 words take 8 + 280 + 4 = 292
  // bytes.
  if (!vertexList) return 0;
  const u32 words = colouredRecordWords(vertexList);
  if (!words) return 0;
  return kChunkHeadBytes + u64(vertexCount(vertexList)) * words * 4 + kChunkEndBytes;
}

// Loops over siblings and recurses into children, counting exactly what copyTree will consume.
// copyTree has no bounds check of its own, so a change to either must be made in both.
u64 treeBytes(const ObjectNode* node) {
  u64 bytes = 0;
  for (; node; node = translated<const ObjectNode>(node->sibling)) {
    bytes += sizeof(ObjectNode);
    if (const ChunkModel* model = translated<const ChunkModel>(node->model)) {
      bytes += sizeof(ChunkModel) + vertexCopyBytes(translated<const void>(model->vertexList));
    }
    bytes += treeBytes(translated<const ObjectNode>(node->child));
  }
  return bytes;
}

// Whether the tree can be copied: every node is met once (a tree that loops, or shares a part, would be
// copied for ever), and every node, model and vertex list that loaded data names lies in the image.
bool treeUsable(const SprayTemplate* source, const ObjectNode* root) {
  if (!ZT_CHECK_TEXT(loadedPointerOk(source, root, sizeof *root), "spray node inside the image")) return false;
  // An explicit stack with a set of visited nodes lets a looping tree end at the check below,
  // before the recursive treeBytes and copyTree ever walk it.
  std::vector<const ObjectNode*> pending{root};
  std::unordered_set<const ObjectNode*> met;
  while (!pending.empty()) {
    const ObjectNode* node = pending.back();
    pending.pop_back();
    // Siblings and children are pushed without a null test, so the ends of chains are dropped
    // here.
    if (!node) continue;
    if (!ZT_CHECK_TEXT(met.insert(node).second, "spray node tree meets each node once")) return false;
    const auto* sibling = translated<const ObjectNode>(node->sibling);
    const auto* child = translated<const ObjectNode>(node->child);
    const auto* model = translated<const ChunkModel>(node->model);
    // These checks come before the pushes, so a node has passed them by the time it is popped and
    // read.
    if (!ZT_CHECK_TEXT(loadedPointerOk(node, sibling, sizeof *sibling) && loadedPointerOk(node, child, sizeof *child),
                       "spray node inside the image") ||
        !ZT_CHECK_TEXT(loadedPointerOk(node, model, sizeof *model), "spray model inside the image") ||
        !ZT_CHECK_TEXT(!model || loadedPointerOk(model, translated<const void>(model->vertexList), 1),
                       "spray vertex list inside the image"))
      return false;
    pending.push_back(sibling);
    pending.push_back(child);
  }
  return true;
}

// The copy always ends after its first chunk, with the size word that the records give, so a drawer
// walking it stays inside it whatever followed the chunk in the source.
void* copyVertexList(const void* source, u8*& at) {
  // Called only for lists with coloured records, for which vertexCopyBytes has reserved room.
  const u32 words = colouredRecordWords(source);
  const u32 records = vertexCount(source) * words * 4;
  std::memcpy(at, source, kChunkHeadBytes + records);
  auto* head = reinterpret_cast<VertexChunkHead*>(at);
  // The size is one less than the words of head and records together: ten 7-word vertices make 2 +
  // 70 = 72 words and a size of 71.
  head->size = static_cast<s16>(1 + records / 4);
  const u32 end = kCnkEnd;
  std::memcpy(at + kChunkHeadBytes + records, &end, kChunkEndBytes);
  void* copy = at;
  at += kChunkHeadBytes + records + kChunkEndBytes;
  return copy;
}

// Takes memory from the cursor, which the recursion shares by reference, so a node's next sibling
// is placed behind its whole child subtree. The link pointer appends each copy at the tail and
// keeps the sibling order.
ObjectNode* copyTree(const ObjectNode* node, u8*& at) {
  ObjectNode* first = nullptr;
  ObjectNode** link = &first;
  for (; node; node = translated<const ObjectNode>(node->sibling)) {
    auto* copy = reinterpret_cast<ObjectNode*>(at);
    at += sizeof(ObjectNode);
    *copy = *node;
    // The structure copy brought the source's links along; they are cleared so that the copy links
    // only to copied nodes.
    copy->child = nullptr;
    copy->sibling = nullptr;
    *link = copy;
    link = &copy->sibling;
    // The model record is copied so that its vertex list can be replaced. Its other pointers still
    // lead to the template's data, which must outlive the target.
    if (const ChunkModel* model = translated<const ChunkModel>(node->model)) {
      auto* modelCopy = reinterpret_cast<ChunkModel*>(at);
      at += sizeof(ChunkModel);
      *modelCopy = *model;
      copy->model = modelCopy;
      const void* list = translated<const void>(model->vertexList);
      if (list && colouredRecordWords(list)) modelCopy->vertexList = copyVertexList(list, at);
    }
    copy->child = copyTree(translated<const ObjectNode>(node->child), at);
  }
  return first;
}

// Gives white with an alpha that follows the paint state. For code 0x00020064 (layer 2, offset
// 100) with two layers done, progress 99 gives 0, progress 116 gives 0x7FFFFFFF and progress 132
// gives full white.
u32 stepColour(u32 code, const SprayTarget* target) {
  const s32 layer = static_cast<s32>(code >> 16);
  const s32 offset = static_cast<s32>(code & 0xFFFFu);
  // Tested before the layer comparison, so the outline shows even while no layer is done.
  if (target->outline && layer == kSprayOutlineLayer) return 0xFFFFFFFFu;
  const s32 done = target->layersDone;
  const s32 progress = target->progress;
  if (layer < done) return 0xFFFFFFFFu;
  if (layer > done || progress < offset) return 0;
  const s64 into = s64(progress) - offset;
  // 0x7F80000 is 255 << 19, a thirty-second of full alpha per progress unit. At 31 units the
  // product is 0xF7080000, so it still fits in 32 bits.
  if (into < kSprayFadeLength) return static_cast<u32>(into) * 0x7F80000u | 0xFFFFFFu;
  return 0xFFFFFFFFu;
}

void colourModel(ChunkModel* model, const SprayStepNode* step, const u32* codes, const SprayTarget* target) {
  u8* list = static_cast<u8*>(model->vertexList);
  if (!list) return;
  const u32 words = colouredRecordWords(list);
  if (!words) return;
  const u32 count = vertexCount(list);
  // There must be one code per vertex, in the same order as the records.
  if (!ZT_CHECK_TEXT(loadedPointerOk(step, codes, u64(count) * 4), "spray step codes inside the image")) return;
  u32* records = reinterpret_cast<u32*>(list + kChunkHeadBytes);
  // The colour is the last word of a record: with 7 words, vertex 2 has its colour at word 20.
  for (u32 i = 0; i < count; ++i) records[i * words + words - 1] = stepColour(codes[i], target);
}

// Where the step-code tree has no node for a part of the copied tree, that part keeps its colours; a step
// node that loaded data names outside the image ends the walk there. holder is the record that names step.
void colourTree(ObjectNode* node, const void* holder, const SprayStepNode* step, const SprayTarget* target) {
  // Both trees advance together and the walk stops when either runs out. The copy's links are
  // followed directly, while those of the loaded step tree need translating.
  for (; node && step; node = node->sibling, step = translated<const SprayStepNode>(step->sibling)) {
    if (!ZT_CHECK_TEXT(loadedPointerOk(holder, step, sizeof *step), "spray step node inside the image")) return;
    const u32* codes = translated<const u32>(step->codes);
    // A node without model or codes is left uncoloured, but its children are still visited.
    if (node->model && codes) colourModel(node->model, step, codes, target);
    colourTree(node->child, step, translated<const SprayStepNode>(step->child), target);
    // The next sibling is named by this step, so the next check must be made against it.
    holder = step;
  }
}

s32 addQuery(const Point3* point, SprayTarget** slot, s32 openOnly) {
  if (!point) return 0;
  // Cleared before the capacity check, so a refused query also reads as no target.
  if (slot) *slot = nullptr;
  if (!ZT_CHECK_TEXT(g_spray.queryCount < kSprayQueryMax, "sprayQueryCount < 10")) return g_spray.queryCount;
  g_spray.queryPoints[g_spray.queryCount] = *point;
  g_spray.querySlots[g_spray.queryCount] = slot;
  g_spray.queryOpenOnly[g_spray.queryCount] = openOnly;
  return ++g_spray.queryCount;
}

}  // namespace

SprayTarget* sprayTargetCreatePlain(const SprayTemplate* source) { return sprayTargetCreate(source, 0); }

SprayTarget* sprayTargetCreateOutlined(const SprayTemplate* source) { return sprayTargetCreate(source, 1); }

SprayTarget* sprayTargetCreate(const SprayTemplate* source, s32 outline) {
  if (!source) return nullptr;
  if (!ZT_CHECK_TEXT(loadedPointerOk(source, source, sizeof *source), "spray template inside the image"))
    return nullptr;
  // Counts without their arrays count as none, and so do arrays that the count runs past the image's end.
  s32 items = source->items && source->itemCount > 0 ? source->itemCount : 0;
  s32 volumes = source->volumes && source->volumeCount > 0 ? source->volumeCount : 0;
  if (!ZT_CHECK_TEXT(loadedPointerOk(source, translated<const void>(source->items), u64(items) * sizeof(SprayItem)),
                     "spray items inside the image"))
    items = 0;
  if (!ZT_CHECK_TEXT(
          loadedPointerOk(source, translated<const void>(source->volumes), u64(volumes) * sizeof(SprayVolume)),
          "spray volumes inside the image"))
    volumes = 0;
  const ObjectNode* nodes = translated<const ObjectNode>(source->nodes);
  // A tree that fails the check costs only the model: the target is still made, with its volumes
  // and items.
  if (!treeUsable(source, nodes)) nodes = nullptr;
  // The order of the terms is the layout that the cursor follows below. The sum is 64-bit so that
  // an oversized total is refused rather than cut down for the allocator.
  const u64 bytes =
      sizeof(SprayTarget) + u64(items) * sizeof(SprayItem) + u64(volumes) * sizeof(SprayVolume) + treeBytes(nodes);
  if (bytes > 0xFFFFFFFFu) return nullptr;
  auto* target = static_cast<SprayTarget*>(dvMemAlloc(static_cast<u32>(bytes)));
  if (!target) return nullptr;
  // The zeroes are also the starting paint state, which the colour step below reads.
  std::memset(target, 0, static_cast<size_t>(bytes));
  u8* at = reinterpret_cast<u8*>(target + 1);
  target->items = reinterpret_cast<SprayItem*>(at);
  target->itemCount = items;
  if (items) std::memcpy(target->items, translated<const SprayItem>(source->items), items * sizeof(SprayItem));
  at += items * sizeof(SprayItem);
  target->volumes = reinterpret_cast<SprayVolume*>(at);
  target->volumeCount = volumes;
  if (volumes) {
    std::memcpy(target->volumes, translated<const SprayVolume>(source->volumes), volumes * sizeof(SprayVolume));
  }
  at += volumes * sizeof(SprayVolume);
  target->nodes = copyTree(nodes, at);
  // Kept by pointer and read again by every pose and colour update, so the template must stay
  // loaded as long as those are called.
  target->source = source;
  target->outline = outline;
  sprayTargetUpdate(target);
  sprayTargetUpdateColors(target);
  return target;
}

// One call releases items, volumes and tree too, as they lie in the same block. Don't free a
// target between its entry and the check.
void sprayTargetFree(SprayTarget* target) {
  if (target) dvMemFree(target);
}

void sprayTargetUpdate(SprayTarget* target) {
  if (!target) return;
  const SprayTemplate* source = target->source;
  calcPoint(&source->reference, &target->reference);
  calcVector(&source->direction, &target->direction);
  calcPoints(source->outer.point, target->outer.point, 6);
  calcVectors(source->outer.normal, target->outer.normal, 6);
  // Posing starts from the template each time, so repeated updates don't accumulate. The loops use
  // the target's counts, which creation may have reduced to 0.
  const SprayItem* items = translated<const SprayItem>(source->items);
  for (s32 i = 0; i < target->itemCount; ++i) {
    calcPoint(&items[i].point, &target->items[i].point);
    // Restores the template's words, so changes made to them in the target are lost at each
    // update; the same goes for the volumes' words below.
    std::memcpy(target->items[i].words, items[i].words, sizeof items[i].words);
  }
  const SprayVolume* volumes = translated<const SprayVolume>(source->volumes);
  for (s32 i = 0; i < target->volumeCount; ++i) {
    SprayVolume& v = target->volumes[i];
    calcPoints(volumes[i].volume.point, v.volume.point, 6);
    calcVectors(volumes[i].volume.normal, v.volume.normal, 6);
    calcPoint(&volumes[i].centre, &v.centre);
    std::memcpy(v.words, volumes[i].words, sizeof v.words);
  }
  // Taken before the spot's own transform is applied. The points and volumes above are likewise
  // posed by the owner's matrix alone.
  kpGetMatrix(&target->baseMatrix);
  ScopedMatrix level;
  const Point3 translation{source->translation[0], source->translation[1], source->translation[2]};
  const Vector3 scale{source->scale[0], source->scale[1], source->scale[2]};
  translateMatrixVec(&translation);
  rotateMatrixVec(source->angle);
  scaleMatrixVec(&scale);
  kpGetMatrix(&target->matrix);
}

void sprayTargetUpdateColors(SprayTarget* target) {
  if (!target) return;
  colourTree(target->nodes, target->source, translated<const SprayStepNode>(target->source->steps), target);
}

void sprayTargetEntry(SprayTarget* target, s32* flag) {
  if (!target) return;
  // Cleared before the capacity check, so a target that finds no room reads as unoccupied.
  if (flag) *flag = 0;
  if (!ZT_CHECK_TEXT(g_spray.targetCount < kSprayTargetMax, "sprayTargetCount < 50")) return;
  g_spray.targets[g_spray.targetCount] = target;
  g_spray.targetFlags[g_spray.targetCount] = flag;
  ++g_spray.targetCount;
}

s32 sprayTargetAddQuery(const Point3* point, SprayTarget** slot) { return addQuery(point, slot, 0); }

s32 sprayTargetAddQueryOpen(const Point3* point, SprayTarget** slot) { return addQuery(point, slot, 1); }

s32 sprayProbeAddPoint(const Point3* point) {
  if (!point) return 0;
  if (!ZT_CHECK_TEXT(g_spray.probePointCount < kSprayProbePointMax, "sprayProbePointCount < 50")) {
    return g_spray.probePointCount;
  }
  g_spray.probePoints[g_spray.probePointCount] = *point;
  return ++g_spray.probePointCount;
}

void sprayProbeSet(const Point3* point, SprayTarget* target, s32* slot) {
  // The check takes a negative slot to mean that nothing has been found yet. A call without target
  // or point stops after this and leaves an earlier probe in force.
  if (slot) *slot = -1;
  if (!target || !point) return;
  g_spray.probeOn = 1;
  g_spray.probePoint = *point;
  g_spray.probeTarget = target;
  g_spray.probeSlot = slot;
}

void sprayCopyPoint(const Point3* source, Point3* destination) { *destination = *source; }

// Only the counts and the switch are cleared; the old pointers remain but are no longer read.
void sprayTargetReset() {
  g_spray.queryCount = 0;
  g_spray.targetCount = 0;
  g_spray.probePointCount = 0;
  g_spray.probeOn = 0;
}

void sprayTargetCheckAll() {
  for (s32 t = 0; t < g_spray.targetCount; ++t) {
    SprayTarget* target = g_spray.targets[t];
    for (s32 q = 0; q < g_spray.queryCount; ++q) {
      if (!pointInPlaneVolume(&g_spray.queryPoints[q], &target->outer)) continue;
      // Passing over a target here also leaves its flag alone.
      if (g_spray.queryOpenOnly[q] && target->layerComplete != 0) continue;
      // Where volumes overlap, the target registered last wins, while the flag of each matching
      // target is set.
      if (SprayTarget** slot = g_spray.querySlots[q]) *slot = target;
      if (s32* flag = g_spray.targetFlags[t]) *flag = 1;
    }
  }
  if (!g_spray.probeOn || !g_spray.probeSlot) return;
  SprayTarget* target = g_spray.probeTarget;
  s32* slot = g_spray.probeSlot;
  float best = 0.0f;
  for (s32 v = 0; v < target->volumeCount; ++v) {
    SprayVolume& volume = target->volumes[v];
    for (s32 p = 0; p < g_spray.probePointCount; ++p) {
      const Point3& point = g_spray.probePoints[p];
      if (!pointInPlaneVolume(&point, &volume.volume)) continue;
      const float distance = calcDistance(&point, &g_spray.probePoint);
      // The first hit is taken whatever its distance, since best starts at 0. Distances 5, 3 and 4
      // leave best at 3, and a tie keeps the earlier hit.
      if (*slot < 0 || distance < best) {
        // A volume beaten later keeps its hit point, so only the hit of the volume named by the
        // slot is the answer.
        volume.hit = point;
        *slot = v;
        best = distance;
      }
    }
  }
}
