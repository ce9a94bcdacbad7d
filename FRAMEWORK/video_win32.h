// The Direct3D 9 video object: the graphics-card check, the display settings of "setup.dat", the main
// window, the device with its back-buffer, depth and multisample choice, the built-in shaders, and the
// state, texture, vertex-buffer and render-to-texture operations of the CVideo interface.
#pragma once

#include <atomic>
#include <vector>

#include "FRAMEWORK/video.h"
#include "HOST/d3d9/d3d9.h"

// The video fields of "setup.dat" (the key block is read by the input devices).
struct VideoSetup {
  s32 width = 0;
  s32 height = 0;
  u8 windowed = 0;
  u8 borderless = 0;
  s32 multisampleLevel = 0;  // 0..3 (larger values count as 3)
};
// Reads the file (31 bytes; a field the file is too short for keeps its default). False when the file is
// missing or unreadable (every field keeps its default).
bool ReadVideoSetup(const char* path, VideoSetup* setup);

class CVideoWin32 : public CVideo {
 public:
  CVideoWin32();
  ~CVideoWin32() override;

  void Init(int backBufferCount) override;
  float GetAspect() override;
  void DrawPrimitiveUP(int kind, const void* vertices, int count, int stride) override;
  void DrawPrimitive(int kind, int first, int count) override;
  void Clear(bool colour, bool depth, bool stencil) override;
  IDirect3DTexture9* CreateTexture(int width, int height, int format, int levels) override;
  void* LockTexture(IDirect3DTexture9* texture, int level, int* pitch) override;
  void UnlockTexture(IDirect3DTexture9* texture, int level) override;
  void ReleaseTexture(IDirect3DTexture9* texture) override;
  void CreateVertexBuffers(int count, int size) override;
  void* LockVertexBuffer(int index) override;
  void UnlockVertexBuffer(int index, int bytesWritten) override;
  void SetVertexBuffer(int index) override;
  void SetBlend(int enable, int source, int destination) override;
  void SetDepth(int test, int write) override;
  void SetCull(int enable, int mode) override;
  void SetStencil(int enable, int writeMask, int function, int reference, int readMask, int fail, int depthFail,
                  int pass) override;
  void SelectPixelShader(bool textured, bool transparent, int mode) override;
  void SetShaderFlags(bool specular, bool alphaEnable, bool ignoreTextureAlpha, float fourth, int threshold) override;
  void SetTexture(bool enable, IDirect3DTexture9* texture) override;
  void SetTextureAddress(bool clampU, bool mirrorU, bool clampV, bool mirrorV) override;
  void SetTextureFilter(bool bilinear) override;
  void SetScissor(bool enable, int x, int y, int width, int height) override;
  void SetColorWrite(bool enable) override;
  void BeginBatch(int list) override;
  void EndBatch(int list) override;
  void SetShaders(const float* matrix, bool textured, bool moviePicture) override;
  void SetDepthBias(int thousandths) override;
  void HandleDeviceLost() override;
  void BeginFrame(u32 clearColour) override;
  void EndFrame() override;
  void BeginRenderToTexture(u32 clearColour, IDirect3DTexture9* target) override;
  void EndRenderToTexture(IDirect3DTexture9* target) override;
  void SetThirtyFpsMode(bool on) override;
  bool IsInitialized() override;
  bool IsFullScreen() override;
  void SetActive(bool active) override;
  bool IsActive() override;
  bool HasVertexBuffers() override;

  void CreateMainWindow(bool borderless);
  void CompileShaders();
  IDirect3DDevice9* GetDevice() const { return device; }
  HWND GetWindow() const { return window; }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return presentParameters; }
  bool ThirtyFpsMode() const { return thirtyFps != 0; }
  // When the last frame ended (microseconds of the frame clock's time base).
  u64 FrameStamp() const { return frameStamp; }
  // Frame periods: EndFrame returns once this long has passed since the previous frame ended.
  static constexpr u64 kThirtyFpsPeriod = 32000;
  static constexpr u64 kFullRatePeriod = 16000;
  // The pacing sleeps until this long before the deadline, then yields until the deadline.
  static constexpr u64 kYieldMargin = 2000;
  // A pass of HandleDeviceLost while the window is inactive sleeps this long so that it does not spin.
  static constexpr u64 kInactivePassSleep = 10000;
  // Vertex declaration, "VShader", "PShader_Fill" (Trans 0) and the screen constant, as a frame starts.
  void SetDefaultShaders();
  // Takes and dispatches every waiting window message; WM_QUIT ends the process with exit code 0.
  void PumpMessages();
  static host::LRESULT WindowProc(HWND window, u32 message, host::WPARAM wparam, host::LPARAM lparam);

  // The built-in shader text, in the GLSL form the D3DX stand-in compiles.
  static const char* ShaderText();

  enum { kPixelShaderCount = 17, kVertexShaderCount = 2 };

 protected:
  void RefuseCard();
  bool ChooseFormat();
  void ChooseMultisample(int level);
  void ReleaseVertexBuffers();
  void WaitForFrameDeadline();

  IDirect3D9* d3d = nullptr;
  D3DPRESENT_PARAMETERS presentParameters{};
  IDirect3DDevice9* device = nullptr;
  // Pixel shaders: "PShader_Tex" [mode][trans], then fill, toon fill and toon textured [trans], YUV, Fill2, Tex2.
  IDirect3DPixelShader9* psTex[4][2] = {};
  IDirect3DPixelShader9* psFill[2] = {};
  IDirect3DPixelShader9* psFillToon[2] = {};
  IDirect3DPixelShader9* psTexToon[2] = {};
  IDirect3DPixelShader9* psYuv = nullptr;
  IDirect3DPixelShader9* psFill2 = nullptr;
  IDirect3DPixelShader9* psTex2 = nullptr;
  IDirect3DVertexShader9* vsGame = nullptr;
  IDirect3DVertexShader9* vsOverlay = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  std::vector<IDirect3DVertexBuffer9*> vertexBuffers;
  int vertexBufferCount = 0;
  int vertexBufferSize = 0;
  IDirect3DSurface9* savedBackBuffer = nullptr;
  IDirect3DSurface9* renderTarget = nullptr;
  u8 lastThreshold = 0;
  HWND window = nullptr;
  u64 frameStamp = 0;
  u8 thirtyFps = 1;
  u8 initialised = 0;
  u8 fullScreen = 0;
  // Read by the audio and movie decoding threads too.
  std::atomic<u8> windowActive{0};
  std::atomic<u8> vertexBuffersMade{0};
  int multisampleLevel = 0;
};
