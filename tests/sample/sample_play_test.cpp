// The sample install played by the whole game: the tool's install folder, the game started as the
// program's entry starts it on the host test back ends (scripted pad 0, the real OpenGL back end
// offscreen, audio into the test sink, the test clock), and a player's presses from boot through the
// logos, the intro and the title, through the edition's main menu and a new game's event demo into the
// sample stage, where the player skates through the crossing that clears it, to the results and their
// continue menu. Area module 6 runs its scene's set-up list only, never its trigger lists, so the test
// runs the crossing's own command list when the player passes the crossing's plane, as the per-frame
// trigger test of the other modules would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HOST/base/report.h"
#include "HOST/input/xinput.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/title.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/sample_install.h"
#include "kit/temp_dir.h"
#include "kit/whole_game.h"

namespace {

constexpr s32 kFrameLimit = 8000;

// The calls that report their own name by design: the graphics library's operations with nothing to do on
// this platform, and the network information the edition does not have.
const std::set<std::string> kReportingStubs = {
    "kpCnkSetAmbient",    "kpDrawTriangle3D", "kpWaitVSync",      "kpReadRectangleTexturePartNum",
    "kpFrameBufferBmp",   "kpCalcTexture",    "kpGarbageTexture", "kpExitTexture",
    "kpSetBorderColor",   "kpInitPrint",      "kpPrintSize",      "kpExitPrint",
    "kpSetVSyncFunction", "kpFadeDisable",    "kpFadeEnable",     "kpExecuteFade",
    "kpSetFadeColor",     "kpColorClampMode", "kpSetColorClamp",  "ntInfIsNetworkInfo"};

class SamplePlay : public testing::Test {
 protected:
  void SetUp() override {
    kit::WriteSampleInstall(install_);
    echo_ = std::getenv("ZUBTOK_REPORT") != nullptr;
    const host::ReportSink reports = {
        [this](const char* e, const char* f, const char*, int line) {
          Report("assertion \"" + std::string(e) + "\" (" + f + ":" + std::to_string(line) + ")");
        },
        [this](const char* n) {
          if (!kReportingStubs.count(n)) Report("not built: " + std::string(n));
        }};
    std::string why;
    if (!game_.Start(install_.path(), reports, &why)) GTEST_SKIP() << why;
  }
  void TearDown() override { game_.Stop(); }

  // Each distinct report once, with the frame and mode it first came in and how often it came.
  void Report(const std::string& what) {
    if (echo_) std::fprintf(stderr, "frame %d mode %d: %s\n", frame_, flowGetMode(), what.c_str());
    auto [it, added] = reports_.try_emplace(what, Seen{frame_, flowGetMode(), 0});
    ++it->second.count;
    ++reportCount_;
  }

