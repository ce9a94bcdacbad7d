// Where the stage data of the districts (area modules 0, 4 and 5) puts each item in the console
// image. The fixed addresses the modules' kinds read are kept as they stand; every other address is the
// project's own sample layout, chosen once here, so that the modules' tables and the kit's district writer
// always agree. Nothing of the sample layout lies on a fixed address.
#pragma once

#include "HOST/base/types.h"

namespace areaLayout {

// ---- Fixed addresses of module 5.
constexpr u32 k5GateUvAnim = 0x20B002F0u;    // the gate's UV animation table
constexpr u32 k5UvAnimFirst = 0x20B022E8u;   // the UV animation tables of the UV-scenery types,
constexpr u32 k5UvAnimStride = 152;          // one a type in the order of k5UvTypes
constexpr u32 k5Type25Motion = 0x20B06A38u;  // type 25's parameter word (a motion)
constexpr u32 k5GateMesh = 0x20C73084u;      // the gates' collision mesh definition
constexpr u32 k5MotionsFirst = 0x20C86CF8u;  // the motions of the motion types lie from here
constexpr u32 k5MotionsEnd = 0x20D010E8u;    // to here
constexpr s32 k5UvTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 17, 19, 32, 34};
constexpr s32 k5MotionTypes[] = {10, 14, 15, 16, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33};

// ---- Fixed addresses of module 4.
constexpr u32 k4MoverTree = 0x20C0CB10u;
constexpr u32 k4DoorMesh1 = 0x20C3E2F8u;
constexpr u32 k4DoorMesh2 = 0x20C3E3A4u;
constexpr u32 k4MoverModel = 0x20C419B4u;  // collision model definition
constexpr u32 k4MoverMesh = 0x20C427DCu;   // collision mesh definition
constexpr u32 k4Type1Motion = 0x20C54544u;
constexpr u32 k4Type5Motion = 0x20C545E8u;
constexpr u32 k4Type12Motion = 0x20C56C58u;
constexpr u32 k4Type13Motion = 0x20C592C8u;
constexpr u32 k4MoverMotion0 = 0x20C5C8C8u;
constexpr u32 k4MoverMotion1 = 0x20C5CA14u;

// ---- The project's sample layout: one block of regions per module.
constexpr u32 kBase5 = 0x20D10000u;
constexpr u32 kBase4 = 0x20D70000u;
constexpr u32 kBlockBytes = 0x60000u;  // module 4's block ends below the scene list at 0x20DE0000

// Sizes of the per-section and per-type tables the layout leaves room for.
constexpr s32 kMaxSections = 128;
constexpr s32 kMaxTypes = 64;

