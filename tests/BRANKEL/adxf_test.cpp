#include "BRANKEL/adxf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/files/async_read.h"
#include "kit/afs_writer.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr u32 kDest = 0x20100000;         // image address the tests load to
constexpr u32 kDestConsole = 0x8C100000;  // the same place as the game names it

Bytes Words(const std::vector<u32>& words) {
  Bytes b;
  for (u32 w : words) kit::PutWord(&b, b.size(), w);
  return b;
}

Bytes Filled(size_t n, uint8_t value) { return Bytes(n, value); }

u32 WordAt(u32 nominal) { return kit::GetWord(ImagePtr(nominal)); }

class AdxfTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(dvMapMemory()); }
  AdxfTest() : cwd_(dir_.path()) {
    GetApplication()->SetupDirectories();
    ADXF_InitPartitions();
    std::memset(ImagePtr(kDest), 0xEE, 0x10000);
  }
  ~AdxfTest() override { ADXF_InitPartitions(); }

  // Writes DATA/<name> (and its companion when given) and assigns it to partition ptid.
  kit::AfsLayout Archive(s32 ptid, const std::string& name, const std::vector<Bytes>& files, uint32_t align = 2048) {
    kit::AfsLayout afs = kit::BuildAfs(files, align);
    dir_.Write("DATA/" + name, afs.bytes);
    ADXF_SetPartitionFile(ptid, name.c_str());
    return afs;
  }
  void Companion(const std::string& name, const Bytes& bytes) {
    dir_.Write("DATA/" + kit::AfsCompanionName(name), bytes);
  }

  // Starts a read and polls once a "frame" until it is finished.
  static bool ReadAndPoll(ADXF h, s32 n, void* destination, u8 mode) {
    if (ADXF_ReadAsync(h, n, destination, mode) != n) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ADXF_GetStatus(h) != ADXF_STAT_READEND) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ADXF_PollReads();
      std::this_thread::yield();
    }
    return true;
  }
  // Opens file flid, reads it whole to kDest and closes it.
  static bool Load(s32 ptid, s32 flid, u8 mode = ADXF_MODE_KEEP) {
    ADXF h = ADXF_OpenFile(ptid, flid);
    if (!h) return false;
    const bool ok = ReadAndPoll(h, ADXF_GetFileSectors(h), ImagePtr(kDest), mode);
    ADXF_CloseFile(h);
    return ok;
  }

  kit::TempDir dir_;
  kit::ScopedCurrentFolder cwd_;
};

TEST_F(AdxfTest, TableSizesAndRanges) {
  const auto afs = Archive(3, "ETC.AFS", {Filled(5000, 1), Filled(2048, 2), Filled(0, 3)});
  ADXF h = ADXF_OpenFile(3, 0);
  ASSERT_TRUE(h);
  EXPECT_EQ(ADXF_GetStatus(h), ADXF_STAT_OPEN);
  EXPECT_EQ(ADXF_GetFileSize(h), 5000);
  EXPECT_EQ(ADXF_GetFileSectors(h), 3);
  ADXF h1 = ADXF_OpenFile(3, 1);
  EXPECT_EQ(ADXF_GetFileSectors(h1), 1);
  ADXF h2 = ADXF_OpenFile(3, 2);
  EXPECT_EQ(ADXF_GetFileSectors(h2), 0);
  EXPECT_EQ(ADXF_OpenFile(3, 3), nullptr);  // flid N of N files
  EXPECT_EQ(ADXF_OpenFile(3, -1), nullptr);

  char name[256];
  u32 offset = 0, size = 0;
  EXPECT_EQ(ADXF_GetFnameRange(3, 1, name, &offset, &size), 0);
  EXPECT_STREQ(name, "ETC.AFS");
  EXPECT_EQ(offset, afs.offsets[1]);
  EXPECT_EQ(size, 2048u);

  for (ADXF x : {h, h1, h2}) ADXF_CloseFile(x);
  // A free handle answers 0 to everything.
  EXPECT_EQ(ADXF_GetStatus(h), 0);
  EXPECT_EQ(ADXF_GetFileSize(h), 0);
  EXPECT_EQ(ADXF_GetFileSectors(h), 0);
  EXPECT_EQ(ADXF_GetNumReadSectors(h), 0);
  EXPECT_EQ(ADXF_ReadAsync(h, 1, ImagePtr(kDest), 0), 0);
  EXPECT_EQ(ADXF_GetStatus(nullptr), 0);
  EXPECT_EQ(ADXF_GetPartitionStatus(), 64);
}

