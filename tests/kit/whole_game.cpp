/*
 * Brings the whole game up on test back ends and takes it down again. Start swaps in the folder,
 * video, clock, audio and reports before the install calls and the game's own start-up, which
 * therefore run on them. Stop ends the game first and then undoes the swaps, using the members to
 * tell how far Start got.
 */
#include "kit/whole_game.h"

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/system.h"
#include "SRCGAME/characters/install.h"
#include "SRCGAME/enemies/install.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stages/install.h"
#include "UI/Install.h"
#include "kit/audio_rig.h"
#include "kit/video_harness.h"

namespace kit {

WholeGame::WholeGame() = default;

WholeGame::~WholeGame() { Stop(); }

bool WholeGame::Start(const std::string& install, const host::ReportSink& reports, std::string* why) {
  DestroyApplication();
  cwd_ = std::make_unique<ScopedCurrentFolder>(install);
  RemoveSetupFile();
  // A failure here leaves cwd_ set, so Stop still cleans up.
  if (!PrepareOpenGLVideo(640, 480, &setup_, why)) return false;
  previousClock_ = host::SetClock(&clock_);
  host::SetAudioSink(&sink_);
  AudioPlayback::SetOutput(new ManualSoundOutput());
  previousReports_ = host::SetReportSink(reports);
  // A flag is needed because the previous sink may itself be empty and must still be put back.
  reportsSet_ = true;
  // As the program's entry: the install calls, then the game's start-up.
  InstallCharacters();
  InstallStages();
  InstallEnemies();
  InstallFrontEnd();
  InstallEditionMenus();
  InstallStagePlay();
  gameFrameCounter = 0;
  gameInitOnly();
  // Set only after start-up returns: if that throws, Stop skips the game's shutdown but still
  // restores the clock and reports.
  started_ = true;
  return true;
}

void WholeGame::Stop() {
  // cwd_ is set for as long as there is something to undo, so a second Stop, or the destructor's
  // after an explicit one, does nothing.
  if (!cwd_) return;
  if (started_) {
    taskDestroyAll();
    gameExit();
    rttReset();
    started_ = false;
  }
  AudioPlayback::SetOutput(nullptr);
  SetMovieAudioSource({});
  host::SetAudioSink(nullptr);
  SetGameSuspended(false);
  stagePlayServices() = StagePlayServices{};
  drawEnabled = 1;
  gameQuitRequest = 0;
  if (reportsSet_) host::SetReportSink(previousReports_);
  reportsSet_ = false;
  if (previousClock_) host::SetClock(previousClock_);
  previousClock_ = nullptr;
  DestroyApplication();
  setup_.reset();
  cwd_.reset();
}

}  // namespace kit
