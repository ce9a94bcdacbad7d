// The movie path of the video object, driven by a picture source the test fills: the movie and subtitle
// paths, the frame images and their placement, the hand-over of pictures through the ready flag, the
// conversion of Y, Cb, Cr into the frame image and the drawing of the current picture.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "kit/reports.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// The test's movie player.
struct FakePlayer {
  std::string moviePath;
  std::string subtitleBase;
  int track = 99;
  bool opens = true;
  MovieFormat format;
  int starts = 0;
  int closes = 0;
  bool done = false;
};
FakePlayer g_player;

void InstallFakePlayer() {
  g_player = FakePlayer{};
  MovieSource& s = GetMovieSource();
  s.open = [](const char* path, const char* base, int track, MovieFormat* format) {
    g_player.moviePath = path;
    g_player.subtitleBase = base;
    g_player.track = track;
    if (g_player.opens) *format = g_player.format;
    return g_player.opens;
  };
  s.start = [] { ++g_player.starts; };
  s.close = [] { ++g_player.closes; };
  s.done = [] { return g_player.done; };
}

// A decoded picture: three planes, each filled by a function of the column and row.
struct Picture {
  std::vector<u8> bytes[3];
  th_img_plane planes[3];
  using Fill = std::function<u8(int plane, int x, int y)>;
  Picture(int yWidth, int yHeight, int cWidth, int cHeight, const Fill& fill, int padding = 3) {
    const int w[3] = {yWidth, cWidth, cWidth}, h[3] = {yHeight, cHeight, cHeight};
    for (int p = 0; p < 3; ++p) {
      const int stride = w[p] + padding;
      bytes[p].assign(static_cast<size_t>(stride * h[p]), 0xEE);
      for (int y = 0; y < h[p]; ++y)
        for (int x = 0; x < w[p]; ++x) bytes[p][static_cast<size_t>(y * stride + x)] = fill(p, x, y);
      planes[p] = th_img_plane{w[p], h[p], stride, bytes[p].data()};
    }
  }
};

u8 Code(int plane, int x, int y) { return static_cast<u8>(plane * 80 + y * 9 + x); }

class VideoMovie : public testing::Test {
 protected:
  void SetUp() override {
    kit::RemoveSetupFile();
    InstallFakePlayer();
    Start(host::d3d9::RecordingAdapter{});
  }
  void Start(const host::d3d9::RecordingAdapter& adapter) {
    rv.reset();
    rv = std::make_unique<kit::RecordingVideo>(adapter);
    ASSERT_EQ(rv->Init(), kit::RecordingVideo::kNoExit);
    v = rv->video();
    d = rv->device();
    v->CreateVertexBuffers(3, 1024);
    GetApplication()->SetupDirectories();
  }
  void TearDown() override {
    rv.reset();
    GetMovieSource() = MovieSource{};
  }
  bool Play(int width, int height, th_pixel_fmt format = TH_PF_420, int picX = 0, int picY = 0) {
    g_player.format = MovieFormat{width, height, picX, picY, format};
    return v->PlayMovie("INTRO", -1);
  }
  // The texel of a frame image.
  u32 Texel(int image, u32 x, u32 y) {
    IDirect3DTexture9* t = v->Movie().frames[image]->texture;
    D3DLOCKED_RECT r;
    EXPECT_EQ(t->LockRect(0, &r, nullptr, 0), S_OK);
    u32 value;
    std::memcpy(&value, static_cast<const u8*>(r.pBits) + y * static_cast<u32>(r.Pitch) + x * 4, 4);
    t->UnlockRect(0);
    return value;
  }
  static u32 Pixel(u32 y, u32 cb, u32 cr) { return 0xFF000000u | y << 16 | cb << 8 | cr; }

  std::unique_ptr<kit::RecordingVideo> rv;
  CVideoWin32* v = nullptr;
  host::d3d9::RecordingDevice* d = nullptr;
};

