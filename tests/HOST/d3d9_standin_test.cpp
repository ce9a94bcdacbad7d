// The Direct3D stand-in itself: the shader compiler's checks, the recording device's reset rule and the
// counting device's counts.
#include <gtest/gtest.h>

#include <string>

#include "HOST/d3d9/counting.h"
#include "HOST/d3d9/d3dx9.h"
#include "HOST/d3d9/recording.h"

namespace {

// Shader source with one pixel and one vertex entry point, shared by the compiler tests. Compile
// passes its length without the terminating zero.
const char kText[] = "vec4 PShader_A() { return vec4(1.0); }\nvoid VShader_B() { gl_Position = inPosition; }\n";

// Returns one string for either outcome: the error text, or the description, a V or P for the
// stage, and the generated GLSL, joined by bars. Both buffers are released here, so callers only
// look at the string and hr.
std::string Compile(const char* entry, const char* profile, const D3DXMACRO* macros, HRESULT* hr) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  *hr = D3DXCompileShader(kText, sizeof kText - 1, macros, nullptr, entry, profile, 0, &code, &errors, nullptr);
  std::string out;
  if (errors) {
    out = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
  }
  if (code) {
    host::d3d9::ShaderFunction f;
    EXPECT_TRUE(host::d3d9::ParseShaderFunction(static_cast<const u32*>(code->GetBufferPointer()), &f));
    out = f.description + "|" + (f.stage == host::d3d9::ShaderStage::kVertex ? "V" : "P") + "|" + f.glsl;
    code->Release();
  }
  return out;
}

TEST(ShaderCompiler, EntryPointsProfilesAndMacros) {
  HRESULT hr;
  // The list ends with a pair of nulls, as D3DX expects, since no count is passed.
  const D3DXMACRO macros[] = {{"Mode", "2"}, {"Trans", "1"}, {nullptr, nullptr}};
  std::string s = Compile("PShader_A", "ps.2.0", macros, &hr);
  EXPECT_EQ(hr, S_OK);
  // rfind with position 0 tests for a prefix. The description is the entry name followed by the
  // macros in the order given.
  EXPECT_EQ(s.rfind("PShader_A Mode=2 Trans=1|P|", 0), 0u);
  EXPECT_NE(s.find("#define Mode 2"), std::string::npos);
  EXPECT_NE(s.find("ztFragColor = PShader_A();"), std::string::npos);

  s = Compile("VShader_B", "vs_2_0", nullptr, &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_NE(s.find("|V|"), std::string::npos);
  // Direct3D clips depth to 0..w and OpenGL to -w..w. The added line maps one to the other: z = 0
  // becomes -w and z = w stays w.
  EXPECT_NE(s.find("gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;"), std::string::npos);

  EXPECT_NE(Compile("PShader_Missing", "ps.2.0", nullptr, &hr).find("entrypoint not found"), std::string::npos);
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(Compile("PShader_A", "fx_2_0", nullptr, &hr).find("unknown profile"), std::string::npos);
  EXPECT_EQ(hr, E_FAIL);
  Compile("VShader_B", "ps.2.0", nullptr, &hr);  // a vertex entry under a pixel profile
  EXPECT_EQ(hr, E_FAIL);
  // A name with a space would turn into a define of "Mo" with the value "de 1", so it has to be
  // refused and not passed on.
  const D3DXMACRO bad[] = {{"Mo de", "1"}, {nullptr, nullptr}};
  Compile("PShader_A", "ps.2.0", bad, &hr);
  EXPECT_EQ(hr, E_FAIL);
}

TEST(RecordingDevice, ResetWaitsForDefaultPoolResources) {
  // The back end is a global choice made before Direct3DCreate9. Each device test switches back to
  // OpenGL at its end so that later tests are not affected.
  host::d3d9::UseRecordingBackEnd({});
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  // An SDK version other than the expected one gives no object.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 32;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &dev), S_OK);
  // Borrowed, not owned: the pointer is not released, and it is no longer valid after the device's
  // last Release.
  host::d3d9::RecordingDevice* rec = host::d3d9::LastRecordingDevice();
  IDirect3DTexture9* dyn = nullptr;
  ASSERT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dyn, nullptr), S_OK);
  IDirect3DTexture9* bad = nullptr;
  // Direct3D 9 does not allow dynamic textures in the managed pool. The refused texture must not
  // add to the count checked next.
  EXPECT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bad, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(rec->DefaultPoolResources(), 1);
  rec->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // A lost device can't be reset while a default-pool resource is alive. Releasing the texture
  // brings the count to 0, and the same call then succeeds and makes the device usable again.
  EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
  dyn->Release();
  EXPECT_EQ(rec->DefaultPoolResources(), 0);
  EXPECT_EQ(dev->Reset(&pp), S_OK);
  EXPECT_EQ(dev->TestCooperativeLevel(), S_OK);
  dev->Release();
  EXPECT_EQ(host::d3d9::LastRecordingDevice(), nullptr);
  d3d->Release();
  host::d3d9::UseOpenGLBackEnd();
}

