// The stand-in for the Direct3D 9 interface the video object is written against: the Direct3D object
// with adapter 0's identity, capabilities and format checks, and the device with its states, textures,
// vertex buffers, render targets, shaders and presentation. Three back ends sit behind it: OpenGL 3.3 core
// over SDL2 and libepoxy (the program's), a recording device with a configurable adapter (tests') and a
// counting device that does nothing else (benchmarks').
#pragma once

#include <atomic>

#include "HOST/base/types.h"
#include "HOST/window/window.h"

using HRESULT = s32;
using host::HWND;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// Error codes have the top bit set, so the cast makes them negative: FAILED needs only a sign
// test, and any non-negative code counts as success.
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
// By Direct3D 9 convention, a lost device cannot be used or reset yet; D3DERR_DEVICENOTRESET says
// that it has come back and Reset may be called.
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

constexpr u32 D3D_SDK_VERSION = 32;
constexpr u32 D3DADAPTER_DEFAULT = 0;

// Names list channels from the highest bit down, so pure red in R5G6B5 is 0xF800, and an A8R8G8B8
// texel lies in little-endian memory as blue, green, red, alpha.
enum D3DFORMAT : u32 {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_D24S8 = 75,
};
// Bytes per texel of a colour format (0 for formats that are not colour formats).
u32 FormatBytes(D3DFORMAT format);

