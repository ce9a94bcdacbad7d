/*
 * Makes enemy test data in two forms: byte files whose records name each other by offset, packed
 * into archives for loading, and structures written straight into the image with real pointers.
 * The file builders start a DataBlock with its fixed places and append the records those places
 * refer to. EnemyBodyKind and VehicleKind build trees, motions and collision shapes and lend them
 * to the game's tables, so they must outlive the use of those tables. Functions that take an image
 * address write there without a check, so the caller must choose places that do not overlap.
 */
#include "kit/enemy_writer.h"

#include <cstdint>
#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyKind22Data.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "kit/chara_stage_writer.h"
#include "kit/data_block.h"
#include "kit/load_tables.h"
#include "kit/pvr_writer.h"
#include "kit/sound_bank_writer.h"

namespace kit {

namespace {

constexpr int32_t kSoundArchive = 29;

// Copies the record's memory as it stands, so T must be a plain structure without pointers to
// owned data.
template <class T>
std::vector<uint8_t> Bytes(const T& record) {
  std::vector<uint8_t> b(sizeof record);
  std::memcpy(b.data(), &record, sizeof record);
  return b;
}

}  // namespace

std::vector<uint8_t> EnemyStandardData(const Point3& position, int32_t ax, int32_t ay, int32_t az, int32_t count) {
  return Bytes(EnemyPlacementData{position, {ax, ay, az}, count});
}
std::vector<uint8_t> EnemyCountedData(const Point3& position, uint16_t count) {
  EnemyPlacementDataCounted d{};
  d.position = position;
  // The work bytes start as 0x77, not zero, so a reader that takes them for cleared gets a visibly
  // different value.
  std::memset(d.work, 0x77, sizeof d.work);
  d.count = count;
  return Bytes(d);
}
std::vector<uint8_t> EnemySingleData(const Point3& position, int32_t yaw) {
  return Bytes(EnemyPlacementDataSingle{position, yaw});
}

// The data records start behind room for one more placement than given, whether or not the end
// record is written. Each is padded to 4 bytes: one of 18 bytes moves the next by 20. A placement
// without data gets a null pointer. Without the end record, the spare slot keeps whatever the
// image held.
EnemyPlacement* WriteEnemyPlacements(uint32_t at, const std::vector<EnemyPlacementSpec>& placements, bool end) {
  auto* list = ImagePtr<EnemyPlacement>(at);
  uint32_t data = at + static_cast<uint32_t>(sizeof(EnemyPlacement) * (placements.size() + 1));
  for (size_t i = 0; i < placements.size(); ++i) {
    const EnemyPlacementSpec& p = placements[i];
    void* record = nullptr;
    if (!p.data.empty()) {
      record = ImagePtr(data);
      std::memcpy(record, p.data.data(), p.data.size());
      data += static_cast<uint32_t>((p.data.size() + 3) & ~size_t(3));
    }
    list[i] = EnemyPlacement{p.kind, p.triggerMode, p.value, p.count, record};
  }
  if (end) list[placements.size()] = EnemyPlacement{-1, 0, 0, 0, nullptr};
  return list;
}

std::vector<uint8_t> EnemyTextureFile(int32_t kind) {
  std::vector<uint8_t> file(kEnemyTextureStride * kEnemyKindTextures, 0);
  for (int32_t j = 0; j < kEnemyKindTextures; ++j) {
    // The last argument differs from texture to texture as long as a kind has at most 8: kind 2
    // gives 17 for its first texture and 18 for its second. The copy is cut at the stride so that
    // a file cannot run into the next texture's place.
    const std::vector<uint8_t> pvr = MakePvrTexture(1, 1, 8, 8, static_cast<uint32_t>(kind * 8 + j + 1)).File();
    std::memcpy(file.data() + kEnemyTextureStride * j, pvr.data(), std::min<size_t>(pvr.size(), kEnemyTextureStride));
  }
  return file;
}

// The first word tells which kind's file was loaded: kind 3 gives 0xE0000003. The rest of the 64
// bytes is zero.
std::vector<uint8_t> EnemyDataFile(int32_t kind) {
  std::vector<uint8_t> file(64, 0);
  const uint32_t mark = 0xE0000000u + static_cast<uint32_t>(kind);
  std::memcpy(file.data(), &mark, 4);
  return file;
}

std::string WriteEnemyArchive(const TempDir& dir, int32_t language) { return WriteEnemyArchive(dir, language, {}); }

// Each kind has two files in a row, textures then data, so kind 3 owns files 6 and 7. A kind
// missing from the map still gets its marked default file, which keeps the numbering whole. Map
// keys outside the base kinds are ignored.
std::string WriteEnemyArchive(const TempDir& dir, int32_t language,
                              const std::map<int32_t, std::vector<uint8_t>>& data) {
  std::vector<std::vector<uint8_t>> files;
  for (int32_t kind = 0; kind < kEnemyBaseKindCount; ++kind) {
    files.push_back(EnemyTextureFile(kind));
    const auto own = data.find(kind);
    files.push_back(own != data.end() ? own->second : EnemyDataFile(kind));
  }
  return WriteRowArchive(dir, kEnemyArchive, files, language);
}

namespace {

constexpr uint32_t kOne = 0x3F800000u;  // 1.0f

// A node record at the place: no model, scale 1, the child's offset.
void NodeAt(DataBlock& b, uint32_t at, uint32_t child) {
  // Bytes 8 to 31, which begin with the position, are left as the block holds them. The sibling at
  // offset 48 is 0, so such a node ends its row.
  b.Word(at, 0);
  b.Word(at + 4, 0);
  for (uint32_t k = 0; k < 3; ++k) b.Word(at + 32 + 4 * k, kOne);
  b.Word(at + 44, child);
  b.Word(at + 48, 0);
}
// A motion record at the place with one key entry per node.
void MotionAt(DataBlock& b, uint32_t at, int32_t nodes) {
  // The entries are reserved together before any keys are added, because the motion head names one
  // unbroken list. Places are kept as offsets, not pointers, since appending keys can move the
  // block's bytes. An entry is a word of 7 followed by the offsets of three 16-byte key areas.
  const uint32_t list = b.Reserve(static_cast<uint32_t>(16 * nodes));
  b.Half(at, 7);
  b.Half(at + 2, 4);
  b.Word(at + 4, list);
  for (int32_t i = 0; i < nodes; ++i) {
    const uint32_t entry = list + static_cast<uint32_t>(16 * i);
    b.Word(entry, 7);
    for (uint32_t k = 0; k < 3; ++k) b.Word(entry + 4 + 4 * k, AddBytes(b, 16));
  }
}
// A sphere collision definition at the place (radius 4 about (0, 8, 0)).
void SphereAt(DataBlock& b, uint32_t at) {
  // The block takes whole words, so each float is copied over as its bit pattern. The sphere's
  // values are appended, and the definition at its fixed place names them by offset.
  const uint32_t sphere = b.Reserve(16);
  const float values[4] = {0.0f, 8.0f, 0.0f, 4.0f};
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t w;
    std::memcpy(&w, &values[k], 4);
    b.Word(sphere + 4 * k, w);
  }
  b.Half(at, static_cast<uint16_t>(kCollisionShapeSphere));
  b.Half(at + 2, 0);
  b.Word(at + 4, sphere);
  b.Word(at + 8, 0);
  for (uint32_t k = 0; k < 3; ++k) b.Word(at + 36 + 4 * k, kOne);
  b.Word(at + 60, 0);
  b.Word(at + 64, 0);
}

}  // namespace