TEST(RecordingDevice, MipChainsAndLockedRects) {
  host::d3d9::UseRecordingBackEnd({});
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = 8;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &dev), S_OK);
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(dev->CreateTexture(300, 200, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &t, nullptr), S_OK);
  // Zero levels asks for the full chain. The width halves, rounding down: 300, 150, 75, 37, 18, 9,
  // 4, 2, 1. That makes nine levels, the last being level 8.
  EXPECT_EQ(t->GetLevelCount(), 9u);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(t->GetLevelDesc(8, &desc), S_OK);
  EXPECT_EQ(desc.Width, 1u);
  EXPECT_EQ(desc.Height, 1u);
  D3DLOCKED_RECT lr;
  // One column beyond the width of 300 is enough to refuse the lock.
  const RECT outside{0, 0, 301, 10};
  EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(t->LockRect(9, &lr, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), S_OK);
  // 300 texels of 2 bytes each, with no padding.
  EXPECT_EQ(lr.Pitch, 600);
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  EXPECT_EQ(t->UnlockRect(0), S_OK);
  // A level must be locked to be unlocked, so the second call fails.
  EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);
  t->Release();
  dev->Release();
  d3d->Release();
  host::d3d9::UseOpenGLBackEnd();
}

TEST(CountingDevice, AcceptsTheCallsAndCountsDrawsPrimitivesAndVertices) {
  host::d3d9::UseCountingBackEnd();
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DCAPS9 caps{};
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), S_OK);
  EXPECT_GE(ShaderVersionNumber(caps.PixelShaderVersion), 0x200u);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 32;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &dev), S_OK);
  host::d3d9::CountingDevice* counting = host::d3d9::LastCountingDevice();
  // The counting device is the very object CreateDevice returned, which allows reading counts
  // while drawing through the ordinary interface.
  ASSERT_EQ(counting, dev);
  IDirect3DVertexBuffer9* vb = nullptr;
  // Room for 16 vertices of 32 bytes. The list drawn below uses vertices 5 to 10 and stays inside
  // it.
  ASSERT_EQ(dev->CreateVertexBuffer(32 * 16, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
  void* bytes = nullptr;
  // Offset and size of zero lock the whole buffer.
  ASSERT_EQ(vb->Lock(0, 0, &bytes, 0), S_OK);
  ASSERT_NE(bytes, nullptr);
  vb->Unlock();
  EXPECT_EQ(dev->SetStreamSource(0, vb, 0, 32), S_OK);
  EXPECT_EQ(dev->SetRenderState(D3DRS_ZENABLE, 0), S_OK);
  // Starts at a value other than the expected 0, so the check fails if the call writes nothing.
  u32 value = 7;
  EXPECT_EQ(dev->GetRenderState(D3DRS_ZENABLE, &value), S_OK);
  EXPECT_EQ(value, 0u);
  // A strip of n triangles uses n + 2 vertices and a list 3n. The three draws give 3 + 2 + 2 = 7
  // primitives and 5 + 6 + 4 = 15 vertices.
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 3), S_OK);  // 5 vertices
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 5, 2), S_OK);   // 6 vertices
  const float quad[4 * 8] = {};
  EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 32), S_OK);  // 4 vertices
  EXPECT_EQ(counting->Counts().draws, 3u);
  EXPECT_EQ(counting->Counts().primitives, 7u);
  EXPECT_EQ(counting->Counts().vertices, 15u);
  counting->ResetCounts();
  EXPECT_EQ(counting->Counts().draws, 0u);
  vb->Release();
  dev->Release();
  EXPECT_EQ(host::d3d9::LastCountingDevice(), nullptr);
  d3d->Release();
  host::d3d9::UseOpenGLBackEnd();
}

}  // namespace
