/*
 * Lays out area 1's data directly in the streamed block of the image, for tests to fill with the
 * records, models and motions they need. Some data has a fixed place in the block; the rest is
 * taken from pool_, the space from kPool to the block's end, and reached through pointers stored
 * in fixed tables. The constructor clears the whole block, so a second writer wipes what an
 * earlier one placed there. Placement lists are closed by an End record, whichever way they are
 * stored.
 */
#include "kit/area1_writer.h"

#include <cstring>

#include "BRANKEL/adxf.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/framework/zbMotion.h"
#include "kit/afs_writer.h"
#include "kit/spray_writer.h"

namespace kit {

using namespace areaLayout::area1Region;

namespace {
// The record that closes a placement list: type -2, all else zero. The caller names R, as nothing
// in the arguments gives it.
template <class R>
R End() {
  R end{};
  end.type = -2;
  return end;
}
}  // namespace

Area1Writer::Area1Writer()
    : pool_(areaLayout::kStreamedBase + kPool, areaLayout::kStreamedBase + areaLayout::kStreamedBlockBytes) {
  std::memset(ImagePtr(areaLayout::kStreamedBase), 0, areaLayout::kStreamedBlockBytes);
  // These lists sit at fixed places rather than behind a pointer, so they need an end record even
  // when a test never fills them: cleared memory has type 0, which is not the end mark.
  for (s32 k = 0; k < kArea1Switchable; ++k)
    for (s32 j = 0; j < 2; ++j) {
      *At<ScaledPlacement>(areaLayout::area1Region::SwitchStatics(k, j)) = End<ScaledPlacement>();
      *At<PlacementObject>(areaLayout::area1Region::SwitchPlaced(k, j)) = End<PlacementObject>();
    }
  *At<ScaledPlacement>(kSkyExtras) = End<ScaledPlacement>();
}

void Area1Writer::SectionTable(const std::vector<SectionSpec>& given) {
  std::vector<SectionSpec> rows = given;
  // Missing rows become default ones and rows past kArea1Sections are dropped, so the copy below
  // always has exactly the number of rows it reads.
  rows.resize(kArea1Sections);
  StageSection* table = WriteSectionTable(pool_, rows);
  std::memcpy(At(kSections), table, sizeof(StageSection) * kArea1Sections);
}

// Builds the table in the pool, then copies the table structure itself to its fixed place.
void Area1Writer::Zones(const std::vector<ZoneSpec>& zones) {
  *At<CameraZoneTable>(kCameraZones) = *WriteZoneTable(pool_, zones);
}

// The records are taken by value so that the end mark goes on a private copy. The returned list is
// the one in the pool, so a test can still change it through the pointer. A second call for the
// same section points the table at the new list; empty input gives a list of just the end record.
ScaledPlacement* Area1Writer::SceneryA(s32 section, std::vector<ScaledPlacement> records) {
  records.push_back(End<ScaledPlacement>());
  ScaledPlacement* list = pool_.PutArray(records);
  Table(kSceneryA)[section] = list;
  return list;
}

PlacementObject* Area1Writer::SceneryB(s32 section, std::vector<PlacementObject> records) {
  records.push_back(End<PlacementObject>());
  PlacementObject* list = pool_.PutArray(records);
  Table(kSceneryB)[section] = list;
  return list;
}

ScaledPlacement* Area1Writer::Statics(s32 section, std::vector<ScaledPlacement> records) {
  records.push_back(End<ScaledPlacement>());
  ScaledPlacement* list = pool_.PutArray(records);
  Table(kStatics)[section] = list;
  return list;
}

PlacementObject* Area1Writer::Shadows(s32 section, std::vector<PlacementObject> records) {
  records.push_back(End<PlacementObject>());
  PlacementObject* list = pool_.PutArray(records);
  Table(kShadows)[section] = list;
  return list;
}

PlacementObject* Area1Writer::Placement(s32 section, std::vector<PlacementObject> records) {
  records.push_back(End<PlacementObject>());
  PlacementObject* list = pool_.PutArray(records);
  Table(kPlacementLists)[section] = list;
  return list;
}

// Written over the fixed place, end record included: three records fill four places. The caller
// keeps the list within the room the layout has there.
ScaledPlacement* Area1Writer::SkyExtras(std::vector<ScaledPlacement> records) {
  records.push_back(End<ScaledPlacement>());
  ScaledPlacement* at = At<ScaledPlacement>(kSkyExtras);
  for (size_t i = 0; i < records.size(); ++i) at[i] = records[i];
  return at;
}

// k is below kArea1Switchable and j is 0 or 1, the lists the constructor closes. A call replaces
// that list's empty one in place.
ScaledPlacement* Area1Writer::SwitchStatics(s32 k, s32 j, std::vector<ScaledPlacement> records) {
  records.push_back(End<ScaledPlacement>());
  ScaledPlacement* at = At<ScaledPlacement>(areaLayout::area1Region::SwitchStatics(k, j));
  for (size_t i = 0; i < records.size(); ++i) at[i] = records[i];
  return at;
}

PlacementObject* Area1Writer::SwitchPlaced(s32 k, s32 j, std::vector<PlacementObject> records) {
  records.push_back(End<PlacementObject>());
  PlacementObject* at = At<PlacementObject>(areaLayout::area1Region::SwitchPlaced(k, j));
  for (size_t i = 0; i < records.size(); ++i) at[i] = records[i];
  return at;
}

void Area1Writer::ScaledModel(s32 type, ObjectNode* tree, TextureList* textures) {
  Table(kScaledModels)[type] = tree;
  Table(kScaledTextures)[type] = textures;
}
void Area1Writer::SceneryBModel(s32 type, ObjectNode* tree) { Table(kSceneryBModels)[type] = tree; }
// Sets the model and the collision together, so passing null for either clears what an earlier
// call set for the type.
void Area1Writer::StaticType(s32 type, ObjectNode* tree, CollisionDefNode* mesh) {
  Table(kStaticModels)[type] = tree;
  Table(kStaticCollisions)[type] = mesh;
}
void Area1Writer::ShadowType(s32 type, ObjectNode* tree) { Table(kShadowModels)[type] = tree; }
void Area1Writer::PlacementType(s32 type, ObjectNode* tree, const void* collision, TextureList* textures) {
  Table(kTypeModels)[type] = tree;
  Table(kTypeTextures)[type] = textures;
  // The table holds plain void pointers, hence the cast; the collision data is not copied and must
  // outlive its use.
  Table(kTypeCollisions)[type] = const_cast<void*>(collision);
}

// Shares its place with TypeMotion, so a type has one kind of motion or the other: the later call
// overwrites the earlier.
ZbMotion* Area1Writer::TypeZbMotion(s32 type, u16 frames) {
  ZbMotion* m = At<ZbMotion>(areaLayout::area1Region::TypeMotion(type));
  *m = {};
  m->type = 1;  // 32-bit angles, one still track
  m->frameCount = frames;
  m->tracks = static_cast<ZbMotionTrack*>(pool_.Bytes(sizeof(ZbMotionTrack)));
  return m;
}

MotionRecord* Area1Writer::TypeMotion(s32 type, u32 frames) {
  MotionRecord* m = At<MotionRecord>(areaLayout::area1Region::TypeMotion(type));
  *m = {};
  m->frameCount = frames;
  return m;
}

// The volumes go to the pool and their pointers to the fixed list, closed by a null; no volumes
// leaves just the null.
void Area1Writer::SplashZones(s32 k, const std::vector<PlaneVolume>& volumes) {
  void** list = Table(areaLayout::area1Region::Zones(k));
  size_t i = 0;
  for (const PlaneVolume& v : volumes) list[i++] = pool_.Put(v);
  list[i] = nullptr;
  ::ZoneParameters* p = At<::ZoneParameters>(areaLayout::area1Region::ZoneParameters(k));
  *p = {};
  // Numbered from one, so that zone set 0 gets 1 and differs from a cleared word.
  p->word[0] = static_cast<u32>(k + 1);
}

// The model is a cleared node with nothing to draw; the motion gets one track, as in TypeZbMotion.
void Area1Writer::SplashEffect(u16 frames) {
  ObjectNode* n = ImagePtr<ObjectNode>(areaLayout::k1SplashModel);
  std::memset(n, 0, sizeof *n);
  ZbMotion* m = ImagePtr<ZbMotion>(areaLayout::k1SplashMotion);
  *m = {};
  m->type = 1;
  m->frameCount = frames;
  m->tracks = static_cast<ZbMotionTrack*>(pool_.Bytes(sizeof(ZbMotionTrack)));
}

ObjectNode* Area1Writer::TexturedTree(u8 textureId) {
  // A material chunk of three words, then the texture chunk (head 8, id), then the end.
  u16* stream = static_cast<u16*>(pool_.Bytes(32));
  // Ten 16-bit values, 20 of the 32 bytes taken above.
  const u16 words[] = {16, 2, 0, 0, 0, 0, 8, textureId, kCnkEnd, 0};
  std::memcpy(stream, words, sizeof words);
  auto* model = static_cast<ChunkModel*>(pool_.Bytes(sizeof(ChunkModel)));
  *model = {};
  model->polygonList = stream;
  ObjectNode* tree = EmptyTree();
  tree->model = model;
  // EmptyTree leaves the scale at zero, which would collapse the model to a point.
  tree->scale[0] = tree->scale[1] = tree->scale[2] = 1.0f;
  return tree;
}

ObjectNode* Area1Writer::SkyModel(s32 k) {
  ObjectNode* n = At<ObjectNode>(areaLayout::area1Region::SkyModel(k));
  std::memset(n, 0, sizeof *n);
  return n;
}

// The node is copied to its fixed place, but its model pointer still leads to the chunk model and
// stream in the pool.
ObjectNode* Area1Writer::BillboardModel(s32 k, u8 textureId) {
  ObjectNode* made = TexturedTree(textureId);
  ObjectNode* n = At<ObjectNode>(areaLayout::area1Region::BillboardModel(k));
  *n = *made;
  return n;
}

ObjectNode* Area1Writer::EmptyTree() {
  auto* n = static_cast<ObjectNode*>(pool_.Bytes(sizeof(ObjectNode)));
  std::memset(n, 0, sizeof *n);
  return n;
}

// Takes a full image address instead of pool space, and clears whatever node was there.
ObjectNode* Area1Writer::TreeAt(u32 nominal) {
  ObjectNode* n = ImagePtr<ObjectNode>(nominal);
  std::memset(n, 0, sizeof(ObjectNode));
  return n;
}

// swapTable_ is a member so that calls for different sections work with the same table; Walkers
// does likewise with walkerTable_.
std::vector<PlacementObject*> Area1Writer::PropRecords(StageRecord& stage, s32 section,
                                                       const std::vector<PlacementObject>& records) {
  return WriteSwapRecords(pool_, swapTable_, kArea1Sections, stage, section, records);
}

void Area1Writer::Walkers(StageRecord& stage, s32 section, const void* walkers) {
  WriteWalkers(pool_, walkerTable_, kArea1Sections, stage, section, walkers);
}

std::unique_ptr<KitLoadKind> Area1Writer::SlotArchives(const TempDir& dir, s32 partition) {
  // Four files with distinct fill bytes, so a test can tell which one was loaded. With the default
  // alignment they start at 2048, 4096, 6144 and 10240, the third being twice as long.
  const AfsLayout afs = BuildAfs({std::vector<uint8_t>(0x800, 0x31), std::vector<uint8_t>(0x800, 0x32),
                                  std::vector<uint8_t>(0x1000, 0x33), std::vector<uint8_t>(0x800, 0x34)});
  ADXF_SetPartitionFile(partition, dir.Write("AREA1.AFS", afs.bytes).c_str());
  // Six lists, of which 0 to 3 get one entry each, reading the archive file of the same number;
  // the last two stay empty.
  std::vector<KitLoadKind::ListRows> lists(6);
  for (s32 slot = 0; slot <= 3; ++slot) {
    auto* none = static_cast<TextureMemSubItem*>(pool_.Bytes(sizeof(TextureMemSubItem)));
    *none = {nullptr, 0};
    // The items live in the pool, so the block must not be cleared while the returned load kind is
    // in use.
    auto* items = static_cast<TextureMemGroupItem*>(pool_.Bytes(2 * sizeof(TextureMemGroupItem)));
    // All four slots name the same texture address, with an empty sub-item; the null item after it
    // closes the group.
    items[0] = {none, ImageAddress(0x20A00000u)};
    items[1] = {nullptr, 0};
    lists[static_cast<size_t>(slot)].entries = {FileEntry(partition, slot, 0, kLoadMemTextures, 4, items)};
  }
  return std::make_unique<KitLoadKind>(21, lists);
}

}  // namespace kit
