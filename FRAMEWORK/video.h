// The video object: the abstract rendering device through which the graphics library and the edition's
// overlay elements draw, with the root of the overlay element tree. The one device is CVideoWin32.
#pragma once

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
};
VideoHooks& GetVideoHooks();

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

  // Movies (the player and its pictures come with the movie code).
  bool PlayMovie(const char* name, int audioTrack);
  bool IsMovieDone();
  void StopMovie();

 protected:
  float aspect = 1.0f;
  RenderElement root;
  ImageTexture* background = nullptr;
  float identity[16];
  s32 width = 0;
  s32 height = 0;
};

// The device, created on first call and destroyed at process exit.
CVideo* GetVideo();
// Destroys the device now (tests use it to start over; the next GetVideo makes a new one).
void DestroyVideo();
