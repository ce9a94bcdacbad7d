#include "kit/sample_stage.h"

#include <algorithm>
#include <cstring>

#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/afs_writer.h"
#include "kit/enemy_writer.h"
#include "kit/load_tables.h"
#include "kit/pause_block_writer.h"
#include "kit/record_lists.h"
#include "kit/stage_writer.h"
#include "kit/stageplay_block_writer.h"

namespace kit {

namespace {

constexpr int32_t kSceneListKind = 17;
constexpr int32_t kMissionSetKind = 18;
constexpr int32_t kStageKind = 14;
constexpr uint32_t kStageModelPlace = 0x20B00000u;
constexpr uint32_t kStagePlayPlace = 0x20980000u;

template <class T>
std::vector<uint8_t> BytesOf(const T& value) {
  std::vector<uint8_t> out(sizeof(T));
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

// The (archive, file) of the load kind's list entry that reads to the place.
bool FileOf(int32_t kind, int32_t index, uint32_t place, int32_t* archive, int32_t* file) {
  for (const LoadFileEntry* e = loadFileList(kind, index); e && e->archive != kArchiveListEnd; ++e) {
    if (place == 0 || static_cast<uint32_t>(e->destination) == place) {
      *archive = e->archive;
      *file = e->file;
      return true;
    }
  }
  return false;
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
  PlacementCommand commands[2] = {};
  commands[0].number = 17;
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
  const LoadScriptPair* sceneScript = flowSceneListScript(0, 0);
  int32_t archive = 0, file = 0;
  if (sceneScript && FileOf(kSceneListKind, sceneScript[0].index, 0, &archive, &file))
    archives[archive][file] = scenes.Bytes();

  // The mission set: one stage record whose spawn table holds one group of enemy kind 0, 60 units ahead.
  MissionSetFile stages(1, kMissionSetConsole);
  const uint32_t dataAt = stages.Place(EnemyStandardData({0.0f, 0.0f, -60.0f}, 0, 0, 0, 1));
  EnemyPlacement group[2] = {{0, 0, 0, 1, MissionSetFile::Pointer<const void>(dataAt)}, {-1, 0, 0, 0, nullptr}};
  const uint32_t groupAt = stages.Place(BytesOf(group));
  stages[0].spawnTable = MissionSetFile::Pointer<void*>(stages.PlaceWords({groupAt, 0}));
  const LoadScriptPair* setScript = flowMissionSetScript(0);
  if (setScript && FileOf(kMissionSetKind, setScript[0].index, 0, &archive, &file))
    archives[archive][file] = stages.Bytes();

  // Stage data set 6: module 6's stage model record (empty: no model, no collision grid) and the block.
  if (FileOf(kStageKind, 6, kStageModelPlace, &archive, &file)) archives[archive][file] = std::vector<uint8_t>(4096, 0);
  // The block holds the HUD's digit fonts and can icons (untextured), so the time and the cans draw.
  StagePlayBlockFile block;
  block.DigitFonts(24.0f, 32.0f, 12.0f);
  block.Sprites(stageplayslot::kCanIcons, {{16.0f, 20.0f}});
  block.Sprites(stageplayslot::kCanIconLarge, {{30.0f, 40.0f}});
  // The message window's sets, the arrow and notices, the card's and maps' models.
  MessageWindowSprites(block);
  NoticeWords(block, 20, 12);
  PauseCardWords(block);
  if (FileOf(kStageKind, 6, kStagePlayPlace, &archive, &file)) archives[archive][file] = block.Bytes();
}

void WriteSampleStage(const TempDir& dir, int32_t language, const std::string& folder, int32_t introEvent) {
  SampleArchives archives;
  AddSampleStage(archives, introEvent);
  for (const auto& [row, files] : archives) WriteArchiveFiles(dir, row, files, language, folder);
}

}  // namespace kit
