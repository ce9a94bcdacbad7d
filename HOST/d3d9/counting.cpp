/*
 * Implements a Direct3D object and device that tally draws without rendering. UseCountingBackEnd
 * registers CreateCounting, so a later Direct3DCreate9 yields a CountDirect3D, whose CreateDevice
 * builds a CountDevice. Both draw calls pass through Count into the totals that Counts exposes,
 * and LastCountingDevice reaches the newest device through a file-wide pointer. Of the state
 * setters, only SetViewport and SetRenderState keep a value.
 */
#include "HOST/d3d9/counting.h"

#include <cstring>
#include <string>

#include "HOST/d3d9/d3dx9.h"
#include "HOST/d3d9/resources.h"

namespace host::d3d9 {
namespace {

class CountDevice;
// Holds no reference, so it does not keep the device alive; the constructor sets it and the
// destructor clears it.
CountDevice* g_lastDevice = nullptr;

// Keeps only the description text, not the shader code. The pointer from Describe is valid while
// the shader lives.
class CountVertexShader : public IDirect3DVertexShader9 {
 public:
  explicit CountVertexShader(std::string d) : d_(std::move(d)) {}
  const char* Describe() const override { return d_.c_str(); }

 private:
  std::string d_;
};

class CountPixelShader : public IDirect3DPixelShader9 {
 public:
  explicit CountPixelShader(std::string d) : d_(std::move(d)) {}
  const char* Describe() const override { return d_.c_str(); }

 private:
  std::string d_;
};

// Carries no elements: it only gives the caller a distinct reference-counted object to hold and
// release.
class CountDeclaration : public IDirect3DVertexDeclaration9 {};

class CountDevice : public CountingDevice {
 public:
  explicit CountDevice(const D3DPRESENT_PARAMETERS& pp) {
    // rs_ has no initialiser of its own, so this has to run before GetRenderState can read it.
    DefaultRenderStates(rs_);
    // Covers the whole back buffer with the full depth range: 1280 by 720 gives {0, 0, 1280, 720,
    // 0, 1}.
    viewport_ = D3DVIEWPORT9{0, 0, pp.BackBufferWidth, pp.BackBufferHeight, 0.0f, 1.0f};
    target_ = new MemorySurface(pp.BackBufferWidth, pp.BackBufferHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                D3DUSAGE_RENDERTARGET, D3DMULTISAMPLE_NONE, true);
    g_lastDevice = this;
  }
  ~CountDevice() override {
    // Released rather than deleted, because a caller of GetRenderTarget may still hold a
    // reference; the surface then outlives the device.
    target_->Release();
    // The comparison protects a newer device: with A created before B, destroying A leaves the
    // pointer on B. Destroying B clears it even if A still lives.
    if (g_lastDevice == this) g_lastDevice = nullptr;
  }

  const DrawCounts& Counts() const override { return counts_; }
  void ResetCounts() override { counts_ = DrawCounts{}; }

  // A lost device is never reported, so callers do not enter their recovery path here.
  HRESULT TestCooperativeLevel() override { return S_OK; }
  HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override { return pp ? S_OK : D3DERR_INVALIDCALL; }
  HRESULT BeginScene() override { return S_OK; }
  HRESULT EndScene() override { return S_OK; }
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return S_OK; }
  HRESULT Clear(u32, const RECT*, u32, u32, float, u32) override { return S_OK; }

