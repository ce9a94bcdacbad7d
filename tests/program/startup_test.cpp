// Starts the real program the way a user does and reads what it says.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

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

int RunProgram(const std::string& args, std::string* output) {
  const std::string cmd = ProgramPath() + " " + args + " 2>&1";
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

TEST(Program, BadArgumentsAreExplained) {
  std::string out;
  EXPECT_EQ(RunProgram("--no-such-flag", &out), 1);
  EXPECT_NE(out.find("usage: zubtok"), std::string::npos) << out;
  EXPECT_EQ(RunProgram("--install-dir /no/such/folder", &out), 1);
  EXPECT_NE(out.find("/no/such/folder"), std::string::npos) << out;
}

}  // namespace
