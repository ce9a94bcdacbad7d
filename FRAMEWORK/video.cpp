/*
 * Holds the device-independent half of the video object: its lifetime, the overlay tree and the
 * quads, which end in virtual calls that the derived device carries out. In a frame BeginFrame
 * updates the tree and draws the background, and EndFrame draws the elements, so whatever is drawn
 * between them lies above the one and below the other. While a movie plays, its subtitles take the
 * place of the elements. The hooks let higher layers join in, and each is tested before use
 * because it may be empty.
 */
#include "FRAMEWORK/video.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/video_win32.h"

namespace {

CVideo* g_video = nullptr;
// What other threads may see: set once the device is made, cleared before it is destroyed.
std::atomic<CVideo*> g_published{nullptr};

bool MoviePlaying(const CVideo& video) {
  const VideoHooks& h = GetVideoHooks();
  return video.IsMoviePlaying() || (h.moviePlaying && h.moviePlaying());
}

}  // namespace

VideoHooks& GetVideoHooks() {
  static VideoHooks hooks;
  return hooks;
}

MovieSource& GetMovieSource() {
  static MovieSource source;
  return source;
}

CVideo* GetVideo() {
  if (!g_video) {
    g_video = new CVideoWin32();
    // The release store pairs with the acquire load in FindVideo: a thread that sees the pointer
    // also sees the finished construction.
    g_published.store(g_video, std::memory_order_release);
    static const bool registered = (std::atexit(DestroyVideo), true);
    (void)registered;
  }
  return g_video;
}

CVideo* FindVideo() { return g_published.load(std::memory_order_acquire); }

void DestroyVideo() {
  g_published.store(nullptr, std::memory_order_release);
  CVideo* v = g_video;
  delete v;
  // Cleared after the destructor: elements and images it releases may still ask for the device.
  g_video = nullptr;
}

CVideo::CVideo() {
  std::memset(identity, 0, sizeof identity);
  // The diagonal of a 4 x 4 matrix stored as 16 floats.
  identity[0] = identity[5] = identity[10] = identity[15] = 1.0f;
}

CVideo::~CVideo() {
  DeleteImageTexture(background);
  background = nullptr;
  root.DeleteChildren();
}

// The stored ratio is what GetAspect falls back on while the height is zero.
void CVideo::Init(int) { aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }

// 1280 x 720 gives about 1.78 and counts as wide; 4:3 gives about 1.33 and does not.
bool CVideo::IsWideScreen() { return GetAspect() > 1.5f; }

float CVideo::GetAspect() { return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : aspect; }

float CVideo::GetScaleX(IDirect3DTexture9*) { return 1.0f; }
float CVideo::GetScaleY(IDirect3DTexture9*) { return 1.0f; }
void CVideo::BeginBatch(int) {}
void CVideo::EndBatch(int) {}
IDirect3DTexture9* CVideo::GetSpecialTexture(int) { return nullptr; }
void CVideo::HandleDeviceLost() {}
void CVideo::BeginFrame(u32) { UpdateOverlays(); }
void CVideo::EndFrame() { RenderOverlays(); }
void CVideo::SetFrameRateMode(int value) { SetThirtyFpsMode(value != 0); }
bool CVideo::IsInitialized() { return true; }
bool CVideo::IsFullScreen() { return true; }
void CVideo::SetActive(bool) {}
bool CVideo::IsActive() { return true; }
bool CVideo::HasVertexBuffers() { return true; }

void CVideo::AddOverlay(RenderElement* element) { root.AddChild(element); }

void CVideo::ClearRoot() { root.DeleteChildren(); }

void CVideo::SetBackground(ImageTexture* image) {
  // Without this test, setting the same image again would delete it and keep a dangling pointer.
  // The object owns the image from here on.
  if (image == background) return;
  DeleteImageTexture(background);
  background = image;
}

