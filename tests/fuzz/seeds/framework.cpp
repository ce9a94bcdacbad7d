// Seeds of the targets over the game framework's loaded records: relocated blocks from the kit's block
// writer, scene lists and mission sets from its record-file writer, collision data from its collision
// writer, and the records of spray templates, camera zones and volume triggers (common/console_block.h).
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/menuData.h"
#include "common/console_block.h"
#include "common/fuzz_support.h"
#include "kit/chunk_writer.h"
#include "kit/collision_writer.h"
#include "kit/data_block.h"
#include "kit/hideout_block_writer.h"
#include "kit/record_lists.h"
#include "kit/spray_writer.h"
#include "seeds/seeds.h"

namespace {

// A block whose pointer words are written as console pointers of block offsets.
class ConsoleRecords {
 public:
  // The leading bytes push the first record to offset 4, which leaves 0 free to mean a null target
  // in Pointer.
  ConsoleRecords() : bytes_(4, 0) {}  // offset 0 is no record
  template <typename T>
  u32 Put(const T& value) {
    // The object's bytes are copied as they lie in memory, so T has to be trivially copyable, and
    // a change to value after the call does not reach the block.
    return Append(&value, sizeof value);
  }
  // Zeros pad the block to a multiple of four before the copy: 6 bytes appended at offset 4 end at
  // 10, and the next record starts at 12. The result is an offset because the vector may move its
  // storage as it grows. p must not point into bytes_ itself.
  u32 Append(const void* p, size_t n) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const u32 at = static_cast<u32>(bytes_.size());
    const u8* b = static_cast<const u8*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return at;
  }
  // The pointer word at record offset at + field names the record at target (0: none).
  void Pointer(u32 at, size_t field, u32 target) {
    // A target of 0 is written as a plain zero, without the console base, so it reads as a null
    // pointer.
    const u32 v = target ? fuzz::kConsolePointerBase + target : 0;
    // The word is overwritten in place, so the record must have been appended before and the field
    // must lie inside it.
    std::memcpy(&bytes_[at + field], &v, 4);
  }
  const fuzz::Bytes& bytes() const { return bytes_; }

 private:
  fuzz::Bytes bytes_;
};

fuzz::Bytes Framed(uint8_t kind, uint8_t character, const kit::DataBlock& b) {
  return fuzz::FuzzInputWriter().Byte(kind).Byte(character).Rest(b.bytes).bytes();
}

void PutPoint(fuzz::FuzzInputWriter& w, const Point3& p) { w.Float(p.x).Float(p.y).Float(p.z); }

}  // namespace

ZT_FUZZ_SEEDS(relocate) {
  {
    kit::DataBlock b(12);
    std::vector<u32> lists;
    const std::vector<u8> pvr(40, 0x11);
    const u32 group = kit::AddTextureGroup(b, {{pvr, pvr}, {pvr}}, &lists);
    kit::PtexRecord r0;
    // The id equals the character byte given to Framed below, as the play record's id 4 does
    // further down.
    r0.id = 3;
    r0.list = lists[0];
    r0.slots[19] = lists[1];
    kit::FinishPtex(b, group, {r0});
    out.Add("ptex", Framed(0, 3, b));
    // The block is the same as in "ptex"; only the kind byte differs, by 0x10. The play seeds do
    // the same with 1 and 0x11.
    out.Add("ptex-slot", Framed(0x10, 3, b));
  }
  {
    kit::DataBlock b(12);
    const u32 model = kit::AddModel(b, kit::AddBytes(b, 16), kit::AddBytes(b, 16));
    // Records are added from the leaves up, because a parent takes the offsets of what it points
    // to: the model, then the child node, then the root that names both.
    const u32 child = kit::AddNode(b, model);
    const u32 root = kit::AddNode(b, model, child);
    const u32 key = kit::AddBytes(b, 16);
    const u32 motion = kit::AddZbMotion(b, {{key, key, 0}, {key, 0, key}});
    std::vector<u32> motionWords(kPlayMotionsA, 0);
    motionWords[0] = motion;
    const u32 motions = b.Words(motionWords);
    const u32 dataItem = kit::AddBytes(b, 8);
    const u32 array = kit::AddDataArray(b, kit::AddBytes(b, 8), {dataItem, 0});
    const u32 dataRoot = kit::AddDataRecord(b, 6, array, b.Words({kit::AddBytes(b, 8)}), 0, 0);
    const u32 link = kit::AddLink(b, kit::AddBytes(b, 8), 0, 0);
    const u32 set = kit::AddModelSet(b, kit::AddBytes(b, 8), 0, kit::AddNode(b, 0), link);
    const u32 shape = kit::AddShapeMotion(b, 2, {{key, 0}});
    const u32 shapes = b.Words({shape, 0});
    kit::PlayRecord record;
    record.id = 4;
    record.model = root;
    record.slots[23] = motions;
    record.slots[32] = set;
    // The root, motions and set offsets stand both here and in the record, so the same target is
    // reached from two places; the data root and the shapes are named only in this list.
    kit::FinishPlay(b, {{1, root}, {3, motions}, {5, dataRoot}, {6, set}, {7, shapes}}, {record});
    out.Add("play", Framed(1, 4, b));
    out.Add("play-slot", Framed(0x11, 4, b));
  }
  {
    kit::DataBlock b(16);
    std::vector<u32> lists;
    const u32 group = kit::AddTextureGroup(b, {{std::vector<u8>(32, 1)}}, &lists);
    kit::FinishCommon(b, group, {kit::AddBytes(b, 8), 0, kit::AddBytes(b, 8)});
    out.Add("common", Framed(2, 0, b));
  }
}

