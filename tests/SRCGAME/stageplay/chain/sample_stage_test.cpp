// The sample stage's files through the real loader and the relocations the game runs on them: the scene
// lists of both missions name the sample stage, every character's blocks give a drawn skater with one
// motion a motion row, module 6's stage model holds a drawn floor and a collision grid under the start,
// and enemy kind 0's data give its tables a drawn body and a motion for every word the kind holds.
#include "kit/sample_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../framework/loader_fixture.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areas/area6.h"
#include "kit/load_tables.h"

namespace {

constexpr s32 kCharaNodes = 30;
constexpr s32 kMotionRows = 170;

class SampleStage : public loadertest::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    kit::AddSampleStage(archives_);
    for (const auto& [row, files] : archives_) kit::WriteArchiveFiles(install_, row, files, 1, "DATA/");
    ADXF_InitPartitions();
    archivesRegister();
    kit::RecordedReports().Clear();
  }
  void TearDown() override {
    enemyHumanoidTablesReset();
    LoaderTest::TearDown();
  }

  void Load(const std::vector<LoadScriptPair>& script) {
    std::vector<LoadScriptPair> pairs = script;
    pairs.push_back({kLoadKindEnd, 0});
    script_ = pairs;
    Start(script_);
    ASSERT_LT(RunLoader(), 200);
  }
  static std::string Assertions() {
    std::string all;
    for (const std::string& a : kit::RecordedReports().assertions) all += " " + a;
    return all;
  }
  static s32 Nodes(const ObjectNode* n) {
    s32 count = 0;
    for (; n && host::InImage(n, sizeof *n); n = n->sibling) count += 1 + Nodes(n->child);
    return count;
  }
  // A drawn node: a chunk model whose two lists lie in the image.
  static void ExpectDrawable(const ObjectNode* node) {
    ASSERT_TRUE(host::InImage(node, sizeof *node));
    ASSERT_TRUE(host::InImage(node->model, sizeof(ChunkModel)));
    EXPECT_TRUE(host::InImage(node->model->vertexList, 8));
    EXPECT_TRUE(host::InImage(node->model->polygonList, 8));
  }
  static void ExpectMotion(const ZbMotion* m, s32 nodes) {
    ASSERT_TRUE(host::InImage(m, sizeof *m));
    EXPECT_NE(zbMotionFamily(m->type), kZbNoFamily);
    EXPECT_GT(m->frameCount, 1);
    ASSERT_TRUE(host::InImage(m->tracks, static_cast<u64>(nodes) * sizeof(ZbMotionTrack)));
    for (s32 n = 0; n < nodes; ++n)
      if (m->tracks[n].flags & kZbAngle32) {
        EXPECT_TRUE(host::InImage(m->tracks[n].rotation, 12)) << n;
      }
  }

  kit::SampleArchives archives_;
  std::vector<LoadScriptPair> script_;
};

TEST_F(SampleStage, BothMissionsSceneListsNameTheSampleStage) {
  for (s32 mission : {0, 10}) {
    SCOPED_TRACE(mission);
    const LoadScriptPair* script = flowSceneListScript(0, mission);
    ASSERT_NE(script, nullptr);
    std::memset(ImagePtr(0x20DE0000u), 0, sizeof(SceneRecord));
    Load({script[0]});
    const auto* scene = ImagePtr<const SceneRecord>(0x20DE0000u);
    EXPECT_EQ(scene->stage, 6);
    EXPECT_EQ(scene->type, 0);
    EXPECT_EQ(scene->rival, 1);
    EXPECT_EQ(Assertions(), "");
  }
}

