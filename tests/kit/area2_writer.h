// Writes the stage data of area module 2's district at the addresses of its sample layout
// (SRCGAME/stages/areas/areaLayout.h, area2Region in the streamed block) and at module 2's fixed addresses,
// as it lies in the image once loaded: the section table, camera zones, scenery A and B, static objects and
// animated scenery with their per-type tables, the first and second placement lists, the swap lists, the
// extra collision definitions, the trigger quads, the paths, the vehicle's model and the fixed motions, the
// reactive props and path walkers of the stage record, and load kind 22's file lists for slots 0 and 1.
// The image must be mapped; the stage record must be the current one for the tables that live there.
#pragma once

#include <memory>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageLight.h"
#include "kit/collision_writer.h"
#include "kit/load_tables.h"
#include "kit/stage_writer.h"
#include "kit/temp_dir.h"

struct ObjectNode;
struct StageRecord;
struct ZbMotion;

namespace kit {

ScaledPlacement Scaled(s32 type, const Point3& at, s32 angleY = 0);

class Area2Writer {
 public:
  using List = areaLayout::area2Region::SectionTable;
  // Clears the streamed block; the district's 46 sections have empty lists.
  Area2Writer();
  template <class T = u8>
  T* At(u32 offset) const {
    return ImagePtr<T>(areaLayout::kStreamedBase + offset);
  }
  ImageArena& Pool() { return pool_; }

  void SectionTable(const std::vector<SectionSpec>& rows);
  void Zones(const std::vector<ZoneSpec>& zones);
  // Scenery A or B of a section (40-byte records, end record added).
  PlacementObject* Scenery(List list, s32 section, std::vector<PlacementObject> records);
  // Static objects or animated scenery of a section (end record added).
  ScaledPlacement* Records(List list, s32 section, std::vector<ScaledPlacement> records);
  // The first or second placement list of a section: its records in the pool, the null-ended list.
  std::vector<ScaledPlacement*> Placed(List list, s32 section, const std::vector<ScaledPlacement>& records);
  // A type's tables in a list.
  void Type(List list, s32 type, ObjectNode* tree, TextureList* textures = nullptr,
            const CollisionDefNode* collision = nullptr, const void* uvAnim = nullptr);
  // Swap record k's replacement list (end record added).
  ScaledPlacement* SwapList(s32 k, std::vector<ScaledPlacement> records);
  // A definition copied to a fixed address or a layout place (extra definitions, the vehicle's).
  void DefAt(u32 nominal, const CollisionDefNode* def);
  void Quads(const std::vector<TriggerQuad>& quads);
  void ColorRows(const StageColorRow& row);
  void LightRows(const StageLightRow& row);
  // A path at its fixed address: a position track from `from` to `to` over `frames`.
  MotionRecord* Path(s32 path, u32 frames, const Point3& from, const Point3& to);
  // A still motion of the given length at a nominal address.
  ZbMotion* ZbMotionAt(u32 nominal, u16 frames);
  // A one-node tree at a nominal address, and one in the pool.
  ObjectNode* TreeAt(u32 nominal);
  ObjectNode* EmptyTree();
  // A sphere collision definition in the pool.
  CollisionDefNode* Ball(float radius);
  // The stage record's reactive props and walkers of a section.
  std::vector<PlacementObject*> SwapRecords(StageRecord& stage, s32 section,
                                            const std::vector<PlacementObject>& records);
  void Walkers(StageRecord& stage, s32 section, const void* walkers);
  // Load kind 22's file lists: slots 0 and 1 one small texture file each of an archive written into the
  // folder and set as the partition. The lists live while the answer does.
  std::unique_ptr<KitLoadKind> SlotArchives(const TempDir& dir, s32 partition);

 private:
  void** Table(u32 offset) const { return At<void*>(offset); }
  ImageArena pool_;
  void** swapTable_ = nullptr;
  void** walkerTable_ = nullptr;
};

}  // namespace kit