// Each model is a chain of three nodes: the fixed one, its child and the hands. The hands are
// added first because a parent needs its child's offset when it is written.
std::vector<uint8_t> HumanoidKindFile(int32_t kind) {
  using namespace humanoidlayout;
  DataBlock b(kRecordsEnd);
  b.Word(0, 0xE0000000u + static_cast<uint32_t>(kind));
  for (int32_t m = 0; m < kModels; ++m) {
    const uint32_t hands = AddNode(b, 0);
    NodeAt(b, ModelAt(m), AddNode(b, 0, hands));
  }
  // Three entries match the three nodes of each model chain. A word or slot the kind lacks gets no
  // record, so a test can meet the same gaps as the layout describes.
  for (int32_t w = 0; w < kMotionWords; ++w)
    if (MotionPresent(kind, w)) MotionAt(b, humanoidlayout::MotionAt(w), 3);
  for (int32_t c = 0; c < kCollisionSlots; ++c)
    if (CollisionPresent(kind, c)) SphereAt(b, CollisionAt(c));
  if (kind == 1) {
    for (int32_t m = 0; m < kThrownModels; ++m) NodeAt(b, ThrownModelAt(m), 0);
    for (int32_t c = 0; c < kThrownVariants; ++c) SphereAt(b, ThrownCollisionAt(c));
    for (int32_t i = 0; i < kThrownBursts; ++i) MotionAt(b, ThrownBurstAt(i), 1);
  }
  return b.bytes;
}

