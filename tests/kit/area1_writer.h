// Writes the stage data of area module 1's district at the addresses of its regions of the streamed layout
// (SRCGAME/stages/areas/areaLayout.h), as it lies in the image once loaded: the section table with visible
// lists, scaled scenery A and the sky extras, scenery B, the scaled static objects and the shadow objects
// with their per-type tables, the placement arrays and the placement-type tables, the seven switchable
// sections' lists, the splash zones and their records, billboard models with a texture chunk, motions, the
// splash of the common effect data and the stage record's prop and walker tables.
// The image must be mapped; the stage record must be the current one for the tables that live there.
#pragma once

#include <memory>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/stageObject.h"
#include "kit/collision_writer.h"
#include "kit/district_writer.h"
#include "kit/load_tables.h"
#include "kit/stage_writer.h"
#include "kit/temp_dir.h"

struct ObjectNode;
struct StageRecord;
struct ZbMotion;

namespace kit {

class Area1Writer {
 public:
  // Clears the streamed block; every switchable list starts empty (its end record).
  Area1Writer();
  template <class T = u8>
  T* At(u32 offset) const {
    return ImagePtr<T>(areaLayout::kStreamedBase + offset);
  }
  ImageArena& Pool() { return pool_; }

  void SectionTable(const std::vector<SectionSpec>& rows);
  void Zones(const std::vector<ZoneSpec>& zones);
  // Per-section arrays (the end record added); answers the first record.
  ScaledPlacement* SceneryA(s32 section, std::vector<ScaledPlacement> records);
  PlacementObject* SceneryB(s32 section, std::vector<PlacementObject> records);
  ScaledPlacement* Statics(s32 section, std::vector<ScaledPlacement> records);
  PlacementObject* Shadows(s32 section, std::vector<PlacementObject> records);
  PlacementObject* Placement(s32 section, std::vector<PlacementObject> records);
  ScaledPlacement* SkyExtras(std::vector<ScaledPlacement> records);
  // Switchable entry k's static list j and placement list j (0 or 1).
  ScaledPlacement* SwitchStatics(s32 k, s32 j, std::vector<ScaledPlacement> records);
  PlacementObject* SwitchPlaced(s32 k, s32 j, std::vector<PlacementObject> records);
  // Per-type tables.
  void ScaledModel(s32 type, ObjectNode* tree, TextureList* textures = nullptr);
  void SceneryBModel(s32 type, ObjectNode* tree);
  void StaticType(s32 type, ObjectNode* tree, CollisionDefNode* mesh = nullptr);
  void ShadowType(s32 type, ObjectNode* tree);
  void PlacementType(s32 type, ObjectNode* tree, const void* collision = nullptr, TextureList* textures = nullptr);
  // The motion of a motion type (ZbMotion or MotionRecord) at its layout address.
  ZbMotion* TypeZbMotion(s32 type, u16 frames);
  MotionRecord* TypeMotion(s32 type, u32 frames);
  // Splash zone list k (areas 0, 1, 3): boxes, and its parameter record.
  void SplashZones(s32 k, const std::vector<PlaneVolume>& volumes);
  // The splash model and its motion at the common effect data's addresses.
  void SplashEffect(u16 frames);
  // The sky models (k 0 to 2) and the two billboard models, each a tree with a texture chunk.
  ObjectNode* SkyModel(s32 k);
  ObjectNode* BillboardModel(s32 k, u8 textureId = 0x40);
  // A tree whose model's polygon stream has a texture chunk at byte 12 (its id's low byte at byte 14).
  ObjectNode* TexturedTree(u8 textureId);
  ObjectNode* EmptyTree();
  // A tree at a fixed address (one of the nodes the drawer marks).
  ObjectNode* TreeAt(u32 nominal);
  std::vector<PlacementObject*> PropRecords(StageRecord& stage, s32 section,
                                            const std::vector<PlacementObject>& records);
  void Walkers(StageRecord& stage, s32 section, const void* walkers);
  // Load kind 21's file lists: slots 0 to 3 one small texture file each of an archive written into the folder
  // and set as the partition. The lists live while the answer does.
  std::unique_ptr<KitLoadKind> SlotArchives(const TempDir& dir, s32 partition);

 private:
  void** Table(u32 offset) const { return At<void*>(offset); }
  ImageArena pool_;
  void** swapTable_ = nullptr;
  void** walkerTable_ = nullptr;
};

}  // namespace kit