ZT_FUZZ_SEEDS(scene_records) {
  kit::SceneListFile scenes(3, kit::kSceneListConsole);
  for (u32 i = 0; i < 3; ++i) scenes[i].stage = static_cast<s32>(i);
  scenes[1].missionSet = kFixedStartMissionSet;
  scenes[2].type = 2;
  // 0x3F800000 is the bit pattern of 1.0f, so the six words read as the points (0, 0, 0) and (1,
  // 0, 0).
  const u32 areaPos = scenes.PlaceWords({0, 0, 0, 0x3F800000u, 0, 0});
  scenes[2].areaPosB = kit::ConsolePointer<Point3>(areaPos);
  scenes[2].rankTable = kit::ConsolePointer<s32>(scenes.PlaceWords({5, 3, 0xFFFFFFFFu}));
  kit::MissionSetFile stages(2, kit::kMissionSetConsole);
  stages[0].spawnTable = kit::ConsolePointer<void*>(stages.PlaceWords({kit::kMissionSetConsole, 0}));
  stages[1].objectTable =
      kit::ConsolePointer<void*>(stages.PlaceWords({kit::kMissionSetConsole, kit::kMissionSetConsole + 84, 0}));
  // The bytes are copies, so they are taken only after the last field is set and the last words
  // are placed; later changes would not reach the seeds.
  const fuzz::Bytes sceneBytes = scenes.Bytes(), stageBytes = stages.Bytes();
  out.Add("first", fuzz::FuzzInputWriter().Byte(0).Byte(0).Part(sceneBytes).Rest(stageBytes).bytes());
  out.Add("last", fuzz::FuzzInputWriter().Byte(2).Byte(1).Part(sceneBytes).Rest(stageBytes).bytes());
  // With three scenes and two mission sets the last indexes are 2 and 1, so 7 and 9 name no
  // record.
  out.Add("past-the-end", fuzz::FuzzInputWriter().Byte(7).Byte(9).Part(sceneBytes).Rest(stageBytes).bytes());
}