enum D3DDEVTYPE : u32 { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
enum D3DRESOURCETYPE : u32 { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3, D3DRTYPE_VERTEXBUFFER = 6 };
enum D3DPOOL : u32 { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
// The fixed underlying type makes a cast such as static_cast<D3DMULTISAMPLE_TYPE>(4) well defined
// although no enumerator has that value.
enum D3DMULTISAMPLE_TYPE : u32 { D3DMULTISAMPLE_NONE = 0 };  // other values are the sample count
enum D3DSWAPEFFECT : u32 { D3DSWAPEFFECT_DISCARD = 1 };
// Draw calls count primitives, not vertices: n triangles take 3n vertices as a list but n + 2 as a
// strip, so two triangles need 6 or 4.
enum D3DPRIMITIVETYPE : u32 { D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5 };

// Usage values are single bits to be combined with OR: a dynamic write-only buffer is 0x200 | 0x8
// = 0x208. The lock, creation and clear flags combine in the same way within their own groups.
constexpr u32 D3DUSAGE_RENDERTARGET = 0x1;
constexpr u32 D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr u32 D3DUSAGE_WRITEONLY = 0x8;
constexpr u32 D3DUSAGE_DYNAMIC = 0x200;
constexpr u32 D3DLOCK_READONLY = 0x10;
// Gives up the buffer's old contents, so the caller must rewrite whatever it will draw from; in
// return, the driver need not wait for draws still using the old data.
constexpr u32 D3DLOCK_DISCARD = 0x2000;
constexpr u32 D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr u32 D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr u32 D3DPRESENT_INTERVAL_ONE = 1;
constexpr u32 D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr u32 D3DCLEAR_TARGET = 1;
constexpr u32 D3DCLEAR_ZBUFFER = 2;
constexpr u32 D3DCLEAR_STENCIL = 4;

// The upper half tags the shader kind and the lower half holds the version: D3DVS_VERSION(3, 0) is
// 0xFFFE0300 and D3DPS_VERSION(3, 0) is 0xFFFF0300. ShaderVersionNumber reduces both to 0x0300, so
// they compare equal.
constexpr u32 D3DVS_VERSION(u32 major, u32 minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr u32 D3DPS_VERSION(u32 major, u32 minor) { return 0xFFFF0000u | (major << 8) | minor; }
// The version number without the shader-kind tag, comparable across kinds.
constexpr u32 ShaderVersionNumber(u32 v) { return v & 0xFFFF; }

enum D3DRENDERSTATETYPE : u32 {
  D3DRS_ZENABLE = 7,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_STENCILENABLE = 52,
  D3DRS_STENCILFAIL = 53,
  D3DRS_STENCILZFAIL = 54,
  D3DRS_STENCILPASS = 55,
  D3DRS_STENCILFUNC = 56,
  D3DRS_STENCILREF = 57,
  D3DRS_STENCILMASK = 58,
  D3DRS_STENCILWRITEMASK = 59,
  D3DRS_MULTISAMPLEANTIALIAS = 161,
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_SCISSORTESTENABLE = 174,
  D3DRS_DEPTHBIAS = 195,
};
// Sizes tables indexed directly by state number, so it must stay above the largest enumerator, 195
// here. Code that takes a state from a caller has to check it against this bound.
constexpr u32 kRenderStateCount = 256;

enum D3DBLEND : u32 {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
};
// The name gives the winding that is discarded, not the one that is kept: D3DCULL_CW drops
// clockwise triangles.
enum D3DCULL : u32 { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// The incoming value is the left operand: with D3DCMP_LESSEQUAL, a depth of 0.5 passes against a
// stored 0.5, while D3DCMP_LESS rejects it. Numbering starts at 1, so a zeroed state is not a
// valid comparison.
enum D3DCMPFUNC : u32 {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
// The SAT forms clamp and the plain forms wrap. In an 8-bit stencil, 255 stays 255 under INCRSAT
// but becomes 0 under INCR; 0 stays 0 under DECRSAT but becomes 255 under DECR.
enum D3DSTENCILOP : u32 {
  D3DSTENCILOP_KEEP = 1,
  D3DSTENCILOP_ZERO = 2,
  D3DSTENCILOP_REPLACE = 3,
  D3DSTENCILOP_INCRSAT = 4,
  D3DSTENCILOP_DECRSAT = 5,
  D3DSTENCILOP_INVERT = 6,
  D3DSTENCILOP_INCR = 7,
  D3DSTENCILOP_DECR = 8,
};
enum : u32 { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
// One bit per channel: red 1, green 2, blue 4, alpha 8.
constexpr u32 D3DCOLORWRITEENABLE_ALL = 0xF;

enum D3DSAMPLERSTATETYPE : u32 {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_ADDRESSW = 3,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
  D3DSAMP_MAXANISOTROPY = 10,
};
// One more than the highest Direct3D 9 sampler state number, 13, so a table of this size can be
// indexed by state directly.
constexpr u32 kSamplerStateCount = 14;
enum D3DTEXTUREADDRESS : u32 { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };
enum D3DTEXTUREFILTERTYPE : u32 {
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};

// The right and bottom edges are exclusive: {10, 20, 30, 60} is 20 wide and 40 high.
struct RECT {
  s32 left, top, right, bottom;
};

struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512];
  char Description[512];
  u32 VendorId;
  u32 DeviceId;
  u32 SubSysId;
  u32 Revision;
};

// Holds far fewer fields than the real Direct3D structure, so the two are not layout-compatible.
// The counting adapter fills it by position; reordering fields would silently swap values of the
// same type.
struct D3DCAPS9 {
  u32 VertexShaderVersion;
  u32 PixelShaderVersion;
  u32 MaxTextureWidth;
  u32 MaxTextureHeight;
  u32 MaxAnisotropy;
};

struct D3DDISPLAYMODE {
  u32 Width;
  u32 Height;
  u32 RefreshRate;
  D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
  u32 BackBufferWidth;
  u32 BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  u32 BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  u32 MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  s32 Windowed;
  s32 EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  u32 Flags;
  u32 FullScreen_RefreshRateInHz;
  u32 PresentationInterval;
};

struct D3DVIEWPORT9 {
  u32 X, Y, Width, Height;
  float MinZ, MaxZ;
};

// Pitch is the distance in bytes between rows and may exceed width times texel size, so row y
// starts at pBits + y * Pitch.
struct D3DLOCKED_RECT {
  s32 Pitch;
  void* pBits;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  u32 Usage;
  D3DPOOL Pool;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  u32 MultiSampleQuality;
  u32 Width;
  u32 Height;
};

// Vertex declarations.
enum : u8 { D3DDECLTYPE_FLOAT1 = 0, D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2, D3DDECLTYPE_FLOAT4 = 3 };
// D3DCOLOR is one packed 32-bit value, so it advances the vertex offset by 4 bytes, where FLOAT4
// takes 16.
enum : u8 { D3DDECLTYPE_D3DCOLOR = 4, D3DDECLTYPE_UNUSED = 17 };
enum : u8 { D3DDECLMETHOD_DEFAULT = 0 };
enum : u8 { D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_TEXCOORD = 5, D3DDECLUSAGE_COLOR = 10 };
// Offset counts bytes from the start of the vertex: a FLOAT3 position at 0 puts the next element
// at 12. An array of these carries no length and must end with D3DDECL_END.
struct D3DVERTEXELEMENT9 {
  u16 Stream;
  u16 Offset;
  u8 Type;
  u8 Method;
  u8 Usage;
  u8 UsageIndex;
};
// Stream 0xFF marks the end of the list; a reader that stops on it must not treat this entry as an
// element.
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }

// Reference-counted objects: Release deletes the object at the last reference.
class D3DObject {
 public:
  u32 AddRef() { return ++refs_; }
  // The count is kept in a local because the object may be gone by the return. The decrement is
  // atomic, so when threads release together exactly one sees zero and deletes.
  u32 Release() {
    const u32 left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  D3DObject() = default;
  // Protected, so outside code cannot delete an object or put one on the stack and has to go
  // through Release; virtual, so that delete this runs the derived destructor.
  virtual ~D3DObject() = default;
  D3DObject(const D3DObject&) = delete;
  D3DObject& operator=(const D3DObject&) = delete;

 private:
  // Starts at 1: the creator owns the first reference and needs no AddRef, just one matching
  // Release.
  std::atomic<u32> refs_{1};
};

class IDirect3DDevice9;

class IDirect3DSurface9 : public D3DObject {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* out) = 0;
  // In Direct3D, a null rect locks the whole surface, and the returned pointer is valid only until
  // UnlockRect.
  virtual HRESULT LockRect(D3DLOCKED_RECT* out, const RECT* rect, u32 flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

class IDirect3DTexture9 : public D3DObject {
 public:
  virtual u32 GetLevelCount() = 0;
  virtual HRESULT GetLevelDesc(u32 level, D3DSURFACE_DESC* out) = 0;
  virtual HRESULT LockRect(u32 level, D3DLOCKED_RECT* out, const RECT* rect, u32 flags) = 0;
  virtual HRESULT UnlockRect(u32 level) = 0;
};

class IDirect3DVertexBuffer9 : public D3DObject {
 public:
  virtual HRESULT Lock(u32 offset, u32 size, void** out, u32 flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual u32 Size() const = 0;
};

class IDirect3DVertexDeclaration9 : public D3DObject {};

// Shader objects made from the output of D3DXCompileShader (d3dx9.h); Describe names the entry point and
// its macros ("PShader_Tex Mode=0 Trans=1").
class IDirect3DVertexShader9 : public D3DObject {
 public:
  virtual const char* Describe() const = 0;
};
class IDirect3DPixelShader9 : public D3DObject {
 public:
  virtual const char* Describe() const = 0;
};

class IDirect3DDevice9 : public D3DObject {
 public:
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) = 0;
  // By Direct3D convention, a count of 0 with null rects clears the whole viewport; flags choose
  // which of colour, depth and stencil are touched.
  virtual HRESULT Clear(u32 count, const RECT* rects, u32 flags, u32 colour, float z, u32 stencil) = 0;

  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, u32 value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, u32* value) = 0;
  virtual HRESULT SetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE type, u32 value) = 0;
  virtual HRESULT SetScissorRect(const RECT* rect) = 0;

  // Under Direct3D rules, levels 0 asks for the full mip chain: 256 by 256 gives 9 levels, down to
  // 1 by 1.
  virtual HRESULT CreateTexture(u32 width, u32 height, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture9** out, void* shared) = 0;
  virtual HRESULT SetTexture(u32 stage, IDirect3DTexture9* texture) = 0;
  virtual HRESULT CreateVertexBuffer(u32 length, u32 usage, u32 fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                                     void* shared) = 0;
  virtual HRESULT SetStreamSource(u32 stream, IDirect3DVertexBuffer9* buffer, u32 offset, u32 stride) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out) = 0;
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;

  virtual HRESULT CreateVertexShader(const u32* function, IDirect3DVertexShader9** out) = 0;
  virtual HRESULT CreatePixelShader(const u32* function, IDirect3DPixelShader9** out) = 0;
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
  // Both start and count are in registers of four floats, so a count of 4 reads 16 floats from
  // data, enough for one 4 by 4 matrix.
  virtual HRESULT SetVertexShaderConstantF(u32 start, const float* data, u32 count) = 0;
  virtual HRESULT SetPixelShaderConstantF(u32 start, const float* data, u32 count) = 0;

  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, u32 start, u32 primitiveCount) = 0;
  // Takes vertices straight from caller memory, stride bytes apart: a strip of 2 triangles with a
  // stride of 20 spans 4 * 20 = 80 bytes.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, u32 primitiveCount, const void* data, u32 stride) = 0;