TEST_F(AdxfTest, ArchivesThatAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* report;
  };
  std::vector<Case> cases;
  auto badMagic = kit::BuildAfs({Filled(10, 1)}).bytes;
  badMagic[3] = 'X';
  cases.push_back({"bad magic", badMagic, nullptr});
  std::vector<Bytes> many(1025);
  cases.push_back({"1025 files", kit::BuildAfs(many, 1).bytes, "numfiles <= ADXF_FILE_MAX"});
  auto cut = kit::BuildAfs({Filled(10, 1), Filled(10, 2)}, 1).bytes;
  cut.resize(12);
  cases.push_back({"table past the end", cut, "AFS table inside the file"});
  for (const Case& c : cases) {
    kit::RecordedReports().Clear();
    dir_.Write("DATA/BAD.AFS", c.bytes);
    ADXF_SetPartitionFile(5, "BAD.AFS");
    EXPECT_EQ(ADXF_OpenFile(5, 0), nullptr) << c.what;
    if (c.report) {
      EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report)) << c.what;
    }
  }
  ADXF_SetPartitionFile(6, "MISSING.AFS");
  EXPECT_EQ(ADXF_OpenFile(6, 0), nullptr);

  // 1024 files is the most a table holds.
  Archive(7, "FULL.AFS", std::vector<Bytes>(1024), 1);
  ADXF h = ADXF_OpenFile(7, 1023);
  EXPECT_TRUE(h);
  ADXF_CloseFile(h);

  // A file whose range runs past the archive is refused; its range reads as empty.
  auto past = kit::BuildAfs({Filled(100, 1)}, 1);
  kit::PutWord(&past.bytes, 12, 101);
  dir_.Write("DATA/PAST.AFS", past.bytes);
  ADXF_SetPartitionFile(8, "PAST.AFS");
  kit::RecordedReports().Clear();
  EXPECT_EQ(ADXF_OpenFile(8, 0), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("AFS file inside its archive"));
  u32 offset = 1, size = 1;
  ADXF_GetFnameRange(8, 0, nullptr, &offset, &size);
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(size, 0u);

  // A name the partition cannot keep.
  kit::RecordedReports().Clear();
  const std::string longName(256, 'A');
  ADXF_SetPartitionFile(9, longName.c_str());
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("strlen(fname) < sizeof(partition.name)"));
  EXPECT_EQ(ADXF_OpenFile(9, 0), nullptr);
}

TEST_F(AdxfTest, WholeSectorsAreRead) {
  Bytes f0(5000), f1(3000);
  for (size_t i = 0; i < f0.size(); ++i) f0[i] = static_cast<uint8_t>(i * 7);
  for (size_t i = 0; i < f1.size(); ++i) f1[i] = static_cast<uint8_t>(i * 3 + 1);
  const auto afs = Archive(0, "ETC.AFS", {f0, f1}, 4);
  ADXF h = ADXF_OpenFile(0, 0);
  ASSERT_TRUE(h);
  // Console and image addresses both name the destination.
  ASSERT_TRUE(ReadAndPoll(h, 3, reinterpret_cast<void*>(static_cast<uintptr_t>(kDestConsole)), 0));
  EXPECT_EQ(ADXF_GetNumReadSectors(h), 3);
  // 6,144 bytes: the file, then the start of the next one; nothing past the three sectors.
  EXPECT_EQ(0, std::memcmp(ImagePtr(kDest), afs.bytes.data() + afs.offsets[0], 6144));
  EXPECT_EQ(*ImagePtr(kDest + 6144), 0xEE);
  // The next read goes on from where the last ended.
  ASSERT_TRUE(ReadAndPoll(h, 1, ImagePtr(kDest + 0x8000), 0));
  const size_t rest = afs.bytes.size() - (afs.offsets[0] + 6144);
  EXPECT_EQ(0, std::memcmp(ImagePtr(kDest + 0x8000), afs.bytes.data() + afs.offsets[0] + 6144, rest));
  EXPECT_EQ(*ImagePtr(kDest + 0x8000 + static_cast<u32>(rest)), 0xEE);  // the archive ended there
  ADXF_CloseFile(h);
}

