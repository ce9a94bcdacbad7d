// The Vorbis decoder over files, byte ranges, archive entries and memory.
#include "FRAMEWORK/vorbis_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "FRAMEWORK/archive.h"
#include "HOST/files/async_read.h"
#include "HOST/files/files.h"
#include "kit/arc_writer.h"
#include "kit/ogg_writer.h"
#include "kit/temp_dir.h"

namespace {

// Each test gets a fresh fixture that encodes 30,000 stereo frames of a sine and decodes them once
// with the kit's reference decoder. The tests compare the decoder's output with that reference
// sample for sample, so a gap, a repeat or a shift of one frame shows up as a mismatch.
class VorbisDecoderTest : public testing::Test {
 protected:
  VorbisDecoderTest() {
    ogg_ = kit::EncodeOgg(kit::SinePcm(kFrames, 2, 44100, 523.0), 2, 44100);
    reference_ = kit::DecodeOggReference(ogg_);
    path_ = dir_.Write("tone.ogg", ogg_);
  }
  // Frames decoded in calls of chunk frames until limit frames or the end.
  std::vector<int16_t> DecodeFrames(CVorbisDecoder& d, int limit, int chunk = 4096) {
    std::vector<int16_t> out;
    // Decode takes and returns bytes, while the vectors count 16-bit samples. A stereo frame is 2
    // samples or 4 bytes, so a chunk of 1,000 frames asks for 4,000 bytes and yields up to 2,000
    // samples. The helper therefore suits stereo streams alone.
    std::vector<int16_t> buffer(chunk * 2);
    while (static_cast<int>(out.size()) < limit * 2) {
      const s32 r = d.Decode(buffer.data(), chunk * 4);
      // A short but positive count does not end the loop. This lets the helper carry on across a
      // loop end, where a call stops early.
      if (r <= 0) break;
      out.insert(out.end(), buffer.begin(), buffer.begin() + r / 2);
    }
    // The last call may overshoot the limit and the surplus is dropped here, but the decoder has
    // already moved past it. After a limit of 1,000 with the default chunk, the stream may stand
    // at frame 4,096.
    if (static_cast<int>(out.size()) > limit * 2) out.resize(limit * 2);
    return out;
  }
  // Bounds are in frames and the end is exclusive: Ref(5000, 12000) holds 7,000 frames, which is
  // 14,000 samples.
  std::vector<int16_t> Ref(int from, int to) const {
    return std::vector<int16_t>(reference_.begin() + from * 2, reference_.begin() + to * 2);
  }