// Region offsets inside a module's block.
constexpr u32 kSections = 0x0000;     // StageSection per section
constexpr u32 kCameraZones = 0x0400;  // CameraZoneTable and its zones (0x1000 bytes)
constexpr u32 kAreaSizes = 0x1400;    // six words
// Static list k (0 to 3): per section the address of its record list, per type the model tree and the
// texture list.
constexpr u32 StaticSections(s32 k) { return 0x1500 + 0x200 * static_cast<u32>(k); }
constexpr u32 StaticModels(s32 k) { return 0x1D00 + 0x100 * static_cast<u32>(k); }
constexpr u32 StaticTextures(s32 k) { return 0x2100 + 0x100 * static_cast<u32>(k); }
constexpr u32 kTypeRecords = 0x2500;  // per section the address of its type-table record list
// The placement-type data tables, per type.
constexpr u32 kPlacementModels = 0x2700;
constexpr u32 kPlacementSecondModels = 0x2800;
constexpr u32 kPlacementTextures = 0x2900;
constexpr u32 kPlacementSecondTextures = 0x2A00;
constexpr u32 kPlacementCollisions = 0x2B00;
constexpr u32 kCollisionMeshDefs = 0x2C00;  // module 4: per type of list 3 its collision-mesh definition
constexpr u32 kSpotTable = 0x2D00;          // the graffiti spot group table
constexpr u32 kMoverTextures = 0x2E00;      // module 4: the path mover's texture list
// The reactive-prop items of prop type t (0 to 16) and the one form-2 motion.
enum ReactiveItem : u32 { kTree1 = 0x000, kTextures1 = 0x400, kTree2 = 0x600, kTextures2 = 0xA00, kMesh1 = 0xC00 };
constexpr u32 Reactive(s32 t, ReactiveItem item) { return 0x10000 + 0x1000 * static_cast<u32>(t) + item; }
constexpr u32 kReactiveMotion = 0x21000;
// The motion-actor items of actor type t (0 to 15) and motion m (0 to 15).
enum ActorItem : u32 {
  kTreeA = 0x000,
  kTreeB = 0x400,
  kActorTextures = 0x800,
  kMeshDef = 0xA00,
  kPrimDef = 0xC00,
  kVolume = 0xE00
};
constexpr u32 Actor(s32 t, ActorItem item) { return 0x24000 + 0x1000 * static_cast<u32>(t) + item; }
constexpr u32 ActorMotion(s32 m) { return 0x34000 + 0x400 * static_cast<u32>(m); }
constexpr u32 Effect(s32 k) { return 0x38000 + 0x400 * static_cast<u32>(k); }  // the seven effect items
constexpr u32 kLightTable = 0x3A000;
constexpr u32 kColorTable = 0x3B000;
constexpr u32 SkyModel(s32 k) { return 0x3C000 + 0x400 * static_cast<u32>(k); }     // sky models 1 to 3 (k 0 to 2)
constexpr u32 SkyTextures(s32 k) { return 0x3CC00 + 0x200 * static_cast<u32>(k); }  // their texture lists
constexpr u32 kCollision = 0x3E000;                                                 // the stage grid (8192 bytes)
constexpr u32 VariantList(s32 k) { return 0x40800 + 0x800 * static_cast<u32>(k); }  // module 4's alternative lists
// The rest of the block is free for what the tables above point at (lists, records, models).
constexpr u32 kPool = 0x48000;

// Module 5's motion types other than 25: the project's addresses in the fixed motion range.
constexpr u32 Motion5(s32 index) { return k5MotionsFirst + 0x800 * static_cast<u32>(index); }

// ---- Fixed addresses of module 0: the nodes its section drawer marks with the strip-tag flag on the first
// examination of a scenery-A or scenery-B tree, and the scenery-B nodes it draws in decal shading. The data
// relies on these nodes lying there; the kit's layout keeps them there or leaves them unused.
constexpr u32 k0MarkA[] = {0x20BA8E38u, 0x20BA9F44u, 0x20BE117Cu, 0x20BA6F48u};
constexpr u32 k0MarkB[] = {0x20C67AA8u, 0x20C6A6B4u, 0x20C28004u, 0x20C0C4E0u, 0x20CC8DDCu};
constexpr u32 k0ShadeB[] = {0x20C619C4u, 0x20C61B2Cu, 0x20C61C94u, 0x20C67AA8u, 0x20C6A6B4u,
                            0x20C28004u, 0x20C0C4E0u, 0x20C4BF30u, 0x20C1C084u};