TEST_F(AdxfTest, DestinationMustHoldTheSectorsInTheImage) {
  Archive(0, "ETC.AFS", {Filled(4096, 1)});
  ADXF h = ADXF_OpenFile(0, 0);
  ASSERT_TRUE(h);
  std::vector<uint8_t> heap(8192);
  EXPECT_EQ(ADXF_ReadAsync(h, 2, heap.data(), 0), 0);
  EXPECT_EQ(ADXF_ReadAsync(h, 2, ImagePtr(0x20FFF800), 0), 0);  // the second sector would pass the end
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("destination inside the console-memory image"));
  EXPECT_EQ(ADXF_GetStatus(h), ADXF_STAT_OPEN);
  EXPECT_TRUE(ReadAndPoll(h, 1, ImagePtr(0x20FFF800), 0));
  ADXF_CloseFile(h);
}

// The one registered block outside the image takes reads that fit it, and only while registered.
TEST_F(AdxfTest, TheRegisteredExtraBlockTakesReadsThatFitIt) {
  Archive(0, "ETC.AFS", {Filled(4096, 9)});
  std::vector<uint8_t> block(8192, 0);
  ADXF h = ADXF_OpenFile(0, 0);
  ASSERT_TRUE(h);
  adxfExtraDestinationSet(block.data(), 6144);
  EXPECT_EQ(ADXF_ReadAsync(h, 2, block.data() + 4096, 0), 0) << "the second sector would pass the block";
  EXPECT_TRUE(ReadAndPoll(h, 2, block.data() + 2048, 0));
  EXPECT_EQ(block[2048], 9);
  EXPECT_EQ(block[6143], 9);
  EXPECT_EQ(block[0], 0);
  ADXF_CloseFile(h);
  adxfExtraDestinationSet(nullptr, 0);
  h = ADXF_OpenFile(0, 0);
  ASSERT_TRUE(h);
  EXPECT_EQ(ADXF_ReadAsync(h, 1, block.data(), 0), 0) << "no longer registered";
  EXPECT_EQ(adxfExtraDestinationHolds(block.data(), 1), 0);
  ADXF_CloseFile(h);
}

