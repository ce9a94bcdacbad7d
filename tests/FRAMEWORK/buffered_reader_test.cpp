/*
 * Checks a reader that fetches a file in fixed-size blocks through an asynchronous worker,
 * covering the bytes returned, the position and the block reads made. Each file is filled with a
 * computed pattern and kept in memory, so whatever a read returns can be compared with the
 * matching slice. A hook in the worker logs block offsets and can make reads fail, while a pause
 * holds the worker back so that a test can act before a queued read runs. Hook and pause must be
 * in place before the reader is opened, because opening can already queue a read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include "FRAMEWORK/buffered_reader.h"
#include "HOST/files/async_read.h"
#include "kit/temp_dir.h"

namespace {

constexpr u32 kBlock = CBufferedReader::kBlockSize;

std::vector<unsigned char> Pattern(size_t n) {
  std::vector<unsigned char> v(n);
  // The i / 251 term breaks the 256-byte period of the product: bytes 0 and 256 are 0 and 1. Data
  // taken from a wrong offset is therefore likely to show.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 131 + i / 251) & 0xFF);
  return v;
}

// Records the offset of every block read the worker performs.
class ReadLog {
 public:
  ReadLog()
      : fault_([this](uint64_t offset, uint32_t) {
          // The hook runs on the worker's thread while the test reads the list, hence the lock.
          // The offset is logged before the failure is decided, so failed reads are counted too.
          std::lock_guard<std::mutex> lock(mutex_);
          offsets_.push_back(offset);
          return failFrom_ >= 0 && offset >= static_cast<uint64_t>(failFrom_) ? EIO : 0;
        }) {}
  void FailFrom(int64_t offset) { failFrom_ = offset; }
  std::vector<uint64_t> Offsets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return offsets_;
  }
  size_t CountAt(uint64_t offset) {
    auto o = Offsets();
    return static_cast<size_t>(std::count(o.begin(), o.end(), offset));
  }

 private:
  std::mutex mutex_;
  std::vector<uint64_t> offsets_;
  std::atomic<int64_t> failFrom_{-1};
  // Declared last, so the hook is installed after the members it uses exist and removed before
  // they are destroyed.
  host::ScopedAsyncReadFault fault_;
};

class BufferedReaderTest : public testing::Test {
 protected:
  // Keeps a copy of the contents for comparison. The file name is fixed, so a second call within a
  // test replaces the first file.
  std::string Make(size_t size) {
    data_ = Pattern(size);
    return dir_.Write("stream.ogg", data_);
  }
  std::vector<unsigned char> Slice(size_t from, size_t n) const {
    // The start is limited first, so the subtraction on the next line cannot wrap below zero. A
    // slice at or past the end is empty, like the read it is compared with.
    from = std::min(from, data_.size());
    n = std::min(n, data_.size() - from);
    return {data_.begin() + static_cast<long>(from), data_.begin() + static_cast<long>(from + n)};
  }
  kit::TempDir dir_;
  std::vector<unsigned char> data_;
};

TEST_F(BufferedReaderTest, MissingFileDoesNotOpen) {
  CBufferedReader r;
  EXPECT_FALSE(r.Open(dir_.Join("nothing.ogg").c_str()));
  EXPECT_EQ(r.Read(nullptr, 0), 0);
}

TEST_F(BufferedReaderTest, ShortFileIsOneBlockRead) {
  ReadLog log;
  const std::string path = Make(5000);
  CBufferedReader r;
  ASSERT_TRUE(r.Open(path.c_str()));
  EXPECT_EQ(r.GetSize(), 5000u);
  std::vector<unsigned char> got(8000, 0);
  EXPECT_EQ(r.Read(got.data(), 8000), 5000);
  got.resize(5000);
  EXPECT_EQ(got, data_);
  EXPECT_EQ(r.Read(got.data(), 10), 0);
  r.Close();
  // The short result comes from the file size alone: neither the 8000-byte request nor the read at
  // the end causes a second block read.
  EXPECT_EQ(log.Offsets(), std::vector<uint64_t>{0});
}

// Reads from a seek position, at and across block edges and to the end of the file.
TEST_F(BufferedReaderTest, ReadsAtAndAcrossBlockEdges) {
  const size_t size = 3 * kBlock + kBlock / 2;
  const std::string path = Make(size);
  // A start of kBlock - 10 with kBlock + 20 bytes touches three blocks: the last 10 bytes of one,
  // a whole one, and 10 of the next. Starting 4 bytes before the end and asking for 100 must give
  // 4.
  struct Case {
    u32 at;
    u32 n;
  } cases[] = {
      {0, 1},           {kBlock - 1, 1},      {kBlock - 1, 2},           {kBlock, 1},
      {kBlock - 10, kBlock + 20}, {0, 2 * kBlock + 5}, {3 * kBlock - 3, 7}, {static_cast<u32>(size) - 4, 100},
      {100, 10 * kBlock},          {static_cast<u32>(size), 10},
  };
  for (const Case& c : cases) {
    // A new reader for each case, so no block held from the previous case can hide a wrong seek.
    CBufferedReader r;
    ASSERT_TRUE(r.Open(path.c_str()));
    r.Seek(c.at, 0);
    std::vector<unsigned char> got(c.n, 0);
    const s32 count = r.Read(got.data(), c.n);
    const auto want = Slice(c.at, c.n);
    ASSERT_EQ(count, static_cast<s32>(want.size())) << "at " << c.at << " n " << c.n;
    got.resize(static_cast<size_t>(count));
    EXPECT_EQ(got, want) << "at " << c.at << " n " << c.n;
    // The position moves by the bytes delivered, not by the bytes asked for.
    EXPECT_EQ(r.Tell(), c.at + static_cast<u32>(count));
  }
}

TEST_F(BufferedReaderTest, SmallSequentialReadsGiveTheWholeFile) {
  const std::string path = Make(5 * kBlock + 123);
  CBufferedReader r;
  ASSERT_TRUE(r.Open(path.c_str()));
  std::vector<unsigned char> all;
  unsigned char chunk[777];
  s32 n;
  while ((n = r.Read(chunk, sizeof chunk)) > 0) all.insert(all.end(), chunk, chunk + n);
  EXPECT_EQ(all, data_);
  // Read returns 0 after an error as well as at the end, so this is what tells the two apart.
  EXPECT_FALSE(r.Failed());
}

TEST_F(BufferedReaderTest, SeekOrigins) {
  const std::string path = Make(2 * kBlock + 10);
  const u32 size = 2 * kBlock + 10;
  CBufferedReader r;
  ASSERT_TRUE(r.Open(path.c_str()));
  // The offset is unsigned, so -20 travels as 4294967276 and wraps back to 480 when added to 500.
  // Origin 2 counts backwards from the end: 10 means size - 10, unlike fseek.
  struct Case {
    u32 start, offset;
    s32 origin;
    u32 want;
  } cases[] = {
      {0, 100, 0, 100},
      {0, size + 5000, 0, size},              // past the end: limited to the size
      {500, 20, 1, 520},
      {500, static_cast<u32>(-20), 1, 480},   // backwards from the current position
      {500, static_cast<u32>(-900), 1, 0},
      {500, 0, 2, size},
      {500, 10, 2, size - 10},
      {500, size + 1, 2, 0},                  // before the start: limited to 0
      {500, 7, 9, 500},                       // unknown origin keeps the position
  };
  for (const Case& c : cases) {
    r.Seek(c.start, 0);
    // Seek returns the position it left, not the new one.
    EXPECT_EQ(r.Seek(c.offset, c.origin), c.start);
    EXPECT_EQ(r.Tell(), c.want) << c.offset << " origin " << c.origin;
    unsigned char b[4] = {};
    // Reading here shows that the new position is really used and not just reported. At the end of
    // the file the expected slice is empty and the count is 0.
    const s32 n = r.Read(b, 4);
    const auto want = Slice(c.want, 4);
    ASSERT_EQ(n, static_cast<s32>(want.size()));
    EXPECT_TRUE(std::equal(want.begin(), want.end(), b));
  }
}

TEST_F(BufferedReaderTest, SeekInsideTheHeldBlockKeepsIt) {
  ReadLog log;
  const std::string path = Make(3 * kBlock);
  CBufferedReader r;
  ASSERT_TRUE(r.Open(path.c_str()));
  unsigned char b[16];
  ASSERT_EQ(r.Read(b, 16), 16);
  // The 16 bytes end 84 short of the block's edge, so the held block alone can serve them.
  r.Seek(kBlock - 100, 0);
  ASSERT_EQ(r.Read(b, 16), 16);
  EXPECT_TRUE(std::equal(b, b + 16, data_.begin() + (kBlock - 100)));
  EXPECT_EQ(log.CountAt(0), 1u);
  // Elsewhere: the block holding the new position is read afresh.
  r.Seek(2 * kBlock + 5, 0);
  ASSERT_EQ(r.Read(b, 16), 16);
  EXPECT_TRUE(std::equal(b, b + 16, data_.begin() + (2 * kBlock + 5)));
  r.Seek(10, 0);
  ASSERT_EQ(r.Read(b, 16), 16);
  EXPECT_TRUE(std::equal(b, b + 16, data_.begin() + 10));
  r.Close();
  // One read from the start and one after coming back from the third block, which had replaced the
  // first.
  EXPECT_EQ(log.CountAt(0), 2u);
}

TEST_F(BufferedReaderTest, ExactMultipleOfTheBlockIsReadWithoutAReadAtTheEnd) {
  ReadLog log;
  const std::string path = Make(2 * kBlock);
  CBufferedReader r;
  ASSERT_TRUE(r.Open(path.c_str()));
  std::vector<unsigned char> got(3 * kBlock);
  EXPECT_EQ(r.Read(got.data(), 3 * kBlock), static_cast<s32>(2 * kBlock));
  EXPECT_EQ(r.Read(got.data(), 1), 0);
  r.Close();
  const auto offsets = log.Offsets();
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 2 * kBlock), 0);
  // Just the two blocks that hold data, although three were asked for.
  EXPECT_EQ(offsets.size(), 2u);
}

// A failing block read ends the read with the bytes before it, and no further block is read.
TEST_F(BufferedReaderTest, ReadErrorEndsTheReadShort) {
  for (int64_t failAt : {int64_t{0}, int64_t{kBlock}, int64_t{2 * kBlock}}) {
    // Declared before the reader, so it outlives the reader and sees all its block reads.
    ReadLog log;
    log.FailFrom(failAt);
    const std::string path = Make(4 * kBlock);
    CBufferedReader r;
    ASSERT_TRUE(r.Open(path.c_str()));
    std::vector<unsigned char> got(4 * kBlock);
    const s32 n = r.Read(got.data(), 4 * kBlock);
    // The failure starts on a block edge, so the bytes before it are whole blocks: none, one or
    // two.
    EXPECT_EQ(n, failAt);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, data_.begin()));
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Read(got.data(), 10), 0);
    // Seeking back to data already gone does not clear the failure.
    r.Seek(0, 0);
    EXPECT_EQ(r.Read(got.data(), 10), 0);
    r.Close();
    // The failed block is not tried again, neither by the second read nor after the seek.
    EXPECT_LE(log.CountAt(static_cast<uint64_t>(failAt)), 1u);
  }
}

// A file cut short after it was opened: the read ends at the bytes that are there.
TEST_F(BufferedReaderTest, FileShrunkAfterOpen) {
  const std::string path = Make(3 * kBlock);
  CBufferedReader r;
  {
    // Holds the worker until the file has been cut. Otherwise the first block could be read from
    // the full file, and the outcome would depend on timing.
    host::ScopedAsyncPause pause;
    ASSERT_TRUE(r.Open(path.c_str()));
    ASSERT_EQ(::truncate(path.c_str(), kBlock + 100), 0);
  }
  std::vector<unsigned char> got(3 * kBlock);
  const s32 n = r.Read(got.data(), 3 * kBlock);
  // One full block and 100 bytes of the second. The reader still expects the size found on
  // opening, so the missing bytes count as a failure and not as a normal end.
  EXPECT_EQ(n, static_cast<s32>(kBlock + 100));
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, data_.begin()));
  EXPECT_TRUE(r.Failed());
}

// Closing and deleting a reader whose read has not run yet cancels it; the sanitizer build checks that
// the worker never writes into the freed blocks.
TEST_F(BufferedReaderTest, CloseWithAReadInFlight) {
  const std::string path = Make(4 * kBlock);
  {
    host::ScopedAsyncPause pause;
    auto r = std::make_unique<CBufferedReader>();
    ASSERT_TRUE(r->Open(path.c_str()));
    // An explicit close followed by destruction, so the destructor also meets a reader that is
    // already closed.
    r->Close();
    r.reset();
    auto r2 = std::make_unique<CBufferedReader>();
    ASSERT_TRUE(r2->Open(path.c_str()));
    r2.reset();  // the destructor closes too
  }
  // Opened once the pause is over, to show that the cancelled reads leave the worker able to serve
  // a new reader.
  CBufferedReader r;
  ASSERT_TRUE(r.Open(path.c_str()));
  unsigned char b[8];
  EXPECT_EQ(r.Read(b, 8), 8);
}

}  // namespace