// The player's load (kind 5, slot 0) and the second character's (kind 8, slot 1) of the characters at
// both ends of the numbering.
TEST_F(SampleStage, EveryCharactersBlocksGiveADrawnSkaterWithAMotionForEveryRow) {
  struct Case {
    s32 kind, character;
  } cases[] = {{5, 0}, {5, 16}, {8, 1}, {8, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.character));
    Load({{c.kind, c.character}});
    EXPECT_EQ(Assertions(), "");
    ASSERT_NE(playDataFind(c.character), nullptr);
    ASSERT_NE(playTexFind(c.character), nullptr);
    const ObjectNode* model = playDataModel(c.character);
    ASSERT_NE(model, nullptr);
    ExpectDrawable(model);
    EXPECT_EQ(Nodes(model), kCharaNodes);
    EXPECT_EQ(playDataGroup0(c.character, 0), model) << "the model as a rival's";
    auto* const* motions = static_cast<ZbMotion* const*>(playDataSlot23(c.character));
    ASSERT_TRUE(host::InImage(motions, (kMotionRows + 1) * 4));
    for (s32 row = 0; row < kMotionRows; ++row) {
      SCOPED_TRACE(row);
      ExpectMotion(motions[row], kCharaNodes);
      if (testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(motions[kMotionRows], nullptr) << "the list ends after the rows";
  }
}

TEST_F(SampleStage, TheStageModelHoldsADrawnFloorAndItsCollisionUnderTheStart) {
  // The stage data's files of set 6 that are not textures.
  int32_t archive = -1, file = -1;
  for (const LoadFileEntry* e = loadFileList(14, 6); e && e->archive != kArchiveListEnd; ++e)
    if (static_cast<u32>(e->destination) == kStageModelAddress) archive = e->archive, file = e->file;
  ASSERT_GE(archive, 0);
  kit::KitLoadKind stage(14, {{true, {kit::FileEntry(archive, file, kStageModelAddress, kLoadData)}}});
  Load({{14, 0}});
  EXPECT_EQ(Assertions(), "");
  const auto* record = ImagePtr<const StageModelRecord>(kStageModelAddress);
  ExpectDrawable(record->tree);
  ASSERT_TRUE(host::InImage(record->collision, sizeof(StageCollisionGrid)));
  // Every point on the floor around the start finds an up-facing face of its cell whose box holds it.
  struct Point {
    float x, z;
  } points[] = {{0.0f, 0.0f}, {-5.0f, -30.0f}, {40.0f, -60.0f}, {-100.0f, -200.0f}, {100.0f, 40.0f}};
  for (const Point& p : points) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.z));
    const s32 row = static_cast<s32>(std::floor(p.z)) >> kGridCellShift;
    const s32 col = static_cast<s32>(std::floor(p.x)) >> kGridCellShift;
    const GridCell& cell = record->collision->cells[(row & (kGridSide - 1)) * kGridSide + (col & (kGridSide - 1))];
    ASSERT_TRUE(host::InImage(cell.entries, cell.count * sizeof(GridCellEntry)));
    bool found = false;
    for (u32 i = 0; i < cell.count; ++i) {
      const GridCellEntry& e = cell.entries[i];
      ASSERT_TRUE(host::InImage(e.face, sizeof(MeshFace)));
      ASSERT_TRUE(host::InImage(e.vertices, sizeof(Point3)));
      EXPECT_EQ(e.key, gridCellKey(row, col));
      const AxisBox& b = e.face->box;
      if (p.x >= b.min.x && p.x <= b.max.x && p.z >= b.min.z && p.z <= b.max.z) {
        found = true;
        EXPECT_EQ(b.min.y, 0.0f);
        EXPECT_EQ(b.max.y, 0.0f);
        EXPECT_TRUE(host::InImage(e.face->indexes, 8));
        EXPECT_NE(e.face->word & kMeshFaceWinding, 0u) << "facing up";
      }
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(SampleStage, EnemyKindZerosDataGiveItsTablesADrawnBodyAndItsMotions) {
  using namespace humanoidlayout;
  const LoadFileEntry* rows = loadFileList(13, 0);
  ASSERT_NE(rows, nullptr);
  const std::vector<uint8_t>& bytes = archives_.at(rows[1].archive).at(rows[1].file);
  // As the kind loader leaves it: the file in data slot 0, then the kind's relocation from slot 0 to 0.
  ASSERT_LE(bytes.size(), kEnemyDataSlotSize);
  std::memcpy(ImagePtr(kEnemyDataBase), bytes.data(), bytes.size());
  enemyRelocateKind0(0, 0);
  EXPECT_EQ(Assertions(), "");
  EnemyHumanoidTables* t = enemyHumanoidTables(0);
  ASSERT_NE(t, nullptr);
  for (s32 m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    ExpectDrawable(t->models[m]);
    EXPECT_GE(Nodes(t->models[m]), kHandNode + 1) << "the hands' node";
  }
  for (s32 w = 0; w < kMotionWords; ++w) {
    SCOPED_TRACE(w);
    if (MotionPresent(0, w)) ExpectMotion(t->motions[w], Nodes(t->models[0]));
  }
  for (s32 slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    const CollisionDefNode* d = t->collision[slot];
    ASSERT_TRUE(host::InImage(d, sizeof *d));
    EXPECT_EQ(d->kind, kCollisionShapeSphere);
    EXPECT_TRUE(host::InImage(d->shape, sizeof(SphereRecord)));
  }
}

}  // namespace