TEST_F(AdxfTest, ModeByArchiveName) {
  struct Case {
    const char* name;
    s32 flid;
    u8 mode;
  } cases[] = {
      {"STAGELAST.AFS", 0, 1}, {"STAGELAST.AFS", 1, 2}, {"STAGELAST.AFS", 2, 1}, {"E_LOAD.AFS", 4, 2},
      {"S_LOAD.AFS", 0, 2},    {"F_LOAD.AFS", 0, 2},    {"G_LOAD.AFS", 0, 2},    {"DEMO21.AFS", 3, 3},
      {"DEMO26.AFS", 0, 3},    {"DEMO32.AFS", 0, 3},    {"DEMO35.AFS", 0, 3},    {"DEMO22.AFS", 0, 1},
      {"e_load.afs", 0, 1},    {"ETC.AFS", 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(AdxfModeFor(c.name, c.flid), c.mode) << c.name << " " << c.flid;
}

TEST_F(AdxfTest, ModeOneConvertsTheUpperHalfOfConsoleMemory) {
  Archive(0, "ETC.AFS", {Words({0x8C7FFFFF, 0x8C800000, 0x8CFFFFFF, 0x12345678, 0x8D000000, 0x8C000000, 0})});
  ASSERT_TRUE(Load(0, 0));
  const u32 want[] = {
      0x8C7FFFFF, ImageAddress(0x20800000), ImageAddress(0x20FFFFFF), 0x12345678, 0x8D000000, 0x8C000000, 0};
  for (u32 i = 0; i < 7; ++i) EXPECT_EQ(WordAt(kDest + 4 * i), want[i]) << i;
  // Mode byte 0 leaves the data exactly as read.
  ASSERT_TRUE(Load(0, 0, 0));
  EXPECT_EQ(WordAt(kDest + 4), 0x8C800000u);
}

// The scan works on groups of words: every start alignment and every length around a group must give
// what converting word by word gives, with the bytes around the block untouched.
TEST_F(AdxfTest, ModeOneScanMatchesWordByWordAtEveryAlignment) {
  constexpr u32 kSpan = 1100;  // holds the longest block at the latest start
  Bytes data(kSpan);
  u32 x = 7;
  for (auto& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 24);
  }
  // Plant the range edges at varied places (group starts, ends and middles).
  const u32 edges[] = {0x8C7FFFFF, 0x8C800000, 0x8CFFFFFF, 0x8D000000, 0x8CABCDEF};
  for (u32 k = 0; k < 40; ++k) kit::PutWord(&data, (k * 52 + (k % 3)) % (kSpan - 4), edges[k % 5]);
  for (u32 start : {0u, 1u, 2u, 4u, 8u, 12u, 16u, 60u}) {
    for (u32 length : {0u, 4u, 60u, 64u, 68u, 128u, 700u, 1000u}) {
      SCOPED_TRACE("start " + std::to_string(start) + " length " + std::to_string(length));
      u8* at = ImagePtr(kDest);
      std::memcpy(at, data.data(), kSpan);
      Bytes want = data;
      for (u32 w = 0; w + 4 <= length; w += 4) {
        const u32 v = kit::GetWord(&want[start + w]);
        if (v >= 0x8C800000u && v <= 0x8CFFFFFFu)
          kit::PutWord(&want, start + w, ImageAddress(0x20800000u) + (v - 0x8C800000u));
      }
      PostProcessBuffer(0, 1, at + start, length, 0);
      ASSERT_EQ(0, std::memcmp(at, want.data(), kSpan));
    }
  }
}

TEST_F(AdxfTest, ModeTwoConvertsPointersIntoTheBlock) {
  const std::vector<u32> words = {kDestConsole,     kDestConsole + 0x800, kDestConsole + 0x801,
                                  kDestConsole - 1, kDestConsole + 0x10,  0x8C900000};
  Archive(0, "E_LOAD.AFS", {Words(words)});
  ASSERT_TRUE(Load(0, 0));
  const u32 want[] = {ImageAddress(0x20100000), ImageAddress(0x20100800), kDestConsole + 0x801,
                      kDestConsole - 1,         ImageAddress(0x20100010), 0x8C900000};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(WordAt(kDest + 4 * i), want[i]) << i;
  // A mode byte other than 255 replaces the archive's mode.
  ASSERT_TRUE(Load(0, 0, 1));
  EXPECT_EQ(WordAt(kDest), kDestConsole);
  EXPECT_EQ(WordAt(kDest + 20), ImageAddress(0x20900000));
}

TEST_F(AdxfTest, ModeThreeKeepsTheEventTextsAsTheyAre) {
  const u32 B = kDestConsole;
  Bytes block(0x400, 0);
  auto put = [&](u32 at, u32 v) { kit::PutWord(&block, at, v); };
  put(0, B + 8);      // -> the word that points at the table
  put(4, B + 0x200);  // an ordinary pointer into the block
  put(8, B + 16);     // -> the record table
  put(16, 2);         // record 0: type 2, text pointer at +12
  put(16 + 12, B + 0x100);
  put(44, 1);  // record 1: type 1, text pointer at +20
  put(44 + 20, B + 0x140);
  put(72, 3);  // record 2: type 3 has no text; its words are ordinary data
  put(72 + 12, B + 0x300);
  put(72 + 20, B + 0x304);
  put(100, 16);           // the last record
  put(0x100, B + 0x104);  // text bytes that look like a pointer into the block
  block[0x104] = 'a';
  block[0x105] = 'b';
  block[0x106] = 0;
  std::memcpy(&block[0x140], "hello", 6);
  put(0x180, B + 0x180);
  Archive(0, "DEMO21.AFS", {block});
  ASSERT_TRUE(Load(0, 0));
  for (u32 at : {0u, 4u, 8u, 28u, 64u, 84u, 92u, 0x180u}) {
    const u32 was = kit::GetWord(&block[at]);
    EXPECT_EQ(WordAt(kDest + at), TranslateConsoleAddress(was)) << std::hex << at;
    EXPECT_NE(WordAt(kDest + at), was) << std::hex << at;
  }
  EXPECT_EQ(WordAt(kDest + 0x100), B + 0x104);
  EXPECT_EQ(std::memcmp(ImagePtr(kDest + 0x140), "hello", 6), 0);
  EXPECT_EQ(WordAt(kDest + 16), 2u);
}

TEST_F(AdxfTest, ModeThreeWithABrokenHeaderChangesNothing) {
  Bytes block = Words({0x8C500000, kDestConsole + 4});  // the first pointer leaves the block
  Archive(0, "DEMO33.AFS", {block});
  ASSERT_TRUE(Load(0, 0));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("event text table inside the loaded block"));
  EXPECT_EQ(WordAt(kDest + 4), kDestConsole + 4);
}

