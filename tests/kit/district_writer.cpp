/*
 * Fills a district's block of the image in two ways: tables and rows go to fixed offsets of the
 * layout, while the lists and trees they point at come from a pool in the same block. Constructing
 * the writer clears the block, so it must come before any other call. The methods can then run in
 * any order, and a second call for the same table entry replaces the pointer. Section and type
 * numbers are used as indexes without a check.
 */
#include "kit/district_writer.h"

#include <cstring>

#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stages/areas/area4.h"
#include "SRCGAME/stages/areas/area5.h"

namespace kit {

using namespace areaLayout;

ScaledPlacement Scaled(s32 type, const Point3& at, u32 flags, void* parameter) {
  ScaledPlacement r{};
  r.type = type;
  r.position = at;
  r.scale = {1.0f, 1.0f, 1.0f};
  r.flags = flags;
  r.parameter = parameter;
  return r;
}

PlacementObject Plain(s32 type, const Point3& at) {
  PlacementObject r{};
  r.type = type;
  r.position = at;
  return r;
}

// Any module number but 4 selects the values of module 5. The pool runs from its offset to the
// block's end, so the clear covers it too, and making a second writer for the same module wipes
// what the first one wrote.
DistrictWriter::DistrictWriter(s32 module)
    : base_(module == 4 ? kBase4 : kBase5),
      count_(module == 4 ? kArea4Sections : kArea5Sections),
      pool_(base_ + kPool, base_ + kBlockBytes) {
  std::memset(ImagePtr(base_), 0, kBlockBytes);
}

// The resize adds empty rows and also drops rows beyond the module's count. Copying the finished
// table to its fixed place is shallow: the rows keep pointing at lists in the pool.
void DistrictWriter::SectionTable(const std::vector<SectionSpec>& given) {
  std::vector<SectionSpec> rows = given;
  rows.resize(static_cast<size_t>(count_));
  StageSection* table = WriteSectionTable(pool_, rows);
  std::memcpy(At(kSections), table, sizeof(StageSection) * static_cast<size_t>(count_));
}

void DistrictWriter::Zones(const std::vector<ZoneSpec>& zones) {
  CameraZoneTable* table = WriteZoneTable(pool_, zones);
  *At<CameraZoneTable>(kCameraZones) = *table;
}

// The records come by value, so the end record is not added to the caller's list. The pointer
// returned is the list the table names, so a change made through it changes the stage.
PlacementObject* DistrictWriter::StaticPlain(s32 k, s32 section, std::vector<PlacementObject> records) {
  PlacementObject end{};
  end.type = -2;
  records.push_back(end);
  PlacementObject* list = pool_.PutArray(records);
  Table(StaticSections(k))[section] = list;
  return list;
}

ScaledPlacement* DistrictWriter::StaticScaled(s32 k, s32 section, std::vector<ScaledPlacement> records) {
  records.push_back(Scaled(-2, {0, 0, 0}));
  ScaledPlacement* list = pool_.PutArray(records);
  Table(StaticSections(k))[section] = list;
  return list;
}

void DistrictWriter::StaticType(s32 k, s32 type, ObjectNode* tree, TextureList* textures) {
  Table(StaticModels(k))[type] = tree;
  Table(StaticTextures(k))[type] = textures;
}

ScaledPlacement* DistrictWriter::TypeRecords(s32 section, std::vector<ScaledPlacement> records) {
  records.push_back(Scaled(-2, {0, 0, 0}));
  ScaledPlacement* list = pool_.PutArray(records);
  Table(kTypeRecords)[section] = list;
  return list;
}

void DistrictWriter::PlacementType(s32 type, ObjectNode* tree, TextureList* textures, const void* collision) {
  Table(kPlacementModels)[type] = tree;
  Table(kPlacementTextures)[type] = textures;
  Table(kPlacementCollisions)[type] = const_cast<void*>(collision);
}

// Each record is put in the pool on its own and the section's list holds pointers to them: two
// records give a list of three words, the last null. The vector returned leaves out the null. The
// caller's table variable is filled at the first call and reused, so sections written earlier stay
// in it.
std::vector<PlacementObject*> WriteSwapRecords(ImageArena& pool, void**& table, s32 count, StageRecord& stage,
                                               s32 section, const std::vector<PlacementObject>& records) {
  if (!table) table = static_cast<void**>(pool.Bytes(4 * static_cast<u32>(count)));
  std::vector<PlacementObject*> out;
  for (const PlacementObject& r : records) out.push_back(pool.Put(r));
  std::vector<PlacementObject*> list = out;
  list.push_back(nullptr);
  table[section] = pool.PutArray(list);
  stage.areaTableB = table;
  return out;
}

void WriteWalkers(ImageArena& pool, void**& table, s32 count, StageRecord& stage, s32 section, const void* walkers) {
  if (!table) table = static_cast<void**>(pool.Bytes(4 * static_cast<u32>(count)));
  table[section] = const_cast<void*>(walkers);
  stage.areaTableA = table;
}

std::vector<PlacementObject*> DistrictWriter::SwapRecords(StageRecord& stage, s32 section,
                                                          const std::vector<PlacementObject>& records) {
  return WriteSwapRecords(pool_, swapTable_, count_, stage, section, records);
}

void DistrictWriter::Walkers(StageRecord& stage, s32 section, const void* walkers) {
  WriteWalkers(pool_, walkerTable_, count_, stage, section, walkers);
}

// These records go straight to the slot's fixed place, not to the pool, so they and the end record
// must fit before the layout's next item.
ScaledPlacement* DistrictWriter::VariantList(s32 k, std::vector<ScaledPlacement> records) {
  records.push_back(Scaled(-2, {0, 0, 0}));
  ScaledPlacement* at = At<ScaledPlacement>(areaLayout::VariantList(k));
  for (size_t i = 0; i < records.size(); ++i) at[i] = records[i];
  return at;
}

void DistrictWriter::MeshDef(s32 type, CollisionDefNode* def) { Table(kCollisionMeshDefs)[type] = def; }

void DistrictWriter::LightRows(const StageLightRow& light, const StageColorRow& colour) {
  for (s32 s = 0; s < count_; ++s) {
    At<StageLightRow>(kLightTable)[s] = light;
    At<StageColorRow>(kColorTable)[s] = colour;
  }
}

ObjectNode* DistrictWriter::EmptyTree() { return static_cast<ObjectNode*>(pool_.Bytes(52)); }

}  // namespace kit