// Works like HumanoidKindFile, but the spec's counts decide what is written and no presence test
// is made, so every slot below a count is filled. The extra models and motions go to the places of
// the thrown models and bursts, whatever the kind. The counts must stay within the layout's fixed
// places.
std::vector<uint8_t> HumanoidLayoutFile(int32_t kind, const HumanoidLayoutSpec& spec) {
  using namespace humanoidlayout;
  DataBlock b(kRecordsEnd);
  b.Word(0, 0xE0000000u + static_cast<uint32_t>(kind));
  for (int32_t m = 0; m < spec.models; ++m) {
    const uint32_t hands = AddNode(b, 0);
    NodeAt(b, ModelAt(m), AddNode(b, 0, hands));
  }
  for (int32_t w = 0; w < spec.motionWords; ++w) MotionAt(b, humanoidlayout::MotionAt(w), 3);
  for (int32_t c = 0; c < spec.collisions; ++c) SphereAt(b, CollisionAt(c));
  for (int32_t m = 0; m < spec.extraModels; ++m) NodeAt(b, ThrownModelAt(m), 0);
  for (int32_t i = 0; i < spec.extraMotions; ++i) MotionAt(b, ThrownBurstAt(i), 1);
  return b.bytes;
}

// Fills the tables directly from one source, without a file or a load. A kind without humanoid
// tables is left alone. The tables take pointers to the source's own items, so all models of the
// kind share one tree, and a change to it shows in each of them.
void PlaceHumanoidKind(int32_t kind, EnemyBodyKind& source) {
  using namespace humanoidlayout;
  EnemyHumanoidTables* t = enemyHumanoidTables(kind);
  if (!t) return;
  for (ObjectNode*& m : t->models) m = source.Model();
  // Table words beyond the motion set fall back to the idle motion, since the source has nothing
  // to give for them. A word the source marks as absent is copied with its mark.
  for (int32_t w = 0; w < kMotionWords; ++w)
    t->motions[w] = w < kMotionSetWords ? source.Set()->word[w] : source.Set()->word[kMotionIdle];
  // Definition answers null from 4 upward, so those slots take definition 0, the standing sphere.
  for (int32_t c = 0; c < kCollisionSlots; ++c) t->collision[c] = source.Definition(c < 4 ? c : 0);
  if (kind == 1) {
    EnemyThrownTables* thrown = enemyThrownTables();
    for (ObjectNode*& m : thrown->models) m = source.Model();
    for (CollisionDefNode*& c : thrown->collision) c = source.Definition(0);
    for (int32_t i = 0; i < kThrownBursts; ++i) thrown->bursts[i] = source.Motion(kMotionKnockedHeavy);
  }
  // The refresh comes last so that it sees the filled tables.
  enemyHumanoidCopyRefresh(kind);
}

std::string WriteEnemyBankArchive(const TempDir& dir, int32_t language) {
  BankSound sound;
  sound.count = 16;
  sound.data = PcmBytes(std::vector<int16_t>(16, 500));
  const std::vector<uint8_t> bank = BuildSoundBank({sound});
  // The archive needs a file for the highest bank number that the kind rows or the stage list
  // name, so it has one more file than that number: if the highest were 7, eight copies of the
  // same bank would be written.
  int32_t last = 0;
  for (const EnemyKindRow& row : kEnemyKindRows) last = std::max(last, row.soundBank);
  for (int32_t file : kEnemyStageBankFiles) last = std::max(last, file);
  return WriteRowArchive(dir, kSoundArchive, std::vector<std::vector<uint8_t>>(last + 1, bank), language);
}

// The block is built with offsets, copied to its place and relocated there. Entries not asked for
// keep 0 in the table. Every call writes the block anew from its start, so pointers from an
// earlier call no longer match the entries, and all the entries a test needs must be asked for in
// one call. The indexes must lie below kEnemyCommonEnd.
std::map<int32_t, void*> WriteEnemyCommonEntries(const std::map<int32_t, uint32_t>& sizes) {
  DataBlock block(16);
  std::vector<uint32_t> table(kEnemyCommonEnd, 0);
  for (const auto& [index, size] : sizes) table[index] = AddBytes(block, size, static_cast<uint8_t>(index));
  FinishCommon(block, 0, table);
  std::memcpy(ImagePtr(kCommonBlockAddress), block.bytes.data(), block.bytes.size());
  commonBlockRelocate();
  std::map<int32_t, void*> out;
  for (const auto& [index, size] : sizes) out[index] = ImagePtr(kCommonBlockAddress + table[index]);
  return out;
}

