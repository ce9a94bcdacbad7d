// The test back end of the Direct3D stand-in: an adapter whose identity, shader versions, formats and
// sample counts a test sets, and a device that keeps its states and records every call and every draw
// with its vertices.
#pragma once

#include <string>
#include <vector>

#include "HOST/d3d9/d3d9.h"

namespace host::d3d9 {

struct RecordingAdapter {
  bool createFails = false;      // Direct3DCreate9 answers null
  bool identifierFails = false;  // GetAdapterIdentifier fails
  bool capsFail = false;         // GetDeviceCaps fails
  bool deviceFails = false;      // CreateDevice fails
  bool modeQueryFails = false;   // GetAdapterDisplayMode fails
  u32 vendorId = 0x10DE;
  u32 deviceId = 0x1234;
  u32 vertexShaderVersion = D3DVS_VERSION(3, 0);
  u32 pixelShaderVersion = D3DPS_VERSION(3, 0);
  D3DDISPLAYMODE displayMode{1920, 1080, 60, D3DFMT_X8R8G8B8};
  // Back-buffer formats with which D24S8 works as depth-stencil (both checks answer for these).
  std::vector<D3DFORMAT> depthStencilFormats{D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
  // Sample counts the device supports (for every format and both modes), and their quality levels.
  std::vector<u32> sampleCounts{2, 4, 8};
  u32 qualityLevels = 4;
};

struct RecordedCall {
  std::string op;
  std::vector<u32> args;
  std::vector<float> floats;
};

struct RecordedDraw {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  u32 primitiveCount = 0;
  u32 stride = 0;
  bool fromBuffer = false;
  std::vector<u8> vertices;  // the vertices the draw used, stride bytes each
  IDirect3DTexture9* texture = nullptr;
  std::string vertexShader;  // Describe() of the shaders set, empty when none
  std::string pixelShader;
  float vertexConstants[8][4] = {};
  float pixelConstants[2][4] = {};
  u32 renderStates[kRenderStateCount] = {};
  u32 samplerStates[kSamplerStateCount] = {};
  u32 VertexCount() const { return stride ? static_cast<u32>(vertices.size() / stride) : 0; }
  // Vertex i as floats (the QueueVertex layout: x, y, z, w, u, v, then the two colours as words).
  const float* VertexFloats(u32 i) const { return reinterpret_cast<const float*>(vertices.data() + i * stride); }
  u32 VertexWord(u32 i, u32 word) const {
    u32 v;
    __builtin_memcpy(&v, vertices.data() + i * stride + word * 4, 4);
    return v;
  }
};

class RecordingDevice : public IDirect3DDevice9 {
 public:
  virtual const std::vector<RecordedCall>& Calls() const = 0;
  virtual const std::vector<RecordedDraw>& Draws() const = 0;
  virtual void ClearRecords() = 0;
  // Calls named op (optionally with the first argument equal to arg0).
  virtual size_t CountCalls(const std::string& op) const = 0;
  virtual size_t CountCalls(const std::string& op, u32 arg0) const = 0;
  virtual u32 RenderState(D3DRENDERSTATETYPE state) const = 0;
  virtual u32 SamplerState(D3DSAMPLERSTATETYPE type) const = 0;
  virtual IDirect3DTexture9* Texture() const = 0;
  virtual const float* VertexConstant(u32 reg) const = 0;
  virtual const float* PixelConstant(u32 reg) const = 0;
  virtual std::string VertexShaderName() const = 0;
  virtual std::string PixelShaderName() const = 0;
  virtual const D3DVIEWPORT9& Viewport() const = 0;
  virtual const RECT& ScissorRect() const = 0;
  virtual const D3DPRESENT_PARAMETERS& PresentParameters() const = 0;
  virtual const std::vector<std::string>& CreatedShaders() const = 0;
  // Default-pool resources alive (a reset fails while any are).
  virtual int DefaultPoolResources() const = 0;
  // What TestCooperativeLevel answers (S_OK, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET).
  virtual void SetCooperativeLevel(HRESULT hr) = 0;
  virtual void SetResetFails(bool fails) = 0;
  // The colour written to a render target texel by draws is not simulated; a test fills a render target
  // surface's texels to stand for what was drawn.
  virtual IDirect3DSurface9* CurrentRenderTarget() const = 0;
};

// Selects the recording back end for Direct3DCreate9 with this adapter; SetBackEnd(nullptr) or
// UseOpenGLBackEnd goes back to the OpenGL one.
void UseRecordingBackEnd(const RecordingAdapter& adapter);
void UseOpenGLBackEnd();
// The last device the recording back end created (null when none lives).
RecordingDevice* LastRecordingDevice();

// Surface descriptions for a test's reading of a surface's memory: texels of a lockable surface.
std::vector<u8>* SurfaceMemory(IDirect3DSurface9* surface);

}  // namespace host::d3d9
