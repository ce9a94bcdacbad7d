// tools/sampledata run as a user runs it: two runs write the same files byte for byte, a run replaces what
// the folder held, and a folder that cannot be written is a clear error that leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/run_command.h"
#include "kit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ToolPath() { return kit::BuiltProgram("../tools/sampledata"); }

// Answers the exit status (-1 when the tool did not exit by itself) and what it printed.
int RunTool(const std::string& args, std::string* output) { return kit::RunCommand(ToolPath() + " " + args, output); }

// Every file under root by its path relative to root, with its bytes.
std::map<std::string, std::vector<unsigned char>> Files(const std::string& root) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = kit::ReadFile(e.path().string());
  return files;
}

TEST(SampleData, TwoRunsWriteTheSameFiles) {
  kit::TempDir dir;
  std::string out;
  ASSERT_EQ(RunTool(dir.Join("one"), &out), 0) << out;
  EXPECT_NE(out.find(dir.Join("one")), std::string::npos) << out;
  ASSERT_EQ(RunTool(dir.Join("two"), &out), 0) << out;
  const auto one = Files(dir.Join("one"));
  const auto two = Files(dir.Join("two"));
  for (const char* needed : {"CUSTOM/STRINGS.STR", "CUSTOM/FONTS.ARC", "CUSTOM/IMAGES.ARC", "CUSTOM/SOUNDS.ARC",
                             "CUSTOM/MUSIC.ARC", "DATA/VIDEOS/Cadrowen.ogv", "DATA/VIDEOS/Cadrowen_EN.srt"})
    EXPECT_EQ(one.count(needed), 1u) << needed;
  ASSERT_EQ(one.size(), two.size());
  for (auto a = one.begin(), b = two.begin(); a != one.end(); ++a, ++b) {
    ASSERT_EQ(a->first, b->first);
    EXPECT_TRUE(a->second == b->second) << a->first << " differs between the runs";
  }
  EXPECT_FALSE(fs::exists(dir.Join("one.partial")));
}

TEST(SampleData, ARunReplacesWhatTheFolderHeld) {
  kit::TempDir dir;
  dir.Write("inst/CUSTOM/STRINGS.STR", "old");
  dir.Write("inst/stray.txt", "left from before");
  dir.Write("inst.partial/half.txt", "an interrupted run");
  std::string out;
  ASSERT_EQ(RunTool(dir.Join("inst"), &out), 0) << out;
  EXPECT_FALSE(fs::exists(dir.Join("inst/stray.txt")));
  EXPECT_GT(fs::file_size(dir.Join("inst/CUSTOM/STRINGS.STR")), 3u);
  EXPECT_FALSE(fs::exists(dir.Join("inst.partial")));
}

TEST(SampleData, ErrorsSayWhatIsWrong) {
  kit::TempDir dir;
  dir.Write("file", "a file where a folder would go");
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"", 2, "usage: sampledata"},
      {"-h", 2, "usage: sampledata"},
      {dir.Join("a") + " " + dir.Join("b"), 2, "usage: sampledata"},
      {dir.Join("file/inst"), 1, "cannot write " + dir.Join("file/inst.partial")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(RunTool(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  EXPECT_FALSE(fs::exists(dir.Join("a")));
  EXPECT_EQ(kit::ReadFile(dir.Join("file")).size(), 30u);
}

}  // namespace