// This replaces the whole common block with the two flash entries, so it cannot be combined with
// another writer of that block. The one track sits behind the motion head, inside the entry's
// size, and is cleared so that the node keeps its own place.
ZbMotion* WriteEnemyMuzzleFlash(int32_t frames) {
  auto at = WriteEnemyCommonEntries({{kEnemyCommonFlashModel1, sizeof(ObjectNode)},
                                     {kEnemyCommonFlashMotion1, sizeof(ZbMotion) + sizeof(ZbMotionTrack)}});
  auto* node = static_cast<ObjectNode*>(at[kEnemyCommonFlashModel1]);
  *node = ObjectNode{};
  node->scale[0] = node->scale[1] = node->scale[2] = 1.0f;
  auto* flash = static_cast<ZbMotion*>(at[kEnemyCommonFlashMotion1]);
  flash->type = 7;
  flash->frameCount = static_cast<u16>(frames);
  flash->tracks = reinterpret_cast<ZbMotionTrack*>(flash + 1);
  *flash->tracks = ZbMotionTrack{};
  return flash;
}

// The map head comes first, then the boxes, then the link lists of the boxes that have links, and
// last the matrix. The caller must leave room for all of it behind the address. Links and matrix
// are copied, so the caller's own may go afterwards. No boxes, no links or no matrix give null
// pointers.
BoxMap* WriteEnemyBoxMap(uint32_t at, const std::vector<EnemyBoxSpec>& boxes, const Matrix44* matrix) {
  auto* map = ImagePtr<BoxMap>(at);
  auto* box = ImagePtr<EnemyBox>(at + sizeof(BoxMap));
  uint32_t next = at + static_cast<uint32_t>(sizeof(BoxMap) + sizeof(EnemyBox) * boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const EnemyBoxSpec& b = boxes[i];
    EnemyBox& out = box[i];
    out.min = b.min;
    out.max = b.max;
    // A centre not given is the middle of the box: from -10 to 30 it is 10.
    out.centre = b.hasCentre
                     ? b.centre
                     : Point3{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f, (b.min.z + b.max.z) * 0.5f};
    out.linkCount = static_cast<int32_t>(b.links.size());
    out.links = nullptr;
    if (!b.links.empty()) {
      auto* links = ImagePtr<EnemyBoxLink>(next);
      std::memcpy(links, b.links.data(), sizeof(EnemyBoxLink) * b.links.size());
      out.links = links;
      next += static_cast<uint32_t>(sizeof(EnemyBoxLink) * b.links.size());
    }
  }
  const Matrix44* m = nullptr;
  if (matrix) {
    auto* place = ImagePtr<Matrix44>(next);
    *place = *matrix;
    m = place;
  }
  *map = BoxMap{static_cast<int32_t>(boxes.size()), boxes.empty() ? nullptr : box, m};
  return map;
}

// Box (x, z) has index z * w + x, and neighbours link to each other both ways through the middle
// of their shared side at height 0. In a grid 3 wide and 2 deep with size 10, box 4 covers x and z
// from 10 to 20 and links to box 3 at (10, 0, 15), box 5 at (20, 0, 15) and box 1 at (15, 0, 10).
std::vector<EnemyBoxSpec> EnemyBoxGrid(int32_t w, int32_t d, float size) {
  std::vector<EnemyBoxSpec> boxes(static_cast<size_t>(w * d));
  for (int32_t z = 0; z < d; ++z)
    for (int32_t x = 0; x < w; ++x) {
      EnemyBoxSpec& b = boxes[static_cast<size_t>(z * w + x)];
      const float x0 = static_cast<float>(x) * size, z0 = static_cast<float>(z) * size;
      b.min = {x0, -size, z0};
      b.max = {x0 + size, size, z0 + size};
      const float mx = x0 + size * 0.5f, mz = z0 + size * 0.5f;
      if (x > 0) b.links.push_back({z * w + x - 1, {x0, 0.0f, mz}});
      if (x + 1 < w) b.links.push_back({z * w + x + 1, {x0 + size, 0.0f, mz}});
      if (z > 0) b.links.push_back({(z - 1) * w + x, {mx, 0.0f, z0}});
      if (z + 1 < d) b.links.push_back({(z + 1) * w + x, {mx, 0.0f, z0 + size}});
    }
  return boxes;
}

uint32_t WriteEnemyTriggerData(uint32_t at, const void* data, size_t bytes) {
  void* place = ImagePtr(at);
  std::memcpy(place, data, bytes);
  // The answer is the address the pointer really has, not the nominal one passed in, and it must
  // fit in 32 bits.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(place));
}

