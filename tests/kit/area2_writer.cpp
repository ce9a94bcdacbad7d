#include "kit/area2_writer.h"

#include <cstring>

#include "BRANKEL/adxf.h"
#include "SRCGAME/framework/zbMotion.h"
#include "kit/afs_writer.h"
#include "kit/district_writer.h"

namespace kit {

using namespace areaLayout::area2Region;

ScaledPlacement Scaled(s32 type, const Point3& at, s32 angleY) {
  ScaledPlacement r{};
  r.type = type;
  r.position = at;
  r.angle[1] = angleY;
  r.scale = {1.0f, 1.0f, 1.0f};
  return r;
}

Area2Writer::Area2Writer() : pool_(areaLayout::kStreamedBase + kPool, areaLayout::kStreamedBase + kPoolEnd) {
  std::memset(ImagePtr(areaLayout::kStreamedBase), 0, areaLayout::kStreamedBlockBytes);
  for (s32 k = 0; k < kArea2Swaps; ++k) At<ScaledPlacement>(areaLayout::area2Region::SwapList(k))->type = -2;
}

void Area2Writer::SectionTable(const std::vector<SectionSpec>& given) {
  std::vector<SectionSpec> rows = given;
  rows.resize(kArea2Sections);
  StageSection* table = WriteSectionTable(pool_, rows);
  std::memcpy(At(kSections), table, sizeof(StageSection) * kArea2Sections);
}

void Area2Writer::Zones(const std::vector<ZoneSpec>& zones) {
  *At<CameraZoneTable>(kCameraZones) = *WriteZoneTable(pool_, zones);
}

PlacementObject* Area2Writer::Scenery(List list, s32 section, std::vector<PlacementObject> records) {
  PlacementObject end{};
  end.type = -2;
  records.push_back(end);
  PlacementObject* at = pool_.PutArray(records);
  Table(SectionLists(list))[section] = at;
  return at;
}

ScaledPlacement* Area2Writer::Records(List list, s32 section, std::vector<ScaledPlacement> records) {
  ScaledPlacement end{};
  end.type = -2;
  records.push_back(end);
  ScaledPlacement* at = pool_.PutArray(records);
  Table(SectionLists(list))[section] = at;
  return at;
}

std::vector<ScaledPlacement*> Area2Writer::Placed(List list, s32 section, const std::vector<ScaledPlacement>& records) {
  std::vector<ScaledPlacement*> out;
  for (const ScaledPlacement& r : records) out.push_back(pool_.Put(r));
  std::vector<ScaledPlacement*> pointers = out;
  pointers.push_back(nullptr);
  Table(SectionLists(list))[section] = pool_.PutArray(pointers);
  return out;
}

void Area2Writer::Type(List list, s32 type, ObjectNode* tree, TextureList* textures, const CollisionDefNode* collision,
                       const void* uvAnim) {
  Table(TypeTable(list, kModels))[type] = tree;
  Table(TypeTable(list, kTextures))[type] = textures;
  Table(TypeTable(list, kCollisions))[type] = const_cast<CollisionDefNode*>(collision);
  Table(TypeTable(list, kUvAnims))[type] = const_cast<void*>(uvAnim);
}

ScaledPlacement* Area2Writer::SwapList(s32 k, std::vector<ScaledPlacement> records) {
  ScaledPlacement end{};
  end.type = -2;
  records.push_back(end);
  ScaledPlacement* at = At<ScaledPlacement>(areaLayout::area2Region::SwapList(k));
  for (size_t i = 0; i < records.size(); ++i) at[i] = records[i];
  return at;
}

void Area2Writer::DefAt(u32 nominal, const CollisionDefNode* def) { *ImagePtr<CollisionDefNode>(nominal) = *def; }

void Area2Writer::Quads(const std::vector<TriggerQuad>& quads) {
  TriggerQuad** list = WriteQuadList(pool_, quads);
  void** at = Table(kQuads);
  for (size_t i = 0; i <= quads.size(); ++i) at[i] = list[i];
}

void Area2Writer::ColorRows(const StageColorRow& row) {
  for (s32 s = 0; s < kArea2Sections; ++s) At<StageColorRow>(kColorTable)[s] = row;
}

void Area2Writer::LightRows(const StageLightRow& row) {
  for (s32 s = 0; s < kArea2Sections; ++s) At<StageLightRow>(kLightTable)[s] = row;
}

MotionRecord* Area2Writer::Path(s32 path, u32 frames, const Point3& from, const Point3& to) {
  // The key table and keys lie in the image with the record, as loaded motions do: a position list and a
  // still angle list.
  MotionKeyPoint* points =
      pool_.PutArray(std::vector<MotionKeyPoint>{{0, from.x, from.y, from.z}, {frames - 1, to.x, to.y, to.z}});
  MotionKeyAngle* angles = pool_.PutArray(std::vector<MotionKeyAngle>{{0, 0, 0, 0}, {frames - 1, 0, 0, 0}});
  u32* table = pool_.PutArray(std::vector<u32>{static_cast<u32>(reinterpret_cast<uintptr_t>(points)),
                                               static_cast<u32>(reinterpret_cast<uintptr_t>(angles)), 2u, 2u});
  MotionRecord* m = ImagePtr<MotionRecord>(areaLayout::k2PathMotions[path]);
  *m = MotionRecord{table, frames, static_cast<u16>(kMotionPosition | kMotionAngle), 2};
  return m;
}

ZbMotion* Area2Writer::ZbMotionAt(u32 nominal, u16 frames) {
  ZbMotion* m = ImagePtr<ZbMotion>(nominal);
  *m = {};
  m->type = 1;  // 32-bit angles, one still track
  m->frameCount = frames;
  m->tracks = static_cast<ZbMotionTrack*>(pool_.Bytes(sizeof(ZbMotionTrack)));
  return m;
}

ObjectNode* Area2Writer::TreeAt(u32 nominal) {
  ObjectNode* n = ImagePtr<ObjectNode>(nominal);
  std::memset(n, 0, sizeof(ObjectNode));
  return n;
}

ObjectNode* Area2Writer::EmptyTree() { return static_cast<ObjectNode*>(pool_.Bytes(52)); }

CollisionDefNode* Area2Writer::Ball(float radius) {
  DefSpec ball;
  ball.kind = kCollisionShapeSphere;
  ball.sphere = {{0, 0, 0}, radius};
  return PlaceDefTree(pool_, {ball});
}

std::vector<PlacementObject*> Area2Writer::SwapRecords(StageRecord& stage, s32 section,
                                                       const std::vector<PlacementObject>& records) {
  return WriteSwapRecords(pool_, swapTable_, kArea2Sections, stage, section, records);
}

void Area2Writer::Walkers(StageRecord& stage, s32 section, const void* walkers) {
  WriteWalkers(pool_, walkerTable_, kArea2Sections, stage, section, walkers);
}

std::unique_ptr<KitLoadKind> Area2Writer::SlotArchives(const TempDir& dir, s32 partition) {
  const AfsLayout afs = BuildAfs({std::vector<uint8_t>(0x800, 0x31), std::vector<uint8_t>(0x1000, 0x32)});
  ADXF_SetPartitionFile(partition, dir.Write("AREA2.AFS", afs.bytes).c_str());
  std::vector<KitLoadKind::ListRows> lists(6);
  for (s32 slot = 0; slot <= 1; ++slot) {
    auto* none = static_cast<TextureMemSubItem*>(pool_.Bytes(sizeof(TextureMemSubItem)));
    *none = {nullptr, 0};
    auto* items = static_cast<TextureMemGroupItem*>(pool_.Bytes(2 * sizeof(TextureMemGroupItem)));
    items[0] = {none, ImageAddress(0x20A00000u)};
    items[1] = {nullptr, 0};
    lists[static_cast<size_t>(slot)].entries = {FileEntry(partition, slot, 0, kLoadMemTextures, 4, items)};
  }
  return std::make_unique<KitLoadKind>(22, lists);
}

}  // namespace kit