  static constexpr int kFrames = 30000;
  kit::TempDir dir_;
  std::vector<uint8_t> ogg_;
  std::vector<int16_t> reference_;
  std::string path_;
};

TEST_F(VorbisDecoderTest, DecodesExactSampleCount) {
  ASSERT_EQ(reference_.size(), kFrames * 2u);
  CVorbisDecoder d;
  ASSERT_TRUE(d.InitFile(path_.c_str(), 0, 0, false, 0, 0));
  EXPECT_EQ(d.TotalSamples(), kFrames);
  EXPECT_EQ(d.GetChannels(), 2);
  // The limit of 1 << 28 frames means "to the end"; doubled into samples it still fits an int.
  EXPECT_EQ(DecodeFrames(d, 1 << 28, 1000), reference_);
  std::vector<int16_t> buffer(200);
  // A finished stream answers 0, which callers can tell from the -1 of a decoder that is not open.
  EXPECT_EQ(d.Decode(buffer.data(), 400), 0);
  EXPECT_TRUE(d.IsAtEnd());
}

TEST_F(VorbisDecoderTest, LoopSeamHasNoGapAndNoRepeat) {
  CVorbisDecoder d;
  ASSERT_TRUE(d.InitFile(path_.c_str(), 0, 0, true, 5000, 12000));
  std::vector<int16_t> buffer(8192 * 2);
  // A call that reaches the loop end stops there: exactly the samples up to 11,999.
  std::vector<int16_t> got;
  // 12,000 is no multiple of 8,192, so the pass up to the loop end must finish with a short call:
  // 8,192 frames, then 3,808. That short call is what ends this loop.
  for (;;) {
    const s32 r = d.Decode(buffer.data(), 8192 * 4);
    ASSERT_GT(r, 0);
    got.insert(got.end(), buffer.begin(), buffer.begin() + r / 2);
    if (r < 8192 * 4) break;
  }
  EXPECT_EQ(got, Ref(0, 12000));
  // The 10,000 frames are the whole loop body, 5,000 to 12,000, and 3,000 more from its second
  // pass, 5,000 to 8,000. With chunks of 1,500 the seam comes after four full calls and one of
  // 1,000 frames.
  std::vector<int16_t> again = DecodeFrames(d, 7000 + 3000, 1500);
  std::vector<int16_t> expect = Ref(5000, 12000);
  std::vector<int16_t> second = Ref(5000, 8000);
  expect.insert(expect.end(), second.begin(), second.end());
  EXPECT_EQ(again, expect);
  EXPECT_FALSE(d.IsAtEnd()) << "a looping stream never ends";
}

TEST_F(VorbisDecoderTest, LoopEndZeroLoopsWholeStream) {
  CVorbisDecoder d;
  ASSERT_TRUE(d.InitFile(path_.c_str(), 0, 0, true, 0, 0));
  // A loop end of 0 is replaced by the stream's length, so the 500 frames after the last one are
  // the first 500 again.
  EXPECT_EQ(d.LoopEnd(), kFrames);
  std::vector<int16_t> got = DecodeFrames(d, kFrames + 500, 2048);
  std::vector<int16_t> expect = reference_;
  std::vector<int16_t> head = Ref(0, 500);
  expect.insert(expect.end(), head.begin(), head.end());
  EXPECT_EQ(got, expect);
}

TEST_F(VorbisDecoderTest, SeekIsSampleAccurate) {
  CVorbisDecoder d;
  ASSERT_TRUE(d.InitFile(path_.c_str(), 0, 0, false, 0, 0));
  // The positions jump back and forth on one decoder, so a seek must work backwards as well as
  // forwards. The furthest read ends at 29,600, still inside the stream.
  for (int at : {3333, 17, 29000, 12000}) {
    ASSERT_EQ(d.SeekSample(at), 0);
    EXPECT_EQ(DecodeFrames(d, 600, 600), Ref(at, at + 600)) << at;
  }
}

TEST_F(VorbisDecoderTest, ByteRangeOfLargerFileDecodesAsItsOwnFile) {
  // The stream sits between 4,096 bytes of 0xAB and 5,000 of 0xCD. Length and end must follow from
  // the given offset and size, not from the size of the file around them.
  std::vector<uint8_t> file(4096 + ogg_.size() + 5000, 0xCD);
  std::fill(file.begin(), file.begin() + 4096, 0xAB);
  std::copy(ogg_.begin(), ogg_.end(), file.begin() + 4096);
  const std::string p = dir_.Write("packed.bin", file);
  CVorbisDecoder d;
  ASSERT_TRUE(d.InitFile(p.c_str(), 4096, static_cast<u32>(ogg_.size()), false, 0, 0));
  EXPECT_EQ(d.TotalSamples(), kFrames);
  EXPECT_EQ(DecodeFrames(d, 1 << 28), reference_);
  EXPECT_TRUE(d.IsAtEnd());
}

TEST_F(VorbisDecoderTest, RefusesMissingAndBrokenFiles) {
  CVorbisDecoder d;
  EXPECT_FALSE(d.InitFile(dir_.Join("none.ogg").c_str(), 0, 0, false, 0, 0));
  EXPECT_FALSE(d.IsOpen());
  const std::string junk = dir_.Write("junk.ogg", std::string(5000, 'x'));
  EXPECT_FALSE(d.InitFile(junk.c_str(), 0, 0, false, 0, 0));
  EXPECT_FALSE(d.IsOpen());
  int16_t buffer[4];
  // Decoding after a refused open gives an error, not the 0 of a stream at its end.
  EXPECT_EQ(d.Decode(buffer, 8), -1);
  EXPECT_EQ(d.GetChannels(), 0);
}

TEST_F(VorbisDecoderTest, MemoryCopyRewindsAndSurvivesClose) {
  CVorbisDecoder d;
  ASSERT_TRUE(d.LoadFile(path_.c_str(), false, 0, 0));
  EXPECT_TRUE(d.IsMemoryBacked());
  EXPECT_EQ(DecodeFrames(d, 1 << 28), reference_);
  d.Close();  // no effect on memory
  EXPECT_TRUE(d.IsOpen());
  d.Rewind();
  EXPECT_EQ(DecodeFrames(d, 1000), Ref(0, 1000));
  // Running off the end leaves the memory stream open, so Rewind can start it again without
  // another load.
  d.SeekToEnd();
  int16_t buffer[64];
  EXPECT_EQ(d.Decode(buffer, sizeof(buffer)), 0);
  d.Rewind();
  EXPECT_EQ(DecodeFrames(d, 10), Ref(0, 10));
  d.CloseMemory();
  EXPECT_FALSE(d.IsOpen());
}

// Counts the process's open descriptors through the Linux proc folder. The test compares two such
// counts, so the absolute number does not matter.
size_t OpenFileCount() { return host::ListFolder("/proc/self/fd").size(); }

// A copy that comes up short (a read of the file fails part way) is refused: the decoder is left closed,
// without a source, and neither the copy nor the file is kept.
TEST_F(VorbisDecoderTest, AShortCopyIntoMemoryIsRefusedAndKeepsNothing) {
  // Noise at the highest quality makes a file of several read-ahead blocks.
  std::mt19937 random(7);
  // Three seconds of stereo noise. The fixed seed gives the same samples on each run, and so the
  // same block layout to search below.
  std::vector<int16_t> noise(2 * 44100 * 3);
  for (int16_t& v : noise) v = static_cast<int16_t>(static_cast<int>(random() % 20000) - 10000);
  const std::string path = dir_.Write("noise.ogg", kit::EncodeOgg(noise, 2, 44100, 1.0f));
  // A block that opening the stream does not read (it reads the start and the end) is read only by the copy.
  std::set<uint64_t> openReads;
  {
    // This hook returns 0, so no read fails; it just records the offsets. It goes out of scope
    // with the probe, before the failing hook is installed.
    host::ScopedAsyncReadFault watch([&](uint64_t offset, uint32_t) {
      openReads.insert(offset);
      return 0;
    });
    CVorbisDecoder probe;
    ASSERT_TRUE(probe.InitFile(path.c_str(), 0, 0, false, 0, 0));
  }
  // Walks the 32,768-byte blocks to the first one the probe did not read. If opening read offsets
  // 0 and 32768, the result is 65536.
  uint64_t copyOnly = 0;
  while (openReads.count(copyOnly)) copyOnly += 32768;
  // Past the end of the file the fault would never be hit, and the test would prove nothing.
  ASSERT_LT(copyOnly, static_cast<uint64_t>(std::filesystem::file_size(path)));

  const size_t files = OpenFileCount();
  // Opening gets through because the probe showed it does not need this block; the copy then fails
  // on it. The hook stays in force to the end of the test, so the later load of the tone must not
  // read at this offset.
  host::ScopedAsyncReadFault fail([&](uint64_t offset, uint32_t) { return offset == copyOnly ? EIO : 0; });
  CVorbisDecoder d;
  EXPECT_FALSE(d.LoadFile(path.c_str(), false, 0, 0));
  EXPECT_FALSE(d.IsOpen());
  EXPECT_FALSE(d.IsMemoryBacked());
  EXPECT_EQ(d.GetChannels(), 0);
  int16_t buffer[8];
  EXPECT_EQ(d.Decode(buffer, sizeof buffer), -1);
  EXPECT_EQ(OpenFileCount(), files) << "the file is closed again";
  // The same decoder takes the next stream as usual.
  ASSERT_TRUE(d.LoadFile(path_.c_str(), false, 0, 0));
  EXPECT_EQ(DecodeFrames(d, 1000), Ref(0, 1000));
}

TEST_F(VorbisDecoderTest, RewindOfLoopGoesToLoopStart) {
  CVorbisDecoder d;
  ASSERT_TRUE(d.LoadFile(path_.c_str(), true, 7000, 9000));
  DecodeFrames(d, 3000);
  // The stream has not reached the loop yet: one call of 4,096 frames was made and the loop starts
  // at 7,000. Rewind still goes to the loop start and not to frame 0.
  d.Rewind();
  EXPECT_EQ(DecodeFrames(d, 100), Ref(7000, 7100));
}

TEST_F(VorbisDecoderTest, ArchiveEntryStreamsAndLoads) {
  const std::vector<uint8_t> arc = kit::BuildArc({kit::ArcText("MIDI/a.txt", "hello"), {"MIDI/x/tone.ogg", ogg_}});
  const std::string p = dir_.Write("SOUNDS.ARC", arc);
  CArchive archive;
  ASSERT_TRUE(archive.OpenPath(p.c_str()));
  CVorbisDecoder d;
  // The name differs from the stored one in case, so the lookup must ignore case.
  ASSERT_TRUE(d.InitFileFromContainer(&archive, "midi/X/TONE.ogg", 0, 0, false, 0, 0));
  EXPECT_EQ(DecodeFrames(d, 1 << 28), reference_);
  // A failed init on an open decoder also closes the stream it had.
  EXPECT_FALSE(d.InitFileFromContainer(&archive, "MIDI/none.ogg", 0, 0, false, 0, 0));
  EXPECT_FALSE(d.IsOpen());
  ASSERT_TRUE(d.LoadFileFromContainer(&archive, "MIDI/x/tone.ogg", false, 0, 0));
  EXPECT_TRUE(d.IsMemoryBacked());
  EXPECT_EQ(DecodeFrames(d, 2000), Ref(0, 2000));
}

TEST_F(VorbisDecoderTest, MonoStream) {
  const std::vector<uint8_t> mono = kit::EncodeOgg(kit::SinePcm(5000, 1, 22050, 200.0), 1, 22050);
  const std::string p = dir_.Write("mono.ogg", mono);
  CVorbisDecoder d;
  ASSERT_TRUE(d.InitFile(p.c_str(), 0, 0, false, 0, 0));
  EXPECT_EQ(d.GetChannels(), 1);
  std::vector<int16_t> buffer(10000);
  s32 total = 0;
  // A mono frame is 2 bytes, so DecodeFrames does not fit here. The 5,000 frames make 10,000
  // bytes, for example in calls of 4,000, 4,000 and 2,000.
  for (s32 r; (r = d.Decode(buffer.data(), 4000)) > 0;) total += r;
  EXPECT_EQ(total, 10000);
}

}  // namespace
