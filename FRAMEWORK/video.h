// The video object: the abstract rendering device through which the graphics library and the edition's
// overlay elements draw, with the root of the overlay element tree. The one device is CVideoWin32.
#pragma once

#include <theora/codec.h>

#include <atomic>
#include <vector>

#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "HOST/d3d9/d3d9.h"

struct ImageTexture;

// The 32-byte vertex of every quad and of the graphics library's vertex buffers: position x, y, then the
// intensity field and 1/z; texture coordinate; diffuse and specular colour (ARGB).
struct VideoVertex {
  float x, y, z, w;
  float u, v;
  u32 diffuse;
  u32 specular;
};
static_assert(sizeof(VideoVertex) == 32, "VideoVertex is 32 bytes");

// Calls into layers above the video object, filled by them at start-up (empty until then).
struct VideoHooks {
  // The graphics library empties its polygon queue (the device's destructor).
  void (*emptyPolygonQueue)() = nullptr;
  // The game's loading screen is up (the 30-frames pacing is not forced on then).
  bool (*loadingScreenShown)() = nullptr;
  // A movie plays, its current time in seconds, and drawing its subtitles for that time.
  bool (*moviePlaying)() = nullptr;
  double (*movieTime)() = nullptr;
  void (*renderSubtitles)(double time) = nullptr;
  // The graphics library lets go of its locked vertex buffer before a device reset releases the buffers,
  // and locks it again once they are re-created.
  void (*queueUnlock)() = nullptr;
  void (*queueLock)() = nullptr;
};
VideoHooks& GetVideoHooks();

// What the movie path of the video object needs of the movie player, filled by the movie code at start-up
// (tests fill a picture source of their own). While open is empty no movie opens.
struct MovieFormat {
  s32 width = 0;  // the picture, and the size of the frame images
  s32 height = 0;
  s32 pictureX = 0;  // where the picture lies in the decoder's frame
  s32 pictureY = 0;
  th_pixel_fmt pixelFormat = TH_PF_420;
};
struct MovieSource {
  // Opens the movie (track -1 is track 0; sound only when an audio output exists) and its subtitles,
  // subtitleBase + the language suffix + ".srt"; fills the format. False when the movie does not open.
  bool (*open)(const char* moviePath, const char* subtitleBase, int audioTrack, MovieFormat* format) = nullptr;
  // Starts the decoding thread, which hands pictures to CVideo::SubmitMoviePicture.
  void (*start)() = nullptr;
  // Stops and joins the decoding thread and clears the subtitles.
  void (*close)() = nullptr;
  // The player reached the end of the movie.
  bool (*done)() = nullptr;
};
MovieSource& GetMovieSource();

class CVideo {
 public:
  CVideo();
  CVideo(const CVideo&) = delete;
  CVideo& operator=(const CVideo&) = delete;

  // The virtual operations in slot order.
  virtual ~CVideo();
  virtual void Init(int backBufferCount);
  virtual bool IsWideScreen();
  virtual float GetAspect();
  virtual void DrawPrimitiveUP(int kind, const void* vertices, int count, int stride) = 0;
  virtual void DrawPrimitive(int kind, int first, int count) = 0;
  virtual void Clear(bool colour, bool depth, bool stencil) = 0;
  virtual IDirect3DTexture9* CreateTexture(int width, int height, int format, int levels) = 0;
  virtual void* LockTexture(IDirect3DTexture9* texture, int level, int* pitch) = 0;
  virtual void UnlockTexture(IDirect3DTexture9* texture, int level) = 0;
  virtual void ReleaseTexture(IDirect3DTexture9* texture) = 0;
  virtual float GetScaleX(IDirect3DTexture9* texture);
  virtual float GetScaleY(IDirect3DTexture9* texture);
  virtual void CreateVertexBuffers(int count, int size) = 0;
  virtual void* LockVertexBuffer(int index) = 0;
  virtual void UnlockVertexBuffer(int index, int bytesWritten) = 0;
  virtual void SetVertexBuffer(int index) = 0;
  virtual void SetBlend(int enable, int source, int destination) = 0;
  virtual void SetDepth(int test, int write) = 0;
  virtual void SetCull(int enable, int mode) = 0;
  virtual void SetStencil(int enable, int writeMask, int function, int reference, int readMask, int fail, int depthFail,
                          int pass) = 0;
  virtual void SelectPixelShader(bool textured, bool transparent, int mode) = 0;
  virtual void SetShaderFlags(bool specular, bool alphaEnable, bool ignoreTextureAlpha, float fourth,
                              int threshold) = 0;
  virtual void SetTexture(bool enable, IDirect3DTexture9* texture) = 0;
  virtual void SetTextureAddress(bool clampU, bool mirrorU, bool clampV, bool mirrorV) = 0;
  virtual void SetTextureFilter(bool bilinear) = 0;
  virtual void SetScissor(bool enable, int x, int y, int width, int height) = 0;
  virtual void SetColorWrite(bool enable) = 0;
  virtual void BeginBatch(int list);
  virtual void EndBatch(int list);
  virtual void SetShaders(const float* matrix, bool textured, bool moviePicture) = 0;
  virtual void SetDepthBias(int thousandths) = 0;
  virtual IDirect3DTexture9* GetSpecialTexture(int number);
  virtual void HandleDeviceLost();
  virtual void BeginFrame(u32 clearColour);
  virtual void EndFrame();
  virtual void BeginRenderToTexture(u32 clearColour, IDirect3DTexture9* target) = 0;
  virtual void EndRenderToTexture(IDirect3DTexture9* target) = 0;
  virtual void SetThirtyFpsMode(bool on) = 0;
  virtual void SetFrameRateMode(int value);
  virtual bool IsInitialized();
  virtual bool IsFullScreen();
  virtual void SetActive(bool active);
  virtual bool IsActive();
  virtual bool HasVertexBuffers();