// ---- The project's sample layout of the streamed districts (modules 0 to 2). One district's stage data is
// loaded at a time, so a streamed block lies where the blocks of modules 5 and 4 lie; its regions are its own.
constexpr u32 kStreamedBase = 0x20D10000u;
constexpr u32 kStreamedBlockBytes = 0xC0000u;  // to the scene list's region at 0x20DE0000
namespace streamedRegion {
constexpr u32 kSections = 0x0000;     // StageSection per section
constexpr u32 kCameraZones = 0x0400;  // CameraZoneTable
// Scenery lists A (k 0) and B (k 1): per section, per model tree, per model texture list.
constexpr u32 ScenerySections(s32 k) { return 0x1400 + 0x400 * static_cast<u32>(k); }
constexpr u32 SceneryModels(s32 k) { return 0x1600 + 0x400 * static_cast<u32>(k); }
constexpr u32 SceneryTextures(s32 k) { return 0x1700 + 0x400 * static_cast<u32>(k); }
constexpr u32 kStaticSections = 0x1C00;
constexpr u32 kStaticModels = 0x1E00;
constexpr u32 kStaticTextures = 0x1F00;
constexpr u32 kStaticCollisions = 0x2000;
constexpr u32 kShadowSections = 0x2100;
constexpr u32 kShadowModels = 0x2300;
constexpr u32 kPlacementLists = 0x2400;  // per section the null-ended PlacementObject pointer list
// The placement-type data tables, per type.
constexpr u32 kTypeModels = 0x2600;
constexpr u32 kTypeSecondModels = 0x2700;
constexpr u32 kTypeTextures = 0x2800;
constexpr u32 kTypeSecondTextures = 0x2900;
constexpr u32 kTypeCollisions = 0x2A00;
constexpr u32 kExtraDefs = 0x2C00;       // the extra collision definitions, 64 at most
constexpr u32 kArea3Extras = 0x2D00;     // null-ended scenery pointer list (63 at most)
constexpr u32 kInteriorList = 0x2E00;    // likewise
constexpr u32 kInteriorVolume = 0x2F00;  // VolumeTriggerList
constexpr u32 kQuads = 0x3000;           // null-ended TriggerQuad pointer list
constexpr u32 kRegions = 0x3100;         // AreaTypeRegionList
constexpr u32 kColorTable = 0x3200;      // StageColorRow per section
constexpr u32 SkyModel(s32 k) { return 0x4400 + 0x400 * static_cast<u32>(k); }  // k 0, 1
constexpr u32 kSkyTextures = 0x4C00;
constexpr u32 Effect(s32 k) { return 0x5000 + 0x400 * static_cast<u32>(k); }  // the seven effect items
constexpr u32 kCollision = 0x7000;                                            // the stage grid (8192 bytes)
constexpr u32 kSpotTable = 0x9000;
// Reactive-prop row r (0 to 17) and its items; the rows' common form-2 motion and form-3 debris.
enum ReactiveItem : u32 { kTree1 = 0x000, kTextures1 = 0x400, kTree2 = 0x600, kTextures2 = 0xA00, kMesh1 = 0xC00 };
constexpr u32 Reactive(s32 r, ReactiveItem item) { return 0x10000 + 0x1000 * static_cast<u32>(r) + item; }
constexpr u32 kReactiveMotion = 0x22000;
constexpr u32 kDebrisTree = 0x22400;
constexpr u32 kDebrisTextures = 0x22800;
// Actor row a (0 to 8) and its items; actor motions m (0 to 15).
enum ActorItem : u32 {
  kActorTree = 0x000,
  kActorTree2 = 0x400,
  kActorTextureList = 0x800,
  kActorMesh = 0xA00,
  kActorModel = 0xC00
};
constexpr u32 Actor(s32 a, ActorItem item) { return 0x24000 + 0x1000 * static_cast<u32>(a) + item; }
constexpr u32 ActorMotion(s32 m) { return 0x2D000 + 0x400 * static_cast<u32>(m); }
constexpr u32 TypeMotion(s32 type) { return 0x31000 + 0x400 * static_cast<u32>(type); }  // types 0 to 27
// The pushed doors' motion pairs (types 6 to 9) and the swinging door's pair.
constexpr u32 DoorMotion(s32 door, s32 side) { return 0x38000 + 0x400 * static_cast<u32>(2 * door + side); }
constexpr u32 SwingMotion(s32 side) { return 0x3A000 + 0x400 * static_cast<u32>(side); }
// Switchable entry k's list j (0 first, 1 second).
constexpr u32 SwitchList(s32 k, s32 j) { return 0x3C000 + 0x800 * static_cast<u32>(2 * k + j); }
// The rest of the block is free for what the tables above point at.
constexpr u32 kPool = 0x40000;
}  // namespace streamedRegion