TEST_F(VideoMovie, MovieAndSubtitlePathsFromTheName) {
  const std::string videos = std::string(GetApplication()->DataPath("")) + "VIDEOS\\";
  struct Case {
    const char* name;
    int track;
    std::string movie;
    std::string subtitles;
  } cases[] = {
      {"INTRO", -1, videos + "INTRO.ogv", videos + "INTRO"},
      {"bonus.ogg", 2, videos + "bonus.ogg", videos + "bonus"},
      {"AB", 0, videos + "AB.ogv", videos + "AB"},
      {"x.y", 1, videos + "x.y.ogv", videos + "x.y"},  // '.' not fourth from the end: no extension
  };
  g_player.format = MovieFormat{64, 32, 0, 0, TH_PF_420};
  for (const Case& c : cases) {
    ASSERT_TRUE(v->PlayMovie(c.name, c.track)) << c.name;
    EXPECT_EQ(g_player.moviePath, c.movie);
    EXPECT_EQ(g_player.subtitleBase, c.subtitles);
    EXPECT_EQ(g_player.track, c.track);
    EXPECT_TRUE(v->IsMoviePlaying());
    v->StopMovie();
  }
}

TEST_F(VideoMovie, PlayMakesTwoClearedFrameImagesAndStartsThePlayer) {
  ASSERT_TRUE(Play(64, 32));
  EXPECT_TRUE(v->IsMoviePlaying());
  EXPECT_EQ(g_player.starts, 1);
  for (int i = 0; i < 2; ++i) {
    ImageTexture* image = v->Movie().frames[i];
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64u);
    EXPECT_EQ(image->height, 32u);
    EXPECT_EQ(image->dynamic, 1);  // listed, so a device reset recreates it
    EXPECT_EQ(Texel(i, 63, 31), 0u);
    EXPECT_EQ(v->Movie().hasPicture[i], 0);
  }
  EXPECT_EQ(v->Movie().current, 0);
  // Nothing to show yet: nothing is drawn.
  d->ClearRecords();
  EXPECT_TRUE(v->UpdateMovieFrame());
  EXPECT_TRUE(d->Draws().empty());

  v->StopMovie();
  EXPECT_FALSE(v->IsMoviePlaying());
  EXPECT_EQ(g_player.closes, 1);
}

TEST_F(VideoMovie, AMovieThatDoesNotOpenDoesNotPlay) {
  g_player.opens = false;
  EXPECT_FALSE(Play(64, 32));
  EXPECT_FALSE(v->IsMoviePlaying());
  EXPECT_EQ(g_player.starts, 0);
  EXPECT_EQ(v->Movie().frames[0], nullptr);
  // Without any movie code nothing opens either.
  GetMovieSource() = MovieSource{};
  EXPECT_FALSE(v->PlayMovie("INTRO", -1));
  EXPECT_TRUE(v->IsMovieDone());
  // A picture size of nothing is refused and the player closed again.
  InstallFakePlayer();
  EXPECT_FALSE(Play(0, 32));
  EXPECT_EQ(g_player.closes, 1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("movie picture size"));
}

TEST_F(VideoMovie, PlacementInTheLayout) {
  struct Case {
    const char* name;
    u32 outputWidth, outputHeight;
    int width, height;
    float xScale, yScale;
    s32 yOffset;
  } cases[] = {
      {"4:3 movie on 16:9", 1280, 720, 640, 480, 2.0f, 2.0f * 0.7500188f, 0},
      {"16:9 movie on 4:3", 1024, 768, 1280, 720, 1.0f, 0.7500188f, 90},
      {"16:9 movie on 16:9", 1920, 1080, 640, 360, 2.0f, 2.0f, 0},
      {"4:3 movie on 4:3", 640, 480, 320, 240, 4.0f, 3.0f, 0},
      {"wide half-size movie on 4:3", 800, 600, 640, 360, 2.0f, 2.0f * 0.7500188f, 90},
  };
  for (const Case& c : cases) {
    host::d3d9::RecordingAdapter adapter;
    adapter.displayMode.Width = c.outputWidth;
    adapter.displayMode.Height = c.outputHeight;
    Start(adapter);
    ASSERT_TRUE(Play(c.width, c.height)) << c.name;
    EXPECT_FLOAT_EQ(v->Movie().xScale, c.xScale) << c.name;
    EXPECT_FLOAT_EQ(v->Movie().yScale, c.yScale) << c.name;
    EXPECT_EQ(v->Movie().xOffset, 0) << c.name;
    EXPECT_EQ(v->Movie().yOffset, c.yOffset) << c.name;
    v->StopMovie();
  }
}