// Builds a chain of root, torso and hands, one motion per word of the set, and the collision
// shapes. The arena ends where VehicleKind's begins, so one object of each class can be in use
// together. The hand and mesh shapes are made on request.
EnemyBodyKind::EnemyBodyKind(const std::vector<int32_t>& absentWords, bool hand, bool mesh)
    : arena_(0x20D00000u, 0x20D80000u) {
  NodeSpec hands;
  hands.model = false;
  hands.position[1] = 10.0f;
  hands.position[2] = 3.0f;
  NodeSpec torso;
  torso.model = false;
  torso.position[1] = 8.0f;
  torso.children = {hands};
  NodeSpec root;
  root.model = false;
  root.children = {torso};
  tree_ = std::make_unique<NodeTree>(std::vector<NodeSpec>{root});
  for (int32_t w = 0; w < kMotionSetWords; ++w) {
    // The heavy knock-down gets 16 frames where the others have 4, so its length sets it apart.
    const u16 frames = w == kMotionKnockedHeavy ? 16 : 4;
    auto writer = std::make_unique<ZbMotionWriter>(kZbWorkTypeAngle32, frames);
    for (size_t n = 0; n < tree_->Size(); ++n) {
      ZbTrack t;
      t.flags = kZbPosition | kZbAngle32;
      // The root's first angle names the motion and the frame: word 3 at frame 2 has 302. A test
      // can thus read from a pose which motion was applied. The other nodes keep angle 0.
      for (u16 f = 0; f < frames; ++f) {
        t.position.push_back({0.0f, n == 0 ? 0.0f : 8.0f, 0.0f});
        t.angle32.push_back({n == 0 ? w * 100 + f : 0, 0, 0});
      }
      writer->Track(t);
    }
    motions_.push_back(writer->Motion());
    // The writers are kept as long as this object, because the set points at the motions they
    // made.
    writers_.push_back(std::move(writer));
    set_.word[w] = motions_.back();
  }
  // An absent word is all ones, not null, so code that tests for null alone would follow it.
  // Numbers outside the set are ignored.
  for (int32_t w : absentWords)
    if (w >= 0 && w < kMotionSetWords) set_.word[w] = reinterpret_cast<ZbMotion*>(uintptr_t{0xFFFFFFFFu});
  DefSpec body;
  body.kind = kCollisionShapeSphere;
  body.sphere = {{0.0f, 8.0f, 0.0f}, 4.0f};
  body.centre = {0.0f, 8.0f, 0.0f};
  standing_ = PlaceDefTree(arena_, {body});
  // The attack shape starts as a copy of the body and so keeps its centre; its sphere moves 2
  // along z and grows from radius 4 to 5, which makes the two definitions easy to tell apart.
  DefSpec lunge = body;
  lunge.sphere = {{0.0f, 8.0f, 2.0f}, 5.0f};
  attack_ = PlaceDefTree(arena_, {lunge});
  if (hand) {
    DefSpec h;
    h.kind = kCollisionShapeSphere;
    h.sphere = {{0.0f, 0.0f, 0.0f}, 2.0f};
    hand_ = PlaceDefTree(arena_, {h});
  }
  if (mesh) {
    DefSpec m;
    m.kind = kCollisionShapeMesh;
    // Four corners in strip order make two triangles: a flat top at height 3, 6 wide and 16 long,
    // that can be hit from both sides.
    m.mesh.vertices = {{-3.0f, 3.0f, -8.0f}, {3.0f, 3.0f, -8.0f}, {-3.0f, 3.0f, 8.0f}, {3.0f, 3.0f, 8.0f}};
    StripSpec top;
    top.indexes = {0, 1, 2, 3};
    top.doubleSided = true;
    m.mesh.strips = {top};
    m.centre = {0.0f, 1.5f, 0.0f};
    mesh_ = PlaceDefTree(arena_, {m});
  }
  // The request holds addresses of this object's own members, so copying or moving the object
  // would leave them pointing at the old one.
  handRequest_[0] = {2, 1, &handSource_, &handPoint_};
  handRequest_[1] = {-1, 0, nullptr, nullptr};
}

CollisionDefNode* EnemyBodyKind::Definition(int32_t i) const {
  switch (i) {
    case 0: return standing_;
    case 1: return attack_;
    case 2: return hand_;
    case 3: return mesh_;
    default: return nullptr;
  }
}

// Fields not set here are zero. The setup borrows the set, the shapes and the request from this
// object, and params from the caller. Without a hand shape the request is null as well, so the two
// agree.
EnemyBodySetup EnemyBodyKind::Setup(const EnemyHumanoidParams* params) {
  EnemyBodySetup s{};
  s.model = Model();
  s.motionSet = &set_;
  s.params = params;
  s.standing = standing_;
  s.attack = attack_;
  s.hand = hand_;
  s.mesh = mesh_;
  s.handRequest = hand_ ? handRequest_ : nullptr;
  return s;
}

namespace {

// An empty list writes nothing and still answers the place. No end record is added, so a list that
// needs one must bring it along.
template <class T>
T* CopyToImage(uint32_t at, const std::vector<T>& records) {
  T* place = ImagePtr<T>(at);
  if (!records.empty()) std::memcpy(static_cast<void*>(place), records.data(), records.size() * sizeof(T));
  return place;
}

}  // namespace

