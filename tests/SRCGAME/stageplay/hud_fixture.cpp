/*
 * Prepares the data and global state that the HUD tests run on, and turns the queued drawing back
 * into values they can compare. SetUp writes the stage-play and tutorial blocks into the image,
 * selects a scene, resets the shared words and switches the recorder on last; TearDown clears the
 * recorder and services before the base fixture ends. The read-back works on the strips in the
 * queue: four-vertex strips become sprites, which are then sorted out by colour.
 */
#include "hud_fixture.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/record_lists.h"
#include "kit/stageplay_block_writer.h"

namespace hudtest {

Recorded& recorded() {
  static Recorded r;
  return r;
}

namespace {

// Points to the running fixture, because the saveRecord service captures nothing and needs another
// way to its save buffer. It is valid between SetUp and TearDown.
HudTest* current = nullptr;

u32 Word(u32 base, u32 offset) {
  u32 w;
  std::memcpy(&w, ImagePtr<const u8>(base) + offset, 4);
  return w;
}
// Block words hold console addresses, which start at 0x8C000000. The offset from there is applied
// to the host's image base: 0x8C9F0040 becomes the base plus 0x9F0040.
const void* Console(u32 word) { return ImagePtr<const void>(word - 0x8C000000u + host::kNominalImageBase); }

}  // namespace

void HudTest::SetUp() {
  StagePlayTest::SetUp();
  kit::StagePlayBlockFile block;
  block.DigitFonts(24.0f, 32.0f, 12.0f);
  block.Sprites(stageplayslot::kCanIcons, {{16.0f, 20.0f, 0xFF000030u}});
  block.Sprites(stageplayslot::kCanIconLarge, {{30.0f, 40.0f, 0xFF000031u}});
  // Only entries 12 and 13 have content, but the twelve before them must exist to keep those two
  // at their indices.
  std::vector<std::string> texts(14, "");
  texts[12] = "DESIGN %d";
  texts[13] = " GOT";
  block.Texts(stageplayslot::kResultTexts, texts);
  for (u32 m = 0; m < 4; ++m) block.Node(stageplayslot::kCountdownModel0 + 8 * m);
  block.Install();
  kit::StagePlayBlockFile tutorial(0x8C9F0000u, 0x100);
  for (u32 i = 0; i < kTutorialIcons; ++i) {
    tutorial.Node(kTutorialIconModels + 4 * i);
    tutorial.Motion(kTutorialIconMotions + 4 * i, 10);
  }
  tutorial.Install();
  Scene(0);
  stageStateReset();
  frontEndServices() = FrontEndServices{};
  frontEndServices().saveRecord = [] { return current->save.data(); };
  current = this;
  sessionScore = 0;
  graffitiSpotChangeCount = 0;
  timeHoldWord = 0;
  gameLanguage = 1;
  kpInitView(&gameView);
  recorded() = Recorded{};
  recorded().active = true;
}

void HudTest::TearDown() {
  // A fresh Recorded has active false, so wrapped calls made during the rest of the teardown go
  // through to the real functions.
  recorded() = Recorded{};
  frontEndServices() = FrontEndServices{};
  current = nullptr;
  StagePlayTest::TearDown();
}

// Overwrites the scene list with a single record and selects it again, so a test may call this
// repeatedly to change the scene.
void HudTest::Scene(s32 type, s32 flags) {
  kit::SceneListFile list(1, kit::kSceneListConsole);
  list[0].type = type;
  list[0].flags = flags;
  list[0].time = 20;
  kit::PlaceInImage(kSceneListAddress, list.Bytes());
  sceneRecordSelect(0);
}

CharaRecord* HudTest::MakePlayer(s32 cans, s32 maximum) {
  TaskRecord* t = taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0);
  auto* c = reinterpret_cast<CharaRecord*>(t);
  c->sprayCans = cans;
  c->sprayCansMax = maximum;
  c->position = {0.0f, -10.0f, -100.0f};
  return c;
}

TaskRecord* HudTest::MakeRunner() {
  return taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 64, 28, 0);
}

std::vector<Sprite> HudTest::Sprites() {
  std::vector<Sprite> out;
  for (const drawtest::Strip& s : Strips()) {
    if (s.v.size() != 4) continue;
    // Vertex 1 gives the height and vertex 2 the width, both measured from vertex 0. An rhw of 2
    // reads back as a depth of -0.5.
    out.push_back({s.v[0].colour, s.v[0].x, s.v[0].y, -1.0f / s.v[0].rhw, s.v[2].x - s.v[0].x, s.v[1].y - s.v[0].y});
  }
  return out;
}

std::vector<Sprite> HudTest::SpritesOf(u32 colour) {
  std::vector<Sprite> out;
  for (const Sprite& s : Sprites())
    if (s.colour == colour) out.push_back(s);
  return out;
}

// A digit's colour holds the symbol, 0 to 21, in the low byte and the row, 0 to 2, in the next.
// The can icons with 0x30 and 0x31 fall outside that range.
std::vector<Sprite> HudTest::Glyphs() {
  std::vector<Sprite> out;
  for (const Sprite& s : Sprites())
    if ((s.colour & 0xFFFF0000u) == 0xFF000000u && (s.colour & 0xFF) <= 21 && (s.colour & 0xFF00) <= 0x200)
      out.push_back(s);
  return out;
}

const void* HudTest::IconModel(s32 n) { return Console(Word(kTutorialDataAddress, kTutorialIconModels + 4 * n)); }
const void* HudTest::IconMotion(s32 n) { return Console(Word(kTutorialDataAddress, kTutorialIconMotions + 4 * n)); }
const void* HudTest::CountdownModel(s32 m) {
  return Console(Word(kStagePlayDataAddress, stageplayslot::kCountdownModel0 + 8 * m));
}

}  // namespace hudtest