// ---- Fixed addresses of module 2: the graffiti group table, the path vehicle's tree, collision model and
// meshes, the posed machine's second collision model, the spinning props' motions and the four paths.
constexpr u32 k2SpotTable = 0x20B21D58u;
constexpr u32 k2VehicleTree = 0x20CCE8DCu;
constexpr u32 k2VehicleModel = 0x20D75300u;
constexpr u32 k2VehicleMeshLate = 0x20D76128u;   // paths 2 and 3
constexpr u32 k2VehicleMeshEarly = 0x20D762FCu;  // paths 0 and 1
constexpr u32 k2MachineModel = 0x20D79478u;
constexpr u32 k2SpinMotions[3] = {0x20DA1164u, 0x20DA1498u, 0x20DA1934u};  // types 51, 52, 53
constexpr u32 k2PathMotions[4] = {0x20DB5360u, 0x20DC36CCu, 0x20DC8D68u, 0x20DCDEF4u};

// The project's sample layout of module 2 in the streamed block. Its regions and pool lie below the first
// fixed address of module 2 inside the block (the vehicle's collision model).
namespace area2Region {
constexpr u32 kSections = 0x0000;     // StageSection per section
constexpr u32 kCameraZones = 0x0400;  // CameraZoneTable
// Per section the address of its list: scenery A, scenery B, static objects, animated scenery (record
// arrays), the first and second placement lists (null-ended pointer lists).
enum SectionTable : u32 { kSceneryA = 0, kSceneryB, kStatics, kAnimated, kFirst, kSecond };
constexpr u32 SectionLists(SectionTable k) { return 0x1400 + 0x100 * static_cast<u32>(k); }
// The per-type tables of each list (128 types each): model tree, texture list, collision definition, UV
// animation table.
enum TypeItem : u32 { kModels = 0, kTextures, kCollisions, kUvAnims };
constexpr s32 kTypes = 128;
constexpr u32 TypeTable(SectionTable k, TypeItem item) {
  return 0x2000 + 0x800 * static_cast<u32>(k) + 0x200 * static_cast<u32>(item);
}
constexpr u32 SwapList(s32 k) { return 0x5000 + 0x800 * static_cast<u32>(k); }  // the six replacement lists
constexpr u32 kQuads = 0x8100;                                                  // null-ended, 40 quads
constexpr u32 kRegions = 0x8200;
constexpr u32 kColorTable = 0x8400;
constexpr u32 kLightTable = 0x8C00;
constexpr u32 kSkyTextures = 0x9400;
constexpr u32 SkyModel(s32 k) { return 0x9800 + 0x400 * static_cast<u32>(k); }  // sky models 1 and 3 (k 0, 1)
constexpr u32 Effect(s32 k) { return 0xA400 + 0x400 * static_cast<u32>(k); }    // the seven effect items
constexpr u32 kCollision = 0xC000;                                              // the stage grid (8192 bytes)
constexpr u32 ExtraDef(s32 k) { return 0xE000 + 0x200 * static_cast<u32>(k); }  // the filled extra definitions
enum ReactiveItem : u32 { kTree1 = 0x000, kTextures1 = 0x400, kTree2 = 0x600, kTextures2 = 0xA00, kMesh1 = 0xC00 };
constexpr u32 Reactive(s32 r, ReactiveItem item) { return 0x10000 + 0x1000 * static_cast<u32>(r) + item; }
constexpr u32 kReactiveMotion = 0x1D000;
constexpr u32 kDebrisTree = 0x1D400;
constexpr u32 kDebrisTextures = 0x1D800;
enum ActorItem : u32 {
  kActorTree = 0x000,
  kActorTree2 = 0x400,
  kActorTextureList = 0x800,
  kActorMesh = 0xA00,
  kActorModel = 0xC00
};
constexpr u32 Actor(s32 a, ActorItem item) { return 0x1E000 + 0x1000 * static_cast<u32>(a) + item; }
constexpr u32 ActorMotion(s32 m) { return 0x2A000 + 0x400 * static_cast<u32>(m); }
constexpr u32 TypeMotion(s32 type) { return 0x2B000 + 0x100 * static_cast<u32>(type); }  // types 0 to 69
constexpr u32 kSecondMotion = 0x2F800;                                                   // the second lists' type 6
constexpr u32 kVehicleTextures = 0x2FC00;
constexpr u32 kPool = 0x30000;
constexpr u32 kPoolEnd = 0x65000;
}  // namespace area2Region