  // One pass of the main loop with the player's pad for what the screen shows.
  void Step() {
    host::XInputGamepad pad{};
    const GameMode mode = flowGetMode();
    const bool odd = (frame_ & 1) != 0;
    if (mode != lastMode_) {
      modes_.push_back(mode);
      lastMode_ = mode;
    }
    const auto* menu = reinterpret_cast<const TitleMenuTask*>(taskGet(kTaskIdTitleMenu));
    if (menu && menu->state == 3) sawTitle_ = true;
    if (menu && menu->menuOpened) sawMainMenu_ = true;
    if (mode == kModeEventDemo) sawDemo_ = true;
    const auto* run = reinterpret_cast<const SessionTask*>(taskGet(kTaskIdRun));
    const auto* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer));
    if (mode == kModeGame) {
      if (run && run->state == 3 && player) {
        ++playFrames_;
        if (!crossed_) {
          pad.thumbLY = 32767;
          Cross(player);
        }
      }
      if (taskGet(kTaskIdResults)) {
        sawResults_ = true;
        if (odd) pad.buttons = host::kXInputA;
      }
      if (const TaskRecord* over = taskGet(kTaskIdGameOver))
        if (over->parent == taskGet(kTaskIdResults)) sawContinueMenu_ = true;
    } else if (mode == kModeHideout) {
      sawHideout_ = true;
    } else if (odd) {
      // Start at the title and its prompt, confirm in the menus.
      pad.buttons = (frame_ & 2) ? host::kXInputStart : host::kXInputA;
    }
    game_.input().SetPad(0, pad);
    if (std::getenv("ZT_SAMPLE_TRACE"))
      std::fprintf(stderr, "f%d mode %d menu %d/%d demo %d run %d player %.1f %.1f %.1f buttons %x\n", frame_, mode,
                   menu ? menu->state : -1, menu ? menu->phase : -1, taskGet(27) != nullptr, run ? run->state : -1,
                   player ? player->position.x : 0.0f, player ? player->position.y : 0.0f,
                   player ? player->position.z : 0.0f, pad.buttons);
    gameFrame();
    ++frame_;
  }

  // The scene's first crossing: its list runs once the player is past the plane of its quad.
  void Cross(const CharaRecord* player) {
    auto* crossings = static_cast<PlacementCrossing*>(sceneRecordPlaceList0());
    if (!crossings || !crossings[0].quad || !crossings[0].list) return;
    const TriggerQuad& quad = *crossings[0].quad;
    const Vector3& n = quad.normal;
    const Point3& c = quad.corner[0];
    const float side =
        (player->position.x - c.x) * n.x + (player->position.y - c.y) * n.y + (player->position.z - c.z) * n.z;
    if (side >= 0.0f) return;
    crossed_ = true;
    crossedAt_ = frame_;
    placementRunCommands(taskGet(kTaskIdArea), crossings[0].list);
  }

  std::string Where() {
    std::string s = "frame " + std::to_string(frame_) + ", mode " + std::to_string(flowGetMode()) + ", modes:";
    for (size_t i = 0; i < modes_.size() && i < 40; ++i) s += " " + std::to_string(modes_[i]);
    if (modes_.size() > 40) s += " ...";
    s += ", tasks:";
    for (TaskId id = 0; id < kTaskIdCount; ++id)
      if (taskGet(id)) s += " " + std::to_string(id);
    s += "\nreports (" + std::to_string(reportCount_) + "):";
    for (const auto& [what, seen] : reports_)
      s += "\n  " + what + " (first at frame " + std::to_string(seen.frame) + ", mode " + std::to_string(seen.mode) +
           ", " + std::to_string(seen.count) + " times)";
    return s;
  }

  kit::TempDir install_;
  kit::WholeGame game_;
  bool echo_ = false;
  s32 frame_ = 0;
  bool sawTitle_ = false, sawMainMenu_ = false, sawDemo_ = false, sawResults_ = false, sawContinueMenu_ = false;
  bool sawHideout_ = false;
  bool crossed_ = false;
  s32 crossedAt_ = -1, playFrames_ = 0;
  GameMode lastMode_ = -1;
  std::vector<GameMode> modes_;
  struct Seen {
    s32 frame;
    GameMode mode;
    s32 count;
  };
  std::map<std::string, Seen> reports_;
  s32 reportCount_ = 0;
};

TEST_F(SamplePlay, FromBootThroughTheTitleIntoTheStageToItsResults) {
  while (frame_ < kFrameLimit && !sawContinueMenu_) Step();
  EXPECT_TRUE(sawTitle_) << Where();
  EXPECT_TRUE(sawMainMenu_) << Where();
  EXPECT_TRUE(sawDemo_) << Where();
  EXPECT_GT(playFrames_, 0) << Where();
  EXPECT_TRUE(crossed_) << Where();
  EXPECT_TRUE(sawResults_) << Where();
  EXPECT_TRUE(sawContinueMenu_) << Where();
  EXPECT_EQ(reportCount_, 0) << Where();
  // The boot screens, the title's rating logo and the intro came first, in order, then the game.
  const std::vector<GameMode> opening = {kModeBoot, kModeTitle, kModeRatingLogo, kModeIntro, kModeAttract};
  ASSERT_GE(modes_.size(), opening.size()) << Where();
  EXPECT_TRUE(std::equal(opening.begin(), opening.end(), modes_.begin())) << Where();
  EXPECT_EQ(flowGetMode(), kModeGame) << Where();
}

// Stopping at the continue menu ends the run; the crossing's list ended the runner's scenes, so the flow
// goes on through the story's event demo to the hideout.
TEST_F(SamplePlay, StoppingAfterTheResultsGoesOnToTheHideout) {
  while (frame_ < kFrameLimit && !sawContinueMenu_) Step();
  ASSERT_TRUE(sawContinueMenu_) << Where();
  const s32 until = frame_ + 3000;
  while (frame_ < until && !sawHideout_) Step();
  for (s32 i = 0; i < 120 && sawHideout_; ++i) Step();
  EXPECT_TRUE(sawHideout_) << Where();
  EXPECT_EQ(flowGetMode(), kModeHideout) << Where();
  EXPECT_EQ(reportCount_, 0) << Where();
}

}  // namespace
