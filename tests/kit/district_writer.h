// Writes the stage data of a non-streamed district (area module 4 or 5) at the addresses of the shared
// sample layout (SRCGAME/stages/areas/areaLayout.h), as it lies in the image once loaded: section table with
// visible lists, camera zones, static scenery lists with their per-type models, type-table records and the
// placement-type tables, the stage record's object-swap and path-walker tables, light and colour rows, sky
// models, stage collision, module 4's variant lists and mesh definitions, and items at fixed addresses.
// The image must be mapped; the stage record must be the current one for the tables that live there.
#pragma once

#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageObject.h"
#include "kit/collision_writer.h"
#include "kit/stage_writer.h"

struct ObjectNode;
struct StageRecord;

namespace kit {

// A scaled placement record of a type at a position (angles 0, scale 1).
ScaledPlacement Scaled(s32 type, const Point3& at, u32 flags = 0, void* parameter = nullptr);
// A plain placement record of a type at a position.
PlacementObject Plain(s32 type, const Point3& at);

// The stage record's per-section tables every district writer fills, each made in the pool (count entries)
// at its first use: the object-swap lists (table B: the section's null-ended list of the records, put in
// the pool; answers them) and the path-walker lists (table A).
std::vector<PlacementObject*> WriteSwapRecords(ImageArena& pool, void**& table, s32 count, StageRecord& stage,
                                               s32 section, const std::vector<PlacementObject>& records);
void WriteWalkers(ImageArena& pool, void**& table, s32 count, StageRecord& stage, s32 section, const void* walkers);

class DistrictWriter {
 public:
  // Clears the module's block of the layout (module 4 or 5).
  explicit DistrictWriter(s32 module);
  s32 Sections() const { return count_; }
  // The image place of an offset of the module's block.
  template <class T = u8>
  T* At(u32 offset) const {
    return ImagePtr<T>(base_ + offset);
  }
  // Where the pool hands out what the tables point at.
  ImageArena& Pool() { return pool_; }

  // The section table: one row per section of the module; rows not given have an empty visible list.
  void SectionTable(const std::vector<SectionSpec>& rows);
  void Zones(const std::vector<ZoneSpec>& zones);
  // Static list k (0 to 3) of a section: plain records (lists 0, 1 and 3) or scaled records (list 2); an
  // end record of type -2 is added.
  PlacementObject* StaticPlain(s32 k, s32 section, std::vector<PlacementObject> records);
  ScaledPlacement* StaticScaled(s32 k, s32 section, std::vector<ScaledPlacement> records);
  void StaticType(s32 k, s32 type, ObjectNode* tree, TextureList* textures = nullptr);
  // The type-table records of a section (end record added).
  ScaledPlacement* TypeRecords(s32 section, std::vector<ScaledPlacement> records);
  // The placement-type tables' entries of a type.
  void PlacementType(s32 type, ObjectNode* tree, TextureList* textures = nullptr, const void* collision = nullptr);
  // The object-swap records of a section: the stage record's table B gets the section's null-ended list.
  std::vector<PlacementObject*> SwapRecords(StageRecord& stage, s32 section,
                                            const std::vector<PlacementObject>& records);
  // The path-walker list of a section: the stage record's table A gets it.
  void Walkers(StageRecord& stage, s32 section, const void* walkers);
  // Module 4: the alternative list of variant slot k (end record added) and list 3's mesh definitions.
  ScaledPlacement* VariantList(s32 k, std::vector<ScaledPlacement> records);
  void MeshDef(s32 type, CollisionDefNode* def);
  // A light and colour row for every section.
  void LightRows(const StageLightRow& light, const StageColorRow& colour);
  // An empty model tree (one node, no model) in the pool.
  ObjectNode* EmptyTree();
  // A copy of the value at a fixed address (a motion header, a UV table, a definition).
  template <class T>
  T* Fixed(u32 nominal, const T& value) {
    T* at = ImagePtr<T>(nominal);
    *at = value;
    return at;
  }

 private:
  void** Table(u32 offset) const { return At<void*>(offset); }
  u32 base_;
  s32 count_;
  ImageArena pool_;
  void** swapTable_ = nullptr;
  void** walkerTable_ = nullptr;
};

}  // namespace kit
