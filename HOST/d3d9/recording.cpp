/*
 * Implements a Direct3D 9 back end that draws nothing: it keeps device state in memory and logs
 * what was asked of it, so that a caller can inspect the result. UseRecordingBackEnd stores an
 * adapter description in g_adapter and registers CreateRecording; the object that makes answers
 * queries from the description, and its CreateDevice builds a RecDevice, which LastRecordingDevice
 * then returns. Device methods update state and append to the call log, and an accepted draw also
 * takes a snapshot of its vertices and state. Textures and buffers report back to their device
 * through g_lastDevice, which tells them whether it still exists.
 */
#include "HOST/d3d9/recording.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "HOST/d3d9/d3dx9.h"
#include "HOST/d3d9/resources.h"

namespace host::d3d9 {
namespace {

class RecDevice;
// Read at the time of each query, so a new UseRecordingBackEnd call also changes the answers of a
// RecDirect3D that already exists.
RecordingAdapter g_adapter;
// Set by the RecDevice constructor and cleared by its destructor. Resources compare their own
// device pointer with it before using that pointer.
RecDevice* g_lastDevice = nullptr;

bool Has(const std::vector<D3DFORMAT>& v, D3DFORMAT f) { return std::find(v.begin(), v.end(), f) != v.end(); }

class RecShader : public IDirect3DVertexShader9 {
 public:
  explicit RecShader(std::string d) : d_(std::move(d)) {}
  const char* Describe() const override { return d_.c_str(); }

 private:
  std::string d_;
};

class RecPixelShader : public IDirect3DPixelShader9 {
 public:
  explicit RecPixelShader(std::string d) : d_(std::move(d)) {}
  const char* Describe() const override { return d_.c_str(); }

 private:
  std::string d_;
};

class RecDeclaration : public IDirect3DVertexDeclaration9 {
 public:
  std::vector<D3DVERTEXELEMENT9> elements;
};

class RecDevice;

// Default-pool resources are counted on their device so that Reset can refuse while any live.
class PoolCount {
 public:
  PoolCount(RecDevice* device, D3DPOOL pool);
  ~PoolCount();

 private:
  // A bare pointer without a reference: a resource does not keep its device alive.
  RecDevice* device_;
  bool counted_;
};

class RecTexture : public MemoryTexture {
 public:
  RecTexture(RecDevice* d, u32 w, u32 h, u32 levels, u32 usage, D3DFORMAT f, D3DPOOL pool)
      : MemoryTexture(w, h, levels, usage, f, pool), count_(d, pool), device_(d) {}

 protected:
  void OnUnlocked(u32 level) override;

 private:
  PoolCount count_;
  RecDevice* device_;
};

class RecSurface : public MemorySurface {
 public:
  RecSurface(RecDevice* d, u32 w, u32 h, D3DFORMAT f, D3DPOOL pool, u32 usage, bool lockable)
      : MemorySurface(w, h, f, pool, usage, D3DMULTISAMPLE_NONE, lockable), count_(d, pool) {}

 private:
  PoolCount count_;
};

class RecVertexBuffer : public MemoryVertexBuffer {
 public:
  RecVertexBuffer(RecDevice* d, u32 length, u32 usage, D3DPOOL pool)
      : MemoryVertexBuffer(length, usage, pool), count_(d, pool) {}

 private:
  PoolCount count_;
};

class RecDevice : public RecordingDevice {
 public:
  // The back buffer ends up with two references, one from its creation and one for target_, and
  // the destructor gives back both. It is built with a null device, so PoolCount leaves it out;
  // otherwise the count would never reach zero and Reset could not succeed.
  explicit RecDevice(const D3DPRESENT_PARAMETERS& pp) : pp_(pp) {
    DefaultRenderStates(rs_);
    DefaultSamplerStates(ss_);
    viewport_ = D3DVIEWPORT9{0, 0, pp.BackBufferWidth, pp.BackBufferHeight, 0.0f, 1.0f};
    backBuffer_ = new RecSurface(nullptr, pp.BackBufferWidth, pp.BackBufferHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                 D3DUSAGE_RENDERTARGET, true);
    target_ = backBuffer_;
    target_->AddRef();
    g_lastDevice = this;
  }
  // Clearing g_lastDevice lets resources that outlive the device see that it is gone, so their
  // destructors and unlocks leave the dead pointer alone.
  ~RecDevice() override {
    SetTextureRef(nullptr);
    if (target_) target_->Release();
    backBuffer_->Release();
    if (stream_) stream_->Release();
    if (g_lastDevice == this) g_lastDevice = nullptr;
  }