ZT_FUZZ_SEEDS(collision) {
  // The image has to be mapped first, because the trees below are written into it from kStart on.
  fuzz::MapImage();
  constexpr u32 kStart = 0x20400000u;
  kit::ImageArena arena(kStart);
  kit::MeshSpec mesh;
  mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  kit::StripSpec strip;
  // Read as a strip, the four indexes give the triangles 0-1-2 and 1-2-3, which together cover the
  // 10 by 10 square at y = 0.
  strip.indexes = {0, 1, 2, 3};
  strip.winding = true;
  strip.attribute = 7;
  mesh.strips = {strip};
  kit::DefSpec sphere;
  sphere.kind = kCollisionShapeSphere;
  sphere.sphere = {{1, 1, 1}, 2};
  sphere.tracked = {{{0, 1, 0}, 0}, {{0, 2, 0}, 29}};
  kit::DefSpec capsule;
  capsule.kind = kCollisionShapeCapsule;
  capsule.capsule = {{0, 0, 0}, {0, 5, 0}, 1};
  kit::DefSpec box;
  box.kind = kCollisionShapeBox;
  box.box = kit::BoxOf({-1, -1, -1}, {1, 1, 1});
  sphere.children = {capsule, box};
  kit::DefSpec meshNode;
  meshNode.kind = kCollisionShapeMesh;
  meshNode.attribute = 1;
  meshNode.mesh = mesh;
  CollisionDefNode* model = kit::PlaceDefTree(arena, {sphere});
  CollisionDefNode* meshModel = kit::PlaceDefTree(arena, {meshNode});
  kit::ObjectSpec object;
  object.mesh = mesh;
  kit::ObjectSpec group;
  group.kind = kCollisionObjectGroup;
  group.children = {object};
  CollisionObjectNode* objects = kit::PlaceObjectTree(arena, {group});
  kit::GridWriter grid;
  grid.Vertices(mesh.vertices).Face(strip);
  StageCollisionGrid* stage = grid.Place(arena);
  const u8* first = ImagePtr(kStart);
  // This small request comes after the last Place, so its address lies past the trees and the grid
  // and marks the end of the block. A tree placed after it would fall outside the copied bytes.
  const u8* end = static_cast<const u8*>(arena.Bytes(4));
  const fuzz::Bytes block = fuzz::ConsoleBlockOf(first, static_cast<size_t>(end - first));
  // The input names the trees by their distance from the block's start, since host addresses would
  // mean nothing once the bytes are stored.
  const auto offset = [&](const void* p) { return static_cast<u32>(static_cast<const u8*>(p) - first); };
  const auto input = [&](uint8_t flags, const SphereRecord& s, const Point3& from, const Point3& to) {
    fuzz::FuzzInputWriter w;
    w.Byte(flags).Word(offset(model)).Word(offset(meshModel)).Word(offset(objects)).Word(offset(stage));
    PutPoint(w, s.centre);
    w.Float(s.radius);
    PutPoint(w, from);
    PutPoint(w, to);
    PutPoint(w, from);
    PutPoint(w, to);
    w.Float(0.5f);
    return w.Rest(block).bytes();
  };
  // 31 sets the five low flag bits. The segment falls from y = 5 to y = -5 and meets the mesh
  // square at (2, 0, 2); the sphere, centred at height 0.5 with radius 1, reaches through the same
  // plane.
  out.Add("everything", input(31, {{2, 0.5f, 2}, 1}, {2, 5, 2}, {2, -5, 2}));
  out.Add("models", input(1 | 2 | 16, {{1, 1, 1}, 3}, {0, 3, 0}, {0, -3, 0}));
  out.Add("stage", input(8, {{3, 0.2f, 3}, 1}, {3, 4, 3}, {3, -4, 3}));
  // The image outlives this function and the jump spot seeds write at the same address, so the
  // area is zeroed. This must follow the copy into block, from which the seeds are made.
  std::memset(ImagePtr(kStart), 0, static_cast<size_t>(end - first));
}