  HRESULT SetViewport(const D3DVIEWPORT9* v) override {
    if (v) viewport_ = *v;
    return S_OK;
  }
  HRESULT GetViewport(D3DVIEWPORT9* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    *v = viewport_;
    return S_OK;
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE s, u32 value) override {
    // The bound keeps the write inside rs_. A state of 256 or more is dropped with S_OK, while
    // GetRenderState refuses the same number.
    if (s < kRenderStateCount) rs_[s] = value;
    return S_OK;
  }
  HRESULT GetRenderState(D3DRENDERSTATETYPE s, u32* value) override {
    if (s >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = rs_[s];
    return S_OK;
  }
  HRESULT SetSamplerState(u32, D3DSAMPLERSTATETYPE, u32) override { return S_OK; }
  HRESULT SetScissorRect(const RECT*) override { return S_OK; }

  HRESULT CreateTexture(u32 w, u32 h, u32 levels, u32 usage, D3DFORMAT f, D3DPOOL pool, IDirect3DTexture9** out,
                        void*) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The output is already null here, so a refused call cannot leave a stale pointer behind. A
    // format that FormatBytes sizes at 0, such as D3DFMT_UNKNOWN, is refused.
    if (w == 0 || h == 0 || FormatBytes(f) == 0) return D3DERR_INVALIDCALL;
    *out = new MemoryTexture(w, h, levels, usage, f, pool);
    return S_OK;
  }
  HRESULT SetTexture(u32, IDirect3DTexture9*) override { return S_OK; }
  HRESULT CreateVertexBuffer(u32 length, u32 usage, u32, D3DPOOL pool, IDirect3DVertexBuffer9** out, void*) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = length ? new MemoryVertexBuffer(length, usage, pool) : nullptr;
    return *out ? S_OK : D3DERR_INVALIDCALL;
  }
  HRESULT SetStreamSource(u32, IDirect3DVertexBuffer9*, u32, u32) override { return S_OK; }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IDirect3DVertexDeclaration9** out) override {
    // The elements are required but not read, so a malformed list is accepted too.
    if (!e || !out) return D3DERR_INVALIDCALL;
    *out = new CountDeclaration;
    return S_OK;
  }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return S_OK; }

  HRESULT CreateVertexShader(const u32* fn, IDirect3DVertexShader9** out) override {
    ShaderFunction f;
    // The order matters: f.stage is read only after a successful parse. A pixel shader function
    // passed here is refused, and CreatePixelShader mirrors this for vertex functions.
    if (!out || !ParseShaderFunction(fn, &f) || f.stage != ShaderStage::kVertex) return D3DERR_INVALIDCALL;
    *out = new CountVertexShader(f.description);
    return S_OK;
  }
  HRESULT CreatePixelShader(const u32* fn, IDirect3DPixelShader9** out) override {
    ShaderFunction f;
    if (!out || !ParseShaderFunction(fn, &f) || f.stage != ShaderStage::kPixel) return D3DERR_INVALIDCALL;
    *out = new CountPixelShader(f.description);
    return S_OK;
  }
  HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return S_OK; }
  HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return S_OK; }
  HRESULT SetVertexShaderConstantF(u32, const float*, u32) override { return S_OK; }
  HRESULT SetPixelShaderConstantF(u32, const float*, u32) override { return S_OK; }

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, u32, u32 n) override {
    Count(type, n);
    return S_OK;
  }
  // The vertex data is neither read nor copied, so its pointer and stride have no effect on the
  // result.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, u32 n, const void*, u32) override {
    Count(type, n);
    return S_OK;
  }

  HRESULT CreateRenderTarget(u32 w, u32 h, D3DFORMAT f, D3DMULTISAMPLE_TYPE samples, u32, s32 lockable,
                             IDirect3DSurface9** out, void*) override {
    if (!out || w == 0 || h == 0 || FormatBytes(f) == 0) return D3DERR_INVALIDCALL;
    *out = new MemorySurface(w, h, f, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, samples, lockable != 0);
    return S_OK;
  }
  HRESULT CreateOffscreenPlainSurface(u32 w, u32 h, D3DFORMAT f, D3DPOOL pool, IDirect3DSurface9** out,
                                      void*) override {
    if (!out || w == 0 || h == 0 || FormatBytes(f) == 0) return D3DERR_INVALIDCALL;
    *out = new MemorySurface(w, h, f, pool, 0, D3DMULTISAMPLE_NONE, true);
    return S_OK;
  }
  HRESULT GetRenderTarget(u32 index, IDirect3DSurface9** out) override {
    if (index != 0 || !out) return D3DERR_INVALIDCALL;
    // The caller receives its own reference and must release it. Since SetRenderTarget stores
    // nothing, this is the surface made in the constructor whatever was set before.
    target_->AddRef();
    *out = target_;
    return S_OK;
  }
  HRESULT SetRenderTarget(u32, IDirect3DSurface9*) override { return S_OK; }
  // Copies no pixels: the destination keeps the contents it had.
  HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return S_OK; }

 private:
  // One call is one draw whatever its size: two calls of 10 primitives add 2 to draws and 20 to
  // primitives.
  void Count(D3DPRIMITIVETYPE type, u32 n) {
    ++counts_.draws;
    counts_.primitives += n;
    counts_.vertices += VerticesOf(type, n);
  }

  DrawCounts counts_;
  u32 rs_[kRenderStateCount];
  D3DVIEWPORT9 viewport_;
  MemorySurface* target_;
};

// Adapter 0 as a current card: shader model 3, every format and sample count the start-up asks for.
class CountDirect3D : public IDirect3D9 {
 public:
  HRESULT GetAdapterIdentifier(u32 adapter, u32, D3DADAPTER_IDENTIFIER9* out) override {
    if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
    // Clearing first leaves SubSysId and Revision at zero, along with the unused tails of both
    // strings.
    std::memset(out, 0, sizeof *out);
    std::strcpy(out->Driver, "counting");
    std::strcpy(out->Description, "Counting adapter");
    out->VendorId = 0x10DE;
    out->DeviceId = 0x1234;
    return S_OK;
  }
  HRESULT GetDeviceCaps(u32 adapter, D3DDEVTYPE, D3DCAPS9* out) override {
    if (adapter != 0 || !out) return D3DERR_NOTAVAILABLE;
    *out = D3DCAPS9{D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 4096, 4096, 16};
    return S_OK;
  }
  HRESULT GetAdapterDisplayMode(u32 adapter, D3DDISPLAYMODE* out) override {
    if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
    *out = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    return S_OK;
  }
  HRESULT CheckDeviceFormat(u32 adapter, D3DDEVTYPE, D3DFORMAT, u32, D3DRESOURCETYPE, D3DFORMAT check) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // Accepts whatever FormatBytes can size, ignoring usage and resource kind: D3DFMT_D24S8 passes
    // with 4 bytes, D3DFMT_UNKNOWN fails with 0.
    return FormatBytes(check) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(u32 adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT depth) override {
    return adapter == 0 && depth == D3DFMT_D24S8 ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceMultiSampleType(u32 adapter, D3DDEVTYPE, D3DFORMAT, s32, D3DMULTISAMPLE_TYPE,
                                     u32* quality) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // In Direct3D, 4 quality levels mean that qualities 0 to 3 are valid. The pointer is optional,
    // and the sample count is not examined.
    if (quality) *quality = 4;
    return S_OK;
  }
  HRESULT CreateDevice(u32 adapter, D3DDEVTYPE, HWND, u32, D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (adapter != 0 || !pp) return D3DERR_NOTAVAILABLE;
    *out = new CountDevice(*pp);
    return S_OK;
  }
};

// The new object's single reference passes through Direct3DCreate9 to its caller.
IDirect3D9* CreateCounting() { return new CountDirect3D; }

}  // namespace

void UseCountingBackEnd() { SetBackEnd(&CreateCounting); }

// Borrowed: a caller that needs the device beyond its owner's last Release must call AddRef.
CountingDevice* LastCountingDevice() { return g_lastDevice; }

}  // namespace host::d3d9