  // Overlays.
  void AddOverlay(RenderElement* element);
  void ClearRoot();
  RenderElement& Root() { return root; }
  void SetBackground(ImageTexture* image);
  ImageTexture* Background() const { return background; }
  void UpdateOverlays();
  void RenderOverlays();

  // Quads in the 1280 x 720 layout.
  static void BuildRotatedQuad(VideoVertex* v, float x, float y, float width, float height, u32 colour, float uScale,
                               float vScale, float angle);
  void DrawFilledQuad(const VideoVertex* v, const float* matrix);
  void DrawTexturedQuad(const VideoVertex* v, ImageTexture* image, const float* matrix, bool moviePicture);
  void DrawImageScaled(float x, float y, ImageTexture* image, u32 colour, float xFactor, float yFactor, float angle,
                       bool moviePicture);
  const float* Identity() const { return identity; }

  int Width() const { return width; }
  int Height() const { return height; }

  // Movies: the frame images, the hand-over of decoded pictures and their placement in the layout. The
  // player itself is reached through GetMovieSource().
  bool PlayMovie(const char* name, int audioTrack);
  void StopMovie();
  bool IsMoviePlaying() const { return movie.playing.load() != 0; }
  bool IsMovieDone();
  // Main thread, once per frame while a movie plays: shows a waiting picture; false once the movie ended.
  bool UpdateMovieFrame();
  // Decoding thread: copies the three planes (Y, Cb, Cr) unless the window is inactive, there are no
  // vertex buffers or the previous picture has not been shown yet (then false: offer it again later).
  bool SubmitMoviePicture(const th_img_plane* planes);

  // The movie state, for tests.
  struct MoviePlane {
    std::vector<u8> bytes;  // stride x height x 2, allocated once per movie
    s32 width = 0;
    s32 height = 0;
    s32 stride = 0;
  };
  struct MovieState {
    std::atomic<u8> playing{0};
    // The hand-over: the decoder writes the plane copies only while it is clear, the main thread reads
    // them only while it is set.
    std::atomic<u8> pictureReady{0};
    ImageTexture* frames[2] = {nullptr, nullptr};
    u8 hasPicture[2] = {0, 0};
    u8 current = 0;
    MoviePlane planes[3];
    MovieFormat format;
    s32 xOffset = 0;
    s32 yOffset = 0;
    float xScale = 1.0f;
    float yScale = 1.0f;
    char subtitleBase[260] = {};
  };
  const MovieState& Movie() const { return movie; }

 protected:
  void ReleaseMovieImages();
  void ConvertMoviePicture(ImageTexture* image);

  MovieState movie;
  float aspect = 1.0f;
  RenderElement root;
  ImageTexture* background = nullptr;
  float identity[16];
  s32 width = 0;
  s32 height = 0;
};

// The device, created on first call and destroyed at process exit.
CVideo* GetVideo();
// The device if it has been made, else null; never makes one (safe to ask from other threads).
CVideo* FindVideo();
// Destroys the device now (tests use it to start over; the next GetVideo makes a new one).
void DestroyVideo();
