// The enemies' data for tests: placement lists with their data records in the console-memory image, the
// enemy archive's kind files (each base kind's texture file and data block), the sound archive's bank
// files that the kind table and the stage name, and the common data block's enemy entries.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyBrainCircuit.h"
#include "SRCGAME/enemies/enemyBrainPath.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKind12.h"
#include "SRCGAME/enemies/enemyKind14.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "kit/collision_writer.h"
#include "kit/motion_writer.h"
#include "kit/temp_dir.h"
#include "kit/zb_motion_writer.h"

namespace kit {

struct EnemyPlacementSpec {
  int32_t kind = 0;
  int32_t triggerMode = 0;
  uint32_t value = 0;
  int32_t count = 0;
  std::vector<uint8_t> data;  // the data record; none leaves the data pointer null
};

// Data records by family.
std::vector<uint8_t> EnemyStandardData(const Point3& position, int32_t ax, int32_t ay, int32_t az, int32_t count);
std::vector<uint8_t> EnemyCountedData(const Point3& position, uint16_t count);
std::vector<uint8_t> EnemySingleData(const Point3& position, int32_t yaw);

// Writes the placements at the nominal image address, ended by kind -1 unless end is false, and their data
// records after them; answers the list.
EnemyPlacement* WriteEnemyPlacements(uint32_t at, const std::vector<EnemyPlacementSpec>& placements, bool end = true);

// Base kind k's two files: its texture file (kEnemyKindTextures 8x8 PVR textures, kEnemyTextureStride apart)
// and its data block, whose first word is 0xE0000000 + k.
std::vector<uint8_t> EnemyTextureFile(int32_t kind);
std::vector<uint8_t> EnemyDataFile(int32_t kind);
// The enemy archive with the files of every base kind.
std::string WriteEnemyArchive(const TempDir& dir, int32_t language = 1);
// The same with the data files of some base kinds replaced.
std::string WriteEnemyArchive(const TempDir& dir, int32_t language,
                              const std::map<int32_t, std::vector<uint8_t>>& data);

// A humanoid base kind's data file (kinds 0, 1 and 3) in the program's layout (humanoidlayout): a
// three-node tree in each model slot, a motion of four frames with one key entry per node for every motion
// word the kind holds, sphere collision definitions, and for kind 1 the thrown object's eight one-node
// trees, two sphere definitions and two one-entry burst motions; every record names the others by offset
// and starts with the word 0xE0000000 + kind. Made for relocation: its key data are filler bytes.
std::vector<uint8_t> HumanoidKindFile(int32_t kind);
// A data file in the same layout for the other humanoid kinds (2, 5, 6): the first `models` model places,
// the motion words 0 to motionWords - 1, the first collision slots, and at the thrown object's places the
// first extraModels models and extraMotions burst motions.
struct HumanoidLayoutSpec {
  int32_t models = 4;
  int32_t motionWords = 25;
  int32_t collisions = 2;
  int32_t extraModels = 0;
  int32_t extraMotions = 0;
};
std::vector<uint8_t> HumanoidLayoutFile(int32_t kind, const HumanoidLayoutSpec& spec);
// The sound-effect archive with a one-sound bank at every file the enemies load banks from.
std::string WriteEnemyBankArchive(const TempDir& dir, int32_t language = 1);

// Writes a common data block at its place with an entry of the given size for each index (the other
// entries 0) and relocates it; answers each entry's address.
std::map<int32_t, void*> WriteEnemyCommonEntries(const std::map<int32_t, uint32_t>& sizes);
// The shared muzzle flash in a common data block of its own: a one-node model at unit scale and a motion
// of the frames given with one empty track; answers the motion.
ZbMotion* WriteEnemyMuzzleFlash(int32_t frames);

// A box of a box map: its corners (the centre is their middle unless given) and its links.
struct EnemyBoxSpec {
  Point3 min{};
  Point3 max{};
  std::vector<EnemyBoxLink> links;
  bool hasCentre = false;
  Point3 centre{};
};

// Writes the map record at the image address, then its boxes, its link arrays and the matrix (when given);
// answers the map.
BoxMap* WriteEnemyBoxMap(uint32_t at, const std::vector<EnemyBoxSpec>& boxes, const Matrix44* matrix = nullptr);
// A grid of w x d boxes of the size on the x-z plane from the origin (y from -size to size), box
// z * w + x linked to its four neighbours through the middles of the shared faces.
std::vector<EnemyBoxSpec> EnemyBoxGrid(int32_t w, int32_t d, float size);
// Copies trigger data to the image address; answers the placement value that points at them.
uint32_t WriteEnemyTriggerData(uint32_t at, const void* data, size_t bytes);

// A humanoid body kind for tests: a three-node tree (root, torso, hands), a motion for every word of the
// motion set (each a one-node-channel motion of 4 frames, 16 for the heavy knock, whose root turns by
// 100 x the word so poses tell the motions apart; words listed as absent hold -1), the collision
// definitions of the standing, attack and hand models (spheres) and of the mesh model (one level quad), and the
// hands' point request. The collision records lie in the image (the image must be mapped).
class EnemyBodyKind {
 public:
  explicit EnemyBodyKind(const std::vector<int32_t>& absentWords = {}, bool hand = true, bool mesh = true);
  ObjectNode* Model() { return tree_->Root(); }
  EnemyMotionSet* Set() { return &set_; }
  ZbMotion* Motion(int32_t word) { return motions_.at(word); }
  // A set-up over the defaults, with the block and kind 0's shapes.
  EnemyBodySetup Setup(const EnemyHumanoidParams* params = &enemyHumanoidParamsKind0);
  // The collision definitions: 0 standing, 1 attack, 2 hand, 3 mesh (null where the kind has none).
  CollisionDefNode* Definition(int32_t i) const;