// ---- Module 1: the fixed addresses its data relies on, and its regions of the streamed block.
// Scenery B's nodes the drawer marks with the strip-tag flag on the first examination of a scenery-B tree.
constexpr u32 k1MarkB[] = {0x20C443FCu, 0x20C4C0E8u, 0x20C6DB24u, 0x20C6DF70u, 0x20C6E78Cu, 0x20C6EBD8u, 0x20C6F024u,
                           0x20C6F470u, 0x20C6F8BCu, 0x20C708D4u, 0x20C718B4u, 0x20C73768u, 0x20C74654u, 0x20C75540u,
                           0x20C77D28u, 0x20C84A70u, 0x20C85828u, 0x20C86888u, 0x20C48640u, 0x20C49344u, 0x20C49B70u,
                           0x20C4AAD4u, 0x20C4B6B8u, 0x20C58CE0u, 0x20C7C004u};
// The splash of the common effect data: its model and its motion.
constexpr u32 k1SplashModel = 0x208E832Cu;
constexpr u32 k1SplashMotion = 0x208F04F4u;
namespace area1Region {
constexpr u32 kSections = 0x0000;     // StageSection per section (114 x 8 bytes)
constexpr u32 kCameraZones = 0x0400;  // CameraZoneTable
// Per-section address tables (114 entries each).
constexpr u32 kSceneryA = 0x0600;
constexpr u32 kSceneryB = 0x0800;
constexpr u32 kStatics = 0x0A00;
constexpr u32 kShadows = 0x0C00;
constexpr u32 kPlacementLists = 0x0E00;
constexpr u32 kLightTable = 0x1000;  // StageLightRow per section (114 x 32 bytes)
constexpr u32 kColorTable = 0x1F00;  // StageColorRow per section (114 x 36 bytes)
// Per-type address tables (64 entries each).
constexpr u32 kScaledModels = 0x3000;
constexpr u32 kScaledTextures = 0x3100;
constexpr u32 kSceneryBModels = 0x3200;
constexpr u32 kSceneryBTextures = 0x3300;
constexpr u32 kStaticModels = 0x3400;
constexpr u32 kStaticTextures = 0x3500;
constexpr u32 kStaticCollisions = 0x3600;
constexpr u32 kShadowModels = 0x3700;
// The placement-type data tables (96 entries each).
constexpr u32 kTypeModels = 0x3800;
constexpr u32 kTypeSecondModels = 0x3A00;
constexpr u32 kTypeTextures = 0x3C00;
constexpr u32 kTypeSecondTextures = 0x3E00;
constexpr u32 kTypeCollisions = 0x4000;
constexpr u32 kExtraDefs = 0x4200;  // 64 at most
constexpr u32 kSkyExtras = 0x4400;  // a ScaledPlacement array (0x400 bytes)
constexpr u32 kRegions = 0x4800;    // AreaTypeRegionList
constexpr u32 kSpotTable = 0x4900;
constexpr u32 Zones(s32 k) { return 0x4A00 + 0x100 * static_cast<u32>(k); }           // k 0 to 2
constexpr u32 ZoneParameters(s32 k) { return 0x4D00 + 0x40 * static_cast<u32>(k); }   // k 0 to 2
constexpr u32 SkyModel(s32 k) { return 0x5000 + 0x400 * static_cast<u32>(k); }        // k 0 to 2
constexpr u32 SkyTextures(s32 k) { return 0x5C00 + 0x200 * static_cast<u32>(k); }     // k 0, 1
constexpr u32 BillboardModel(s32 k) { return 0x6000 + 0x400 * static_cast<u32>(k); }  // k 0, 1
constexpr u32 BillboardTextures(s32 k) { return 0x6800 + 0x200 * static_cast<u32>(k); }
constexpr u32 kPropTree = 0x6C00;
constexpr u32 kPropTextures = 0x6E00;
constexpr u32 kPropMesh = 0x6F00;
constexpr u32 Effect(s32 k) { return 0x7000 + 0x400 * static_cast<u32>(k); }  // the seven effect items
constexpr u32 kCollision = 0x9000;                                            // the stage grid (8192 bytes)
enum ActorItem : u32 { kActorTree = 0x000, kActorTextureList = 0x400, kActorModel = 0x800 };
constexpr u32 Actor(s32 a, ActorItem item) { return 0xB000 + 0x1000 * static_cast<u32>(a) + item; }  // a 0, 1
constexpr u32 ActorMotion(s32 m) { return 0xD000 + 0x400 * static_cast<u32>(m); }                    // m 0 to 15
constexpr u32 TypeMotion(s32 type) { return 0x11000 + 0x400 * static_cast<u32>(type); }              // 0 to 90
// Switchable entry k's static list j and placement list j (0 first, 1 second).
constexpr u32 SwitchStatics(s32 k, s32 j) { return 0x28000 + 0x800 * static_cast<u32>(2 * k + j); }
constexpr u32 SwitchPlaced(s32 k, s32 j) { return 0x2F000 + 0x800 * static_cast<u32>(2 * k + j); }
// The rest of the block is free for what the tables above point at.
constexpr u32 kPool = 0x40000;
}  // namespace area1Region