  virtual HRESULT CreateRenderTarget(u32 width, u32 height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, u32 quality,
                                     s32 lockable, IDirect3DSurface9** out, void* shared) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(u32 width, u32 height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** out, void* shared) = 0;
  virtual HRESULT GetRenderTarget(u32 index, IDirect3DSurface9** out) = 0;
  virtual HRESULT SetRenderTarget(u32 index, IDirect3DSurface9* surface) = 0;
  // Direct3D expects the destination to be a system-memory surface of the target's size and
  // format; it is the way to read rendered pixels back.
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* destination) = 0;
};

class IDirect3D9 : public D3DObject {
 public:
  virtual HRESULT GetAdapterIdentifier(u32 adapter, u32 flags, D3DADAPTER_IDENTIFIER9* out) = 0;
  virtual HRESULT GetDeviceCaps(u32 adapter, D3DDEVTYPE type, D3DCAPS9* out) = 0;
  virtual HRESULT GetAdapterDisplayMode(u32 adapter, D3DDISPLAYMODE* out) = 0;
  virtual HRESULT CheckDeviceFormat(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, u32 usage,
                                    D3DRESOURCETYPE resource, D3DFORMAT checkFormat) = 0;
  virtual HRESULT CheckDepthStencilMatch(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                         D3DFORMAT depthFormat) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(u32 adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, s32 windowed,
                                             D3DMULTISAMPLE_TYPE samples, u32* qualityLevels) = 0;
  // The parameters are passed by non-const pointer because Direct3D may write back values it
  // chose, such as a back buffer size given as 0.
  virtual HRESULT CreateDevice(u32 adapter, D3DDEVTYPE type, HWND window, u32 behaviour,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out) = 0;
};

// Creates the Direct3D object of the selected back end (null when the SDK version is not 32 or the back
// end cannot come up).
IDirect3D9* Direct3DCreate9(u32 sdkVersion);

namespace host::d3d9 {

// The back end Direct3DCreate9 uses: the OpenGL one unless a test selected another. A factory answering
// null makes Direct3DCreate9 fail.
using Factory = IDirect3D9* (*)();
// Affects only later Direct3DCreate9 calls; objects that already exist keep their back end. Null
// selects OpenGL again.
void SetBackEnd(Factory factory);
IDirect3D9* CreateOpenGLDirect3D();

}  // namespace host::d3d9
