// Writes the stage data of a streamed district (area module 0) at the addresses of the shared sample layout
// (SRCGAME/stages/areas/areaLayout.h, the streamed block), as it lies in the image once loaded: the section
// table, camera zones, scenery lists A and B with their model tables, static and shadow objects, the
// switchable sections' lists, the placement lists and type tables, the reactive props and path walkers of
// the stage record, the area-3 extras, the interior list and volume, quads, regions, colours and motions.
// The image must be mapped; the stage record must be the current one for the tables that live there.
#pragma once

#include <memory>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/areas/streamed.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageLight.h"
#include "kit/collision_writer.h"
#include "kit/district_writer.h"
#include "kit/load_tables.h"
#include "kit/stage_writer.h"
#include "kit/temp_dir.h"

struct ObjectNode;
struct StageRecord;

namespace kit {

streamed::SceneryRecord Scenery(s32 model, const Point3& at);
PlacementObject Placed(s32 type, const Point3& at, s32 angleY = 0);

class StreamedWriter {
 public:
  // Clears the streamed block; the district has this many sections.
  explicit StreamedWriter(s32 sections);
  template <class T = u8>
  T* At(u32 offset) const {
    return ImagePtr<T>(areaLayout::kStreamedBase + offset);
  }
  ImageArena& Pool() { return pool_; }

  void SectionTable(const std::vector<SectionSpec>& rows);
  void Zones(const std::vector<ZoneSpec>& zones);
  // Scenery list k (0 A, 1 B) of a section, and a model of it.
  std::vector<streamed::SceneryRecord*> Scenery(s32 k, s32 section,
                                                const std::vector<streamed::SceneryRecord>& records);
  void SceneryModel(s32 k, s32 model, ObjectNode* tree, TextureList* textures = nullptr);
  // A null-ended scenery list at a fixed region (the area-3 extras or the interior list).
  void SceneryAt(u32 region, const std::vector<streamed::SceneryRecord>& records);
  // Static objects of a section (end record added) and a type of them.
  PlacementObject* Statics(s32 section, std::vector<PlacementObject> records);
  void StaticType(s32 type, ObjectNode* tree, CollisionDefNode* mesh = nullptr);
  // Switchable entry k's list j (0 or 1).
  PlacementObject* SwitchList(s32 k, s32 j, std::vector<PlacementObject> records);
  PlacementObject* Shadows(s32 section, std::vector<PlacementObject> records);
  void ShadowType(s32 type, ObjectNode* tree);
  // The placement list of a section (its records in the pool) and a type's data tables.
  std::vector<PlacementObject*> PlacementList(s32 section, const std::vector<PlacementObject>& records);
  void PlacementType(s32 type, ObjectNode* tree, TextureList* textures = nullptr, const void* collision = nullptr);
  // The reactive props of a section: the stage record's table B gets the section's null-ended list.
  std::vector<PlacementObject*> SwapRecords(StageRecord& stage, s32 section,
                                            const std::vector<PlacementObject>& records);
  void Walkers(StageRecord& stage, s32 section, const void* walkers);
  // The interior volume: a one-entry trigger list of an axis box.
  void InteriorVolume(const Point3& min, const Point3& max);
  void Quads(const std::vector<TriggerQuad>& quads);
  void Regions(const std::vector<RegionSpec>& regions);
  void ColorRows(const StageColorRow& row);
  // A motion header (frame count) at a layout offset.
  MotionRecord* Motion(u32 offset, u32 frames);
  ZbMotion* ZbMotionAt(u32 offset, u16 frames);
  ObjectNode* EmptyTree();
  // Load kind 20's file lists: slots 1 to 3 one small texture file each of an archive written into the folder
  // and set as the partition (every other slot loads nothing). The lists live while the answer does.
  std::unique_ptr<KitLoadKind> SlotArchives(const TempDir& dir, s32 partition);
  // A tree at a fixed address (one of the nodes the drawer marks).
  ObjectNode* TreeAt(u32 nominal);

 private:
  void** Table(u32 offset) const { return At<void*>(offset); }
  s32 count_;
  ImageArena pool_;
  void** swapTable_ = nullptr;
  void** walkerTable_ = nullptr;
};

}  // namespace kit
