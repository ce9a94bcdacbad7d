/*
 * Checks the save record as it is reset, counted up, scrambled into a system file, decoded,
 * brought into bounds and merged. The record is one global that saveDataReset, saveDataScramble
 * and backupMakeSystemImage work on, while saveDataDecode and saveDataMerge write to a record
 * passed in. A system file's data is the record followed by its key bytes, and decoding undoes the
 * scramble, refuses a bad key or version and then repairs single fields. Out-of-range input is
 * expected to leave an assertion in the recorded reports, so tests that count reports clear them
 * first.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "BRANKEL/dv_bup.h"
#include "BRANKEL/random.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "kit/reports.h"
#include "kit/save_record_writer.h"

namespace {

// Fills the whole record, unused fields included. The i >> 5 term breaks the 256-byte period that
// i * 13 has by itself: byte 256 is seed + 8, not seed again, so data shifted by 256 bytes would
// be noticed.
SaveRecord Bytes(u8 seed) {
  SaveRecord r;
  u8* b = reinterpret_cast<u8*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) b[i] = static_cast<u8>(seed + i * 13 + (i >> 5));
  return r;
}

// Compares raw bytes, so a difference in an unused field counts too.
bool Same(const SaveRecord& a, const SaveRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SaveRecordTest : public testing::Test {
 protected:
  // The services are blanked before InstallFrontEnd fills in its entries, and the fixed seed makes
  // random draws repeat from run to run.
  void SetUp() override {
    frontEndServices() = FrontEndServices{};
    InstallFrontEnd();
    srand(1);
  }
  // The record is global; without this a test would start with the fields the one before it left
  // behind.
  void TearDown() override {
    saveRecord() = saveRecordInitialImage();
    frontEndServices() = FrontEndServices{};
  }
};

TEST_F(SaveRecordTest, ResetOfTheInitialImageIsTheNewGame) {
  saveRecord() = saveRecordInitialImage();
  saveDataReset();
  EXPECT_TRUE(Same(saveRecord(), kit::NewSaveRecord()));
  EXPECT_EQ(saveRecord().version, 1u);
  EXPECT_EQ(saveRecord().carried[3], 0x3F);
  EXPECT_EQ(saveRecord().vibration, 0) << "a new record holds vibration off";
  // The entry has the opposite sense to the field: 0 in the record is reported as 1 here.
  EXPECT_EQ(frontEndServices().vibrationOff(), 1);
}

TEST_F(SaveRecordTest, ResetKeepsTheOptionAndUnusedBytesAndClearsTheRest) {
  const SaveRecord before = Bytes(0x81);
  saveRecord() = before;
  // Set to 1 beforehand so that the zeros checked at the end must come from the reset.
  hideoutNoticeShown[0] = hideoutNoticeShown[1] = hideoutNoticeShown[2] = 1;
  graffitiTexturesMarkReady(7);
  const s32 changes = graffitiSpotChangeCount;
  saveDataReset();
  const SaveRecord& r = saveRecord();
  // The expected record is a new one with the kept fields copied over it. A field missing from
  // this list is thereby expected to be cleared, and one more field to be kept needs a line here.
  SaveRecord expected = kit::NewSaveRecord();
  std::memcpy(expected.carried, before.carried, 4);
  expected.soundOutput = before.soundOutput;
  expected.vibration = before.vibration;
  std::memcpy(expected.unused0, before.unused0, sizeof expected.unused0);
  std::memcpy(expected.unused1, before.unused1, sizeof expected.unused1);
  expected.unused2 = before.unused2;
  EXPECT_TRUE(Same(r, expected));
  EXPECT_EQ(r.spots[0], 1) << "bit 7 of the old byte goes too";
  // Taken as a difference because the counter runs on from whatever earlier calls left in it.
  EXPECT_EQ(graffitiSpotChangeCount - changes, 111 + 3) << "every spot byte goes through graffitiSpotSet";
  for (s32 n : hideoutNoticeShown) EXPECT_EQ(n, 0);
  for (s32 n = 0; n < 3; ++n) EXPECT_EQ(graffitiTextureFlag(n), 0) << n;
}

TEST_F(SaveRecordTest, CountersCountUpToTheirLimit) {
  saveRecord().counters[0] = 4;
  saveRecord().counters[2] = 254;
  EXPECT_EQ(frontEndServices().saveRecordCounterAdd(0), 5) << "the enemies reach it through the entry";
  // 254 goes to 255 and stays there; as a byte it would otherwise wrap to 0.
  EXPECT_EQ(saveRecordCounterAdd(2), 255);
  EXPECT_EQ(saveRecordCounterAdd(2), 255) << "held at 255";
  EXPECT_EQ(saveRecordCounterAdd(1), 1);
  // Index 3 is refused with 0 and a report, and nothing is written.
  EXPECT_EQ(saveRecordCounterAdd(3), 0);
  EXPECT_EQ(saveRecord().flagByte, 0) << "nothing behind the counters";
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("save record counter 0..2"));
}

TEST_F(SaveRecordTest, ScrambleThenUnscrambleGivesTheRecordBack) {
  for (unsigned seed : {1u, 2u, 77u, 40000u}) {
    for (const SaveRecord& record : {kit::NewSaveRecord(), Bytes(3), Bytes(250)}) {
      srand(seed);
      saveRecord() = record;
      // The layout is kSaveRecordBytes of scrambled record, then kSaveKeyBytes of key.
      u8 data[kSaveSystemDataBytes];
      saveDataScramble(data);
      // A key byte of 0 would make the file unreadable, since saveDataDecode refuses it, so the
      // scramble must not produce one for any of these seeds.
      for (s32 k = 0; k < kSaveKeyBytes; ++k) EXPECT_NE(data[kSaveRecordBytes + k], 0) << seed;
      EXPECT_NE(std::memcmp(data, &record, kSaveRecordBytes), 0) << seed;
      // Works in place and finds the key behind the record, so the buffer has to hold both parts.
      saveDataUnscramble(data);
      EXPECT_EQ(std::memcmp(data, &record, kSaveRecordBytes), 0) << seed;
    }
  }
}

TEST_F(SaveRecordTest, TheKitWritersFilesDecode) {
  SaveRecord record = kit::NewSaveRecord();
  record.clearCount = 0xFFFFFFFF;
  record.cleared[7] = 1;
  record.tables[3][2] = {123456, 4, 9, 21, 0};
  const std::vector<unsigned char> data = kit::SystemFileData(record, {1, 0x80, 0x7F, 200, 3, 9, 255, 64});
  SaveRecord out{};
  ASSERT_TRUE(saveDataDecode(data.data(), &out));
  EXPECT_TRUE(Same(out, record));
  // Grade 4 and character 9 are in bounds and the rotation is the default one, so loading has
  // nothing to report.
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(SaveRecordTest, AFileScrambledWithAnotherRotationLoadsAndIsReported) {
  SaveRecord record = kit::NewSaveRecord();
  record.percentages[0] = 150;  // and passes the same bounds
  // The last argument picks a rotation other than the default. Such a file still loads, with a
  // report, and goes through the same limits: 150 percent becomes 100.
  const std::vector<unsigned char> data = kit::SystemFileData(record, {9, 8, 7, 6, 5, 4, 3, 2}, 5);
  SaveRecord out{};
  ASSERT_TRUE(saveDataDecode(data.data(), &out));
  EXPECT_EQ(out.percentages[0], 100);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("system file scrambled with the shared key rotation"));
}

TEST_F(SaveRecordTest, AZeroKeyByteOrAnotherVersionIsRefused) {
  SaveRecord version2 = kit::NewSaveRecord();
  version2.version = 2;
  SaveRecord out{};
  EXPECT_FALSE(saveDataDecode(kit::SystemFileData(version2, {1, 2, 3, 4, 5, 6, 7, 8}).data(), &out));
  std::vector<unsigned char> zeroKey = kit::SystemFileData(kit::NewSaveRecord(), {1, 2, 3, 4, 5, 6, 7, 8});
  // Only one of the eight key bytes is cleared; that is enough to refuse the whole file.
  zeroKey[kSaveRecordBytes + 5] = 0;
  EXPECT_FALSE(saveDataDecode(zeroKey.data(), &out));
  u8 work[kSaveSystemDataBytes];
  std::memcpy(work, zeroKey.data(), sizeof work);
  saveDataUnscramble(work);
  // The OR is 0 only when each of the four bytes is, which is how the unscramble leaves the start
  // of the data after a zero key byte.
  EXPECT_EQ(work[0] | work[1] | work[2] | work[3], 0);
}

// (offset, stored, loaded): every bound of a loaded record, and fields taken as they stand.
struct Bound {
  // Counted in bytes from the start of SaveRecord, so a row can reach one element of an array or
  // one member of a table entry.
  size_t offset;
  u8 stored;
  u8 loaded;
};
// Table entries are 8 bytes with the grade at 4 and the character at 5, so 8 * 7 + 4 is the grade
// of entry 7. Rows sit on both sides of a limit: state 2 stays and 3 becomes 0, design 127 stays
// and 128 becomes 0. Percentages are cut to the limit instead, 101 to 100.
constexpr Bound kBounds[] = {
    {offsetof(SaveRecord, tables) + 8 * 7 + 4, 5, 5},      // grade 5
    {offsetof(SaveRecord, tables) + 8 * 7 + 5, 15, 15},    // character 15
    {offsetof(SaveRecord, characterStates) + 4, 2, 2},     // waiting to be challenged
    {offsetof(SaveRecord, characterStates) + 4, 3, 0},     // above 2: not met
    {offsetof(SaveRecord, characterStates) + 14, 255, 0},  //
    {offsetof(SaveRecord, cleared) + 31, 9, 9},            // readers only compare them
    {offsetof(SaveRecord, chapter), 7, 7},                 //
    {offsetof(SaveRecord, vibration), 9, 9},               // any value but 0 is on
    {offsetof(SaveRecord, unused0) + 1, 0xAA, 0xAA},       //
    {offsetof(SaveRecord, counters) + 2, 255, 255},        //
    {offsetof(SaveRecord, flagByte), 0xF0, 0xF0},          //
    {offsetof(SaveRecord, unused1) + 15, 0x55, 0x55},      //
    {offsetof(SaveRecord, spots) + 110, 0xFF, 0xFF},       // every bit pattern is safe
    {offsetof(SaveRecord, percentages) + 4, 100, 100},     //
    {offsetof(SaveRecord, percentages) + 4, 101, 100},     //
    {offsetof(SaveRecord, percentages), 255, 100},         //
    {offsetof(SaveRecord, designs), 37, 37},               // the player's own small design
    {offsetof(SaveRecord, designs) + 1, 40, 40},           // above the maximum: skipped by the load
    {offsetof(SaveRecord, designs) + 2, 127, 127},         //
    {offsetof(SaveRecord, designs) + 2, 128, 0},           // negative in the picker's choice byte
    {offsetof(SaveRecord, designs), 200, 0},               //
    {offsetof(SaveRecord, unused2), 0x12, 0x12},           //
};

TEST_F(SaveRecordTest, ALoadedRecordIsBroughtIntoBounds) {
  for (const Bound& b : kBounds) {
    SCOPED_TRACE(testing::Message() << "offset 0x" << std::hex << b.offset << " stored " << int(b.stored));
    kit::RecordedReports().Clear();
    SaveRecord record = kit::NewSaveRecord();
    reinterpret_cast<u8*>(&record)[b.offset] = b.stored;
    SaveRecord out{};
    ASSERT_TRUE(saveDataDecode(kit::SystemFileData(record, {5, 6, 7, 8, 9, 10, 11, 12}).data(), &out));
    // The same record becomes the expected result, so the comparison also proves that no other
    // byte was touched.
    reinterpret_cast<u8*>(&record)[b.offset] = b.loaded;
    EXPECT_TRUE(Same(out, record));
    // A repaired value is reported exactly once, a value in bounds not at all.
    EXPECT_EQ(kit::RecordedReports().assertions.size(), b.stored == b.loaded ? 0u : 1u);
  }
}

TEST_F(SaveRecordTest, AnEntryOutOfBoundsIsEmptied) {
  // Grade 6 and character 16 are each one past their limit, while the other fields of the entry
  // are acceptable.
  for (const SaveRecordEntry& bad : {SaveRecordEntry{9000, 6, 3, 5, 1}, SaveRecordEntry{9000, 2, 16, 5, 1}}) {
    SaveRecord record = kit::NewSaveRecord();
    record.tables[11][4] = bad;
    record.tables[11][3] = {77, 5, 15, 9, 0};
    SaveRecord out{};
    ASSERT_TRUE(saveDataDecode(kit::SystemFileData(record, {5, 6, 7, 8, 9, 10, 11, 12}).data(), &out));
    const SaveRecordEntry& e = out.tables[11][4];
    // One bad field empties the whole entry, the value 9000 included. The neighbour, with grade
    // and character exactly at their limits, survives.
    EXPECT_EQ(e.value | e.grade | e.character | e.progress | e.unused, 0u);
    EXPECT_EQ(out.tables[11][3].value, 77u);
  }
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("record entry grade 0..5 and character 0..15"));
}

TEST_F(SaveRecordTest, TheSystemFileIsFourBlocksWithItsDataAt640) {
  saveRecord() = Bytes(9);
  // Leftovers from a larger file must not end up in the new one; any byte the builder fails to
  // clear would show as 0xEE.
  std::memset(backupFileImage, 0xEE, 8 * kBackupBlockBytes);  // the last file read
  EXPECT_EQ(backupSystemFileSize(), 1656);
  EXPECT_EQ(buCalcFileBlocks(1, 0, kSaveSystemDataBytes), kSystemFileBlocks);
  u8* image = backupMakeSystemImage();
  ASSERT_EQ(image, backupFileImage);
  for (s32 i = 0; i < kFileImageDataOffset; ++i) ASSERT_EQ(image[i], 0) << i;
  // The data ends at 640 + 1016 = 1656, and the rest of the fourth block, up to 2048, has to be
  // zero.
  for (s32 i = 1656; i < kSystemFileBlocks * kBackupBlockBytes; ++i) ASSERT_EQ(image[i], 0) << i;
  u8 work[kSaveSystemDataBytes];
  std::memcpy(work, image + kFileImageDataOffset, sizeof work);
  saveDataUnscramble(work);
  EXPECT_EQ(std::memcmp(work, &saveRecord(), kSaveRecordBytes), 0);
}

TEST_F(SaveRecordTest, AnImageBeyond802BlocksIsNotBuilt) {
  static u8 data[kFileImageBytes];
  std::memset(backupFileImage, 0x5A, kBackupBlockBytes);
  // One byte more than fits behind the headers. The image must be refused before anything is
  // written, which the 0x5A checks.
  EXPECT_FALSE(backupMakeImage(1, data, kFileImageBytes - kFileImageDataOffset + 1));
  EXPECT_EQ(backupFileImage[0], 0x5A) << "nothing built";
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("save file image within 802 blocks"));
  EXPECT_FALSE(backupMakeImage(4, data, 16));
  // The exact fit is accepted, so the limit itself is inclusive.
  EXPECT_TRUE(backupMakeImage(3, data, kFileImageBytes - kFileImageDataOffset));
}

TEST_F(SaveRecordTest, GraffitiPixelsLieInsideTheFile) {
  const std::vector<unsigned char> good = kit::GraffitiRecord("TITLE", "A COMMENT", kit::GraffitiPixels(0, 3));
  // Each text has a 4-byte length before it and another 4 bytes precede the pixels: 4 + 5 + 4 + 9
  // + 4 puts them at offset 26.
  ASSERT_EQ(graffitiFilePixels(good.data(), good.size(), 0), good.data() + 4 + 5 + 4 + 9 + 4);
  // Too few pixels for the large size, a record cut inside its pixels, lengths that run past the data.
  EXPECT_EQ(graffitiFilePixels(good.data(), good.size(), 1), nullptr);
  // The small size needs 0x8000 bytes of pixels, and this length stops one short.
  EXPECT_EQ(graffitiFilePixels(good.data(), 4 + 5 + 4 + 9 + 4 + 0x8000 - 1, 0), nullptr);
  std::vector<unsigned char> huge = good;
  // A length of 0xFFFFFFFF plus its own 4 bytes would wrap to 3 in 32 bits and look like a short
  // text, so the bounds check has to hold for it.
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
  EXPECT_EQ(graffitiFilePixels(huge.data(), huge.size(), 0), nullptr);
  std::vector<unsigned char> comment = good;
  // Offset 9 is the comment's length, right after the 4 + 5 bytes of the title.
  comment[9] = comment[10] = comment[11] = comment[12] = 0xFF;
  EXPECT_EQ(graffitiFilePixels(comment.data(), comment.size(), 0), nullptr);
  EXPECT_EQ(graffitiFilePixels(good.data(), 3, 0), nullptr);
}

TEST_F(SaveRecordTest, MergeKeepsTheMoreAdvancedOfEachField) {
  SaveRecord a{}, b{};
  // The states do not rank by number: 1 beats 2, and 2 beats 0, so a plain maximum would be wrong
  // here.
  a.characterStates[0] = 1, b.characterStates[0] = 2;  // met over waiting
  a.characterStates[1] = 2, b.characterStates[1] = 1;
  a.characterStates[2] = 0, b.characterStates[2] = 2;
  a.clearCount = 3, b.clearCount = 5;
  // The flags are not combined. They come whole from the record with the higher clearCount, here
  // b, so a's own cleared[0] is lost.
  a.cleared[0] = 1, b.cleared[1] = 1;
  a.percentages[0] = 80, b.percentages[0] = 60;
  a.percentages[1] = 10, b.percentages[1] = 100;
  // Table 0 is merged place by place and the larger value wins: 500 stays although b has the
  // better grade. The winning entry moves as a whole, so character 4 comes along with 900.
  a.tables[0][0] = {500, 1, 0, 1, 0}, b.tables[0][0] = {400, 2, 0, 1, 0};  // per-stage bests
  a.tables[0][1] = {100, 1, 0, 2, 0}, b.tables[0][1] = {900, 3, 4, 2, 0};
  // A time list: ascending, 0 empty.
  a.tables[5][0] = {1200, 1, 1, 0, 0}, a.tables[5][1] = {3000, 1, 2, 0, 0};
  b.tables[5][0] = {900, 1, 3, 0, 0}, b.tables[5][1] = {2000, 1, 4, 0, 0}, b.tables[5][2] = {4000, 1, 5, 0, 0};
  // A score list: descending.
  for (u32 i = 0; i < 5; ++i) a.tables[2][i] = {100 - i * 20, 0, 1, 0, 0}, b.tables[2][i] = {90 - i * 20, 0, 2, 0, 0};
  saveDataMerge(&a, b);
  EXPECT_EQ(a.characterStates[0], 1);
  EXPECT_EQ(a.characterStates[1], 1);
  EXPECT_EQ(a.characterStates[2], 2);
  EXPECT_EQ(a.clearCount, 5u);
  EXPECT_EQ(a.cleared[0], 0) << "the cleared flags of the record with more clears";
  EXPECT_EQ(a.cleared[1], 1);
  EXPECT_EQ(a.percentages[0], 80);
  EXPECT_EQ(a.percentages[1], 100);
  EXPECT_EQ(a.tables[0][0].value, 500u);
  EXPECT_EQ(a.tables[0][1].value, 900u);
  EXPECT_EQ(a.tables[0][1].character, 4);
  // The empty places of both lists hold 0, which sorted as a time would come first; they must give
  // way to the five real times.
  const u32 times[] = {900, 1200, 2000, 3000, 4000};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.tables[5][i].value, times[i]) << i;
  const u32 scores[] = {100, 90, 80, 70, 60};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.tables[2][i].value, scores[i]) << i;
}

}  // namespace
