/*
 * Lays the stage data of a district into the streamed block of the mapped image. Tables with a
 * fixed place are written at their layout offsets, while records of varying number go into an
 * arena that begins at kPool and ends with the block. A typical call puts its records in the arena
 * and then stores their pointer in a fixed table under the section, type or model number. The
 * constructor clears the whole block, so it has to run before anything else is written there. List
 * writers add the end mark themselves: a record of type -2 for placement arrays, a null for
 * pointer lists.
 */
#include "kit/streamed_writer.h"

#include <cstring>

#include "BRANKEL/adxf.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/zbMotion.h"
#include "kit/afs_writer.h"
#include "kit/spray_writer.h"

namespace kit {

using namespace areaLayout::streamedRegion;

streamed::SceneryRecord Scenery(s32 model, const Point3& at) {
  // Fields the arguments don't cover start at zero, so the caller sets just those a case needs.
  streamed::SceneryRecord r{};
  r.model = model;
  r.position = at;
  return r;
}

PlacementObject Placed(s32 type, const Point3& at, s32 angleY) {
  PlacementObject r{};
  r.type = type;
  r.position = at;
  r.angle[1] = angleY;
  return r;
}

// Clearing makes the fixed tables null until a call fills an entry. Zero is no end mark for
// placement arrays, though: a cleared record has type 0, so the eight switchable lists need their
// -2 written explicitly.
StreamedWriter::StreamedWriter(s32 sections)
    : count_(sections),
      pool_(areaLayout::kStreamedBase + kPool, areaLayout::kStreamedBase + areaLayout::kStreamedBlockBytes) {
  std::memset(ImagePtr(areaLayout::kStreamedBase), 0, areaLayout::kStreamedBlockBytes);
  // Every switchable list starts empty (its end record), as loaded data has it.
  for (s32 k = 0; k < 4; ++k)
    for (s32 j = 0; j < 2; ++j) At<PlacementObject>(areaLayout::streamedRegion::SwitchList(k, j))->type = -2;
}

void StreamedWriter::SectionTable(const std::vector<SectionSpec>& given) {
  std::vector<SectionSpec> rows = given;
  // Brings the rows to exactly count_, the number the copy below takes. With 3 sections and one
  // row given, two default rows follow; rows beyond the count are dropped.
  rows.resize(static_cast<size_t>(count_));
  StageSection* table = WriteSectionTable(pool_, rows);
  std::memcpy(At(kSections), table, sizeof(StageSection) * static_cast<size_t>(count_));
}

void StreamedWriter::Zones(const std::vector<ZoneSpec>& zones) {
  *At<CameraZoneTable>(kCameraZones) = *WriteZoneTable(pool_, zones);
}

std::vector<streamed::SceneryRecord*> StreamedWriter::Scenery(s32 k, s32 section,
                                                              const std::vector<streamed::SceneryRecord>& records) {
  std::vector<streamed::SceneryRecord*> out;
  for (const streamed::SceneryRecord& r : records) out.push_back(pool_.Put(r));
  // The null goes on a second list, so the caller gets back just the records and can change them
  // in place in the image.
  std::vector<streamed::SceneryRecord*> list = out;
  list.push_back(nullptr);
  Table(ScenerySections(k))[section] = pool_.PutArray(list);
  return out;
}

void StreamedWriter::SceneryModel(s32 k, s32 model, ObjectNode* tree, TextureList* textures) {
  // Both tables share the model number as index, so they are always set together; leaving out the
  // textures stores a null over an earlier entry.
  Table(SceneryModels(k))[model] = tree;
  Table(SceneryTextures(k))[model] = textures;
}

// The pointer list itself lies at the region and only the records go to the pool. The region needs
// room for one pointer more than there are records: two records fill three entries.
void StreamedWriter::SceneryAt(u32 region, const std::vector<streamed::SceneryRecord>& records) {
  void** list = Table(region);
  size_t i = 0;
  for (const streamed::SceneryRecord& r : records) list[i++] = pool_.Put(r);
  list[i] = nullptr;
}

namespace {
PlacementObject EndRecord() {
  PlacementObject end{};
  end.type = -2;
  return end;
}
}  // namespace

PlacementObject* StreamedWriter::Statics(s32 section, std::vector<PlacementObject> records) {
  // The list was taken by value, so the end record lands on this method's own copy. In the
  // returned array it sits just after the caller's last record.
  records.push_back(EndRecord());
  PlacementObject* list = pool_.PutArray(records);
  Table(kStaticSections)[section] = list;
  return list;
}

void StreamedWriter::StaticType(s32 type, ObjectNode* tree, CollisionDefNode* mesh) {
  Table(kStaticModels)[type] = tree;
  Table(kStaticCollisions)[type] = mesh;
}

PlacementObject* StreamedWriter::SwitchList(s32 k, s32 j, std::vector<PlacementObject> records) {
  records.push_back(EndRecord());
  // These lists have a fixed place, so the records are copied there and not to the pool, over the
  // end record from the constructor. A shorter list written later ends at its own -2, with older
  // records still lying behind it.
  PlacementObject* at = At<PlacementObject>(areaLayout::streamedRegion::SwitchList(k, j));
  for (size_t i = 0; i < records.size(); ++i) at[i] = records[i];
  return at;
}

PlacementObject* StreamedWriter::Shadows(s32 section, std::vector<PlacementObject> records) {
  records.push_back(EndRecord());
  PlacementObject* list = pool_.PutArray(records);
  Table(kShadowSections)[section] = list;
  return list;
}

void StreamedWriter::ShadowType(s32 type, ObjectNode* tree) { Table(kShadowModels)[type] = tree; }

std::vector<PlacementObject*> StreamedWriter::PlacementList(s32 section, const std::vector<PlacementObject>& records) {
  std::vector<PlacementObject*> out;
  for (const PlacementObject& r : records) out.push_back(pool_.Put(r));
  std::vector<PlacementObject*> list = out;
  list.push_back(nullptr);
  // The entry leads to an array of pointers, one per record, unlike Statics and Shadows, whose
  // entries lead straight to the records.
  Table(kPlacementLists)[section] = pool_.PutArray(list);
  return out;
}

void StreamedWriter::PlacementType(s32 type, ObjectNode* tree, TextureList* textures, const void* collision) {
  Table(kTypeModels)[type] = tree;
  Table(kTypeTextures)[type] = textures;
  // The cast is there because the table holds plain void pointers; nothing is written through it
  // here.
  Table(kTypeCollisions)[type] = const_cast<void*>(collision);
}

std::vector<PlacementObject*> StreamedWriter::SwapRecords(StageRecord& stage, s32 section,
                                                          const std::vector<PlacementObject>& records) {
  return WriteSwapRecords(pool_, swapTable_, count_, stage, section, records);
}

void StreamedWriter::Walkers(StageRecord& stage, s32 section, const void* walkers) {
  WriteWalkers(pool_, walkerTable_, count_, stage, section, walkers);
}

void StreamedWriter::InteriorVolume(const Point3& min, const Point3& max) {
  // Only the pointer and the count of 1 lie at the fixed offset, so a second call replaces the
  // volume instead of adding one.
  VolumeTrigger trigger{};
  trigger.volume = BoxVolume(min, max);
  *At<VolumeTriggerList>(kInteriorVolume) = {pool_.Put(trigger), 1};
}

void StreamedWriter::Quads(const std::vector<TriggerQuad>& quads) {
  TriggerQuad** list = WriteQuadList(pool_, quads);
  void** at = Table(kQuads);
  // Runs one past the last quad so that the list's closing entry is copied too: three quads copy
  // four entries.
  for (size_t i = 0; i <= quads.size(); ++i) at[i] = list[i];
}

void StreamedWriter::Regions(const std::vector<RegionSpec>& regions) {
  *At<AreaTypeRegionList>(kRegions) = *WriteRegions(pool_, regions);
}

void StreamedWriter::ColorRows(const StageColorRow& row) {
  for (s32 s = 0; s < count_; ++s) At<StageColorRow>(kColorTable)[s] = row;
}

MotionRecord* StreamedWriter::Motion(u32 offset, u32 frames) {
  // The header is built in place and zeroed first, so nothing of an earlier motion at this offset
  // remains beside the new frame count.
  MotionRecord* m = At<MotionRecord>(offset);
  *m = {};
  m->frameCount = frames;
  return m;
}

ZbMotion* StreamedWriter::ZbMotionAt(u32 offset, u16 frames) {
  ZbMotion* m = At<ZbMotion>(offset);
  *m = {};
  m->type = 1;  // 32-bit angles, one still track
  m->frameCount = frames;
  m->tracks = static_cast<ZbMotionTrack*>(pool_.Bytes(sizeof(ZbMotionTrack)));
  return m;
}

std::unique_ptr<KitLoadKind> StreamedWriter::SlotArchives(const TempDir& dir, s32 partition) {
  // Each file is filled with a byte of its own and the middle one is twice as long, so loaded data
  // shows which file it came from.
  const AfsLayout afs = BuildAfs(
      {std::vector<uint8_t>(0x800, 0x21), std::vector<uint8_t>(0x1000, 0x22), std::vector<uint8_t>(0x800, 0x23)});
  // The partition refers to a file inside dir, so that folder must still exist when the files are
  // loaded.
  ADXF_SetPartitionFile(partition, dir.Write("AREA0.AFS", afs.bytes).c_str());
  std::vector<KitLoadKind::ListRows> lists(6);
  // Slot n loads file n - 1, so slot 2 gets the 0x1000-byte file. Lists 0, 4 and 5 stay empty.
  // Each group array closes with a null item, and its one real item points to a sub-item list that
  // holds nothing but its end.
  for (s32 slot = 1; slot <= 3; ++slot) {
    auto* none = static_cast<TextureMemSubItem*>(pool_.Bytes(sizeof(TextureMemSubItem)));
    *none = {nullptr, 0};
    auto* items = static_cast<TextureMemGroupItem*>(pool_.Bytes(2 * sizeof(TextureMemGroupItem)));
    items[0] = {none, ImageAddress(0x20A00000u)};
    items[1] = {nullptr, 0};
    lists[static_cast<size_t>(slot)].entries = {FileEntry(partition, slot - 1, 0, kLoadMemTextures, 4, items)};
  }
  return std::make_unique<KitLoadKind>(20, lists);
}

ObjectNode* StreamedWriter::EmptyTree() { return static_cast<ObjectNode*>(pool_.Bytes(52)); }

ObjectNode* StreamedWriter::TreeAt(u32 nominal) {
  // Takes a full image address, not an offset into the block as At does. The node is cleared on
  // each call, so marks left on it by an earlier user are gone.
  ObjectNode* n = ImagePtr<ObjectNode>(nominal);
  std::memset(n, 0, sizeof(ObjectNode));
  return n;
}

}  // namespace kit