TEST_F(AdxfTest, CompanionListNamesTheWords) {
  Bytes f0 = Words({0x8C123456, 0x8C900000, 0x8CABCDEF, 0x8C000010});
  f0.resize(2048);
  Bytes f1 = Words({0x8C222222, 0x8C333333});
  const auto afs = Archive(0, "LIST.AFS", {f0, f1});
  ASSERT_EQ(afs.offsets[1], afs.offsets[0] + 2048);
  const u32 o0 = afs.offsets[0], o1 = afs.offsets[1];
  // Word 12 is named by an unaligned offset; o1 is exactly the end of file 0's block.
  Companion("LIST.AFS", kit::BuildAfsOffsets({o0, o0 + 8, o0 + 13, o1, o1 + 4}));
  ASSERT_TRUE(Load(0, 0));
  EXPECT_EQ(WordAt(kDest + 0), TranslateConsoleAddress(0x8C123456));
  EXPECT_EQ(WordAt(kDest + 4), 0x8C900000u);  // not listed: left alone even though mode 1 would take it
  EXPECT_EQ(WordAt(kDest + 8), TranslateConsoleAddress(0x8CABCDEF));
  EXPECT_EQ(WordAt(kDest + 12), TranslateConsoleAddress(0x8C000010));
  ASSERT_TRUE(Load(0, 1));
  EXPECT_EQ(WordAt(kDest + 0), TranslateConsoleAddress(0x8C222222));
  EXPECT_EQ(WordAt(kDest + 4), TranslateConsoleAddress(0x8C333333));
}

TEST_F(AdxfTest, CompanionEntryAtTheBlockEndIsNotApplied) {
  Bytes f0(2048, 0);
  kit::PutWord(&f0, 0, 0x8C111111);
  Bytes f1 = Words({0x8C222222});
  const auto afs = Archive(0, "LIST.AFS", {f0, f1});
  // One sector of file 0 reads exactly to o1; the list's o1 entry ends the walk, so o0 + 0 after it is
  // never reached (the list is ascending; a stray entry after the end is not applied).
  Companion("LIST.AFS", kit::BuildAfsOffsets({afs.offsets[1], afs.offsets[0]}));
  ADXF h = ADXF_OpenFile(0, 0);
  ASSERT_TRUE(ReadAndPoll(h, 1, ImagePtr(kDest), ADXF_MODE_KEEP));
  ADXF_CloseFile(h);
  EXPECT_EQ(WordAt(kDest), 0x8C111111u);
}

TEST_F(AdxfTest, EmptyCompanionConvertsNothing) {
  for (const Bytes& companion : {Bytes{}, kit::BuildAfsOffsets({})}) {
    Archive(0, "E_LOAD.AFS", {Words({0x8C900000, kDestConsole})});
    Companion("E_LOAD.AFS", companion);
    ASSERT_TRUE(Load(0, 0));
    EXPECT_EQ(WordAt(kDest), 0x8C900000u);
    EXPECT_EQ(WordAt(kDest + 4), kDestConsole);
  }
}

// List entries outside the bytes that arrived, or naming words that hold no console address, are skipped
// and reported.
TEST_F(AdxfTest, CompanionPointingOutsideTheBlock) {
  Bytes f0 = Words({0x8C444444, 0x12345678, 0});
  const auto afs = Archive(0, "LAST.AFS", {f0});  // the archive ends 12 bytes into the sector
  const u32 o = afs.offsets[0];
  Companion("LAST.AFS", kit::BuildAfsOffsets({o, o + 4, o + 8, o + 12, o + 2044}));
  ASSERT_TRUE(Load(0, 0));
  EXPECT_EQ(WordAt(kDest), TranslateConsoleAddress(0x8C444444));
  EXPECT_EQ(WordAt(kDest + 4), 0x12345678u);
  EXPECT_EQ(WordAt(kDest + 8), 0u);
  EXPECT_EQ(WordAt(kDest + 12), 0xEEEEEEEEu);
  EXPECT_EQ(WordAt(kDest + 2044), 0xEEEEEEEEu);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("relocation inside the loaded block"));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("ISPALLASITEADDRESS(*p)"));
}

