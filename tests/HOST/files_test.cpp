/*
 * Runs the path and file helpers against real folders on disk. Paths with backslashes, doubled
 * separators or the wrong letter case must resolve to the names as stored, and files must be
 * written whole and read back. Each test builds its own tree in a kit::TempDir, so none depends on
 * another's files.
 */
#include "HOST/files/files.h"

#include <gtest/gtest.h>

#include "kit/temp_dir.h"

namespace {

TEST(ResolvePath, MatchesEachPartCaseInsensitively) {
  kit::TempDir dir;
  dir.Write("Data/Stage1/Model.BIN", std::string("x"));
  const std::string root = dir.path();
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {root + "\\DATA\\STAGE1\\model.bin", root + "/Data/Stage1/Model.BIN"},
      {root + "/data/stage1/MODEL.BIN", root + "/Data/Stage1/Model.BIN"},
      {root + "\\\\Data//Stage1\\", root + "/Data/Stage1/"},
      // Missing parts are kept as written so that new files can be made there.
      {root + "\\DATA\\New\\File.txt", root + "/Data/New/File.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::ResolvePath(c.in), c.out) << c.in;
  EXPECT_TRUE(host::FileExists(root + "\\data\\stage1\\model.bin"));
  EXPECT_TRUE(host::IsFolder(root + "\\DATA"));
}

TEST(ResolvePath, AnExactNameWinsOverOtherCases) {
  kit::TempDir dir;
  // The two names differ only in case, so this test needs a file system that tells them apart.
  dir.Write("a/X", std::string("upper"));
  dir.Write("a/x", std::string("lower"));
  EXPECT_EQ(host::ResolvePath(dir.path() + "/a/x"), dir.path() + "/a/x");
  // The folder A has no exact match and falls back to a; inside it X matches exactly and must not
  // become x.
  EXPECT_EQ(host::ResolvePath(dir.path() + "/A/X"), dir.path() + "/a/X");
}

TEST(DisplayPath, AbsoluteWithNativeSeparatorsAsSpelledOnDisk) {
  kit::TempDir dir;
  dir.Write("Data/Stage1/Model.BIN", std::string("x"));
  const std::string root = dir.path();
  // Must stay in scope through the loop, because the relative cases are resolved against this
  // folder.
  kit::ScopedCurrentFolder cwd(root);
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {root + "\\DATA\\STAGE1\\", root + "/Data/Stage1/"},
      {root + "\\DATA\\Missing\\F.BIN", root + "/Data/Missing/F.BIN"},
      {"DATA\\stage1\\model.bin", root + "/Data/Stage1/Model.BIN"},  // relative to the current folder
      {".\\", root + "/"},
      {".", root + "/"},
      {".\\DATA\\.\\Stage1", root + "/Data/Stage1"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::DisplayPath(c.in), c.out) << c.in;
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  kit::TempDir dir;
  const std::string path = dir.Join("save.bin");
  // Longer than the second text, 14 bytes against 3, so a write that did not replace the whole
  // file would leave a visible tail.
  const std::string first = "first contents";
  ASSERT_TRUE(host::WriteFileAtomic(path, first.data(), first.size()));
  const std::string second = "2nd";
  ASSERT_TRUE(host::WriteFileAtomic(path, second.data(), second.size()));
  std::vector<unsigned char> got;
  ASSERT_TRUE(host::ReadWholeFile(path, &got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "2nd");
  // Comparing the whole listing catches a leftover temporary file under whatever name.
  EXPECT_EQ(host::ListFolder(dir.path()), std::vector<std::string>{"save.bin"});
  // A folder that cannot be written leaves the old file alone.
  EXPECT_FALSE(host::WriteFileAtomic(dir.Join("missing/save.bin"), first.data(), first.size()));
}

TEST(Files, FoldersAndUserData) {
  kit::TempDir dir;
  EXPECT_TRUE(host::MakeFolders(dir.Join("a\\b/c")));
  EXPECT_TRUE(host::IsFolder(dir.Join("A/B/C")));
  EXPECT_TRUE(host::MakeFolder(dir.Join("a")));  // already there is fine
  // Set before UserDataFolder is called. The xdg folder does not exist yet, so the last check
  // shows that the call creates the path as well as naming it.
  kit::ScopedEnv xdg("XDG_DATA_HOME", dir.Join("xdg").c_str());
  EXPECT_EQ(host::UserDataFolder(), dir.Join("xdg/zubtok"));
  EXPECT_TRUE(host::IsFolder(dir.Join("xdg/zubtok")));
}

}  // namespace