TEST_F(VideoMovie, APictureIsHandedOverOnceAndShownUntilTheNext) {
  ASSERT_TRUE(Play(8, 4));
  Picture first(8, 4, 4, 2, Code);
  EXPECT_TRUE(v->SubmitMoviePicture(first.planes));
  // The previous picture waits: the decoder must offer the next one again later.
  Picture second(8, 4, 4, 2, [](int p, int x, int y) { return static_cast<u8>(200 + p + x + y); });
  EXPECT_FALSE(v->SubmitMoviePicture(second.planes));

  d->ClearRecords();
  EXPECT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(v->Movie().current, 1);
  EXPECT_EQ(Texel(1, 0, 0), Pixel(Code(0, 0, 0), Code(1, 0, 0), Code(2, 0, 0)));
  EXPECT_EQ(Texel(1, 5, 3), Pixel(Code(0, 5, 3), Code(1, 2, 1), Code(2, 2, 1)));
  ASSERT_EQ(d->Draws().size(), 1u);
  const auto& draw = d->Draws()[0];
  EXPECT_EQ(draw.pixelShader, "PShader_YUV");
  EXPECT_EQ(draw.texture, v->Movie().frames[1]->texture);
  // Full screen on the 16:9 desktop of the test adapter: 8 x 4 scaled to 1280 x 720.
  EXPECT_EQ(draw.VertexFloats(3)[0], 1280.0f);
  EXPECT_EQ(draw.VertexFloats(3)[1], 720.0f);
  EXPECT_EQ(draw.VertexWord(0, 6), 0xFFFFFFFFu);

  // The shown picture stays on screen while no new one arrives; the next one goes to the other image.
  d->ClearRecords();
  EXPECT_TRUE(v->UpdateMovieFrame());
  ASSERT_EQ(d->Draws().size(), 1u);
  EXPECT_EQ(d->Draws()[0].texture, v->Movie().frames[1]->texture);
  EXPECT_TRUE(v->SubmitMoviePicture(second.planes));
  EXPECT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(v->Movie().current, 0);
  EXPECT_EQ(Texel(0, 0, 0), Pixel(200, 201, 202));
  EXPECT_EQ(Texel(1, 0, 0), Pixel(Code(0, 0, 0), Code(1, 0, 0), Code(2, 0, 0)));
}

