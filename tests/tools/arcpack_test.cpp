/*
 * Packs loose files into an archive, reads it back with both the program's own CArchive and the
 * packer's directory reader, and expects extraction to return the same bytes. The remaining tests
 * hand the builder, the folder packer, the directory reader and the extractor input they have to
 * refuse. Archives with odd names or a cut directory are made in memory with BuildArchive and
 * written to disk afterwards, since packing a real folder could not produce them. Each test works
 * in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FRAMEWORK/archive.h"
#include "kit/temp_dir.h"
#include "tools/arcpack/arcpack.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ArcPack, PackedFolderOpensInTheProgram) {
  kit::TempDir dir;
  dir.Write("loose/MIDI/sys_se/e_s000.ogg", "sound zero");
  dir.Write("loose/MIDI/sys_se/e_s001.ogg", std::string(100000, 'q'));
  dir.Write("loose/title.ogg", "music");
  dir.Write("loose/empty.dat", "");
  std::vector<arcpack::Row> rows;
  std::string error;
  ASSERT_TRUE(arcpack::PackFolder(dir.Join("loose"), dir.Join("SOUNDS.ARC"), &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 4u);

  CArchive a;
  ASSERT_TRUE(a.OpenPath(dir.Join("SOUNDS.ARC").c_str()));
  ASSERT_EQ(a.EntryCount(), 4);
  // Packed as "MIDI/sys_se/e_s001.ogg"; the lookup has to ignore case in the folders, the name and
  // the extension alike.
  const int i = a.Find("midi/sys_se/E_S001.OGG");
  ASSERT_GE(i, 0);
  std::vector<unsigned char> got(a.GetEntrySize(i));
  a.SeekEntry(i);
  ASSERT_EQ(a.Read(got.data(), got.size()), 100000u);
  EXPECT_EQ(got, Bytes(std::string(100000, 'q')));
  EXPECT_GE(a.Find("empty.dat"), 0);
  EXPECT_GE(a.Find("TITLE.OGG"), 0);

  // List gives what was packed; extract gives the files back.
  std::vector<arcpack::Row> listed;
  ASSERT_TRUE(arcpack::ReadDirectory(dir.Join("SOUNDS.ARC"), &listed, &error)) << error;
  ASSERT_EQ(listed.size(), rows.size());
  // The reader returns entries in directory order, which is the order they were packed in, so both
  // lists can be compared index by index.
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(listed[k].name, rows[k].name);
    EXPECT_EQ(listed[k].offset, rows[k].offset);
    EXPECT_EQ(listed[k].size, rows[k].size);
  }
  ASSERT_TRUE(arcpack::Extract(dir.Join("SOUNDS.ARC"), {}, dir.Join("out"), nullptr, &error)) << error;
  for (const char* name : {"MIDI/sys_se/e_s000.ogg", "MIDI/sys_se/e_s001.ogg", "title.ogg", "empty.dat"})
    EXPECT_EQ(kit::ReadFile(dir.Join(std::string("out/") + name)), kit::ReadFile(dir.Join(std::string("loose/") + name)))
        << name;
  // One entry, named in another case.
  ASSERT_TRUE(arcpack::Extract(dir.Join("SOUNDS.ARC"), {"TITLE.OGG"}, dir.Join("one"), nullptr, &error));
  EXPECT_EQ(kit::ReadFile(dir.Join("one/title.ogg")), Bytes("music"));
  EXPECT_FALSE(arcpack::Extract(dir.Join("SOUNDS.ARC"), {"none.ogg"}, dir.Join("one"), nullptr, &error));
}

TEST(ArcPack, RefusesWhatTheProgramCouldNotRead) {
  struct Case {
    const char* what;
    std::vector<arcpack::Input> inputs;
  } cases[] = {
      {"name of 64 characters", {{std::string(60, 'n') + ".ogg", {}}}},
      {"empty name", {{"", {1}}}},
      {"names differing in case", {{"Music/A.ogg", {1}}, {"music/a.OGG", {2}}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(arcpack::BuildArchive(c.inputs, &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::vector<uint8_t> out;
  std::string error;
  // 59 letters plus the four of ".ogg" make 63, the longest name that still leaves a zero byte in
  // the 64-byte field; the refused case above, with 60 letters, is one over.
  EXPECT_TRUE(arcpack::BuildArchive({{std::string(59, 'n') + ".ogg", {}}}, &out, &error)) << error;

  kit::TempDir dir;
  std::vector<arcpack::Row> rows;
  EXPECT_FALSE(arcpack::PackFolder(dir.Join("absent"), dir.Join("X.ARC"), &rows, &error));
}

TEST(ArcPack, ListRefusesADirectoryPastTheEnd) {
  kit::TempDir dir;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(arcpack::BuildArchive({{"a.ogg", {1, 2, 3}}, {"b.ogg", {4}}}, &bytes, &error));
  // The header still counts two entries while the file now ends after the first, so the size check
  // has to fail before any entry is decoded.
  bytes.resize(kArcHeaderSize + sizeof(ArcEntry));
  dir.Write("CUT.ARC", bytes);
  std::vector<arcpack::Row> rows;
  EXPECT_FALSE(arcpack::ReadDirectory(dir.Join("CUT.ARC"), &rows, &error));
  EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;
}

// Entry names are data: extraction never writes outside the chosen folder.
TEST(ArcPack, ExtractKeepsEntriesInsideTheFolder) {
  // BuildArchive checks only length and duplicates, so it accepts these names and the refusal has
  // to come from Extract. With in/out as the output folder, "../escape.txt" would land in
  // in/escape.txt, still within the temporary folder where the test can look for it.
  kit::TempDir dir;
  for (const char* name : {"../escape.txt", "/abs.txt", "a/../../b.txt", "a//b.txt", "\\x.txt"}) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(arcpack::BuildArchive({{name, {1}}}, &bytes, &error));
    dir.Write("in/EVIL.ARC", bytes);
    EXPECT_FALSE(arcpack::Extract(dir.Join("in/EVIL.ARC"), {}, dir.Join("in/out"), nullptr, &error)) << name;
  }
  EXPECT_FALSE(host::FileExists(dir.Join("escape.txt")));
  EXPECT_FALSE(host::FileExists(dir.Join("in/escape.txt")));
  EXPECT_FALSE(host::FileExists("/abs.txt"));
}

}  // namespace