 private:
  std::unique_ptr<NodeTree> tree_;
  std::vector<std::unique_ptr<ZbMotionWriter>> writers_;
  std::vector<ZbMotion*> motions_;
  EnemyMotionSet set_{};
  ImageArena arena_;
  CollisionDefNode* standing_ = nullptr;
  CollisionDefNode* attack_ = nullptr;
  CollisionDefNode* hand_ = nullptr;
  CollisionDefNode* mesh_ = nullptr;
  Point3 handSource_{0.0f, 0.0f, 0.0f};
  Point3 handPoint_{0.0f, 0.0f, 0.0f};
  ZbPointRequest handRequest_[2]{};  // the hands' node, then the end mark
};

// Puts the kit kind into the humanoid base kind's tables as its loaded data would (model slots, every
// motion word, the collision definitions; for kind 1 also kind 4's body and carried object, the thrown
// object's models and hazard definitions and burst motions) and refreshes the working copies.
void PlaceHumanoidKind(int32_t kind, EnemyBodyKind& source);

// The brains' ground: a floor of id 0 at y 0 over x -200..500 and z -200..300, facing up, and a wall of id 4
// (a wall kind) at z 90 over x 100..200 and y -10..40, facing -z. Both single-sided, hit flags 3.
StageCollisionGrid* PlaceEnemyStage(ImageArena& arena);
// Waypoint arrays of the circuit and path brains copied to the image address; answers the array.
CircuitWaypoint* WriteCircuitWaypoints(uint32_t at, const std::vector<CircuitWaypoint>& waypoints);
PathWaypoint* WritePathWaypoints(uint32_t at, const std::vector<PathWaypoint>& waypoints);

// Kind 22's data block in the layout of enemyKind22Data.h: a body tree of 12 nodes (the root with nodes 1
// to 11 as its children; node 1 at the flicker point, nodes 9 and 11 where the orbs hang), single-node
// trees for the second tree, the barrier, the three flicker models, the orb and the shadow, and motions
// of the given frame counts whose tracks carry no channel (the nodes keep their own places). None of the
// trees has a model.
struct Kind22DataSpec {
  std::array<uint16_t, 5> bodyFrames{{6, 8, 5, 8, 7}};
  uint16_t idleFrames = 8;
  uint16_t burstFrames = 5;
  uint16_t orbFrames = 4;
  Point3 flickerNode{0.0f, 15.0f, 0.0f};
  std::array<Point3, 2> orbNodes{{{-6.0f, 8.5f, 0.0f}, {6.0f, 8.5f, 0.0f}}};
};
std::vector<uint8_t> Kind22DataFile(const Kind22DataSpec& spec = {});
// The enemy archive with the given base kinds' data blocks in place of the plain ones.
std::string WriteEnemyArchiveWith(const TempDir& dir, const std::map<int32_t, std::vector<uint8_t>>& dataFiles,
                                  int32_t language = 1);
// A flat floor of the given hit flags (kind 22's ground probe looks for flag 4) at y 0 over x and z
// -300..300, facing up, of object id 0.
StageCollisionGrid* PlaceFlatGround(ImageArena& arena, s16 hitFlags);
// One quad of ground (corners in order round it, facing up) of the given hit flags, object id 0.
StageCollisionGrid* PlaceGroundQuad(ImageArena& arena, s16 hitFlags, const Point3& a, const Point3& b, const Point3& c,
                                    const Point3& d);
// The path vehicles of kinds 12 and 14 for tests: a chain of `nodes` nodes (root, then each the child of
// the one before) for the driving and the stopped model, a motion for every entry of the kind's motion
// list with the frame counts of FrameCounts (track 5's position on frame f is (10 + f, 7, 20 + f) so a
// puff tells the frame it was taken at), effect and puff motions, the primitive collision definition (a
// sphere of radius 8 at the centre) and the polygon one (a level quad); Install puts them into the kind's
// static tables. The collision records lie in the image (the image must be mapped).
class VehicleKind {
 public:
  explicit VehicleKind(int32_t kind, int32_t nodes = 6);
  static std::vector<u16> FrameCounts(int32_t kind);
  void Install();
  ObjectNode* Driving() { return driving_->Root(); }
  ObjectNode* Stopped() { return stopped_->Root(); }
  ZbMotion* Motion(int32_t n) { return motions_.at(static_cast<size_t>(n)); }
  ZbMotion* Puff() { return puff_; }
  static Point3 Track5(int32_t frame) { return {10.0f + frame, 7.0f, 20.0f + frame}; }

 private:
  ZbMotion* Make(u16 frames);
  int32_t kind_;
  int32_t nodes_;
  std::unique_ptr<NodeTree> driving_, stopped_, effect_, shadow_;
  std::vector<std::unique_ptr<ZbMotionWriter>> writers_;
  std::vector<ZbMotion*> motions_;
  ZbMotion* effectMotion_[3]{};
  ZbMotion* puff_ = nullptr;
  ImageArena arena_;
  CollisionDefNode* primitive_ = nullptr;
  CollisionDefNode* polygon_ = nullptr;
};

// A path vehicle's data file as the kind's relocation reads it: the table of the kind's static words
// (offsets in the file) at its start, then one-node trees, two-frame motions and the two collision
// definitions as data trees.
std::vector<uint8_t> EnemyVehicleDataFile(int32_t kind);

}  // namespace kit