TEST_F(AdxfTest, AllSixteenHandles) {
  Archive(1, "ETC.AFS", {Filled(10, 1), Filled(10, 2)});
  std::vector<ADXF> open;
  for (int i = 0; i < ADXF_HANDLE_MAX; ++i) {
    ADXF h = ADXF_OpenFile(1, i % 2);
    ASSERT_TRUE(h) << i;
    open.push_back(h);
  }
  EXPECT_EQ(ADXF_OpenFile(1, 0), nullptr);
  ADXF_CloseFile(open[5]);
  ADXF again = ADXF_OpenFile(1, 1);
  EXPECT_EQ(again, open[5]);  // the first free handle
  EXPECT_EQ(ADXF_GetFileSize(again), 10);
  EXPECT_EQ(ADXF_OpenFile(1, 0), nullptr);
  ADXF_InitPartitions();  // frees every handle
  EXPECT_EQ(ADXF_GetStatus(open[0]), 0);
}

// A read that has not run yet when its handle closes never writes the destination afterwards.
TEST_F(AdxfTest, ReadClosedMidWay) {
  Archive(0, "ETC.AFS", {Filled(4096, 0x11)});
  ADXF h = nullptr;
  {
    host::ScopedAsyncPause pause;
    h = ADXF_OpenFile(0, 0);
    ASSERT_TRUE(h);
    ASSERT_EQ(ADXF_ReadAsync(h, 2, ImagePtr(kDest), 0), 2);
    EXPECT_EQ(ADXF_GetStatus(h), ADXF_STAT_READING);
    // A second read on the busy handle would reuse its read record.
    EXPECT_EQ(ADXF_ReadAsync(h, 1, ImagePtr(kDest + 0x4000), 0), 0);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("no read in flight on the handle"));
    ADXF_PollReads();
    EXPECT_EQ(ADXF_GetStatus(h), ADXF_STAT_READING);
    ADXF_CloseFile(h);
    EXPECT_EQ(ADXF_GetStatus(h), 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ADXF_PollReads();
  EXPECT_EQ(*ImagePtr(kDest), 0xEE);
  EXPECT_EQ(*ImagePtr(kDest + 4095), 0xEE);
  // The handle serves the next file as usual.
  ADXF next = ADXF_OpenFile(0, 0);
  EXPECT_EQ(next, h);
  ASSERT_TRUE(ReadAndPoll(next, 2, ImagePtr(kDest), 0));
  EXPECT_EQ(*ImagePtr(kDest + 4095), 0x11);
  ADXF_CloseFile(next);
}

// A read already running when its handle closes is waited for before the handle is freed.
TEST_F(AdxfTest, CloseWaitsForARunningRead) {
  Archive(0, "ETC.AFS", {Filled(2048, 0x22)});
  std::atomic<bool> entered{false};
  host::ScopedAsyncReadFault slow([&](uint64_t, uint32_t) {
    entered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return 0;
  });
  ADXF h = ADXF_OpenFile(0, 0);
  ASSERT_EQ(ADXF_ReadAsync(h, 1, ImagePtr(kDest), 0), 1);
  while (!entered) std::this_thread::yield();
  ADXF_CloseFile(h);
  EXPECT_EQ(*ImagePtr(kDest + 2047), 0x22);  // the transfer ended before the close returned
}

TEST_F(AdxfTest, ReadErrorIsReported) {
  Archive(0, "ETC.AFS", {Filled(2048, 0x33)});
  host::ScopedAsyncReadFault fail([](uint64_t, uint32_t) { return EIO; });
  ADXF h = ADXF_OpenFile(0, 0);
  ASSERT_TRUE(ReadAndPoll(h, 1, ImagePtr(kDest), ADXF_MODE_KEEP));
  EXPECT_EQ(ADXF_GetNumReadSectors(h), 1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("AFS read succeeded"));
  EXPECT_EQ(*ImagePtr(kDest), 0xEE);
  ADXF_CloseFile(h);
}

TEST_F(AdxfTest, ReassigningAPartitionForgetsItsTable) {
  Archive(2, "ONE.AFS", {Filled(10, 1)});
  ADXF h = ADXF_OpenFile(2, 0);
  ADXF_CloseFile(h);
  Archive(2, "TWO.AFS", {Filled(10, 1), Filled(30, 2)});
  h = ADXF_OpenFile(2, 1);
  ASSERT_TRUE(h);
  EXPECT_EQ(ADXF_GetFileSize(h), 30);
  ADXF_CloseFile(h);
  int marker = 0;
  EXPECT_EQ(ADXF_SetUserPointer(&marker), &marker);
}

}  // namespace