ZT_FUZZ_SEEDS(spray_template) {
  ConsoleRecords b;
  SprayTemplate t{};
  t.scale[0] = t.scale[1] = t.scale[2] = 1.0f;
  t.direction = {0, 0, 1};
  t.outer = kit::BoxVolume({-5, -5, -5}, {5, 5, 5});
  t.itemCount = 2;
  t.volumeCount = 1;
  // The template is copied in before its parts exist; its four pointer words are filled in near
  // the end, once the parts have offsets. The counts set above must agree with what is appended:
  // two items and one volume.
  const u32 at = b.Put(t);
  SprayItem items[2] = {};
  items[1].point = {1, 1, 1};
  const u32 itemsAt = b.Append(items, sizeof items);
  SprayVolume volume{};
  volume.volume = kit::BoxVolume({-2, -2, -2}, {2, 2, 2});
  const u32 volumeAt = b.Put(volume);
  kit::VertexListWriter vertices;
  std::vector<kit::CnkVertex> corners(4);
  for (int i = 0; i < 4; ++i) {
    corners[i].x = static_cast<float>(i);
    corners[i].colour = 0xFF102030u;
  }
  vertices.Chunk(kCnkVertexColour, 0, corners).End();
  const u32 listAt = b.Append(vertices.words().data(), vertices.words().size() * 4);
  ChunkModel model{};
  const u32 modelAt = b.Put(model);
  b.Pointer(modelAt, offsetof(ChunkModel, vertexList), listAt);
  ObjectNode node{};
  node.scale[0] = node.scale[1] = node.scale[2] = 1.0f;
  const u32 nodeAt = b.Put(node);
  b.Pointer(nodeAt, offsetof(ObjectNode, model), modelAt);
  const u32 codes[4] = {0, 10, 0x10000, 0x190000};
  const u32 codesAt = b.Append(codes, sizeof codes);
  SprayStepNode step{};
  const u32 stepAt = b.Put(step);
  b.Pointer(stepAt, offsetof(SprayStepNode, codes), codesAt);
  b.Pointer(at, offsetof(SprayTemplate, items), itemsAt);
  b.Pointer(at, offsetof(SprayTemplate, volumes), volumeAt);
  b.Pointer(at, offsetof(SprayTemplate, nodes), nodeAt);
  b.Pointer(at, offsetof(SprayTemplate, steps), stepAt);
  const auto input = [&](uint8_t flags, s32 layers, s32 progress, const Point3& p) {
    fuzz::FuzzInputWriter w;
    w.Byte(flags).Word(at).Word(static_cast<u32>(layers)).Word(static_cast<u32>(progress));
    PutPoint(w, p);
    return w.Rest(b.bytes()).bytes();
  };
  // The point is inside both the volume reaching 2 either way and the outer box reaching 5, while
  // x = 9 in the next seed is outside both.
  out.Add("inside", input(0, 0, 5, {0.5f, 0.5f, 0.5f}));
  out.Add("outlined-outside", input(1, 1, 40, {9, 0, 0}));
}

ZT_FUZZ_SEEDS(camera_zone) {
  ConsoleRecords b;
  const PlaneVolume volumes[2] = {kit::BoxVolume({-10, -10, -10}, {10, 10, 10}), kit::BoxVolume({0, 0, 0}, {1, 1, 1})};
  const u32 volumesAt = b.Append(volumes, sizeof volumes);
  CameraZone zones[2] = {};
  zones[0].box = {{-20, -20, -20}, {20, 20, 20}};
  zones[0].volumeCount = 1;
  zones[0].excludedCount = 1;
  zones[0].area = 2;
  zones[0].section = 5;
  // zones[1] starts as a copy, so this has to follow the lines that fill zones[0]. It then differs
  // only in its area and in having no excluded volume.
  zones[1] = zones[0];
  zones[1].excludedCount = 0;
  zones[1].area = 3;
  const u32 zonesAt = b.Append(zones, sizeof zones);
  for (u32 i = 0; i < 2; ++i) {
    b.Pointer(zonesAt + i * sizeof(CameraZone), offsetof(CameraZone, volumes), volumesAt);
    // The offset skips one PlaneVolume to reach the unit cube. zones[1] gets the pointer as well,
    // with a count of 0 beside it.
    b.Pointer(zonesAt + i * sizeof(CameraZone), offsetof(CameraZone, excluded), volumesAt + sizeof(PlaneVolume));
  }
  const CameraZoneTable table{nullptr, 2};
  const u32 tableAt = b.Put(table);
  b.Pointer(tableAt, offsetof(CameraZoneTable, zones), zonesAt);
  const auto input = [&](const Point3& p) {
    fuzz::FuzzInputWriter w;
    w.Word(tableAt);
    PutPoint(w, p);
    return w.Rest(b.bytes()).bytes();
  };
  // (5, 5, 5) is in the large box but outside the unit cube; the next seed's point is in both, and
  // so in the excluded volume of zones[0].
  out.Add("in-the-first", input({5, 5, 5}));
  out.Add("excluded", input({0.5f, 0.5f, 0.5f}));
}