// The ground lies at height 0, from -200 to 500 in x and -200 to 300 in z. A wall stands on the
// plane z = 90 from x 100 to 200, reaching from 10 below the ground to 40 above. Its indexes start
// at 4 because the ground took vertices 0 to 3.
StageCollisionGrid* PlaceEnemyStage(ImageArena& arena) {
  std::vector<Point3> v;
  std::vector<StripSpec> strips;
  StageQuad(v, strips, 0, {-200, 0, -200}, {500, 0, -200}, {500, 0, 300}, {-200, 0, 300});
  StageQuad(v, strips, 4, {100, -10, 90}, {200, -10, 90}, {200, 40, 90}, {100, 40, 90});
  GridWriter grid;
  grid.Vertices(v);
  for (const StripSpec& s : strips) grid.Face(s, 3);
  return grid.Place(arena);
}

CircuitWaypoint* WriteCircuitWaypoints(uint32_t at, const std::vector<CircuitWaypoint>& waypoints) {
  return CopyToImage(at, waypoints);
}

PathWaypoint* WritePathWaypoints(uint32_t at, const std::vector<PathWaypoint>& waypoints) {
  return CopyToImage(at, waypoints);
}

namespace {

// A node written in place (the cells of a block with fixed places) or appended.
void Kind22NodeAt(DataBlock& b, uint32_t at, const Point3& position, uint32_t child, uint32_t sibling) {
  b.Word(at + 4, 0);
  float p[3] = {position.x, position.y, position.z};
  for (int i = 0; i < 3; ++i) std::memcpy(b.bytes.data() + at + 8 + 4 * i, &p[i], 4);
  for (int i = 0; i < 3; ++i) b.Word(at + 32 + 4 * i, 0x3F800000);  // scale 1
  b.Word(at + 44, child);
  b.Word(at + 48, sibling);
}
// A motion head written in place: type 7, its frames, and one track of no channel per node.
void Kind22MotionAt(DataBlock& b, uint32_t at, uint16_t frames, uint32_t nodes) {
  // The track list is appended and named by offset; a body motion for 12 nodes takes 192 bytes.
  const uint32_t list = b.Reserve(16 * nodes);
  b.Half(at, 7);
  b.Half(at + 2, frames);
  b.Word(at + 4, list);
}

}  // namespace

// Fixed cells hold the record heads, and everything else is appended from kKind22DataFree on, so
// nothing appended can land in a cell.
std::vector<uint8_t> Kind22DataFile(const Kind22DataSpec& spec) {
  DataBlock b(kKind22DataFree);
  b.Word(0, kKind22DataMark);
  // The body: nodes 1 to 11 follow the root as its children, in index order.
  std::array<uint32_t, 12> nodes{};
  nodes[0] = kind22Cell(kKind22BodyTree);
  // All nodes are reserved before any is written, because each one names the next, whose offset
  // must already be known.
  for (uint32_t i = 1; i < nodes.size(); ++i) nodes[i] = b.Reserve(52);
  for (uint32_t i = 0; i < nodes.size(); ++i) {
    Point3 at{0.0f, 0.0f, 0.0f};
    if (i == static_cast<uint32_t>(kKind22FlickerNode)) at = spec.flickerNode;
    if (i == static_cast<uint32_t>(kKind22OrbNodes[0])) at = spec.orbNodes[0];
    if (i == static_cast<uint32_t>(kKind22OrbNodes[1])) at = spec.orbNodes[1];
    // The root's child is node 1, and nodes 1 to 10 name the next as their sibling; node 11 ends
    // the row with 0. A walk that takes the child first and then the siblings meets the nodes in
    // index order, so node numbers and track numbers agree.
    const uint32_t child = i == 0 ? nodes[1] : 0;
    const uint32_t sibling = i > 0 && i + 1 < nodes.size() ? nodes[i + 1] : 0;
    Kind22NodeAt(b, nodes[i], at, child, sibling);
  }
  for (int32_t m = 0; m < kKind22BodyMotions; ++m)
    Kind22MotionAt(b, kind22Cell(kKind22BodyMotion0 + m), spec.bodyFrames[m], static_cast<uint32_t>(nodes.size()));
  for (int32_t r :
       {int32_t(kKind22SecondTree), int32_t(kKind22BarrierTree), int32_t(kKind22Flicker0), int32_t(kKind22Flicker0 + 1),
        int32_t(kKind22Flicker0 + 2), int32_t(kKind22OrbTree), int32_t(kKind22ShadowTree)})
    Kind22NodeAt(b, kind22Cell(r), {0.0f, 0.0f, 0.0f}, 0, 0);
  Kind22MotionAt(b, kind22Cell(kKind22BarrierIdle), spec.idleFrames, 1);
  Kind22MotionAt(b, kind22Cell(kKind22BarrierBurst), spec.burstFrames, 1);
  Kind22MotionAt(b, kind22Cell(kKind22OrbMotion), spec.orbFrames, 1);
  return b.bytes;
}