void CVideo::UpdateOverlays() {
  root.UpdateTree(false);
  const VideoHooks& h = GetVideoHooks();
  const bool loading = h.loadingScreenShown && h.loadingScreenShown();
  // Forces the pacing on when there are no elements, no loading screen and no movie; this function
  // never switches it off.
  if (root.children.empty() && !loading && !MoviePlaying(*this)) SetThirtyFpsMode(true);
  SetDepthBias(0);
  if (background) {
    VideoVertex quad[4];
    BuildRotatedQuad(quad, 0.0f, 0.0f, 1280.0f, 720.0f, 0xFFFFFFFFu, background->uScale, background->vScale, 0.0f);
    DrawTexturedQuad(quad, background, identity, false);
  }
}

void CVideo::RenderOverlays() {
  SetDepthBias(0);
  // The elements are still updated during a movie, just not drawn.
  if (MoviePlaying(*this)) {
    const VideoHooks& h = GetVideoHooks();
    if (h.renderSubtitles) h.renderSubtitles(h.movieTime ? h.movieTime() : 0.0);
    return;
  }
  root.Render(nullptr, 1.0f);
}

// Corners run top left, top right, bottom left, bottom right: bit 0 of the index selects the right
// side, bit 1 the bottom. The angle is in radians around the centre. A 100 x 40 quad at 0, 0
// turned by a quarter circle has its centre at 50, 20, so its first corner moves to 70, -30.
void CVideo::BuildRotatedQuad(VideoVertex* v, float x, float y, float w, float h, u32 colour, float uScale,
                              float vScale, float angle) {
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  const float c = std::cos(angle), s = std::sin(angle);
  const float dx[4] = {-w * 0.5f, w * 0.5f, -w * 0.5f, w * 0.5f};
  const float dy[4] = {-h * 0.5f, -h * 0.5f, h * 0.5f, h * 0.5f};
  const float us[4] = {0.0f, uScale, 0.0f, uScale};
  const float vs[4] = {0.0f, 0.0f, vScale, vScale};
  for (int i = 0; i < 4; ++i) {
    // Angle zero skips the rotation, so the corners are plain sums without the rounding of the
    // centre arithmetic.
    const float px = angle == 0.0f ? x + (i & 1 ? w : 0.0f) : cx + dx[i] * c - dy[i] * s;
    const float py = angle == 0.0f ? y + (i & 2 ? h : 0.0f) : cy + dx[i] * s + dy[i] * c;
    v[i] = VideoVertex{px, py, 0.0f, 1.0f, us[i], vs[i], colour, 0u};
  }
}

void CVideo::DrawFilledQuad(const VideoVertex* v, const float* matrix) {
  SetTexture(false, nullptr);
  SetShaders(matrix ? matrix : identity, false, false);
  // Depth test and write are off, so later quads cover earlier ones.
  SetCull(0, 0);
  SetDepth(0, 0);
  SetBlend(1, 4, 5);
  DrawPrimitiveUP(1, v, 4, sizeof(VideoVertex));
}

void CVideo::DrawTexturedQuad(const VideoVertex* v, ImageTexture* image, const float* matrix, bool moviePicture) {
  if (!image) {
    DrawFilledQuad(v, matrix);
    return;
  }
  SetTexture(true, image->texture);
  // Clamping both directions keeps the bilinear filter from blending in texels from the opposite
  // border of the texture.
  SetTextureAddress(true, false, true, false);
  SetTextureFilter(true);
  SetShaders(matrix ? matrix : identity, true, moviePicture);
  SetCull(0, 0);
  SetDepth(0, 0);
  SetBlend(1, 4, 5);
  DrawPrimitiveUP(1, v, 4, sizeof(VideoVertex));
}

void CVideo::DrawImageScaled(float x, float y, ImageTexture* image, u32 colour, float xFactor, float yFactor,
                             float angle, bool moviePicture) {
  // Draws nothing without an image, whereas DrawTexturedQuad falls back to a plain coloured quad.
  if (!image) return;
  VideoVertex quad[4];
  BuildRotatedQuad(quad, x, y, static_cast<float>(image->width) * xFactor, static_cast<float>(image->height) * yFactor,
                   colour, image->uScale, image->vScale, angle);
  DrawTexturedQuad(quad, image, identity, moviePicture);
}