TEST_F(VideoMovie, ChromaLayoutsAndThePictureOffset) {
  struct Case {
    const char* name;
    th_pixel_fmt format;
    int cWidth, cHeight;
    int picX, picY;
    int x0, y0;  // where the picture starts in the planes (offsets even)
    int cx0, cy0;
    bool halfColumns, halfRows;
  } cases[] = {
      {"4:2:0", TH_PF_420, 8, 6, 0, 0, 0, 0, 0, 0, true, true},
      {"4:2:2", TH_PF_422, 8, 12, 0, 0, 0, 0, 0, 0, true, false},
      {"4:4:4", TH_PF_444, 16, 12, 0, 0, 0, 0, 0, 0, false, false},
      {"4:2:0, offset", TH_PF_420, 8, 6, 4, 2, 4, 2, 2, 1, true, true},
      {"4:2:0, odd offset taken as even", TH_PF_420, 8, 6, 5, 3, 4, 2, 2, 1, true, true},
      {"4:2:2, offset", TH_PF_422, 8, 12, 2, 4, 2, 4, 1, 4, true, false},
      {"4:4:4, offset", TH_PF_444, 16, 12, 2, 2, 2, 2, 2, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Play(8, 4, c.format, c.picX, c.picY));
    Picture pic(16, 12, c.cWidth, c.cHeight, Code);
    ASSERT_TRUE(v->SubmitMoviePicture(pic.planes));
    ASSERT_TRUE(v->UpdateMovieFrame());
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int cx = c.cx0 + (c.halfColumns ? x / 2 : x), cy = c.cy0 + (c.halfRows ? y / 2 : y);
        EXPECT_EQ(Texel(1, static_cast<u32>(x), static_cast<u32>(y)),
                  Pixel(Code(0, c.x0 + x, c.y0 + y), Code(1, cx, cy), Code(2, cx, cy)))
            << x << "," << y;
      }
    }
    v->StopMovie();
  }
}

TEST_F(VideoMovie, TheReservedFormatWritesNothingButCountsAsShown) {
  ASSERT_TRUE(Play(8, 4, TH_PF_RSVD));
  Picture pic(8, 4, 4, 2, Code);
  ASSERT_TRUE(v->SubmitMoviePicture(pic.planes));
  d->ClearRecords();
  ASSERT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(Texel(1, 0, 0), 0u);
  EXPECT_EQ(v->Movie().pictureReady.load(), 0);
  EXPECT_EQ(d->Draws().size(), 1u);
}

TEST_F(VideoMovie, PicturesLargerOrSmallerThanTheImageStayInside) {
  // The decoder's frame is larger than the movie's picture: only the image's rows and columns are written.
  ASSERT_TRUE(Play(6, 3));
  Picture large(64, 32, 32, 16, Code);
  ASSERT_TRUE(v->SubmitMoviePicture(large.planes));
  ASSERT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(Texel(1, 5, 2), Pixel(Code(0, 5, 2), Code(1, 2, 1), Code(2, 2, 1)));
  v->StopMovie();

  // A frame smaller than the image fills what it has; the rest stays clear.
  ASSERT_TRUE(Play(16, 8));
  Picture small(4, 2, 2, 1, Code);
  ASSERT_TRUE(v->SubmitMoviePicture(small.planes));
  ASSERT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(Texel(1, 3, 1), Pixel(Code(0, 3, 1), Code(1, 1, 0), Code(2, 1, 0)));
  EXPECT_EQ(Texel(1, 4, 0), 0u);
  EXPECT_EQ(Texel(1, 0, 2), 0u);
  v->StopMovie();

  // An offset beyond the planes writes nothing, and chroma planes too small for the luma stop the rows.
  ASSERT_TRUE(Play(8, 8, TH_PF_420, 40, 40));
  Picture tiny(8, 8, 4, 4, Code);
  ASSERT_TRUE(v->SubmitMoviePicture(tiny.planes));
  ASSERT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(Texel(1, 0, 0), 0u);
  v->StopMovie();
  ASSERT_TRUE(Play(8, 8, TH_PF_444));
  Picture thin(8, 8, 8, 2, Code);
  ASSERT_TRUE(v->SubmitMoviePicture(thin.planes));
  ASSERT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(Texel(1, 7, 1), Pixel(Code(0, 7, 1), Code(1, 7, 1), Code(2, 7, 1)));
  EXPECT_EQ(Texel(1, 0, 2), 0u);
}