// Gives the same archive as WriteEnemyArchive with a data map, with the arguments in another
// order; a change to the file order must be made in both.
std::string WriteEnemyArchiveWith(const TempDir& dir, const std::map<int32_t, std::vector<uint8_t>>& dataFiles,
                                  int32_t language) {
  std::vector<std::vector<uint8_t>> files;
  for (int32_t kind = 0; kind < kEnemyBaseKindCount; ++kind) {
    files.push_back(EnemyTextureFile(kind));
    const auto own = dataFiles.find(kind);
    files.push_back(own != dataFiles.end() ? own->second : EnemyDataFile(kind));
  }
  return WriteRowArchive(dir, kEnemyArchive, files, language);
}

// The ground is a square of 600 by 600 about the origin at height 0.
StageCollisionGrid* PlaceFlatGround(ImageArena& arena, s16 hitFlags) {
  return PlaceGroundQuad(arena, hitFlags, {-300, 0, -300}, {300, 0, -300}, {300, 0, 300}, {-300, 0, 300});
}

// The hit flags go both into the strip and to the grid's face, so the two always agree. The
// corners must run round the quad in order, as PlaceFlatGround gives them.
StageCollisionGrid* PlaceGroundQuad(ImageArena& arena, s16 hitFlags, const Point3& a, const Point3& b, const Point3& c,
                                    const Point3& d) {
  std::vector<Point3> v;
  std::vector<StripSpec> strips;
  StageQuad(v, strips, 0, a, b, c, d);
  GridWriter grid;
  grid.Vertices(v);
  for (StripSpec& s : strips) {
    s.hitFlags = hitFlags;
    grid.Face(s, hitFlags);
  }
  return grid.Place(arena);
}

// The place in the list is the motion's number in the kind's table: kind 14 has 15 motions and any
// other kind gets the 16 of the second list.
std::vector<u16> VehicleKind::FrameCounts(int32_t kind) {
  if (kind == 14) return {12, 20, 20, 32, 32, 25, 25, 12, 12, 8, 8, 16, 22, 22, 6};
  return {34, 40, 24, 24, 16, 16, 8, 8, 16, 6, 20, 20, 10, 8, 8, 6};
}

// The motion has one track for each of nodes_ nodes, so that number must be set before the first
// call. Node 0 stays at the origin, node 5 follows Track5 and the others sit 2 up. A vehicle of
// five nodes or fewer has no node 5, so Track5 goes unused.
ZbMotion* VehicleKind::Make(u16 frames) {
  auto writer = std::make_unique<ZbMotionWriter>(kZbWorkTypeAngle32, frames);
  for (int32_t n = 0; n < nodes_; ++n) {
    ZbTrack t;
    t.flags = kZbPosition | kZbAngle32;
    for (u16 f = 0; f < frames; ++f) {
      t.position.push_back(n == 5 ? Track5(f) : Point3{0.0f, n == 0 ? 0.0f : 2.0f, 0.0f});
      t.angle32.push_back({0, 0, 0});
    }
    writer->Track(t);
  }
  ZbMotion* m = writer->Motion();
  writers_.push_back(std::move(writer));
  return m;
}

VehicleKind::VehicleKind(int32_t kind, int32_t nodes) : kind_(kind), nodes_(nodes), arena_(0x20D80000u, 0x20DC0000u) {
  // The chain grows from its tip: each pass wraps what is there in a new parent. Four nodes take
  // three passes, and the last parent made is the root. A count of 1 leaves a single node at the
  // origin.
  const auto chain = [&] {
    NodeSpec node;
    node.model = false;
    for (int32_t i = 1; i < nodes_; ++i) {
      NodeSpec parent;
      parent.model = false;
      parent.position[1] = 2.0f;
      parent.children = {node};
      node = parent;
    }
    return std::make_unique<NodeTree>(std::vector<NodeSpec>{node});
  };
  // The driving and stopped models have the same form but are separate trees, so a test can tell
  // by the pointer which one is in use.
  driving_ = chain();
  stopped_ = chain();
  NodeSpec one;
  one.model = false;
  effect_ = std::make_unique<NodeTree>(std::vector<NodeSpec>{one});
  shadow_ = std::make_unique<NodeTree>(std::vector<NodeSpec>{one});
  for (u16 frames : FrameCounts(kind)) motions_.push_back(Make(frames));
  for (ZbMotion*& m : effectMotion_) m = Make(4);
  puff_ = Make(10);
  DefSpec sphere;
  sphere.kind = kCollisionShapeSphere;
  sphere.sphere = {{0.0f, 4.0f, 0.0f}, 8.0f};
  sphere.centre = {0.0f, 4.0f, 0.0f};
  primitive_ = PlaceDefTree(arena_, {sphere});
  DefSpec mesh;
  mesh.kind = kCollisionShapeMesh;
  mesh.mesh.vertices = {{-6.0f, 4.0f, -12.0f}, {6.0f, 4.0f, -12.0f}, {-6.0f, 4.0f, 12.0f}, {6.0f, 4.0f, 12.0f}};
  StripSpec top;
  top.indexes = {0, 1, 2, 3};
  top.doubleSided = true;
  mesh.mesh.strips = {top};
  mesh.centre = {0.0f, 4.0f, 0.0f};
  polygon_ = PlaceDefTree(arena_, {mesh});
}

