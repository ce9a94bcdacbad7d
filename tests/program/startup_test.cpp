// Starts the real program the way a user does and reads what it says: the game's main loop in a kit-made
// install folder, and the stop with a message when the game's data is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "kit/game_install.h"
#include "kit/run_command.h"
#include "kit/temp_dir.h"

namespace {

// The game's language comes from the user's: English for these runs.
constexpr const char* kEnglish = "LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8";

std::string ProgramPath() { return kit::BuiltProgram("../zubtok"); }

// env: assignments put before the command (VAR=value ...). Answers the exit status, -1 when the program
// did not exit by itself.
int RunProgram(const std::string& args, std::string* output, const std::string& env = kEnglish) {
  return kit::RunCommand(env + " " + ProgramPath() + " " + args, output);
}

// The frame counter the program printed at the end of a --frames run, -1 when it printed none.
long FramesRun(const std::string& out, long* mode = nullptr) {
  for (size_t at = out.find("zubtok: "); at != std::string::npos; at = out.find("zubtok: ", at + 1)) {
    long frames = 0, m = 0;
    if (std::sscanf(out.c_str() + at, "zubtok: %ld frames run, game mode %ld", &frames, &m) == 2) {
      if (mode) *mode = m;
      return frames;
    }
  }
  return -1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class KitInstall : public testing::Test {
 protected:
  void SetUp() override { archives_ = kit::WriteGameInstall(install_); }
  kit::TempDir install_;
  std::vector<std::string> archives_;
};

TEST_F(KitInstall, TheGameLoopRunsItsFramesAndShutsDown) {
  ASSERT_EQ(archives_.size(), 78u);
  std::string out;
  EXPECT_EQ(RunProgram("--install-dir " + install_.path() + " --frames 300", &out), 0) << out;
  // The offscreen window counts as active, so every pass ran a game frame.
  long mode = -1;
  EXPECT_EQ(FramesRun(out, &mode), 300) << out;
  // The boot chain is done: the flow is in the title and attract loop.
  EXPECT_TRUE(mode == 0 || mode == 9 || mode == 1 || mode == 3) << "game mode " << mode << "\n" << out;
  EXPECT_EQ(out.find("ssert"), std::string::npos) << out;
  EXPECT_EQ(out.find("missing"), std::string::npos) << out;
}

TEST_F(KitInstall, FramesArePacedByTheFrameClock) {
  std::string out;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram("--install-dir " + install_.path() + " --frames 20", &out), 0) << out;
  // The boot load runs at sixty frames a second, the screens after it at thirty: 20 frames take at least
  // 20 x 16 ms.
  EXPECT_GE(Seconds(start), 0.32);
  EXPECT_EQ(FramesRun(out), 20) << out;
  EXPECT_EQ(out.find("ssert"), std::string::npos) << out;
}

TEST_F(KitInstall, AQuitFromOutsideEndsTheGameCleanly) {
  const std::string cmd = std::string(kEnglish) + " exec " + ProgramPath() + " --install-dir " + install_.path();
  const std::string log = install_.Join("run.log");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Let it get into its loop, then ask it to quit as the desktop does (the window system's quit).
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "zubtok did not end on the quit";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<unsigned char> bytes = kit::ReadFile(log);
  const std::string out(bytes.begin(), bytes.end());
  EXPECT_EQ(out.find("ssert"), std::string::npos) << out;
}

TEST_F(KitInstall, MissingEditionFilesAreNamedAndTheGameGoesOn) {
  std::remove(install_.Join("CUSTOM/FONTS.ARC").c_str());
  std::string out;
  EXPECT_EQ(RunProgram("--install-dir " + install_.path() + " --frames 5", &out), 0) << out;
  EXPECT_NE(out.find("missing in " + install_.path() + "/CUSTOM/: FONTS.ARC"), std::string::npos) << out;
  EXPECT_EQ(FramesRun(out), 5) << out;
}

TEST(Program, AnEmptyFolderStopsWithTheMissingDataNamed) {
  kit::TempDir install;
  std::string out;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram("--install-dir " + install.path() + " --frames 100", &out), 255) << out;
  EXPECT_LT(Seconds(start), 20.0);
  // Paths as a person on this system writes them.
  EXPECT_NE(out.find("Install folder: " + install.path() + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(install.path() + "/DATA/ZUBWAVES/ (missing)"), std::string::npos) << out;
  EXPECT_NE(out.find("E_DOVOLOGO.AFS"), std::string::npos) << out;
  EXPECT_NE(out.find("E_TUTORIAL.AFS"), std::string::npos) << out;
  EXPECT_NE(out.find("STRINGS.STR"), std::string::npos) << out;
  EXPECT_EQ(out.find('\\'), std::string::npos) << out;
  EXPECT_EQ(FramesRun(out), -1) << out;
}

TEST(Program, OneMissingArchiveIsNamedAlone) {
  kit::TempDir install;
  kit::GameInstall what;
  what.leaveOut = {"STAGE2TXP_AREA3.AFS"};
  kit::WriteGameInstall(install, what);
  std::string out;
  EXPECT_EQ(RunProgram("--install-dir " + install.path() + " --frames 100", &out), 255) << out;
  EXPECT_NE(out.find("Missing archives (1):\n    STAGE2TXP_AREA3.AFS\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("(missing)"), std::string::npos) << out;
  EXPECT_EQ(out.find("Missing in"), std::string::npos) << out;
}

TEST(Program, BadArgumentsAreExplained) {
  std::string out;
  EXPECT_EQ(RunProgram("--no-such-flag", &out), 1);
  EXPECT_NE(out.find("usage: zubtok"), std::string::npos) << out;
  EXPECT_EQ(RunProgram("--frames 0", &out), 1);
  EXPECT_NE(out.find("--frames takes a count"), std::string::npos) << out;
  EXPECT_EQ(RunProgram("--frames 1000001", &out), 1);
  EXPECT_EQ(RunProgram("--frames x", &out), 1);
  EXPECT_EQ(RunProgram("--help", &out), 0);
  EXPECT_NE(out.find("--frames N"), std::string::npos) << out;
  EXPECT_NE(out.find("DATA/ZUBWAVES/"), std::string::npos) << out;
  EXPECT_EQ(out.find('\\'), std::string::npos) << out;
  EXPECT_EQ(RunProgram("--install-dir /no/such/folder", &out), 1);
  EXPECT_NE(out.find("/no/such/folder"), std::string::npos) << out;
}

}  // namespace