  // Recording interface.
  const std::vector<RecordedCall>& Calls() const override { return calls_; }
  const std::vector<RecordedDraw>& Draws() const override { return draws_; }
  // Empties the two logs only. Current state, the list of created shaders and the pool count carry
  // on, so a check can start from a prepared device.
  void ClearRecords() override {
    calls_.clear();
    draws_.clear();
  }
  // The name has to match in full. Binding a shader logs its description as part of the name, so
  // plain "SetVertexShader" counts just the calls that passed null.
  size_t CountCalls(const std::string& op) const override {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.op == op; }));
  }
  // Compares the first integer argument, for example the state in SetRenderState or the flags in
  // Clear. Calls logged without integer arguments do not match, whatever arg0 is.
  size_t CountCalls(const std::string& op, u32 arg0) const override {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) {
      return c.op == op && !c.args.empty() && c.args[0] == arg0;
    }));
  }
  // An index past the table gives 0, which looks the same as a state whose value is 0.
  u32 RenderState(D3DRENDERSTATETYPE s) const override { return s < kRenderStateCount ? rs_[s] : 0; }
  u32 SamplerState(D3DSAMPLERSTATETYPE s) const override { return s < kSamplerStateCount ? ss_[s] : 0; }
  IDirect3DTexture9* Texture() const override { return texture_; }
  // Returns the live register, four floats that later constant calls overwrite. The index is
  // clamped, so register 20 reads register 15.
  const float* VertexConstant(u32 reg) const override { return vc_[reg < 16 ? reg : 15]; }
  const float* PixelConstant(u32 reg) const override { return pc_[reg < 16 ? reg : 15]; }
  std::string VertexShaderName() const override { return vs_ ? vs_->Describe() : ""; }
  std::string PixelShaderName() const override { return ps_ ? ps_->Describe() : ""; }
  const D3DVIEWPORT9& Viewport() const override { return viewport_; }
  const RECT& ScissorRect() const override { return scissor_; }
  const D3DPRESENT_PARAMETERS& PresentParameters() const override { return pp_; }
  const std::vector<std::string>& CreatedShaders() const override { return shaders_; }
  int DefaultPoolResources() const override { return defaultPool_; }
  // The value stays until it is set again or a Reset succeeds, which puts it back to S_OK. While
  // it is D3DERR_DEVICELOST, Reset refuses; with other values Reset may go ahead.
  void SetCooperativeLevel(HRESULT hr) override { coop_ = hr; }
  void SetResetFails(bool f) override { resetFails_ = f; }
  // Adds no reference, unlike GetRenderTarget, so the caller must not release the result.
  IDirect3DSurface9* CurrentRenderTarget() const override { return target_; }

  // Where a method calls this before its checks, as Reset and the draws do, refused calls are
  // logged too. Where it comes after them, as in SetRenderState, the log holds accepted calls
  // only.
  void Record(std::string op, std::vector<u32> args = {}, std::vector<float> floats = {}) {
    calls_.push_back(RecordedCall{std::move(op), std::move(args), std::move(floats)});
  }
  void CountPool(int d) { defaultPool_ += d; }

  // Device.
  HRESULT TestCooperativeLevel() override { return coop_; }
  // One live default-pool vertex buffer makes defaultPool_ 1 and the call fails until that buffer
  // is destroyed. A resource still bound as texture, stream or render target is kept alive by the
  // device's own reference, so it has to be unbound first.
  HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override {
    Record("Reset");
    if (!pp || resetFails_ || coop_ == D3DERR_DEVICELOST || defaultPool_ > 0) return D3DERR_INVALIDCALL;
    pp_ = *pp;
    DefaultRenderStates(rs_);
    DefaultSamplerStates(ss_);
    viewport_ = D3DVIEWPORT9{0, 0, pp_.BackBufferWidth, pp_.BackBufferHeight, 0.0f, 1.0f};
    coop_ = S_OK;
    return S_OK;
  }
  // inScene_ enforces strict pairing with EndScene: a second BeginScene, or an EndScene without an
  // open scene, fails but still appears in the log.
  HRESULT BeginScene() override {
    Record("BeginScene");
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
  }
  HRESULT EndScene() override {
    Record("EndScene");
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return S_OK;
  }
  // Any cooperative level other than S_OK is reported as D3DERR_DEVICELOST, not as the value that
  // was set.
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override {
    Record("Present");
    return coop_ == S_OK ? S_OK : D3DERR_DEVICELOST;
  }
  // Only logged; the bytes of the current target stay as they were.
  HRESULT Clear(u32, const RECT*, u32 flags, u32 colour, float z, u32 stencil) override {
    Record("Clear", {flags, colour, stencil}, {z});
    return S_OK;
  }
  HRESULT SetViewport(const D3DVIEWPORT9* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    viewport_ = *v;
    Record("SetViewport", {v->X, v->Y, v->Width, v->Height}, {v->MinZ, v->MaxZ});
    return S_OK;
  }
  HRESULT GetViewport(D3DVIEWPORT9* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    *v = viewport_;
    return S_OK;
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE s, u32 value) override {
    if (s >= kRenderStateCount) return D3DERR_INVALIDCALL;
    rs_[s] = value;
    Record("SetRenderState", {s, value});
    return S_OK;
  }
  HRESULT GetRenderState(D3DRENDERSTATETYPE s, u32* value) override {
    if (s >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = rs_[s];
    return S_OK;
  }
  // Sampler 0 is the only one modelled, so the log leaves out its number and the state type comes
  // first, where CountCalls with arg0 finds it.
  HRESULT SetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE t, u32 value) override {
    if (sampler != 0 || t >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    ss_[t] = value;
    Record("SetSamplerState", {t, value});
    return S_OK;
  }
  HRESULT SetScissorRect(const RECT* r) override {
    if (!r) return D3DERR_INVALIDCALL;
    scissor_ = *r;
    // The casts are needed because braces forbid narrowing from signed values. A negative edge
    // wraps in the log, -1 becoming 4294967295, while scissor_ keeps the signed value.
    Record("SetScissorRect", {static_cast<u32>(r->left), static_cast<u32>(r->top), static_cast<u32>(r->right),
                              static_cast<u32>(r->bottom)});
    return S_OK;
  }
  // The output is nulled before the format checks, so a refused request leaves no stale pointer
  // behind. Depth-stencil textures are refused, and so is dynamic usage in the managed pool, as
  // Direct3D 9 does.
  HRESULT CreateTexture(u32 w, u32 h, u32 levels, u32 usage, D3DFORMAT f, D3DPOOL pool, IDirect3DTexture9** out,
                        void*) override {
    Record("CreateTexture", {w, h, levels, usage, f, pool});
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (w == 0 || h == 0 || FormatBytes(f) == 0 || f == D3DFMT_D24S8 || failTextures_) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    *out = new RecTexture(this, w, h, levels, usage, f, pool);
    return S_OK;
  }
  HRESULT SetTexture(u32 stage, IDirect3DTexture9* t) override {
    if (stage != 0) return D3DERR_INVALIDCALL;
    SetTextureRef(t);
    Record("SetTexture", {t ? 1u : 0u});
    return S_OK;
  }
  HRESULT CreateVertexBuffer(u32 length, u32 usage, u32 fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                             void*) override {
    Record("CreateVertexBuffer", {length, usage, fvf, pool});
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0) return D3DERR_INVALIDCALL;
    *out = new RecVertexBuffer(this, length, usage, pool);
    return S_OK;
  }
  // The new buffer gains its reference before the old one loses its own; in the other order,
  // rebinding the same buffer could destroy it when the device holds the last reference. Offset
  // and stride are used later by DrawPrimitive.
  HRESULT SetStreamSource(u32 stream, IDirect3DVertexBuffer9* b, u32 offset, u32 stride) override {
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (b) b->AddRef();
    if (stream_) stream_->Release();
    stream_ = b;
    streamOffset_ = offset;
    streamStride_ = stride;
    Record("SetStreamSource", {b ? 1u : 0u, offset, stride});
    return S_OK;
  }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IDirect3DVertexDeclaration9** out) override {
    if (!e || !out) return D3DERR_INVALIDCALL;
    auto* d = new RecDeclaration;
    // Stream 0xFF marks the end of the array and is not stored, so two elements plus the end mark
    // give a count of 2. The caller must supply the mark, as nothing else stops the loop.
    for (; e->Stream != 0xFF; ++e) d->elements.push_back(*e);
    *out = d;
    declaration_ = d->elements;
    Record("CreateVertexDeclaration", {static_cast<u32>(d->elements.size())});
    return S_OK;
  }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* d) override {
    Record("SetVertexDeclaration", {d ? 1u : 0u});
    return S_OK;
  }
  HRESULT CreateVertexShader(const u32* fn, IDirect3DVertexShader9** out) override {
    ShaderFunction f;
    // A function that parses but belongs to the other stage is refused too, and only accepted ones
    // add their description to shaders_.
    if (!out || !ParseShaderFunction(fn, &f) || f.stage != ShaderStage::kVertex) return D3DERR_INVALIDCALL;
    shaders_.push_back(f.description);
    *out = new RecShader(f.description);
    return S_OK;
  }
  HRESULT CreatePixelShader(const u32* fn, IDirect3DPixelShader9** out) override {
    ShaderFunction f;
    if (!out || !ParseShaderFunction(fn, &f) || f.stage != ShaderStage::kPixel) return D3DERR_INVALIDCALL;
    shaders_.push_back(f.description);
    *out = new RecPixelShader(f.description);
    return S_OK;
  }
  HRESULT SetVertexShader(IDirect3DVertexShader9* s) override {
    vs_ = s;  // the video object keeps its shaders alive while the device lives
    Record("SetVertexShader", {s ? 1u : 0u});
    // Adds the description to the entry just logged, so a shader described as "sprite" appears as
    // "SetVertexShader:sprite".
    if (s) calls_.back().op += std::string(":") + s->Describe();
    return S_OK;
  }
  HRESULT SetPixelShader(IDirect3DPixelShader9* s) override {
    ps_ = s;
    Record("SetPixelShader", {s ? 1u : 0u});
    if (s) calls_.back().op += std::string(":") + s->Describe();
    return S_OK;
  }
  HRESULT SetVertexShaderConstantF(u32 start, const float* data, u32 count) override {
    // There are 16 registers of four floats, 16 bytes each. Start 14 with count 2 just fits and
    // copies 32 bytes, logged as 8 floats; start 15 with count 2 gives 17 and is refused.
    if (!data || start + count > 16) return D3DERR_INVALIDCALL;
    std::memcpy(vc_[start], data, count * 16);
    Record("SetVertexShaderConstantF", {start, count}, std::vector<float>(data, data + count * 4));
    return S_OK;
  }
  HRESULT SetPixelShaderConstantF(u32 start, const float* data, u32 count) override {
    if (!data || start + count > 16) return D3DERR_INVALIDCALL;
    std::memcpy(pc_[start], data, count * 16);
    Record("SetPixelShaderConstantF", {start, count}, std::vector<float>(data, data + count * 4));
    return S_OK;
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, u32 start, u32 n) override {
    Record("DrawPrimitive", {type, start, n});
    // The cast is unchecked, so the bound buffer must come from this back end's
    // CreateVertexBuffer.
    auto* vb = static_cast<RecVertexBuffer*>(stream_);
    if (!vb || streamStride_ == 0) return D3DERR_INVALIDCALL;
    const size_t from = streamOffset_ + static_cast<size_t>(start) * streamStride_;
    const size_t bytes = static_cast<size_t>(VerticesOf(type, n)) * streamStride_;
    // With stride 20, offset 0, start 4 and 6 vertices, from is 80 and bytes is 120, so a 200-byte
    // buffer just fits. Testing from first keeps the unsigned subtraction from wrapping below
    // zero.
    if (from > vb->Bytes().size() || bytes > vb->Bytes().size() - from) return D3DERR_INVALIDCALL;
    AddDraw(type, n, vb->Bytes().data() + from, streamStride_, true);
    return S_OK;
  }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, u32 n, const void* data, u32 stride) override {
    Record("DrawPrimitiveUP", {type, n, stride});
    if (!data || stride == 0) return D3DERR_INVALIDCALL;
    // No buffer size is known here, so data must really hold the vertices the primitive count
    // calls for, each stride bytes long.
    AddDraw(type, n, static_cast<const u8*>(data), stride, false);
    return S_OK;
  }
  HRESULT CreateRenderTarget(u32 w, u32 h, D3DFORMAT f, D3DMULTISAMPLE_TYPE, u32, s32 lockable, IDirect3DSurface9** out,
                             void*) override {
    Record("CreateRenderTarget", {w, h, f});
    if (!out || w == 0 || h == 0 || FormatBytes(f) == 0) return D3DERR_INVALIDCALL;
    *out = new RecSurface(this, w, h, f, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, lockable != 0);
    return S_OK;
  }
  HRESULT CreateOffscreenPlainSurface(u32 w, u32 h, D3DFORMAT f, D3DPOOL pool, IDirect3DSurface9** out,
                                      void*) override {
    Record("CreateOffscreenPlainSurface", {w, h, f, pool});
    if (!out || w == 0 || h == 0 || FormatBytes(f) == 0) return D3DERR_INVALIDCALL;
    *out = new RecSurface(this, w, h, f, pool, 0, true);
    return S_OK;
  }
  HRESULT GetRenderTarget(u32 index, IDirect3DSurface9** out) override {
    if (index != 0 || !out) return D3DERR_INVALIDCALL;
    *out = target_;
    // The caller receives its own reference and has to release it.
    if (target_) target_->AddRef();
    return S_OK;
  }
  // The log shows 0 for the back buffer and 1 for anything else. Null is refused, so the device
  // keeps a target throughout, and a successful change resets the viewport to the whole of the new
  // surface, discarding an earlier SetViewport.
  HRESULT SetRenderTarget(u32 index, IDirect3DSurface9* s) override {
    Record("SetRenderTarget", {index, s == backBuffer_ ? 0u : 1u});
    if (index != 0 || !s) return D3DERR_INVALIDCALL;
    s->AddRef();
    if (target_) target_->Release();
    target_ = s;
    D3DSURFACE_DESC d;
    s->GetDesc(&d);
    viewport_ = D3DVIEWPORT9{0, 0, d.Width, d.Height, 0.0f, 1.0f};
    return S_OK;
  }
  // Copies the bytes without conversion, which is why size and format must agree and the
  // destination must be in system memory. Both surfaces must be this back end's own, since the
  // casts are unchecked.
  HRESULT GetRenderTargetData(IDirect3DSurface9* from, IDirect3DSurface9* to) override {
    Record("GetRenderTargetData");
    auto* a = static_cast<MemorySurface*>(from);
    auto* b = static_cast<MemorySurface*>(to);
    if (!a || !b || a->Desc().Width != b->Desc().Width || a->Desc().Height != b->Desc().Height ||
        a->Desc().Format != b->Desc().Format || b->Desc().Pool != D3DPOOL_SYSTEMMEM)
      return D3DERR_INVALIDCALL;
    b->Bytes() = a->Bytes();
    return S_OK;
  }

 private:
  // AddRef comes before Release so that setting the bound texture again cannot destroy it in
  // between. The destructor passes null to drop the last binding.
  void SetTextureRef(IDirect3DTexture9* t) {
    if (t) t->AddRef();
    if (texture_) texture_->Release();
    texture_ = t;
  }
  // Vertices, constants and states are copied, so later changes to the buffer or the device leave
  // the recorded draw as it was. The callers check the data range first. The texture is noted by
  // its pointer, with no AddRef here.
  void AddDraw(D3DPRIMITIVETYPE type, u32 n, const u8* data, u32 stride, bool fromBuffer) {
    RecordedDraw d;
    d.type = type;
    d.primitiveCount = n;
    d.stride = stride;
    d.fromBuffer = fromBuffer;
    d.vertices.assign(data, data + static_cast<size_t>(VerticesOf(type, n)) * stride);
    d.texture = texture_;
    d.vertexShader = VertexShaderName();
    d.pixelShader = PixelShaderName();
    std::memcpy(d.vertexConstants, vc_, sizeof d.vertexConstants);
    std::memcpy(d.pixelConstants, pc_, sizeof d.pixelConstants);
    std::memcpy(d.renderStates, rs_, sizeof rs_);
    std::memcpy(d.samplerStates, ss_, sizeof ss_);
    draws_.push_back(std::move(d));
  }

  D3DPRESENT_PARAMETERS pp_;
  u32 rs_[kRenderStateCount];
  u32 ss_[kSamplerStateCount];
  float vc_[16][4] = {};
  float pc_[16][4] = {};
  D3DVIEWPORT9 viewport_;
  RECT scissor_{0, 0, 0, 0};
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DVertexBuffer9* stream_ = nullptr;
  u32 streamOffset_ = 0, streamStride_ = 0;
  IDirect3DVertexShader9* vs_ = nullptr;
  IDirect3DPixelShader9* ps_ = nullptr;
  std::vector<D3DVERTEXELEMENT9> declaration_;
  RecSurface* backBuffer_ = nullptr;
  IDirect3DSurface9* target_ = nullptr;
  std::vector<RecordedCall> calls_;
  std::vector<RecordedDraw> draws_;
  std::vector<std::string> shaders_;
  // Live default-pool resources, raised and lowered through CountPool by the PoolCount member
  // inside each resource.
  int defaultPool_ = 0;
  HRESULT coop_ = S_OK;
  bool resetFails_ = false;
  bool inScene_ = false;
  bool failTextures_ = false;
};