// ---- The project's sample layout of the arena (module 3): one stage's data is loaded at a time, so its
// block lies where the other modules' blocks lie. Each item's root record sits at its offset; what it
// points at lies in the pool.
namespace arenaRegion {
constexpr u32 kBase = 0x20D10000u;
constexpr u32 kBlockBytes = 0xC0000u;
constexpr u32 kStageModel = 0x0000;
constexpr u32 kStageTextures = 0x0400;
constexpr u32 kStageMotion = 0x0800;
constexpr u32 Effect(s32 k) { return 0x1000 + 0x400 * static_cast<u32>(k); }  // the seven effect items
constexpr u32 kBaseModel = 0x3000;
constexpr u32 kBaseTextures = 0x3400;
constexpr u32 BaseMotion(s32 k) { return 0x3800 + 0x400 * static_cast<u32>(k); }  // k 0, 1
constexpr u32 BaseMesh(s32 k) { return 0x4000 + 0x400 * static_cast<u32>(k); }
constexpr u32 kBaseExtra = 0x4800;
enum TargetItem : u32 { kTargetModel = 0x000, kTargetTextures = 0x200, kTargetIdle = 0x400, kTargetBreak = 0x600, kTargetSpray = 0x800 };
constexpr u32 Target(s32 i, TargetItem item) { return 0x5000 + 0x1000 * static_cast<u32>(i) + item; }
constexpr u32 kMarkerModel = 0x9000;
constexpr u32 kMarkerTextures = 0x9400;
constexpr u32 kCoreModel = 0xA000;
constexpr u32 kCoreTextures = 0xA400;
constexpr u32 CoreMotion(s32 m) { return 0xA800 + 0x400 * static_cast<u32>(m); }  // m 0 to 4
constexpr u32 kCoreSpray = 0xC000;
constexpr u32 kCoreTable16 = 0xC400;
constexpr u32 kCoreTable2 = 0xC600;
constexpr u32 SentinelModel(s32 k) { return 0xD000 + 0x400 * static_cast<u32>(k); }
constexpr u32 kSentinelTextures = 0xD800;
constexpr u32 SentinelMotion(s32 k) { return 0xDC00 + 0x400 * static_cast<u32>(k); }  // 0 rest, 1 attack
constexpr u32 kArmLinkDef = 0xE800;
constexpr u32 ArmLink(s32 k) { return 0xF000 + 0x400 * static_cast<u32>(k); }  // k 0 to 3
constexpr u32 ArmTip(s32 k) { return 0x10000 + 0x400 * static_cast<u32>(k); }
constexpr u32 kArmTextures = 0x11000;
constexpr u32 kPool = 0x12000;
}  // namespace arenaRegion

}  // namespace areaLayout