// Points the kind's tables at this object's items. Any kind but 14 fills the tables of kind 12.
// The tables are cleared first, so slots that get nothing here are null instead of keeping an
// earlier test's pointers.
void VehicleKind::Install() {
  if (kind_ == 14) {
    EnemyKind14Tables* t = enemyKind14Tables();
    *t = EnemyKind14Tables{};
    t->model[0] = t->model[1] = Driving();
    t->model[2] = t->model[3] = Stopped();
    t->shadow = shadow_->Root();
    for (int32_t i = 0; i < 3; ++i) {
      t->effectModel[i] = effect_->Root();
      t->effectMotion[i] = effectMotion_[i];
    }
    t->puffModel = effect_->Root();
    t->puffMotion = puff_;
    t->primitive = primitive_;
    t->polygon = polygon_;
    // The loop stops at the shorter of the two counts, so neither list is overrun if they differ.
    for (size_t i = 0; i < motions_.size() && i < static_cast<size_t>(kKind14Motions); ++i) t->motion[i] = motions_[i];
    return;
  }
  EnemyKind12Tables* t = enemyKind12Tables();
  // The trail values share the structure but are not made by this class, so they are saved and put
  // back around the clear, which would otherwise zero them.
  const TrailParams trail = t->trail;
  *t = EnemyKind12Tables{};
  t->trail = trail;
  t->model[0] = t->model[1] = Driving();
  t->model[2] = t->model[3] = Stopped();
  t->shadow = shadow_->Root();
  for (int32_t i = 0; i < 3; ++i) {
    t->effectModel[i] = effect_->Root();
    t->effectMotion[i] = effectMotion_[i];
  }
  t->primitive = primitive_;
  t->polygon = polygon_;
  for (size_t i = 0; i < motions_.size() && i < static_cast<size_t>(kKind12Motions); ++i) t->motion[i] = motions_[i];
}

// The file starts with a table of words, each the offset of an item appended behind it. The order
// of the pushes is the order of the table, so moving one shifts the words after it.
std::vector<uint8_t> EnemyVehicleDataFile(int32_t kind) {
  const bool k14 = kind == 14;
  const uint32_t words = k14 ? kKind14TableWords : kKind12TableWords;
  DataBlock b(words * 4);
  const auto tree = [&] { return AddNode(b, 0); };
  const auto motion = [&] {
    const uint32_t keys = AddBytes(b, 24);
    return AddZbMotion(b, {{keys, keys + 12, 0}}, 2);
  };
  const auto def = [&] { return AddDataRecord(b, 0, 0, 0, 0, 0); };
  std::vector<uint32_t> table;
  for (int32_t i = 0; i < 5; ++i) table.push_back(tree());  // four models, the shadow
  std::vector<uint32_t> effects;
  for (int32_t i = 0; i < 3; ++i) effects.push_back(tree());
  table.insert(table.end(), effects.begin(), effects.end());
  for (int32_t i = 0; i < 3; ++i) table.push_back(motion());
  // The puff pair exists for kind 14 alone and moves what follows by two words: the body motions
  // start at word 15, byte 60, there and at word 13, byte 52, otherwise.
  if (k14) {
    table.push_back(tree());    // the puff
    table.push_back(motion());  // its motion
  }
  table.push_back(def());
  table.push_back(def());
  const int32_t motions = k14 ? kKind14Motions : kKind12Motions;
  for (int32_t i = 0; i < motions; ++i) table.push_back(motion());
  // The table is written last, once all offsets are known. The limit of words keeps it from
  // running into the items behind it.
  for (uint32_t i = 0; i < words && i < table.size(); ++i) b.Word(i * 4, table[i]);
  return b.bytes;
}

}  // namespace kit
