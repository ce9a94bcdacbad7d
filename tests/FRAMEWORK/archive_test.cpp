/*
 * Checks the archive class against files made by the test packer: directory decoding, lookup by
 * name, reading of entries, and refusal of damaged files. Each test writes an archive into CUSTOM
 * under a temporary folder, where Open looks for it once SetupDirectories has run. The directory
 * is scrambled with a generator whose state is shared by all archives, so every Open has to start
 * it afresh. A refused archive must end up as empty as one that was never opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/archive_scramble.h"
#include "FRAMEWORK/buffered_reader.h"
#include "FRAMEWORK/system.h"
#include "kit/arc_writer.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"

namespace {

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class ArchiveTest : public testing::Test {
 protected:
  ArchiveTest() : cwd_(dir_.path()) { GetApplication()->SetupDirectories(); }
  void WriteArc(const std::string& name, const std::vector<unsigned char>& bytes) {
    dir_.Write("CUSTOM/" + name, bytes);
  }
  // Declared before cwd_ because cwd_ is built from its path; the constructor body then sets up
  // the folders from there.
  kit::TempDir dir_;
  kit::ScopedCurrentFolder cwd_;
};

TEST(ArchiveScramble, GeneratorIsTheMinimalStandardWith48271) {
  // The published check value: from seed 1, the 10,000th state is 399268537.
  int32_t s = 1;
  for (int i = 0; i < 10000; ++i) s = arc_scramble::Step(s);
  EXPECT_EQ(s, 399268537);
  // The program's generator is the packer's.
  CArchive::SeedScramble(7);
  // Both sides start from the same seed and step before taking a byte, so the seed itself yields
  // no byte.
  int32_t t = 7;
  for (int i = 0; i < 100; ++i) {
    t = arc_scramble::Step(t);
    ASSERT_EQ(CArchive::NextScrambleByte(), arc_scramble::ByteOf(t));
  }
}

TEST_F(ArchiveTest, OpensFindsAndReadsEntries) {
  const std::vector<kit::ArcFile> files = {kit::ArcText("MIDI/sys_se/e_s000.ogg", "first entry"),
                                           kit::ArcText("font.fnt", "second"), kit::ArcText("empty.bin", "")};
  const auto bytes = kit::BuildArc(files);
  // The directory is scrambled: its names do not show in the file.
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), files[0].name.begin(), files[0].name.end()), bytes.end());
  WriteArc("SOUNDS.ARC", bytes);

  CArchive a;
  ASSERT_TRUE(a.Open("SOUNDS.ARC"));
  EXPECT_EQ(a.EntryCount(), 3);
  // Names match whatever their letter case, but only as a whole: "font.fn" does not find
  // "font.fnt".
  EXPECT_EQ(a.Find("midi/SYS_SE/E_S000.OGG"), 0);
  EXPECT_EQ(a.Find("FONT.FNT"), 1);
  EXPECT_EQ(a.Find("font.fn"), -1);
  EXPECT_EQ(a.Find("missing.ogg"), -1);
  EXPECT_EQ(a.GetEntrySize(0), 11u);
  EXPECT_EQ(a.GetEntrySize(2), 0u);
  // Offsets count from the start of the file, so the first entry begins right after the header and
  // the three directory rows.
  EXPECT_EQ(a.GetEntryOffset(0), kArcHeaderSize + 3 * sizeof(ArcEntry));

  char buf[32] = {};
  a.SeekEntry(1);
  EXPECT_EQ(a.Read(buf, a.GetEntrySize(1)), 6u);
  EXPECT_STREQ(buf, "second");

  // Streaming through a reader on the same file, bounded by the entry's range.
  std::unique_ptr<CBufferedReader> r(a.OpenReader());
  ASSERT_TRUE(r);
  // The reader covers the whole archive file, so the caller has to seek to the entry and limit the
  // read to its size; nothing else stops it at the entry's end.
  r->Seek(a.GetEntryOffset(0), 0);
  std::memset(buf, 0, sizeof buf);
  EXPECT_EQ(r->Read(buf, a.GetEntrySize(0)), 11);
  EXPECT_STREQ(buf, "first entry");
}

TEST_F(ArchiveTest, IndexOutsideTheDirectory) {
  WriteArc("A.ARC", kit::BuildArc({kit::ArcText("a.txt", "abc")}));
  CArchive a;
  ASSERT_TRUE(a.Open("A.ARC"));
  // Index 1 is the first one past a single entry. A size of 0 alone does not mean a bad index,
  // since an empty entry has it too; its offset, though, is not 0.
  for (int i : {-1, 1, 1000}) {
    EXPECT_EQ(a.GetEntryOffset(i), 0u);
    EXPECT_EQ(a.GetEntrySize(i), 0u);
  }
  a.SeekEntry(0);
  a.SeekEntry(5);  // does nothing: the stream stays at entry 0
  char c[3];
  EXPECT_EQ(a.Read(c, 3), 3u);
  EXPECT_EQ(std::string(c, 3), "abc");
}

TEST_F(ArchiveTest, EmptyArchiveOpens) {
  WriteArc("E.ARC", kit::BuildArc({}));
  CArchive a;
  ASSERT_TRUE(a.Open("E.ARC"));
  EXPECT_EQ(a.EntryCount(), 0);
  EXPECT_EQ(a.Find("a.ogg"), -1);
  EXPECT_EQ(a.Find(""), -1);
}

// The three names differ at most in case and so count as equal; the lookup returns the lowest
// index.
TEST_F(ArchiveTest, DuplicateNamesFindTheFirst) {
  WriteArc("D.ARC", kit::BuildArc({kit::ArcText("x.png", "one"), kit::ArcText("X.PNG", "two"),
                                   kit::ArcText("x.png", "three")},
                                  true));
  CArchive a;
  ASSERT_TRUE(a.Open("D.ARC"));
  EXPECT_EQ(a.Find("x.PNG"), 0);
}

TEST_F(ArchiveTest, SecondOpenGivesTheSameDirectory) {
  WriteArc("S.ARC", kit::BuildArc({kit::ArcText("a.ogg", "1"), kit::ArcText("b/c.ogg", "22")}));
  WriteArc("T.ARC", kit::BuildArc({kit::ArcText("other.ogg", "333")}));
  CArchive a, b, c;
  ASSERT_TRUE(a.Open("S.ARC"));
  ASSERT_TRUE(b.Open("T.ARC"));  // moves the generator on
  ASSERT_TRUE(c.Open("S.ARC"));
  ASSERT_EQ(c.EntryCount(), 2);
  // Whole rows are compared, so a name, offset or size decoded with a wrong generator state would
  // show.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(a.Entry(i), c.Entry(i), sizeof(ArcEntry)), 0);
  EXPECT_EQ(c.Find("B/C.OGG"), 1);
}

TEST_F(ArchiveTest, RefusedFiles) {
  const auto good = kit::BuildArc({kit::ArcText("a.ogg", "12345"), kit::ArcText("b.ogg", "678")});
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    // Null means only that no particular report is looked for.
    const char* report;  // expected assertion, or null
  };
  std::vector<Case> cases;
  auto badMagic = good;
  // Each case damages its own copy of the good archive in one place, so the refusal can be traced
  // to a single check.
  badMagic[3] = 'X';
  cases.push_back({"fourth magic byte", badMagic, nullptr});
  cases.push_back({"shorter than the header", Bytes("ARC"), nullptr});
  auto dirPast = good;
  dirPast.resize(kArcHeaderSize + sizeof(ArcEntry) + 10);  // the second row is cut off
  cases.push_back({"directory past the end", dirPast, "archive directory inside the file"});
  auto manyRows = good;
  manyRows[4] = 0xFF;  // 255 rows declared, two present
  cases.push_back({"count past the end", manyRows, "archive directory inside the file"});
  auto entryPast = good;
  // The last entry holds three bytes, "678", and the file now ends after two of them.
  entryPast.pop_back();  // the last entry's bytes run one past the end
  cases.push_back({"entry past the end", entryPast, "archive entry inside the file"});

  for (const Case& c : cases) {
    // Reports add up over the cases; without this, one left by an earlier case could satisfy the
    // check.
    kit::RecordedReports().Clear();
    WriteArc("BAD.ARC", c.bytes);
    CArchive a;
    EXPECT_FALSE(a.Open("BAD.ARC")) << c.what;
    // The bad rows may be noticed only after part of the archive has been read, so count, lookup,
    // stream and reader are each checked for leftovers.
    EXPECT_EQ(a.EntryCount(), 0) << c.what;
    EXPECT_EQ(a.Find("a.ogg"), -1) << c.what;
    char b[4];
    EXPECT_EQ(a.Read(b, 4), 0u) << c.what;  // no stream left open
    EXPECT_EQ(a.OpenReader(), nullptr) << c.what;
    if (c.report) {
      EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report)) << c.what;
    }
  }
}

TEST_F(ArchiveTest, MissingArchive) {
  EXPECT_EQ(OpenArchive("MUSIC.ARC"), nullptr);
  WriteArc("MUSIC.ARC", kit::BuildArc({kit::ArcText("t.ogg", "x")}));
  // The caller owns the archive it gets. The file name is found whatever its case, and a missing
  // file gives null.
  std::unique_ptr<CArchive> a(OpenArchive("music.arc"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Find("T.OGG"), 0);
}

}  // namespace
