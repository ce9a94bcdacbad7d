// Starts the real program the way a user does and reads what it says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "kit/temp_dir.h"

namespace {

std::string ProgramPath() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = '\0';
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../zubtok";
}

// env: assignments put before the command (VAR=value ...).
int RunProgram(const std::string& args, std::string* output, const std::string& env = "") {
  const std::string cmd = env + " " + ProgramPath() + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::array<char, 512> buf;
  output->clear();
  while (fgets(buf.data(), buf.size(), p)) *output += buf.data();
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, ReportsWhatTheInstallFolderHolds) {
  kit::TempDir install;
  install.Write("data/readme.txt", std::string("x"));
  install.Write("Custom/strings.str", std::vector<unsigned char>{8, 0, 0});
  std::string out;
  EXPECT_EQ(RunProgram("--install-dir " + install.path(), &out), 0) << out;
  EXPECT_NE(out.find("console-memory image"), std::string::npos) << out;
  EXPECT_NE(out.find("STRINGS.STR                  found"), std::string::npos) << out;
  EXPECT_NE(out.find("FONTS.ARC                    MISSING"), std::string::npos) << out;
}

TEST(Program, TheReportShowsNativePathsOfFoldersThatExist) {
  kit::TempDir install;
  install.Write("data/readme.txt", std::string("x"));
  install.Write("Custom/strings.str", std::vector<unsigned char>{8, 0, 0});
  kit::TempDir home;
  const std::string userData = home.path() + "/new/zubtok/";
  std::string out;
  ASSERT_EQ(RunProgram("--install-dir " + install.path(), &out, "XDG_DATA_HOME=" + home.path() + "/new"), 0) << out;
  // No path of the report is joined with the program's own separator.
  EXPECT_EQ(out.find('\\'), std::string::npos) << out;
  EXPECT_NE(out.find("install folder: " + install.path() + "\n"), std::string::npos) << out;
  // Folders and files as they are spelled on disk; a missing one as the program looks for it.
  EXPECT_NE(out.find("found    " + install.path() + "/data/\n"), std::string::npos) << out;
  EXPECT_NE(out.find("found    " + install.path() + "/Custom/strings.str\n"), std::string::npos) << out;
  EXPECT_NE(out.find("MISSING  " + install.path() + "/Custom/FONTS.ARC\n"), std::string::npos) << out;
  // The user-data folder is the one the saves, the store and the settings live under, and it exists.
  EXPECT_NE(out.find("user data:      " + userData + "\n"), std::string::npos) << out;
  struct stat st;
  EXPECT_TRUE(stat(userData.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << userData;

  ASSERT_EQ(RunProgram("--help", &out), 0);
  EXPECT_EQ(out.find('\\'), std::string::npos) << out;
  EXPECT_NE(out.find("DATA/ and CUSTOM/"), std::string::npos) << out;
}

TEST(Program, RunsFramesInAWindowAndClosesCleanly) {
  kit::TempDir install;
  std::string out;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram("--install-dir " + install.path() + " --frames 20", &out), 0) << out;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NE(out.find("console-memory image"), std::string::npos) << out;
  EXPECT_NE(out.find("running 20 frames"), std::string::npos) << out;
  EXPECT_NE(out.find("20 frames run; closing the window"), std::string::npos) << out;
  // The window's end is a quit message that ends the program at once, with nothing reported.
  EXPECT_EQ(out.find("did not close"), std::string::npos) << out;
  EXPECT_EQ(out.find("ssert"), std::string::npos) << out;
  // Paced at 30 frames a second: 20 frames take at least 20 x 32 ms.
  EXPECT_GE(seconds, 0.6);
}

TEST(Program, AQuitFromOutsideClosesTheWindowCleanly) {
  kit::TempDir install;
  const std::string cmd = ProgramPath() + " --install-dir " + install.path() + " --frames 1000000";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Let it get into its frames, then ask it to quit as the desktop does (the window system's quit).
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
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
}

TEST(Program, BadArgumentsAreExplained) {
  std::string out;
  EXPECT_EQ(RunProgram("--no-such-flag", &out), 1);
  EXPECT_NE(out.find("usage: zubtok"), std::string::npos) << out;
  EXPECT_EQ(RunProgram("--frames 0", &out), 1);
  EXPECT_NE(out.find("--frames takes a count"), std::string::npos) << out;
  EXPECT_EQ(RunProgram("--frames x", &out), 1);
  EXPECT_EQ(RunProgram("--help", &out), 0);
  EXPECT_NE(out.find("--frames N"), std::string::npos) << out;
  EXPECT_EQ(RunProgram("--install-dir /no/such/folder", &out), 1);
  EXPECT_NE(out.find("/no/such/folder"), std::string::npos) << out;
}

}  // namespace