TEST_F(VideoMovie, PicturesRefused) {
  ASSERT_TRUE(Play(8, 4));
  Picture pic(8, 4, 4, 2, Code);
  // Inactive window.
  v->SetActive(false);
  EXPECT_FALSE(v->SubmitMoviePicture(pic.planes));
  d->ClearRecords();
  EXPECT_TRUE(v->UpdateMovieFrame());  // nothing drawn, the movie goes on
  EXPECT_TRUE(d->Draws().empty());
  v->SetActive(true);
  // Without vertex buffers (a reset under way).
  v->CreateVertexBuffers(0, 0);
  EXPECT_FALSE(v->SubmitMoviePicture(pic.planes));
  v->CreateVertexBuffers(3, 1024);
  // Planes that are not pictures.
  Picture bad(8, 4, 4, 2, Code);
  bad.planes[1].stride = 2;  // shorter than its width
  EXPECT_FALSE(v->SubmitMoviePicture(bad.planes));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("movie picture plane"));
  bad.planes[1] = pic.planes[1];
  bad.planes[2].data = nullptr;
  EXPECT_FALSE(v->SubmitMoviePicture(bad.planes));
  EXPECT_FALSE(v->SubmitMoviePicture(nullptr));
  // The copies are made for the first picture; a later, larger one does not fit them.
  ASSERT_TRUE(v->SubmitMoviePicture(pic.planes));
  ASSERT_TRUE(v->UpdateMovieFrame());
  Picture larger(64, 32, 32, 16, Code);
  EXPECT_FALSE(v->SubmitMoviePicture(larger.planes));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("movie picture larger than the first"));
  EXPECT_EQ(v->Movie().pictureReady.load(), 0);
}

TEST_F(VideoMovie, TheEndOfTheMovieEndsTheFrames) {
  ASSERT_TRUE(Play(8, 4));
  EXPECT_FALSE(v->IsMovieDone());
  g_player.done = true;
  EXPECT_TRUE(v->IsMovieDone());
  EXPECT_FALSE(v->UpdateMovieFrame());
  // A movie started while another plays stops the first (its decoder writes into the plane copies).
  g_player.done = false;
  ASSERT_TRUE(Play(8, 4));
  EXPECT_EQ(g_player.closes, 1);
  EXPECT_EQ(g_player.starts, 2);
}

TEST_F(VideoMovie, ADeviceResetKeepsTheMovieGoing) {
  ASSERT_TRUE(Play(8, 4));
  Picture pic(8, 4, 4, 2, Code);
  ASSERT_TRUE(v->SubmitMoviePicture(pic.planes));
  d->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  v->HandleDeviceLost();
  EXPECT_EQ(d->CountCalls("Reset"), 1u);
  ASSERT_NE(v->Movie().frames[1]->texture, nullptr);
  EXPECT_TRUE(v->UpdateMovieFrame());
  EXPECT_EQ(Texel(1, 1, 1), Pixel(Code(0, 1, 1), Code(1, 0, 0), Code(2, 0, 0)));
}

TEST_F(VideoMovie, HandOverFromADecodingThread) {
  ASSERT_TRUE(Play(16, 8));
  constexpr int kPictures = 40;
  std::atomic<bool> stop{false};
  std::thread decoder([&] {
    for (int i = 1; i <= kPictures && !stop; ++i) {
      Picture pic(16, 8, 8, 4, [i](int, int, int) { return static_cast<u8>(i); });
      while (!v->SubmitMoviePicture(pic.planes) && !stop) std::this_thread::yield();
    }
  });
  int shown = 0, last = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (last < kPictures && std::chrono::steady_clock::now() < deadline) {
    if (!v->Movie().pictureReady.load()) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_TRUE(v->UpdateMovieFrame());
    d->ClearRecords();
    // Every texel of the shown picture comes from one submission: nothing was torn.
    const u32 first = Texel(v->Movie().current, 0, 0);
    const u32 value = (first >> 16) & 0xFF;
    EXPECT_EQ(first, Pixel(value, value, value));
    EXPECT_EQ(Texel(v->Movie().current, 15, 7), first);
    EXPECT_GT(static_cast<int>(value), last);
    last = static_cast<int>(value);
    ++shown;
  }
  stop = true;
  decoder.join();
  EXPECT_EQ(last, kPictures);
  EXPECT_EQ(shown, kPictures);
}

}  // namespace