// The decision is stored in counted_, so the destructor takes away exactly what was added here. A
// null device or another pool counts nothing.
PoolCount::PoolCount(RecDevice* device, D3DPOOL pool) : device_(device), counted_(device && pool == D3DPOOL_DEFAULT) {
  if (counted_) device_->CountPool(+1);
}
PoolCount::~PoolCount() {
  // The device may already be gone when a test leaks a resource past it.
  if (counted_ && g_lastDevice == device_) device_->CountPool(-1);
}

// Lets the log show which texture level was unlocked. The test comes first because the texture may
// outlive its device.
void RecTexture::OnUnlocked(u32 level) {
  if (g_lastDevice == device_) device_->Record("UnlockTexture", {level});
}

// Plays the adapter described by g_adapter, whose failure flags make single queries fail on
// demand. Only adapter 0 exists.
class RecDirect3D : public IDirect3D9 {
 public:
  HRESULT GetAdapterIdentifier(u32 adapter, u32, D3DADAPTER_IDENTIFIER9* out) override {
    if (adapter != 0 || !out || g_adapter.identifierFails) return D3DERR_INVALIDCALL;
    // Zeroing first gives the identifier fields not set below a defined value.
    std::memset(out, 0, sizeof *out);
    std::strcpy(out->Driver, "recording");
    std::strcpy(out->Description, "Recording adapter");
    out->VendorId = g_adapter.vendorId;
    out->DeviceId = g_adapter.deviceId;
    return S_OK;
  }
  HRESULT GetDeviceCaps(u32 adapter, D3DDEVTYPE, D3DCAPS9* out) override {
    if (adapter != 0 || !out || g_adapter.capsFail) return D3DERR_NOTAVAILABLE;
    *out = D3DCAPS9{g_adapter.vertexShaderVersion, g_adapter.pixelShaderVersion, 4096, 4096, 16};
    return S_OK;
  }
  HRESULT GetAdapterDisplayMode(u32 adapter, D3DDISPLAYMODE* out) override {
    if (adapter != 0 || !out || g_adapter.modeQueryFails) return D3DERR_INVALIDCALL;
    *out = g_adapter.displayMode;
    return S_OK;
  }
  HRESULT CheckDeviceFormat(u32 adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, u32 usage, D3DRESOURCETYPE,
                            D3DFORMAT check) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // A D24S8 depth buffer depends on whether the display format is in depthStencilFormats. Other
    // requests pass whenever FormatBytes knows a size for the format.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) && check == D3DFMT_D24S8)
      return Has(g_adapter.depthStencilFormats, adapterFormat) ? S_OK : D3DERR_NOTAVAILABLE;
    return FormatBytes(check) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(u32 adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, D3DFORMAT target,
                                 D3DFORMAT depth) override {
    if (adapter != 0 || depth != D3DFMT_D24S8) return D3DERR_NOTAVAILABLE;
    // Both the display format and the target format must be listed; one of them is not enough.
    return Has(g_adapter.depthStencilFormats, adapterFormat) && Has(g_adapter.depthStencilFormats, target)
               ? S_OK
               : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceMultiSampleType(u32 adapter, D3DDEVTYPE, D3DFORMAT, s32, D3DMULTISAMPLE_TYPE samples,
                                     u32* quality) override {
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // No multisampling is accepted in any case, other counts only when listed. With sampleCounts
    // {2, 4}, a request for 4 succeeds and one for 8 fails with its quality set to 0.
    const bool ok =
        samples == D3DMULTISAMPLE_NONE || std::find(g_adapter.sampleCounts.begin(), g_adapter.sampleCounts.end(),
                                                    static_cast<u32>(samples)) != g_adapter.sampleCounts.end();
    if (quality) *quality = ok ? g_adapter.qualityLevels : 0;
    return ok ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CreateDevice(u32 adapter, D3DDEVTYPE, HWND, u32, D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (adapter != 0 || !pp || g_adapter.deviceFails) return D3DERR_NOTAVAILABLE;
    *out = new RecDevice(*pp);
    return S_OK;
  }
};

// A null result plays a system on which Direct3D cannot be created at all.
IDirect3D9* CreateRecording() {
  if (g_adapter.createFails) return nullptr;
  return new RecDirect3D;
}

}  // namespace

// The description is copied, so the caller's object need not outlive the call.
void UseRecordingBackEnd(const RecordingAdapter& adapter) {
  g_adapter = adapter;
  SetBackEnd(&CreateRecording);
}

// Leaves g_adapter and any live recording device untouched.
void UseOpenGLBackEnd() { SetBackEnd(nullptr); }

// Null before the first device is made and after the latest one is destroyed. No reference is
// added for the caller.
RecordingDevice* LastRecordingDevice() { return g_lastDevice; }

std::vector<u8>* SurfaceMemory(IDirect3DSurface9* surface) {
  // The checked cast yields null for a null surface or one of another kind. Otherwise the result
  // is the surface's own storage, so writes change the surface and the pointer is good only while
  // it lives.
  auto* s = dynamic_cast<MemorySurface*>(surface);
  return s ? &s->Bytes() : nullptr;
}

}  // namespace host::d3d9
