#include "kit/sample_stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areas/area6.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/afs_writer.h"
#include "kit/chunk_writer.h"
#include "kit/collision_writer.h"
#include "kit/data_block.h"
#include "kit/enemy_writer.h"
#include "kit/load_tables.h"
#include "kit/pause_block_writer.h"
#include "kit/record_lists.h"
#include "kit/sample_screens.h"
#include "kit/stage_writer.h"
#include "kit/stageplay_block_writer.h"

namespace kit {

namespace {

constexpr int32_t kSceneListKind = 17;
constexpr int32_t kMissionSetKind = 18;
constexpr int32_t kStageKind = 14;
constexpr uint32_t kStageModelPlace = 0x20B00000u;
constexpr uint32_t kStagePlayPlace = 0x20980000u;
constexpr int32_t kSampleMissions[] = {0, 10};
constexpr int32_t kEnemyTriggerRadiusMode = 4;
constexpr float kSampleEnemyTriggerRadius = 80.0f;

template <class T>
std::vector<uint8_t> BytesOf(const T& value) {
  std::vector<uint8_t> out(sizeof(T));
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

// The (archive, file) of the load kind's list entry that reads data to the place (a set's texture files
// are read to its game data block's place first).
bool FileOf(int32_t kind, int32_t index, uint32_t place, int32_t* archive, int32_t* file) {
  for (const LoadFileEntry* e = loadFileList(kind, index); e && e->archive != kArchiveListEnd; ++e) {
    if (e->type == kLoadTextures || e->type == kLoadMemTextures) continue;
    if (place == 0 || static_cast<uint32_t>(e->destination) == place) {
      *archive = e->archive;
      *file = e->file;
      return true;
    }
  }
  return false;
}

// A file read to a console address: records appended on 4-byte boundaries, each pointer word written as
// the console address of the record it names (the reader's relocation turns those into image addresses).
class ConsoleFile {
 public:
  explicit ConsoleFile(uint32_t console) : console_(console) {}
  uint32_t Reserve(size_t size) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const uint32_t at = console_ + static_cast<uint32_t>(bytes_.size());
    bytes_.resize(bytes_.size() + size, 0);
    return at;
  }
  template <class T>
  uint32_t Put(const T& value) {
    const uint32_t at = Reserve(sizeof(T));
    std::memcpy(&bytes_[at - console_], &value, sizeof(T));
    return at;
  }
  template <class T>
  uint32_t PutArray(const std::vector<T>& values) {
    const uint32_t at = Reserve(values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(&bytes_[at - console_], values.data(), values.size() * sizeof(T));
    return at;
  }
  template <class T>
  void Set(uint32_t at, const T& value) {
    std::memcpy(&bytes_[at - console_], &value, sizeof(T));
  }
  template <class T>
  static T* Pointer(uint32_t address) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  uint32_t console_;
  std::vector<uint8_t> bytes_;
};

// A box from min to max as chunk vertices with outward normals: four corners per face in strip order, the
// faces in the order CubeStrips names them.
std::vector<CnkVertex> BoxVertices(const Point3& min, const Point3& max) {
  struct Axis {
    float x, y, z;
  };
  // For each face the outward normal n and tangents t1, t2 with t1 x t2 = n.
  static const Axis kFaces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const Axis centre{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
  const Axis half{(max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2};
  std::vector<CnkVertex> vertices;
  for (const auto& face : kFaces) {
    const Axis n = face[0], t1 = face[1], t2 = face[2];
    for (const auto& c : kCorner) {
      CnkVertex v;
      v.x = centre.x + half.x * (n.x + t1.x * c[0] + t2.x * c[1]);
      v.y = centre.y + half.y * (n.y + t1.y * c[0] + t2.y * c[1]);
      v.z = centre.z + half.z * (n.z + t1.z * c[0] + t2.z * c[1]);
      v.nx = n.x;
      v.ny = n.y;
      v.nz = n.z;
      vertices.push_back(v);
    }
  }
  return vertices;
}

// The sample stage's ground: a checkered floor of square tiles at height 0, drawn as one model and
// standing in the collision grid as one up-facing quad a tile.
constexpr float kTile = 30.0f;
constexpr int kTilesX = 8;   // x from -120 to 120
constexpr int kTilesZ = 26;  // z from -720 to 60 (the player starts at the origin facing -z)
constexpr float kFloorX0 = -kTile * kTilesX / 2;
constexpr float kFloorZ0 = -kTile * (kTilesZ - 2);
constexpr uint32_t kFloorColours[2] = {0xFFB8A888u, 0xFF506878u};

Point3 TileCorner(int i, int j, int corner) {
  const float x = kFloorX0 + kTile * static_cast<float>(i + (corner & 1));
  const float z = kFloorZ0 + kTile * static_cast<float>(j + (corner >> 1));
  return {x, 0.0f, z};
}

std::vector<uint8_t> StageModelFile() {
  ConsoleFile f(kit::ConsoleAddress(kStageModelAddress));
  const uint32_t recordAt = f.Reserve(sizeof(StageModelRecord));

  // The drawn floor: four vertices a tile, each carrying its tile's colour (vertex colours are not lit).
  std::vector<CnkVertex> vertices;
  std::vector<Strip> strips;
  for (int j = 0; j < kTilesZ; ++j) {
    for (int i = 0; i < kTilesX; ++i) {
      Strip strip;
      for (int c = 0; c < 4; ++c) {
        const Point3 p = TileCorner(i, j, c);
        CnkVertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        v.colour = kFloorColours[(i + j) & 1];
        strip.vertices.push_back({static_cast<s16>(vertices.size())});
        vertices.push_back(v);
      }
      strips.push_back(strip);
    }
  }
  VertexListWriter vertexList;
  vertexList.Chunk(kCnkVertexColour, 0, vertices).End();
  PolygonListWriter polygons;
  polygons.Strips(kCnkStrip, kCnkStripDoubleSided, strips).End();
  const uint32_t vertexAt = f.PutArray(vertexList.words());
  const uint32_t polygonAt = f.PutArray(polygons.words());
  ChunkModel model{};
  model.vertexList = ConsoleFile::Pointer<void>(vertexAt);
  model.polygonList = ConsoleFile::Pointer<void>(polygonAt);
  const uint32_t modelAt = f.Put(model);
  ObjectNode node{};
  node.model = ConsoleFile::Pointer<ChunkModel>(modelAt);
  node.scale[0] = node.scale[1] = node.scale[2] = 1.0f;
  const uint32_t nodeAt = f.Put(node);

  // The collision grid: each tile's face in every cell its box covers, under that cell's key.
  const uint32_t gridAt = f.Reserve(sizeof(StageCollisionGrid));
  std::vector<Point3> points;
  for (int j = 0; j < kTilesZ; ++j)
    for (int i = 0; i < kTilesX; ++i)
      for (int c = 0; c < 4; ++c) points.push_back(TileCorner(i, j, c));
  const uint32_t pointsAt = f.PutArray(points);
  std::map<int32_t, std::vector<GridCellEntry>> cells;
  for (int t = 0; t < kTilesX * kTilesZ; ++t) {
    StripSpec strip;
    const s16 first = static_cast<s16>(4 * t);
    strip.indexes = {first, static_cast<s16>(first + 1), static_cast<s16>(first + 2), static_cast<s16>(first + 3)};
    strip.winding = true;  // facing up
    const uint32_t indexesAt = f.PutArray(strip.indexes);
    MeshFace face = MakeFace(strip, points, ConsoleFile::Pointer<s16>(indexesAt));
    const uint32_t faceAt = f.Put(face);
    FileFaceInGrid(face, ConsoleFile::Pointer<Point3>(pointsAt), ConsoleFile::Pointer<MeshFace>(faceAt), 1, &cells);
  }
  for (const auto& [index, entries] : cells) {
    GridCell cell{ConsoleFile::Pointer<GridCellEntry>(f.PutArray(entries)), static_cast<u32>(entries.size())};
    f.Set(gridAt + static_cast<uint32_t>(index * sizeof(GridCell)), cell);
  }
  f.Set(recordAt,
        StageModelRecord{ConsoleFile::Pointer<ObjectNode>(nodeAt), ConsoleFile::Pointer<StageCollisionGrid>(gridAt)});
  return f.Bytes();
}

// The sample character: a skater of kCharaNodes nodes, every node at its parent's origin,
// the board, legs, body and head on the first four (boxes of flat colours, no textures), and one motion for
// every motion row: the body sways a little over the motion's frames.
constexpr int kCharaNodes = 30;
constexpr int kCharaMotionRows = 170;
constexpr uint16_t kCharaMotionFrames = 30;
constexpr int kCharacterCount = 17;

struct CharaPart {
  Point3 min, max;
  uint32_t colour;
};
constexpr CharaPart kCharaParts[] = {
    {{-3.0f, 0.0f, -9.0f}, {3.0f, 1.2f, 9.0f}, 0xFF303030u},    // board
    {{-2.5f, 1.2f, -1.5f}, {2.5f, 9.0f, 1.5f}, 0xFF2040A0u},    // legs
    {{-3.5f, 9.0f, -2.0f}, {3.5f, 17.0f, 2.0f}, 0xFFE06020u},   // body
    {{-2.0f, 17.0f, -2.0f}, {2.0f, 21.0f, 2.0f}, 0xFFE0B090u},  // head
};

std::vector<uint8_t> CharaPtexFile(int character) {
  DataBlock tex(12);
  PtexRecord record;
  record.id = character;
  FinishPtex(tex, 0, {record});
  return tex.bytes;
}

std::vector<uint8_t> CharaPlayFile(int character) {
  DataBlock play(12);
  // The models' lists first, then the nodes from the last to the first, each naming the next as its child.
  std::vector<uint32_t> models;
  for (const CharaPart& part : kCharaParts) {
    VertexListWriter vertices;
    vertices.Chunk(kCnkVertexNormal, 0, BoxVertices(part.min, part.max)).End();
    PolygonListWriter polygons;
    polygons.Material(17, 0, part.colour).Strips(kCnkStrip, kCnkStripIgnoreLight, CubeStrips()).End();
    std::vector<uint8_t> v(vertices.words().size() * 4), p(polygons.words().size() * 2);
    std::memcpy(v.data(), vertices.words().data(), v.size());
    std::memcpy(p.data(), polygons.words().data(), p.size());
    const uint32_t vertexAt = play.Append(v);
    const uint32_t polygonAt = play.Append(p);
    models.push_back(AddModel(play, vertexAt, polygonAt));
  }
  // The root and, below it, the other nodes as a row of siblings (a shallow tree: each level of a chain
  // would take a place on the matrix stack).
  uint32_t sibling = 0;
  for (int n = kCharaNodes - 1; n >= 1; --n)
    sibling = AddNode(play, n < static_cast<int>(models.size()) ? models[static_cast<size_t>(n)] : 0, 0, sibling);
  const uint32_t root = AddNode(play, models[0], sibling);

  // The motions' key data, shared by all of them: the root still, the body turning about x and back.
  std::vector<uint32_t> still(kCharaMotionFrames * 3, 0), sway(kCharaMotionFrames * 3, 0);
  for (uint32_t fr = 0; fr < kCharaMotionFrames; ++fr)
    sway[fr * 3] = static_cast<uint32_t>(
        static_cast<s32>(400.0 * std::sin(2.0 * 3.14159265358979 * static_cast<double>(fr) / kCharaMotionFrames)));
  std::vector<uint8_t> stillBytes(still.size() * 4), swayBytes(sway.size() * 4);
  std::memcpy(stillBytes.data(), still.data(), stillBytes.size());
  std::memcpy(swayBytes.data(), sway.data(), swayBytes.size());
  const uint32_t stillAt = play.Append(stillBytes);
  const uint32_t swayAt = play.Append(swayBytes);
  // Motion type 2 carries the 32-bit angle channel only; each motion has its own track list.
  std::vector<uint32_t> list(kPlayMotionsA + 1, 0);
  for (int row = 0; row < kCharaMotionRows; ++row) {
    const uint32_t motion = play.Reserve(sizeof(ZbMotion));
    const uint32_t tracks = play.Reserve(kCharaNodes * sizeof(ZbMotionTrack));
    play.Half(motion, kZbAngle32);
    play.Half(motion + 2, kCharaMotionFrames);
    play.Word(motion + 4, tracks);
    for (int n = 0; n < kCharaNodes; ++n) {
      const uint32_t track = tracks + static_cast<uint32_t>(n * sizeof(ZbMotionTrack));
      play.Word(track, kZbAngle32);
      play.Word(track + 8, n == 2 ? swayAt : stillAt);
    }
    list[static_cast<size_t>(row)] = motion;
  }
  const uint32_t motionList = play.Words(list);

  PlayRecord record;
  record.id = character;
  record.model = root;
  record.slots[0] = root;  // group 0, variant 0: the model as a computer-driven rival
  record.slots[23] = motionList;
  FinishPlay(play, {{1, root}, {3, motionList}}, {record});
  return play.bytes;
}

// Appends a box model (its lists, then the chunk model record) to the block; answers the record's offset.
uint32_t AddBoxModel(DataBlock& b, const Point3& min, const Point3& max, uint32_t colour, uint32_t stripFlags = 0) {
  VertexListWriter vertices;
  vertices.Chunk(kCnkVertexNormal, 0, BoxVertices(min, max)).End();
  PolygonListWriter polygons;
  polygons.Material(17, 0, colour).Strips(kCnkStrip, static_cast<u8>(stripFlags), CubeStrips()).End();
  std::vector<uint8_t> v(vertices.words().size() * 4), p(polygons.words().size() * 2);
  std::memcpy(v.data(), vertices.words().data(), v.size());
  std::memcpy(p.data(), polygons.words().data(), p.size());
  const uint32_t vertexAt = b.Append(v);
  const uint32_t polygonAt = b.Append(p);
  return AddModel(b, vertexAt, polygonAt);
}

// The node at a fixed offset of the block (a model, child and sibling offset, scale 1).
void NodeAt(DataBlock& b, uint32_t at, uint32_t model, uint32_t child = 0, uint32_t sibling = 0) {
  b.Word(at + 4, model);
  for (uint32_t k = 0; k < 3; ++k) b.Word(at + 32 + 4 * k, 0x3F800000u);
  b.Word(at + 44, child);
  b.Word(at + 48, sibling);
}

// The data file of enemy kind 0 in the humanoids' layout: the body (a tree of three nodes: the red body
// with its head, the torso and the hands, all at the root's origin) as both of its models, a still motion
// for every motion word the kind holds, and spheres for its standing, attack and hand definitions.
std::vector<uint8_t> EnemyKind0File() {
  using namespace humanoidlayout;
  DataBlock b(kRecordsEnd);
  constexpr int kNodes = 3;
  for (s32 m = 0; m < 2; ++m) {
    const uint32_t at = ModelAt(m);
    const uint32_t body = AddBoxModel(b, {-4.0f, 0.0f, -3.0f}, {4.0f, 16.0f, 3.0f}, 0xFFC02020u);
    const uint32_t head = AddBoxModel(b, {-2.5f, 16.0f, -2.5f}, {2.5f, 21.0f, 2.5f}, 0xFF802020u);
    const uint32_t hands = b.Reserve(52);
    NodeAt(b, hands, 0);
    const uint32_t torso = b.Reserve(52);
    NodeAt(b, torso, head, 0, hands);
    NodeAt(b, at, body, torso);
  }
  std::vector<uint32_t> still(kCharaMotionFrames * 3, 0);
  std::vector<uint8_t> stillBytes(still.size() * 4);
  const uint32_t stillAt = b.Append(stillBytes);
  for (s32 w = 0; w < kMotionWords; ++w) {
    if (!MotionPresent(0, w)) continue;
    const uint32_t tracks = b.Reserve(kNodes * sizeof(ZbMotionTrack));
    for (int n = 0; n < kNodes; ++n) {
      b.Word(tracks + static_cast<uint32_t>(n * sizeof(ZbMotionTrack)), kZbAngle32);
      b.Word(tracks + static_cast<uint32_t>(n * sizeof(ZbMotionTrack)) + 8, stillAt);
    }
    b.Half(MotionAt(w), kZbAngle32);
    b.Half(MotionAt(w) + 2, kCharaMotionFrames);
    b.Word(MotionAt(w) + 4, tracks);
  }
  const SphereRecord spheres[3] = {
      {{0.0f, 10.0f, 0.0f}, 8.0f}, {{0.0f, 10.0f, -6.0f}, 6.0f}, {{0.0f, 10.0f, -4.0f}, 3.0f}};
  for (s32 i = 0; i < 3; ++i) {
    if (!CollisionPresent(0, i)) continue;
    std::vector<uint8_t> sphere(sizeof(SphereRecord));
    std::memcpy(sphere.data(), &spheres[i], sizeof(SphereRecord));
    const uint32_t at = CollisionAt(i);
    b.Half(at, kCollisionShapeSphere);
    b.Word(at + 4, b.Append(sphere));
    for (uint32_t k = 0; k < 3; ++k) b.Word(at + 36 + 4 * k, 0x3F800000u);
  }
  return b.bytes;
}

}  // namespace

void WriteArchiveFiles(const TempDir& dir, int32_t row, const std::map<int32_t, std::vector<uint8_t>>& files,
                       int32_t language, const std::string& folder) {
  int32_t count = LoadListFileCount(row);
  for (const auto& [n, bytes] : files) count = std::max(count, n + 1);
  std::vector<std::vector<uint8_t>> all(static_cast<size_t>(count), std::vector<uint8_t>(32, 0));
  for (const auto& [n, bytes] : files) all[static_cast<size_t>(n)] = bytes;
  dir.Write(folder + archiveTable(language)[row].file, BuildAfs(all, 2048).bytes);
}

void AddSampleStage(SampleArchives& archives, int32_t introEvent) {
  // The scene list: one record, its crossing list and command after it.
  SceneListFile scenes(1, kSceneListConsole);
  SceneRecord& scene = scenes[0];
  scene.type = 0;
  scene.progress = 1;
  scene.stage = 6;
  scene.missionSet = 0;
  scene.rival = 1;
  scene.time = 20;
  scene.introEvent = introEvent;
  const float z = -kSampleCrossingAhead;  // heading 0 faces -z
  const TriggerQuad quad =
      Quad(6, {-60.0f, -20.0f, z}, {60.0f, -20.0f, z}, {-60.0f, 60.0f, z}, {60.0f, 60.0f, z}, {0.0f, 0.0f, 1.0f});
  const uint32_t quadAt = scenes.Place(BytesOf(quad));
  // The crossing clears the stage and ends the runner's scenes: after the results the flow goes on.
  PlacementCommand commands[3] = {};
  commands[0].number = 17;
  commands[1].number = 20;
  commands[1].word(4).i = -1;
  const uint32_t commandsAt = scenes.Place(BytesOf(commands));
  PlacementCrossing crossing[2] = {};
  crossing[0].quad = SceneListFile::Pointer<TriggerQuad>(quadAt);
  crossing[0].initialMask = 3;
  crossing[0].list = SceneListFile::Pointer<PlacementCommand>(commandsAt);
  scene.placeLists[0] = SceneListFile::Pointer<void>(scenes.Place(BytesOf(crossing)));
  // The set-up list places group 0 of the stage record's spawn table; skipping is allowed.
  PlacementCommand setup[2] = {};
  setup[0].number = 2;
  setup[0].word(4).i = 0;
  scene.commands = SceneListFile::Pointer<void>(scenes.Place(BytesOf(setup)));
  scene.flags = 0x8000;
  // Where the goal puts the player: one entry for the stage's one area, just past the crossing.
  const Point3 goalAt = {0.0f, 0.0f, z - 10.0f};
  const AngleTriple goalAngle = {0, 0, 0};
  scene.areaPos = SceneListFile::Pointer<Point3>(scenes.Place(BytesOf(goalAt)));
  scene.areaAngle = SceneListFile::Pointer<AngleTriple>(scenes.Place(BytesOf(goalAngle)));
  // The same scene stands as chapter 0's missions 0 (the debug start's choice) and 10 (a new game's first).
  int32_t archive = 0, file = 0;
  for (int32_t mission : kSampleMissions) {
    const LoadScriptPair* sceneScript = flowSceneListScript(0, mission);
    if (sceneScript && FileOf(kSceneListKind, sceneScript[0].index, 0, &archive, &file))
      archives[archive][file] = scenes.Bytes();
  }

  // The mission set: one stage record whose spawn table holds one group of enemy kind 0 far ahead, beyond the
  // distance the camera sees it at (a squad shows itself only out of view), that acts once the player comes
  // within its trigger radius.
  MissionSetFile stages(1, kMissionSetConsole);
  const uint32_t dataAt = stages.Place(EnemyStandardData({30.0f, 0.0f, -660.0f}, 0, 0, 0, 1));
  const uint32_t radiusAt = stages.Place(BytesOf(kSampleEnemyTriggerRadius));
  EnemyPlacement group[2] = {{0, kEnemyTriggerRadiusMode, radiusAt, 1, MissionSetFile::Pointer<const void>(dataAt)},
                             {-1, 0, 0, 0, nullptr}};
  const uint32_t groupAt = stages.Place(BytesOf(group));
  stages[0].spawnTable = MissionSetFile::Pointer<void*>(stages.PlaceWords({groupAt, 0}));
  const LoadScriptPair* setScript = flowMissionSetScript(0);
  if (setScript && FileOf(kMissionSetKind, setScript[0].index, 0, &archive, &file))
    archives[archive][file] = stages.Bytes();

  // Stage data set 6: module 6's stage model record (empty: no model, no collision grid) and the block.
  if (FileOf(kStageKind, 6, kStageModelPlace, &archive, &file)) archives[archive][file] = StageModelFile();
  // Enemy kind 0's data (its texture file stays a placeholder: the kind draws with material colours).
  if (const LoadFileEntry* e = loadFileList(13, 0);
      e && e[0].archive != kArchiveListEnd && e[1].archive != kArchiveListEnd)
    archives[e[1].archive][e[1].file] = EnemyKind0File();
  // Every character's 'PTEX' and 'PLAY' files hold the sample character under the character's number.
  for (int c = 0; c < kCharacterCount; ++c) {
    const LoadFileEntry* e = loadFileList(5, c);
    if (!e || e[0].archive == kArchiveListEnd || e[1].archive == kArchiveListEnd) continue;
    archives[e[0].archive][e[0].file] = CharaPtexFile(c);
    archives[e[1].archive][e[1].file] = CharaPlayFile(c);
  }
  // The block holds the HUD's digit fonts and can icons (untextured), so the time and the cans draw.
  StagePlayBlockFile block;
  block.DigitFonts(24.0f, 32.0f, 12.0f);
  block.Sprites(stageplayslot::kCanIcons, {{16.0f, 20.0f}});
  block.Sprites(stageplayslot::kCanIconLarge, {{30.0f, 40.0f}});
  block.Sprites(stageplayslot::kHealthSprites, {{120.0f, 16.0f, 0xFF40C040u}});
  // The message window's sets, the arrow and notices, the card's and maps' models.
  MessageWindowSprites(block);
  NoticeWords(block, 20, 12);
  PauseCardWords(block);
  // The results' and the continue menu's models, motions and texts.
  AddSampleResultScreens(block);
  if (FileOf(kStageKind, 6, kStagePlayPlace, &archive, &file)) archives[archive][file] = block.Bytes();
}

void WriteSampleStage(const TempDir& dir, int32_t language, const std::string& folder, int32_t introEvent) {
  SampleArchives archives;
  AddSampleStage(archives, introEvent);
  for (const auto& [row, files] : archives) WriteArchiveFiles(dir, row, files, language, folder);
}

}  // namespace kit
