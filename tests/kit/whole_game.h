// The whole game started as the program's entry starts it, on the host's test back ends: an install folder
// as the current folder, no settings file, the real OpenGL back end offscreen, audio into a test sink, the
// test clock, scripted pad input and a local store; then the install calls and the game's start-up. Each
// pass of the main loop is the test's gameFrame().
#pragma once

#include <memory>
#include <string>

#include "HOST/audio/audio_sink.h"
#include "HOST/base/report.h"
#include "HOST/clock/clock.h"
#include "HOST/input/scripted_input.h"
#include "kit/setup_file.h"
#include "kit/store_fixture.h"
#include "kit/temp_dir.h"

namespace kit {

class WholeGame {
 public:
  WholeGame();
  ~WholeGame();
  WholeGame(const WholeGame&) = delete;
  WholeGame& operator=(const WholeGame&) = delete;

  // Starts the game in the install folder with the report sink; false with why when this machine cannot
  // start the video (the test skips then).
  bool Start(const std::string& install, const host::ReportSink& reports, std::string* why);
  // Ends the game and gives every back end and hook back; also done when the object goes.
  void Stop();
  host::ScriptedInput& input() { return input_; }

 private:
  std::unique_ptr<ScopedCurrentFolder> cwd_;
  std::unique_ptr<ScopedSetupFile> setup_;
  StoreFixture store_;
  host::ScriptedInput input_;
  host::ScopedInputBackend useInput_{&input_};
  host::AudioSink sink_{2};
  host::ManualClock clock_{5000000};
  host::Clock* previousClock_ = nullptr;
  host::ReportSink previousReports_;
  bool reportsSet_ = false;
  bool started_ = false;
};

}  // namespace kit
