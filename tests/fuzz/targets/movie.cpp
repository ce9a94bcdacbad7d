// Ogg movies (a Theora picture stream and Vorbis sound tracks): the headers read, then the decoding
// thread's passes run by hand with the movie clock moving a frame each time, pictures taken by a sink
// and the sound buffer drained, until the end or a pass limit.
// Input: the track byte (bit 7: without sound), then the file.
#include <vector>

#include "FRAMEWORK/movie_player.h"
#include "FRAMEWORK/system.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

class TakeEvery : public MoviePictureSink {
 public:
  bool SubmitMoviePicture(const th_img_plane* planes) override {
    // The planes are read as the video object copies them.
    volatile u32 sum = 0;
    for (int p = 0; p < 3; ++p)
      for (int y = 0; planes[p].width > 0 && y < planes[p].height; y += 7)
        sum = sum + planes[p].data[y * planes[p].stride + (planes[p].width - 1)];
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  fuzz::FuzzInput in(data, size);
  const uint8_t track = in.Byte();
  const std::string path = install.Write("DATA/VIDEOS/FUZZ.OGV", in.Rest());
  CMoviePlayer player;
  if (!player.Open(path.c_str(), track & 7, !(track & 0x80))) return 0;
  TakeEvery sink;
  player.SetPictureSink(&sink);
  std::vector<s32> pcm(2 * CMoviePlayer::kPcmFrames);
  double t = 0.0;
  for (int pass = 0; pass < 200 && !player.IsDone(); ++pass) {
    GetFrameClock()->total = t;
    player.Pass();
    player.ReadPcm(pcm.data(), CMoviePlayer::kPcmFrames);
    t += 1.0 / 30.0;
  }
  player.Close();
  return 0;
}