ZT_FUZZ_SEEDS(volume_trigger) {
  ConsoleRecords b;
  VolumeTrigger triggers[2] = {};
  triggers[0].volume = kit::BoxVolume({-10, -10, -10}, {10, 10, 10});
  triggers[1].volume = kit::BoxVolume({0, 0, 0}, {1, 1, 1});
  triggers[1].kind = 3;
  const u32 triggersAt = b.Append(triggers, sizeof triggers);
  const VolumeTriggerList list{nullptr, 2};
  const u32 listAt = b.Put(list);
  b.Pointer(listAt, offsetof(VolumeTriggerList, triggers), triggersAt);
  VolumeObjectTemplate object{};
  object.volume = kit::BoxVolume({-1, -1, -1}, {1, 1, 1});
  const u32 objectAt = b.Put(object);
  const auto input = [&](const Point3& p) {
    fuzz::FuzzInputWriter w;
    w.Word(listAt).Word(objectAt);
    PutPoint(w, p);
    return w.Rest(b.bytes()).bytes();
  };
  // The point lies in both trigger boxes and in the object's own box; x = 50 in the next seed is
  // beyond all three.
  out.Add("inside-both", input({0.5f, 0.5f, 0.5f}));
  out.Add("outside", input({50, 0, 0}));
}

ZT_FUZZ_SEEDS(text) {
  const auto input = [](uint8_t font, uint8_t scale, const std::string& text) {
    return fuzz::FuzzInputWriter().Byte(font).Byte(scale).Rest(fuzz::Bytes(text.begin(), text.end())).bytes();
  };
  out.Add("plain", input(0, 48, "STAGE CLEAR 12345"));
  out.Add("escapes", input(1, 64, "PRESS $bA TO $c[3]START$n$mNEXT LINE\nTHIRD"));
  // The second pair ends in 0x41, the code of ASCII 'A', and the final 0x81 has no byte after it
  // to complete a pair.
  out.Add("two-byte", input(2, 96, std::string("\x82\xA0\x83\x41 $b") + "\x81"));
}

ZT_FUZZ_SEEDS(hideout_block) {
  kit::HideoutBlock b;
  const uint32_t model = kit::AddBytes(b.block(), 64);
  b.Slot(hideoutslot::kRoomModel, model);
  b.Slot(hideoutslot::kArrows, kit::AddBytes(b.block(), 32));
  b.RawSlot(hideoutslot::kRoomMotion, 0xFFFFFFFFu);
  b.Strings({"Graffiti", "Departure", "Store", "Extras", "Tools", "Choice", "Music"});
  out.Add("strings", b.FileBytes());
  kit::HideoutBlock empty;
  out.Add("empty-table", empty.FileBytes());
}

// The records set as its file holds it: the slot table, then bare models (an ObjectNode's bytes, zero) and
// motion headers with a frame count, every slot word a console address 0x8CF00000 plus the record's offset.
ZT_FUZZ_SEEDS(records_set) {
  constexpr uint32_t kConsole = 0x8CF00000u;
  auto file = [&](bool withMotions) {
    std::vector<uint8_t> bytes(recordsslot::kTableBytes, 0);
    auto put = [&bytes](uint32_t at, uint32_t word) { std::memcpy(bytes.data() + at, &word, 4); };
    // The result is an offset, not a pointer, because the next resize may move the bytes; put asks
    // for data() again at each call for the same reason. Unlike ConsoleRecords::Append, nothing is
    // padded here.
    auto add = [&bytes](size_t n) {
      const uint32_t at = static_cast<uint32_t>(bytes.size());
      bytes.resize(bytes.size() + n, 0);
      return at;
    };
    // A step covers two words: the model's address, then the motion's at slot + 4.
    for (uint32_t slot = recordsslot::kOpening; slot < recordsslot::kHead; slot += 8) {
      put(slot, kConsole + add(sizeof(ObjectNode)));
      if (withMotions) {
        const uint32_t m = add(sizeof(ZbMotion));
        const uint16_t frames = 30;
        std::memcpy(bytes.data() + m + offsetof(ZbMotion, frameCount), &frames, sizeof frames);
        put(slot + 4, kConsole + m);
      } else {
        // Without motions the second word is all ones, which keeps it apart from the zero words of
        // "empty-table".
        put(slot + 4, 0xFFFFFFFFu);
      }
    }
    for (uint32_t c = 0; c < recordsslot::kCharacters; ++c)
      put(recordsslot::kHead + 4 * c, kConsole + add(sizeof(ObjectNode)));
    return bytes;
  };
  out.Add("models-and-motions", file(true));
  out.Add("models-only", file(false));
  out.Add("empty-table", std::vector<uint8_t>(recordsslot::kTableBytes, 0));
}
