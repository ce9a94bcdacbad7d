/*
 * Drives a Direct3D 9 device and its window for the game, and plays movies as textured quads. Init
 * reads the display setup, makes the window, then the device, then the shaders. After that
 * BeginFrame and EndFrame bracket the drawing of a frame, and EndFrame also pumps window messages
 * and waits out the frame period. The Set methods mostly translate small integer codes into device
 * states. HandleDeviceLost tears down and rebuilds device resources around a reset. Movie pictures
 * pass from a decoding thread to the drawing side through one shared slot guarded by an atomic
 * flag.
 */
#include "FRAMEWORK/video_win32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"
#include "HOST/clock/clock.h"
#include "HOST/d3d9/d3dx9.h"
#include "HOST/files/files.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "HOST/window/window.h"

namespace {

constexpr const char* kWindowClass = "WindowClassName";
constexpr const char* kTitle = "Zub Tok Waves";
// Init turns an adapter with this device id away even when its shader versions are high enough.
constexpr u32 kRefusedDeviceId = 0x4A49;
// Sizes outside this range in "setup.dat" are not a display anyone has; the desktop's size is kept.
constexpr s32 kMaxSetupSize = 16384;

// Indexed by the source code given to SetBlend. Entries 2 and 3 use the destination's colour here,
// while the table for the destination factor uses the source's colour at the same indexes, so the
// two tables are not interchangeable.
const D3DBLEND kSourceBlend[8] = {D3DBLEND_ZERO,     D3DBLEND_ONE,         D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
                                  D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA};
const D3DBLEND kDestBlend[8] = {D3DBLEND_ZERO,     D3DBLEND_ONE,         D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
                                D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA};
// Indexed by SetStencil's function code, 0 to 3. The order is part of the callers' contract, as is
// that of the operations below.
const D3DCMPFUNC kStencilFunction[4] = {D3DCMP_ALWAYS, D3DCMP_EQUAL, D3DCMP_NOTEQUAL, D3DCMP_NEVER};
const D3DSTENCILOP kStencilOp[4] = {D3DSTENCILOP_KEEP, D3DSTENCILOP_REPLACE, D3DSTENCILOP_INVERT, D3DSTENCILOP_ZERO};

// Reads four bytes, lowest first, so 00 05 00 00 gives 1280. There is no bounds check: the caller
// makes sure that at + 4 does not pass the end.
s32 ReadS32(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<s32>(static_cast<u32>(b[at]) | static_cast<u32>(b[at + 1]) << 8 |
                          static_cast<u32>(b[at + 2]) << 16 | static_cast<u32>(b[at + 3]) << 24);
}

// Picks the message by the application's language number: 1 is Spanish, 4 French, 5 German, and
// every other value falls back to English.
const char* RefusalText(int language) {
  switch (language) {
    case 1: return "La tarjeta gráfica detectada no es compatible. Se cerrará la aplicación.";
    case 4: return "La carte graphique détectée n'est pas compatible. L'application va fermer.";
    case 5: return "Diese Grafikkarte wird nicht unterstützt. Die Anwendung wird geschlossen.";
    default: return "Detected graphics card is not supported. This application will close now.";
  }
}

// Takes the pointer by reference and nulls it, so releasing the same slot twice does nothing the
// second time and later null tests see that the object is gone.
template <typename T>
void ReleaseObject(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Copies the bits instead of converting the value: 1.0f becomes 0x3F800000. SetRenderState takes
// only integers, so float states have to travel this way.
u32 FloatBits(float f) {
  u32 u;
  std::memcpy(&u, &f, 4);
  return u;
}

}  // namespace

// Takes each field only if the file is long enough to hold it, and leaves the caller's preset
// otherwise. A 10-byte file therefore sets the width and height and nothing else. The result is
// false only for a null argument or an unreadable file, not for a short one or for values out of
// range.
bool ReadVideoSetup(const char* path, VideoSetup* setup) {
  std::vector<unsigned char> bytes;
  if (!path || !setup || !host::ReadWholeFile(path, &bytes)) return false;
  if (bytes.size() >= 4) {
    const s32 w = ReadS32(bytes, 0);
    if (w > 0 && w <= kMaxSetupSize) setup->width = w;
  }
  if (bytes.size() >= 8) {
    const s32 h = ReadS32(bytes, 4);
    if (h > 0 && h <= kMaxSetupSize) setup->height = h;
  }
  if (bytes.size() >= 13) setup->windowed = bytes[12] != 0 ? 1 : 0;
  if (bytes.size() >= 26) setup->borderless = bytes[25] != 0 ? 1 : 0;
  // The level's four bytes start at offset 27, hence the minimum of 31. It is clamped to 0 to 3,
  // the range of the sample table in ChooseMultisample.
  if (bytes.size() >= 31) {
    const s32 level = ReadS32(bytes, 27);
    setup->multisampleLevel = level < 0 ? 0 : (level > 3 ? 3 : level);
  }
  return true;
}

CVideoWin32::CVideoWin32() = default;

// Tears down in dependency order: the movie first, then the buffers and shaders, then the
// surfaces, then the device and the Direct3D object that made it, and the window last because the
// device presents into it.
CVideoWin32::~CVideoWin32() {
  // The decoding thread writes into this object: it ends before anything goes.
  if (IsMoviePlaying()) StopMovie();
  ReleaseMovieImages();
  if (initialised) {
    // Queued polygons are dropped while the vertex buffers they were written to still exist.
    if (GetVideoHooks().emptyPolygonQueue) GetVideoHooks().emptyPolygonQueue();
    ReleaseVertexBuffers();
    for (auto& row : psTex)
      for (auto*& s : row) ReleaseObject(s);
    for (int t = 0; t < 2; ++t) {
      ReleaseObject(psFill[t]);
      ReleaseObject(psFillToon[t]);
      ReleaseObject(psTexToon[t]);
    }
    ReleaseObject(psYuv);
    ReleaseObject(psFill2);
    ReleaseObject(psTex2);
    ReleaseObject(vsGame);
    ReleaseObject(vsOverlay);
    ReleaseObject(declaration);
  }
  // These two are set only between BeginRenderToTexture and EndRenderToTexture, so they are
  // normally null here.
  ReleaseObject(renderTarget);
  ReleaseObject(savedBackBuffer);
  ReleaseObject(device);
  ReleaseObject(d3d);
  // The window goes with the device (a new device after DestroyVideo makes its own).
  if (window) {
    host::DestroyAppWindow(window);
    // The quit message the window's end posts belongs to this device, not to a later one.
    host::Message m;
    // Messages are taken off the queue without being dispatched. PumpMessages would end the whole
    // process if it later met the quit message.
    while (host::PeekAppMessage(&m)) {
    }
  }
  window = nullptr;
}

// Init calls this and then goes on to use the objects it has just tested, so it counts on the
// process ending here and not returning.
void CVideoWin32::RefuseCard() {
  host::ShowMessageBox("Direct3D Error", RefusalText(GetApplication()->Language()));
  host::ExitProcess(-1);
}

// Runs once: a second call returns at the top. The order matters, since the window needs the
// chosen size, the device needs the window and the presentation parameters, and the shaders need
// the device.
void CVideoWin32::Init(int backBufferCount) {
  if (initialised) return;
  // 1-2: the Direct3D object and the graphics-card check.
  d3d = Direct3DCreate9(D3D_SDK_VERSION);
  // The calls below go through this pointer at once, so a missing Direct3D runtime has to stop the
  // program here.
  if (!d3d) RefuseCard();
  D3DADAPTER_IDENTIFIER9 id;
  D3DCAPS9 caps;
  // Both queries come first in the chain, so the id and the capabilities are read only when they
  // have been filled in.
  if (FAILED(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &id)) ||
      FAILED(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)) || id.DeviceId == kRefusedDeviceId ||
      ShaderVersionNumber(caps.VertexShaderVersion) < ShaderVersionNumber(D3DVS_VERSION(2, 0)) ||
      ShaderVersionNumber(caps.PixelShaderVersion) < ShaderVersionNumber(D3DPS_VERSION(2, 0)))
    RefuseCard();

  // 3: the desktop's size, then "setup.dat".
  VideoSetup setup;
  D3DDISPLAYMODE mode;
  if (SUCCEEDED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
    setup.width = static_cast<s32>(mode.Width);
    setup.height = static_cast<s32>(mode.Height);
  } else {
    // Without a desktop size the edition's own layout size stands in; "setup.dat" may still set one.
    setup.width = 1280;
    setup.height = 720;
  }
  // The result is ignored on purpose: with no file, the size set above and the structure's own
  // defaults stay in force.
  ReadVideoSetup(GetSteamWrapper()->UserDataPath("setup.dat"), &setup);
  width = setup.width;
  height = setup.height;
  // The file stores "windowed" and the class keeps the opposite. Borderless counts only when
  // windowed, because CreateMainWindow tests full screen first.
  fullScreen = setup.windowed ? 0 : 1;
  multisampleLevel = setup.multisampleLevel;

  // 4: the window.
  CreateMainWindow(setup.borderless != 0);

  // 5-7: formats, presentation and multisampling.
  std::memset(&presentParameters, 0, sizeof presentParameters);
  // Has to follow the clearing of the parameters, as it stores the back-buffer format in them.
  if (!ChooseFormat()) RefuseCard();
  presentParameters.BackBufferWidth = static_cast<u32>(width);
  presentParameters.BackBufferHeight = static_cast<u32>(height);
  presentParameters.BackBufferCount = static_cast<u32>(backBufferCount);
  presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
  presentParameters.MultiSampleQuality = 0;
  // Direct3D 9 accepts a multisampled back buffer only with the discard effect, so changing this
  // would break every level above 0.
  presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  presentParameters.hDeviceWindow = window;
  presentParameters.Windowed = setup.windowed ? 1 : 0;
  // The device makes its own depth and stencil surface, in the format that ChooseFormat has
  // already tested against the back buffer.
  presentParameters.EnableAutoDepthStencil = 1;
  presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
  presentParameters.Flags = 0;
  presentParameters.FullScreen_RefreshRateInHz = 0;
  // Presenting waits for the display's vertical sync. The frame wait in EndFrame comes on top of
  // this.
  presentParameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  // Reads the back-buffer format and the windowed flag set above, so it cannot move further up.
  ChooseMultisample(multisampleLevel);

  // 8: the device.
  if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                               &presentParameters, &device)) ||
      !device)
    RefuseCard();

  // 9: the store client's prerequisite values are not written on this platform.

  // 10-11.
  CompileShaders();
  ResetImageTargets();
  const D3DVIEWPORT9 viewport{0, 0, static_cast<u32>(width), static_cast<u32>(height), 0.0f, 1.0f};
  device->SetViewport(&viewport);
  // The first frame's period is measured from this moment.
  frameStamp = GetTimeMicroseconds();
  ReleaseVertexBuffers();
  vertexBufferCount = 0;
  vertexBufferSize = 0;
  CVideo::Init(backBufferCount);
  // Set last, because WindowProc ignores activation changes until it is set, and the destructor
  // releases shaders and buffers only when it is.
  initialised = 1;
}

// Tries the 32-bit format first and the two 16-bit ones after it, and takes the first that works
// with a 24-bit depth and 8-bit stencil surface. False means that none does, and Init then refuses
// the card.
bool CVideoWin32::ChooseFormat() {
  const D3DFORMAT candidates[3] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
  for (D3DFORMAT f : candidates) {
    if (SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, f, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                         D3DFMT_D24S8)) &&
        SUCCEEDED(d3d->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, f, f, D3DFMT_D24S8))) {
      presentParameters.BackBufferFormat = f;
      return true;
    }
  }
  return false;
}

// Steps down from the wanted level until both the colour and the depth format support the sample
// count. Level 3 tries 8 samples, then 4, then 2. Level 0, or no match at all, leaves the "no
// multisampling" that Init has stored.
void CVideoWin32::ChooseMultisample(int level) {
  if (level > 3) level = 3;
  const u32 samples[4] = {0, 2, 4, 8};
  for (int l = level; l >= 1; --l) {
    const auto type = static_cast<D3DMULTISAMPLE_TYPE>(samples[l]);
    u32 colourLevels = 0, depthLevels = 0;
    const s32 windowed = presentParameters.Windowed;
    if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                  presentParameters.BackBufferFormat, windowed, type, &colourLevels)) &&
        SUCCEEDED(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_D24S8, windowed, type,
                                                  &depthLevels))) {
      // Colour and depth must share one quality, so the smaller count decides. Qualities count
      // from 0: with 4 colour levels and 2 depth levels the highest usable one is 1.
      const u32 levels = colourLevels < depthLevels ? colourLevels : depthLevels;
      presentParameters.MultiSampleType = type;
      presentParameters.MultiSampleQuality = levels > 0 ? levels - 1 : 0;
      return;
    }
  }
}

// Full screen and borderless windows cover the whole screen, whatever size the back buffer has. An
// ordinary window takes the configured size. The process ends if the class or the window cannot be
// made.
void CVideoWin32::CreateMainWindow(bool borderless) {
  if (!host::RegisterWindowClass(kWindowClass, &CVideoWin32::WindowProc)) {
    host::ShowMessageBox("Error", "Could not initialize window.");
    host::ExitProcess(-1);
  }
  int screenW = width, screenH = height;
  host::ScreenSize(&screenW, &screenH);
  host::WindowPlacement p;
  if (fullScreen) {
    p.popup = true;
    p.topmost = true;
    p.fullScreen = true;
    p.width = screenW;
    p.height = screenH;
  } else if (borderless) {
    p.popup = true;
    p.width = screenW;
    p.height = screenH;
  } else {
    p.width = width;
    p.height = height;
    // Centred across and placed at the top: a 1280-wide window on a 1920-wide screen starts at x =
    // 320.
    p.x = (screenW - width) / 2;
    p.y = 0;
  }
  window = host::CreateAppWindow(kWindowClass, kTitle, p);
  if (!window) {
    host::ShowMessageBox("Error", "Could not initialize window.");
    host::ExitProcess(-1);
  }
  host::ShowAppWindow(window);
  if (fullScreen) {
    host::ShowPointer(false);
  } else {
    host::FocusAppWindow(window);
  }
  // Set directly, because the activation messages that arrive while the window is being made are
  // ignored until Init has finished.
  windowActive = 1;
}

// Builds a table of entry points with the slots they fill, then compiles each from the same text.
// A shader that fails to compile is reported and skipped, so its slot stays as it was and the
// program runs on.
void CVideoWin32::CompileShaders() {
  struct Entry {
    const char* entry;
    const char* profile;
    const char* mode;   // null: no "Mode" macro
    const char* trans;  // null: no "Trans" macro
    IDirect3DPixelShader9** ps;
    IDirect3DVertexShader9** vs;
  };
  const char* modes[4] = {"0", "1", "2", "3"};
  std::vector<Entry> table;
  // Every texture mode is compiled in two forms. The second index of the slot equals the "Trans"
  // value, which is how SelectPixelShader finds it.
  for (int m = 0; m < 4; ++m) {
    table.push_back({"PShader_Tex", "ps.2.0", modes[m], "1", &psTex[m][1], nullptr});
    table.push_back({"PShader_Tex", "ps.2.0", modes[m], "0", &psTex[m][0], nullptr});
  }
  for (int t = 0; t < 2; ++t) table.push_back({"PShader_Fill", "ps.2.0", nullptr, modes[t], &psFill[t], nullptr});
  for (int t = 0; t < 2; ++t)
    table.push_back({"PShader_Fill_Toon", "ps.2.0", nullptr, modes[t], &psFillToon[t], nullptr});
  for (int t = 0; t < 2; ++t)
    table.push_back({"PShader_Tex_Toon", "ps.2.0", nullptr, modes[t], &psTexToon[t], nullptr});
  table.push_back({"PShader_YUV", "ps.2.0", nullptr, nullptr, &psYuv, nullptr});
  table.push_back({"PShader_Fill2", "ps.2.0", nullptr, nullptr, &psFill2, nullptr});
  table.push_back({"PShader_Tex2", "ps.2.0", nullptr, nullptr, &psTex2, nullptr});
  table.push_back({"VShader", "vs.2.0", nullptr, nullptr, nullptr, &vsGame});
  table.push_back({"VShader2", "vs.2.0", nullptr, nullptr, nullptr, &vsOverlay});

  const char* text = ShaderText();
  for (const Entry& e : table) {
    // At most two entries are filled, so the last one stays zero and ends the list, as D3DX
    // requires.
    D3DXMACRO macros[3] = {};
    int n = 0;
    if (e.mode) macros[n++] = D3DXMACRO{"Mode", e.mode};
    if (e.trans) macros[n++] = D3DXMACRO{"Trans", e.trans};
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCompileShader(text, static_cast<u32>(std::strlen(text)), macros, nullptr, e.entry, e.profile,
                                         0, &code, &errors, nullptr);
    // The compiler can hand back warnings on success too, so this buffer is printed and released
    // whatever the result was.
    if (errors) {
      host::OutputDebugText(static_cast<const char*>(errors->GetBufferPointer()));
      errors->Release();
    }
    if (FAILED(hr) || !code) {
      if (code) code->Release();
      continue;
    }
    const u32* function = static_cast<const u32*>(code->GetBufferPointer());
    HRESULT created;
    if (e.ps) {
      // Frees a shader left in the slot, so that compiling again does not leak the old one.
      ReleaseObject(*e.ps);
      created = device->CreatePixelShader(function, e.ps);
      if (FAILED(created)) *e.ps = nullptr;
    } else {
      ReleaseObject(*e.vs);
      created = device->CreateVertexShader(function, e.vs);
      if (FAILED(created)) *e.vs = nullptr;
    }
    if (FAILED(created)) host::OutputDebugText(std::string("shader not created: ") + e.entry);
    code->Release();
  }

  // A vertex is 32 bytes: position at 0, texture coordinate at 16, and two packed colours at 24
  // and 28. The structure that callers fill and the stride given to SetVertexBuffer must keep to
  // this layout.
  static const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
      {0, 28, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
      D3DDECL_END(),
  };
  ReleaseObject(declaration);
  if (FAILED(device->CreateVertexDeclaration(elements, &declaration))) declaration = nullptr;
}

float CVideoWin32::GetAspect() { return aspect; }

// Draws straight from the caller's memory. Kind 0 is a triangle list, where 7 vertices give 2
// triangles and the odd one is dropped. Kind 1 is a strip, where 5 vertices give 3. Too few
// vertices for one triangle draw nothing.
void CVideoWin32::DrawPrimitiveUP(int kind, const void* vertices, int count, int stride) {
  if (!device || !vertices || stride <= 0) return;
  if (kind == 0) {
    if (count / 3 > 0)
      device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<u32>(count / 3), vertices, static_cast<u32>(stride));
  } else if (ZT_CHECK(kind == 1)) {
    if (count - 2 > 0)
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<u32>(count - 2), vertices, static_cast<u32>(stride));
  }
}

// Same kinds and counts as DrawPrimitiveUP, but the vertices come from the buffer last chosen with
// SetVertexBuffer, beginning at the vertex numbered first.
void CVideoWin32::DrawPrimitive(int kind, int first, int count) {
  if (!device || first < 0) return;
  if (kind == 0) {
    if (count / 3 > 0) device->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<u32>(first), static_cast<u32>(count / 3));
  } else if (ZT_CHECK(kind == 1)) {
    if (count - 2 > 0) device->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<u32>(first), static_cast<u32>(count - 2));
  }
}

// Clears to opaque black, the farthest depth and stencil 0. With no part asked for, the device is
// not called.
void CVideoWin32::Clear(bool colour, bool depth, bool stencil) {
  const u32 flags = (colour ? D3DCLEAR_TARGET : 0) | (depth ? D3DCLEAR_ZBUFFER : 0) | (stencil ? D3DCLEAR_STENCIL : 0);
  if (device && flags) device->Clear(0, nullptr, flags, 0xFF000000u, 1.0f, 0);
}

// Codes 3 and 4 are not accepted, nor is any other that is not listed. Zero levels asks Direct3D
// for the full mipmap chain. The caller owns the texture and gives it back through ReleaseTexture.
IDirect3DTexture9* CVideoWin32::CreateTexture(int w, int h, int format, int levels) {
  D3DFORMAT f;
  switch (format) {
    case 0: f = D3DFMT_A1R5G5B5; break;
    case 1: f = D3DFMT_R5G6B5; break;
    case 2: f = D3DFMT_A4R4G4B4; break;
    case 5: f = D3DFMT_X1R5G5B5; break;
    case 6: f = D3DFMT_A8R8G8B8; break;
    default: ZT_CHECK_TEXT(false, "false"); return nullptr;
  }
  IDirect3DTexture9* t = nullptr;
  // Starts as a failure, so that a missing device or a bad size goes through the same check as a
  // failed creation.
  HRESULT err = D3DERR_INVALIDCALL;
  // The managed pool keeps a system-memory copy, so these textures survive a device reset and
  // HandleDeviceLost does not have to rebuild them.
  if (device && w > 0 && h > 0 && levels >= 0)
    err = device->CreateTexture(static_cast<u32>(w), static_cast<u32>(h), static_cast<u32>(levels), 0, f,
                                D3DPOOL_MANAGED, &t, nullptr);
  if (!ZT_CHECK_TEXT(err == S_OK, "err==S_OK")) return nullptr;
  return t;
}

// Rows lie pitch bytes apart, which can be more than the width needs. On failure the result is
// null and the pitch is left untouched. Each successful lock needs its UnlockTexture before the
// texture is drawn.
void* CVideoWin32::LockTexture(IDirect3DTexture9* t, int level, int* pitch) {
  if (!t || level < 0) return nullptr;
  D3DLOCKED_RECT locked;
  if (FAILED(t->LockRect(static_cast<u32>(level), &locked, nullptr, 0))) return nullptr;
  if (pitch) *pitch = locked.Pitch;
  return locked.pBits;
}

void CVideoWin32::UnlockTexture(IDirect3DTexture9* t, int level) {
  if (t && level >= 0) t->UnlockRect(static_cast<u32>(level));
}

void CVideoWin32::ReleaseTexture(IDirect3DTexture9* t) {
  if (t) t->Release();
}

// The flag drops before the buffers go, so HasVertexBuffers does not report buffers that are being
// released. The wanted count and size are kept, which lets HandleDeviceLost make the same set
// again.
void CVideoWin32::ReleaseVertexBuffers() {
  vertexBuffersMade.store(0);
  for (IDirect3DVertexBuffer9*& vb : vertexBuffers) ReleaseObject(vb);
  vertexBuffers.clear();
}

void CVideoWin32::CreateVertexBuffers(int count, int size) {
  ReleaseVertexBuffers();
  // Stored before the checks and even if creation fails, so a later device reset can try again
  // with the same numbers.
  vertexBufferCount = count;
  vertexBufferSize = size;
  if (!device || count <= 0 || size <= 0) return;
  for (int i = 0; i < count; ++i) {
    IDirect3DVertexBuffer9* vb = nullptr;
    // The vertex format argument is 0 because the layout comes from the vertex declaration.
    // Write-only means that a locked buffer must not be read back.
    if (FAILED(
            device->CreateVertexBuffer(static_cast<u32>(size), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr)) ||
        !vb) {
      // Half a set of buffers would leave the graphics library's indexes pointing nowhere.
      ReleaseVertexBuffers();
      return;
    }
    vertexBuffers.push_back(vb);
  }
  // Raised only once the whole set exists.
  vertexBuffersMade.store(1);
}

// Locks the whole buffer, since offset 0 with size 0 means everything. Null stands for an index
// out of range or a failed lock, and a successful lock must be ended with UnlockVertexBuffer
// before drawing.
void* CVideoWin32::LockVertexBuffer(int index) {
  if (index < 0 || static_cast<size_t>(index) >= vertexBuffers.size()) return nullptr;
  void* p = nullptr;
  if (FAILED(vertexBuffers[static_cast<size_t>(index)]->Lock(0, 0, &p, 0))) return nullptr;
  return p;
}

void CVideoWin32::UnlockVertexBuffer(int index, int) {
  if (index < 0 || static_cast<size_t>(index) >= vertexBuffers.size()) return;
  vertexBuffers[static_cast<size_t>(index)]->Unlock();
}

// The stride is fixed to the size of VideoVertex, so buffers with another layout cannot be drawn
// through here.
void CVideoWin32::SetVertexBuffer(int index) {
  if (!device || index < 0 || static_cast<size_t>(index) >= vertexBuffers.size()) return;
  device->SetStreamSource(0, vertexBuffers[static_cast<size_t>(index)], 0, sizeof(VideoVertex));
}

// An argument of -1 keeps the present setting, here and in the depth, cull and stencil setters.
// Turning blending off leaves the two factors alone, so they still hold when it is turned on
// again.
void CVideoWin32::SetBlend(int enable, int source, int destination) {
  if (!device) return;
  if (enable != -1) device->SetRenderState(D3DRS_ALPHABLENDENABLE, enable ? 1 : 0);
  if (enable == 0) return;
  if (source != -1 && ZT_CHECK(source >= 0 && source < 8)) device->SetRenderState(D3DRS_SRCBLEND, kSourceBlend[source]);
  if (destination != -1 && ZT_CHECK(destination >= 0 && destination < 8))
    device->SetRenderState(D3DRS_DESTBLEND, kDestBlend[destination]);
}

// With the test off, Direct3D 9 writes no depth either, so the write flag is left as it was. With
// it on, equal depths pass, and a polygon drawn later at the same depth covers the earlier one.
void CVideoWin32::SetDepth(int test, int write) {
  if (!device || test == -1) return;
  device->SetRenderState(D3DRS_ZENABLE, test ? D3DZB_TRUE : D3DZB_FALSE);
  if (!test) return;
  if (write != -1) device->SetRenderState(D3DRS_ZWRITEENABLE, write ? 1 : 0);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

void CVideoWin32::SetCull(int enable, int mode) {
  if (!device || enable == -1) return;
  if (!enable) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    return;
  }
  // Modes 0 and 1 both draw the two sides. Mode 2 drops counter-clockwise triangles and mode 3
  // clockwise ones, as seen on screen. With -1 the current mode stays.
  switch (mode) {
    case 0:
    case 1: device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); break;
    case 2: device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW); break;
    case 3: device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); break;
    case -1: break;
    default: ZT_CHECK(mode >= 0 && mode <= 3); break;
  }
}

// Every argument is applied on its own, and -1 skips it. A full mask is therefore passed as 0xFF,
// which covers the 8 stencil bits, and not as -1.
void CVideoWin32::SetStencil(int enable, int writeMask, int function, int reference, int readMask, int fail,
                             int depthFail, int pass) {
  if (!device) return;
  if (enable != -1) device->SetRenderState(D3DRS_STENCILENABLE, enable ? 1 : 0);
  if (writeMask != -1) device->SetRenderState(D3DRS_STENCILWRITEMASK, static_cast<u32>(writeMask));
  if (function != -1 && ZT_CHECK(function >= 0 && function < 4))
    device->SetRenderState(D3DRS_STENCILFUNC, kStencilFunction[function]);
  if (reference != -1) device->SetRenderState(D3DRS_STENCILREF, static_cast<u32>(reference));
  if (readMask != -1) device->SetRenderState(D3DRS_STENCILMASK, static_cast<u32>(readMask));
  // These pair by position with the values in the next line: stencil failed, stencil passed but
  // depth failed, both passed.
  const D3DRENDERSTATETYPE ops[3] = {D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS};
  const int values[3] = {fail, depthFail, pass};
  for (int i = 0; i < 3; ++i)
    if (values[i] != -1 && ZT_CHECK(values[i] >= 0 && values[i] < 4))
      device->SetRenderState(ops[i], kStencilOp[values[i]]);
}

// Mode 255 selects the toon shaders, textured or not. Modes 0 to 3 matter only with a texture. The
// transparent forms are the ones that can discard pixels.
void CVideoWin32::SelectPixelShader(bool textured, bool transparent, int mode) {
  if (!device) return;
  const int t = transparent ? 1 : 0;
  IDirect3DPixelShader9* s;
  if (!textured) {
    s = mode == 255 ? psFillToon[t] : psFill[t];
  } else if (mode == 255) {
    s = psTexToon[t];
  } else if (ZT_CHECK(mode >= 0 && mode <= 3)) {
    s = psTex[mode][t];
  } else {
    return;  // an unknown shading mode keeps the current shader
  }
  device->SetPixelShader(s);
}

// The three flags go to vertex constant 1, which the vertex shader hands on to the pixel shaders.
// The threshold goes to the pixel stage as a fraction, so 128 becomes about 0.502.
void CVideoWin32::SetShaderFlags(bool specular, bool alphaEnable, bool ignoreTextureAlpha, float fourth,
                                 int threshold) {
  if (!device) return;
  const float flags[4] = {specular ? 1.0f : 0.0f, alphaEnable ? 1.0f : 0.0f, ignoreTextureAlpha ? 1.0f : 0.0f, fourth};
  device->SetVertexShaderConstantF(1, flags, 1);
  // Only the low 8 bits count. The constant is sent only when this differs from the last value, so
  // code that writes pixel constant 1 elsewhere must also update lastThreshold, as BeginFrame
  // does.
  const u8 t = static_cast<u8>(threshold);
  if (t != lastThreshold) {
    const float c[4] = {static_cast<float>(t) / 255.0f, 0.0f, 0.0f, 0.0f};
    device->SetPixelShaderConstantF(1, c, 1);
    lastThreshold = t;
  }
}

// Disabling unbinds the texture by setting null, whatever pointer was passed.
void CVideoWin32::SetTexture(bool enable, IDirect3DTexture9* t) {
  if (device) device->SetTexture(0, enable ? t : nullptr);
}

void CVideoWin32::SetTextureAddress(bool clampU, bool mirrorU, bool clampV, bool mirrorV) {
  if (!device) return;
  // Clamping wins when both flags are set, and with neither the texture repeats.
  auto mode = [](bool clamp, bool mirror) {
    return clamp ? D3DTADDRESS_CLAMP : (mirror ? D3DTADDRESS_MIRROR : D3DTADDRESS_WRAP);
  };
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, mode(clampU, mirrorU));
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, mode(clampV, mirrorV));
}

// The smooth setting also blends between mipmap levels and samples anisotropically when shrinking.
// The other one takes the nearest texel throughout.
void CVideoWin32::SetTextureFilter(bool bilinear) {
  if (!device) return;
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, bilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, bilinear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, bilinear ? D3DTEXF_ANISOTROPIC : D3DTEXF_POINT);
}

// The right and bottom edges are exclusive: x 10 with width 100 covers pixels 10 to 109. The
// rectangle is stored even when the test is being turned off.
void CVideoWin32::SetScissor(bool enable, int x, int y, int w, int h) {
  if (!device) return;
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, enable ? 1 : 0);
  const RECT r{x, y, x + w, y + h};
  device->SetScissorRect(&r);
}

// With colour off, drawing still changes depth and stencil.
void CVideoWin32::SetColorWrite(bool enable) {
  if (device) device->SetRenderState(D3DRS_COLORWRITEENABLE, enable ? D3DCOLORWRITEENABLE_ALL : 0);
}

// Batches need no work here, since each draw call goes to the device directly.
void CVideoWin32::BeginBatch(int) {}
void CVideoWin32::EndBatch(int) {}

// Switches to the overlay shaders, which expect positions in the 1280 x 720 layout. The matrix
// fills vertex constants 2 to 5, one row each, and null means no transformation. These shaders
// stay bound until SetDefaultShaders puts the game's back.
void CVideoWin32::SetShaders(const float* matrix, bool textured, bool moviePicture) {
  if (!device) return;
  device->SetVertexShader(vsOverlay);
  device->SetPixelShader(moviePicture ? psYuv : (textured ? psTex2 : psFill2));
  device->SetVertexShaderConstantF(2, matrix ? matrix : identity, 4);
}

// The unit is a thousandth of the depth range, so 5 gives a bias of 0.005.
void CVideoWin32::SetDepthBias(int thousandths) {
  if (device) device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(static_cast<float>(thousandths) * 0.001f));
}

// Brings back the state that game polygons rely on: the declaration, the game's vertex shader, the
// opaque fill shader and the screen size in constant 0, by which the vertex shader turns pixels
// into clip space.
void CVideoWin32::SetDefaultShaders() {
  if (!device) return;
  device->SetVertexDeclaration(declaration);
  device->SetVertexShader(vsGame);
  device->SetPixelShader(psFill[0]);
  const float screen[4] = {static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f};
  device->SetVertexShaderConstantF(0, screen, 1);
}

// Redirects drawing into a temporary 32-bit surface as large as the texture. A non-null
// renderTarget marks a redirection under way, so a nested call is ignored. Each successful start
// must be closed with EndRenderToTexture, which does the copy into the texture.
void CVideoWin32::BeginRenderToTexture(u32 clearColour, IDirect3DTexture9* target) {
  if (!device || !target || renderTarget) return;
  D3DSURFACE_DESC desc;
  if (FAILED(target->GetLevelDesc(0, &desc))) return;
  // This takes a reference to the back buffer, which is released once it has been put back as the
  // target.
  if (FAILED(device->GetRenderTarget(0, &savedBackBuffer))) savedBackBuffer = nullptr;
  if (FAILED(device->CreateRenderTarget(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0,
                                        &renderTarget, nullptr))) {
    renderTarget = nullptr;
    ReleaseObject(savedBackBuffer);
    return;
  }
  device->SetRenderTarget(0, renderTarget);
  const D3DVIEWPORT9 viewport{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  device->SetViewport(&viewport);
  UpdateOverlays();
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour | 0xFF000000u, 1.0f, 0);
  SetDefaultShaders();
  // The queued drawing is in pixels: they are the target's own, so a texel drawn at a pixel lands on that
  // pixel of the texture (with the output's size here the whole output would be squeezed into the texture).
  const float screen[4] = {static_cast<float>(desc.Width), static_cast<float>(desc.Height), 0.0f, 0.0f};
  device->SetVertexShaderConstantF(0, screen, 1);
}

// Draws the overlays, reads the surface back into system memory, packs it into the texture, and
// then restores the back buffer. If any step of the copy fails, the texture keeps its old content
// but the restoring still takes place.
void CVideoWin32::EndRenderToTexture(IDirect3DTexture9* target) {
  if (!device || !renderTarget) return;
  RenderOverlays();
  device->EndScene();
  D3DSURFACE_DESC rtDesc;
  renderTarget->GetDesc(&rtDesc);
  IDirect3DSurface9* copy = nullptr;
  // The processor cannot lock the render target itself. GetRenderTargetData needs a system-memory
  // surface of the same size and format to copy into.
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(rtDesc.Width, rtDesc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                    &copy, nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(renderTarget, copy))) {
    D3DSURFACE_DESC texDesc;
    D3DLOCKED_RECT from, to;
    if (target && SUCCEEDED(target->GetLevelDesc(0, &texDesc)) &&
        ZT_CHECK_TEXT(texDesc.Format == D3DFMT_A4R4G4B4, "false") && SUCCEEDED(copy->LockRect(&from, nullptr, 0))) {
      if (SUCCEEDED(target->LockRect(0, &to, nullptr, 0))) {
        // Copies only the area that both surfaces have, so neither is overrun.
        const u32 w = texDesc.Width < rtDesc.Width ? texDesc.Width : rtDesc.Width;
        const u32 h = texDesc.Height < rtDesc.Height ? texDesc.Height : rtDesc.Height;
        for (u32 y = 0; y < h; ++y) {
          const u8* src = static_cast<const u8*>(from.pBits) + static_cast<size_t>(y) * static_cast<u32>(from.Pitch);
          u8* dst = static_cast<u8*>(to.pBits) + static_cast<size_t>(y) * static_cast<u32>(to.Pitch);
          for (u32 x = 0; x < w; ++x) {
            u32 p;
            std::memcpy(&p, src + x * 4, 4);
            // Keeps the top 4 bits of every channel: 0xFF8040C0 becomes 0xF84C.
            const u16 q = static_cast<u16>(((p >> 28) & 0xF) << 12 | ((p >> 20) & 0xF) << 8 | ((p >> 12) & 0xF) << 4 |
                                           ((p >> 4) & 0xF));
            std::memcpy(dst + x * 2, &q, 2);
          }
        }
        target->UnlockRect(0);
      }
      copy->UnlockRect();
    }
  }
  ReleaseObject(copy);
  if (savedBackBuffer) device->SetRenderTarget(0, savedBackBuffer);
  ReleaseObject(savedBackBuffer);
  ReleaseObject(renderTarget);
  SetDefaultShaders();  // the output's screen constant again
}

// Takes effect at the next frame wait, which picks the period from this flag.
void CVideoWin32::SetThirtyFpsMode(bool on) { thirtyFps = on ? 1 : 0; }
bool CVideoWin32::IsInitialized() { return initialised != 0; }
bool CVideoWin32::IsFullScreen() { return fullScreen != 0; }
bool CVideoWin32::IsActive() { return windowActive != 0; }
// Reads an atomic, because SubmitMoviePicture also asks this on behalf of the decoding side.
bool CVideoWin32::HasVertexBuffers() { return vertexBuffersMade.load() != 0; }

// ---- Frames ----

void CVideoWin32::BeginFrame(u32 clearColour) {
  // Opens the scene that EndFrame closes. The clear colour is forced opaque, and depth and stencil
  // are cleared along with it.
  if (!device) return;
  const D3DVIEWPORT9 viewport{0, 0, static_cast<u32>(width), static_cast<u32>(height), 0.0f, 1.0f};
  device->SetViewport(&viewport);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, clearColour | 0xFF000000u, 1.0f, 0);
  SetDefaultShaders();
  const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The constant and its cached copy are reset together. If they differed, SetShaderFlags could
  // skip an update that is needed.
  device->SetPixelShaderConstantF(1, zero, 1);
  lastThreshold = 0;
  UpdateOverlays();
  SetDepthBias(0);
}

// The overlays have to be drawn before the scene closes. Messages are handled before the wait, so
// their time counts within the frame's period instead of lengthening it.
void CVideoWin32::EndFrame() {
  if (!device) return;
  RenderOverlays();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  PumpMessages();
  WaitForFrameDeadline();
  // Taken after the wait, so the next period starts from the real end of this frame and a late
  // frame is not made up for by shorter ones.
  frameStamp = GetTimeMicroseconds();
}

// The frame ends once the period has passed since the previous frame's end; a late frame is not delayed.
// The wait sleeps through most of the period and yields only over the last stretch, so it keeps the
// period to the first clock reading at or past it without keeping a core busy for the whole frame.
void CVideoWin32::WaitForFrameDeadline() {
  const u64 period = thirtyFps ? kThirtyFpsPeriod : kFullRatePeriod;
  for (;;) {
    const u64 now = GetTimeMicroseconds();
    // A clock reading before the stamp (never on a monotonic clock) counts as late, not as a long wait.
    if (now < frameStamp || now - frameStamp >= period) return;
    // Greater than zero here, because the test above has already returned otherwise. The sleep
    // ends early by the margin, since a sleep may overrun, and the loop then reads the clock
    // again.
    const u64 left = period - (now - frameStamp);
    if (left > kYieldMargin) {
      host::SleepMicroseconds(left - kYieldMargin);
    } else {
      host::YieldThread();
    }
  }
}

// ---- Lost device and inactive window ----

void CVideoWin32::HandleDeviceLost() {
  // While the window is inactive, messages still have to be pumped here, or the one that makes it
  // active again would not arrive.
  if (!IsActive()) {
    PumpMessages();
    // The game frame does not run while inactive, so nothing else paces this pass.
    host::SleepMicroseconds(kInactivePassSleep);
    return;
  }
  if (!device) return;
  // A working device leaves at once. In both other states the resources are released and a reset
  // is tried, which fails for as long as the device cannot be regained.
  const HRESULT level = device->TestCooperativeLevel();
  if (level != D3DERR_DEVICELOST && level != D3DERR_DEVICENOTRESET) return;

  // Direct3D 9 refuses to reset while textures of the default pool exist. Only the texture is
  // released: the record with its size and format stays and is used to make it again below.
  ImageTexture** targets = ImageTargets();
  for (int i = 0; i < kImageTargetSlots; ++i)
    if (targets[i]) ReleaseObject(targets[i]->texture);
  if (HasVertexBuffers()) {
    // The queue gives up its lock before the buffer under it is released, and takes a new lock
    // below once new buffers exist.
    if (GetVideoHooks().queueUnlock) GetVideoHooks().queueUnlock();
    ReleaseVertexBuffers();
  }

  // A failed reset changes nothing more; the next frame tries again.
  if (FAILED(device->Reset(&presentParameters))) return;
  // Uses the remembered count and size, so it also works when the buffers were released during an
  // earlier failed attempt.
  CreateVertexBuffers(vertexBufferCount, vertexBufferSize);
  if (HasVertexBuffers() && GetVideoHooks().queueLock) GetVideoHooks().queueLock();
  for (int i = 0; i < kImageTargetSlots; ++i) {
    ImageTexture* image = targets[i];
    // Skips empty slots and images that already have a texture. The new textures start without
    // their old picture.
    if (!image || image->texture) continue;
    if (FAILED(device->CreateTexture(image->width, image->height, 1, D3DUSAGE_DYNAMIC,
                                     static_cast<D3DFORMAT>(image->format), D3DPOOL_DEFAULT, &image->texture, nullptr)))
      image->texture = nullptr;
  }
}

// Deactivation can be reported by two messages, so a repeated value is ignored and the steps below
// run once per change. In full screen the input devices are not told.
void CVideoWin32::SetActive(bool active) {
  const u8 value = active ? 1 : 0;
  if (value == windowActive.load()) return;
  windowActive.store(value);
  if (!fullScreen) InputDevices::SetWindowActive(active);
  // The frame clock is not advanced while inactive: its next delta starts from here, not from the last
  // active frame.
  if (active) GetFrameClock()->last = GetTimeMicroseconds();
}

// ---- Window messages ----

namespace {

// Hit-test codes of WM_MOUSEACTIVATE's low lparam word, and its answers.
constexpr u32 kHitCaption = 2;
constexpr u32 kHitMinimise = 8;
constexpr u32 kHitMaximise = 9;
constexpr u32 kHitClose = 20;
// The click that brings the window forward is swallowed, so it does not also act as input to the
// game.
constexpr host::LRESULT kActivateAndEat = 2;
// Pressing the caption or one of its buttons does not activate the window by itself, and the press
// is kept so that the button still works.
constexpr host::LRESULT kNoActivate = 3;

// The character a key-down message types, as the platform's key translation makes it (0: none).
u32 TypedCharacter(u32 virtualKey) {
  // Letter key codes equal the upper-case ASCII letters, and the result is lower case whatever the
  // Shift state: code 65 gives 97. Digits, space, return and escape have the same number as key
  // and as character.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 'a';
  if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == host::VK_SPACE || virtualKey == host::VK_RETURN ||
      virtualKey == host::VK_ESCAPE)
    return virtualKey;
  return 0;
}

}  // namespace

// Empties the queue. Closing the window ends the process from here, through the quit message that
// WM_DESTROY posts.
void CVideoWin32::PumpMessages() {
  host::Message m;
  while (host::PeekAppMessage(&m)) {
    if (m.message == host::WM_QUIT) host::ExitProcess(0);
    if (m.message == host::WM_KEYDOWN) {
      // The character message is posted and not handled on the spot, so it is picked up by a later
      // pass of this loop, after its key-down has been dispatched.
      if (const u32 c = TypedCharacter(m.wparam)) host::PostAppMessage(m.window, host::WM_CHAR, c, m.lparam);
    }
    host::DispatchAppMessage(m);
  }
}

// Returning a value ends the handling of a message, while a break passes it to the system's
// default procedure. Until the video is initialised, activation changes are ignored and erasing
// and frame painting go to the default.
host::LRESULT CVideoWin32::WindowProc(HWND w, u32 message, host::WPARAM wparam, host::LPARAM lparam) {
  // Never makes a device: messages also arrive while the device is being destroyed.
  CVideo* video = FindVideo();
  const bool initialised = video && video->IsInitialized();
  switch (message) {
    case host::WM_DESTROY:
      // The handle is not used again (the destructor would otherwise destroy it a second time).
      if (video && static_cast<CVideoWin32*>(video)->window == w) static_cast<CVideoWin32*>(video)->window = nullptr;
      host::PostQuitMessage(0);
      return 0;
    case host::WM_SIZE:
      // The whole client area is drawn again by the next frame; there is nothing to erase.
      return 0;
    case host::WM_ACTIVATE: {
      // The low word says whether the window is being activated and the high word whether it is
      // minimised. A value of 0x00010001 is thus an activation of a minimised window and does not
      // count as active by itself.
      bool active = host::LowWord(wparam) != 0 && host::HighWord(wparam) == 0;
      // Another window of this program taking the focus leaves the game active.
      if (!active) active = lparam != 0;
      if (initialised) video->SetActive(active);
      return 0;
    }
    case host::WM_ACTIVATEAPP:
      // Only the loss of activation is handled here; becoming active again comes through
      // WM_ACTIVATE.
      if (wparam == 0 && initialised) video->SetActive(false);
      return 0;
    case host::WM_PAINT: return 0;
    case host::WM_ERASEBKGND:
      // A result of 1 tells the system that the background is already erased, which avoids a flash
      // between frames.
      if (initialised) return 1;
      break;
    case host::WM_SETCURSOR:
      // Returning 1 stops the system from setting a pointer of its own over the full-screen
      // picture.
      if (initialised && video->IsFullScreen()) {
        host::ShowPointer(false);
        return 1;
      }
      return 0;
    case host::WM_NCPAINT:
      if (initialised && video->IsFullScreen()) return 0;
      break;
    case host::WM_MOUSEACTIVATE: {
      const u32 hit = host::LowWord(static_cast<u32>(lparam));
      if (hit == kHitCaption || hit == kHitMinimise || hit == kHitMaximise || hit == kHitClose) return kNoActivate;
      return kActivateAndEat;
    }
    case host::WM_CHAR: return 0;
    // Other system keys are swallowed, so that pressing Alt does not open the window menu and hold
    // up the game.
    case host::WM_SYSKEYDOWN:
      if (wparam == host::VK_F4) break;  // Alt+F4 closes the window
      return 0;
    default: break;
  }
  return host::DefaultWindowProcedure(w, message, wparam, lparam);
}

// ---- Movie pictures ----

namespace {

// The same layout size is written into the overlay vertex shader's text, so the two must change
// together.
constexpr float kLayoutWidth = 1280.0f;
constexpr float kLayoutHeight = 720.0f;
// The height factor of a movie shown at the other aspect than the output's (not quite 0.75).
constexpr float kLetterboxFactor = 0.7500188f;

}  // namespace

// No decoding thread may be running, because the plane copies it writes to are freed here.
// Emptying them also lets the first picture of the next movie set their size.
void CVideo::ReleaseMovieImages() {
  for (ImageTexture*& image : movie.frames) {
    DeleteImageTexture(image);
    image = nullptr;
  }
  movie.hasPicture[0] = movie.hasPicture[1] = 0;
  for (MoviePlane& plane : movie.planes) plane = MoviePlane{};
  movie.pictureReady.store(0);
}

// Stops any earlier movie, opens the new one and works out how it fits the layout. False means
// that nothing is playing, and the earlier movie is gone in that case too. A null name only stops
// and releases.
bool CVideo::PlayMovie(const char* name, int audioTrack) {
  // A movie still playing has a decoding thread that writes into the plane copies: it is stopped before
  // they are released.
  if (IsMoviePlaying()) StopMovie();
  ReleaseMovieImages();
  if (!name) return false;

  char folder[CApplication::kPathSize];
  if (!GetApplication()->DataPath("", folder)) return false;
  const std::string base = std::string(folder) + "VIDEOS\\" + name;
  const size_t length = std::strlen(name);
  // A dot four characters from the end counts as an extension, so "intro.ogv" is used as it is and
  // "intro" gets ".ogv". Both give the same subtitle base, ending in "intro".
  const bool hasExtension = length >= 4 && name[length - 4] == '.';
  const std::string moviePath = hasExtension ? base : base + ".ogv";
  const std::string subtitleBase = hasExtension ? base.substr(0, base.size() - 4) : base;
  if (!ZT_CHECK_TEXT(subtitleBase.size() < sizeof movie.subtitleBase, "movie path too long")) return false;
  std::memcpy(movie.subtitleBase, subtitleBase.c_str(), subtitleBase.size() + 1);

  const MovieSource& source = GetMovieSource();
  MovieFormat format;
  if (!source.open || !source.open(moviePath.c_str(), movie.subtitleBase, audioTrack, &format)) return false;
  // The scales below divide by these sizes. The source is already open at this point, so it is
  // closed before leaving.
  if (!ZT_CHECK_TEXT(format.width > 0 && format.height > 0, "movie picture size")) {
    if (source.close) source.close();
    return false;
  }
  movie.format = format;

  const u32 w = static_cast<u32>(format.width), h = static_cast<u32>(format.height);
  movie.frames[0] = CreateImageTexture(w, h, true);
  movie.frames[1] = CreateImageTexture(w, h, true);
  movie.hasPicture[0] = movie.hasPicture[1] = 0;

  const float mw = static_cast<float>(format.width), mh = static_cast<float>(format.height);
  // The movie always fills the layout's width: a 640-wide picture is scaled by 2.
  movie.xScale = kLayoutWidth / mw;
  movie.xOffset = 0;
  // Movies wider than 1.5 to 1 count as wide. If the movie and the output agree, the height is
  // filled as well: 640 x 480 on a narrow output gets a y scale of 1.5.
  if ((mw / mh > 1.5f) == IsWideScreen()) {
    movie.yScale = kLayoutHeight / mh;
    movie.yOffset = 0;
  } else {
    // A wide movie on a narrow output is letter-boxed.
    movie.yScale = movie.xScale * kLetterboxFactor;
    // For a 1280 x 720 movie on a narrow output the scale is 1, the shown height comes to 540 and
    // the offset to 90, leaving equal bars above and below.
    const s32 shown = static_cast<s32>(static_cast<float>(static_cast<s32>(mh * movie.xScale)) * kLetterboxFactor);
    movie.yOffset = (static_cast<s32>(kLayoutHeight) - shown) / 2;
  }

  movie.current = 0;
  // Decoding starts only after the format, images and placement are in place.
  if (source.start) source.start();
  movie.playing.store(1);
  return true;
}

// Closing the source is what ends the decoding, so the planes may be freed only after this
// returns. The images and planes themselves are left for ReleaseMovieImages.
void CVideo::StopMovie() {
  movie.playing.store(0);
  if (GetMovieSource().close) GetMovieSource().close();
}

// A source without a way to ask counts as finished, so UpdateMovieFrame does not wait for ever.
bool CVideo::IsMovieDone() {
  const MovieSource& source = GetMovieSource();
  return !source.done || source.done();
}

// Called by the decoding side. It copies one picture into the planes and raises the flag. False
// means the picture was not taken, because an earlier one is still waiting, the game is inactive,
// or the planes are unfit.
bool CVideo::SubmitMoviePicture(const th_img_plane* planes) {
  // While the flag is up, the planes belong to the drawing side. The acquire pairs with the
  // release in UpdateMovieFrame, so its reading is over before anything is overwritten.
  if (!IsActive() || !HasVertexBuffers() || movie.pictureReady.load(std::memory_order_acquire)) return false;
  if (!planes) return false;
  // All three planes are checked before any is copied, so a bad one cannot leave a mixed picture
  // behind.
  for (int p = 0; p < 3; ++p) {
    const th_img_plane& from = planes[p];
    // The decoder's planes are top-down rows of at least their width.
    if (!ZT_CHECK_TEXT(from.data && from.width > 0 && from.height > 0 && from.stride >= from.width,
                       "movie picture plane"))
      return false;
    const size_t bytes = static_cast<size_t>(from.stride) * static_cast<size_t>(from.height);
    MoviePlane& to = movie.planes[p];
    // Twice the first picture's need is reserved: a 640 x 480 luma plane takes 307200 bytes and
    // gets 614400.
    if (to.bytes.empty()) to.bytes.resize(bytes * 2);
    // The copies are made once per movie; a later picture that would not fit is not taken.
    if (!ZT_CHECK_TEXT(bytes <= to.bytes.size(), "movie picture larger than the first")) return false;
  }
  for (int p = 0; p < 3; ++p) {
    const th_img_plane& from = planes[p];
    MoviePlane& to = movie.planes[p];
    to.width = from.width;
    to.height = from.height;
    to.stride = from.stride;
    std::memcpy(to.bytes.data(), from.data, static_cast<size_t>(from.stride) * static_cast<size_t>(from.height));
  }
  // The release makes the copied bytes visible to whoever sees the flag raised.
  movie.pictureReady.store(1, std::memory_order_release);
  return true;
}

// Y, Cb, Cr of the waiting picture into the image's texels as 0xFF000000 | Y << 16 | Cb << 8 | Cr. Rows and
// columns stop at the image, its texture and the edge of every plane, whichever comes first.
void CVideo::ConvertMoviePicture(ImageTexture* image) {
  const th_pixel_fmt format = movie.format.pixelFormat;
  // Other layouts are not converted, and the image keeps what it had.
  if (format != TH_PF_420 && format != TH_PF_422 && format != TH_PF_444) return;
  u8* texels = static_cast<u8*>(image->Lock());
  if (!texels) return;
  const MoviePlane& luma = movie.planes[0];
  const MoviePlane& cb = movie.planes[1];
  const MoviePlane& cr = movie.planes[2];
  // The crop start is rounded down to even, so that it falls on a whole chroma sample: 5 becomes
  // 4, which is chroma column 2.
  const s32 x = movie.format.pictureX & ~1;
  const s32 y = movie.format.pictureY & ~1;
  // 4:2:0 halves the chroma in both directions, 4:2:2 only across, and 4:4:4 not at all.
  const bool halfColumns = format != TH_PF_444;
  const bool halfRows = format == TH_PF_420;
  const s32 cx = halfColumns ? x / 2 : x;
  const s32 cy = halfRows ? y / 2 : y;

  // Signed 64-bit, because a crop start beyond a plane's edge makes a limit negative. The loops
  // then simply do not run.
  s64 columns = std::min<s64>(image->width, luma.width);
  s64 rows = std::min<s64>(image->height, luma.height);
  D3DSURFACE_DESC desc;
  if (SUCCEEDED(image->texture->GetLevelDesc(0, &desc))) {
    columns = std::min<s64>(columns, desc.Width);
    rows = std::min<s64>(rows, desc.Height);
  }
  columns = std::min<s64>(columns, image->pitch / 4);
  columns = std::min<s64>(columns, luma.width - x);
  rows = std::min<s64>(rows, luma.height - y);
  // A halved chroma plane covers two luma columns or rows per sample, so 320 chroma columns allow
  // 640 pixels.
  for (const MoviePlane* c : {&cb, &cr}) {
    const s64 chromaColumns = c->width - cx, chromaRows = c->height - cy;
    columns = std::min<s64>(columns, halfColumns ? chromaColumns * 2 : chromaColumns);
    rows = std::min<s64>(rows, halfRows ? chromaRows * 2 : chromaRows);
  }
  for (s64 r = 0; r < rows; ++r) {
    const u8* yRow = luma.bytes.data() + (y + r) * luma.stride + x;
    const s64 chromaRow = cy + (halfRows ? r / 2 : r);
    const u8* cbRow = cb.bytes.data() + chromaRow * cb.stride + cx;
    const u8* crRow = cr.bytes.data() + chromaRow * cr.stride + cx;
    u8* out = texels + r * image->pitch;
    for (s64 c = 0; c < columns; ++c) {
      const s64 chromaColumn = halfColumns ? c / 2 : c;
      const u32 pixel = 0xFF000000u | static_cast<u32>(yRow[c]) << 16 | static_cast<u32>(cbRow[chromaColumn]) << 8 |
                        static_cast<u32>(crRow[chromaColumn]);
      std::memcpy(out + c * 4, &pixel, 4);
    }
  }
  image->Unlock();
}

// Takes over a waiting picture, then draws the current one, the same again if no new one came.
// True means the movie goes on, which includes an inactive game. False tells the caller that the
// source is finished.
bool CVideo::UpdateMovieFrame() {
  if (!IsActive() || !HasVertexBuffers()) return true;
  if (IsMovieDone()) return false;
  if (movie.pictureReady.load(std::memory_order_acquire)) {
    // The new picture goes into the image that is not being shown, and the two then change roles.
    const u8 back = movie.current ^ 1;
    if (ImageTexture* image = movie.frames[back]) {
      if (image->texture) ConvertMoviePicture(image);
    }
    // Cleared only after the conversion, as the decoding side may overwrite the planes from here
    // on. This happens even without a texture, or the decoder would wait for a slot that does not
    // empty.
    movie.pictureReady.store(0, std::memory_order_release);
    movie.hasPicture[back] = 1;
    movie.current = back;
  }
  // Nothing is drawn until the first picture has arrived.
  if (movie.hasPicture[movie.current] && movie.frames[movie.current])
    DrawImageScaled(static_cast<float>(movie.xOffset), static_cast<float>(movie.yOffset), movie.frames[movie.current],
                    0xFFFFFFFFu, movie.xScale, movie.yScale, 0.0f, true);
  return true;
}

// The built-in shader text: one function per entry point (see the D3DX stand-in for the registers and
// varyings). Vertex constants: 0 screen size, 1 the shader-flag vector, 2-5 the overlay matrix rows;
// pixel constant 1 x: the alpha-test threshold; sampler 0: the texture.
const char* CVideoWin32::ShaderText() {
  // CompileShaders picks one function per compilation; "Trans" and "Mode" choose branches, and
  // functions inside an #ifdef exist only when that macro is given. VShader puts pixel 0.5 at the
  // left edge, so on a 1280-wide screen x = 640.5 lands in the centre. It multiplies by the depth
  // that the device later divides by, which leaves the position unchanged but makes texture
  // coordinates follow the perspective. PShader_YUV stretches video-range luma: 0.0625 becomes
  // black and about 0.92 becomes full white.
  return R"GLSL(
#ifdef ZT_VERTEX_STAGE
// Game polygons, already projected: x, y in pixels, the toon intensity in z and 1/depth in w.
void VShader() {
  vec4 screen = vsConst[0];
  float ow = 1.0 / inPosition.w;
  float x = ((inPosition.x - 0.5) * 2.0 / screen.x) - 1.0;
  float y = -(((inPosition.y - 0.5) * 2.0 / screen.y) - 1.0);
  float depth = (ow >= 0.0 && ow < 1.0) ? 0.1 * ow : 1.0 - (0.1 + 0.9 * inPosition.w);
  gl_Position = vec4(x * ow, y * ow, depth * ow, ow);
  outColor0 = inColor0;
  outColor1 = inColor1;
  outTexCoord0 = inTexCoord;
  outTexCoord1 = vec4(vsConst[1].xyz, inPosition.z);
}

// Interface quads in the 1280 x 720 layout, transformed by the matrix rows.
void VShader2() {
  vec4 p = vec4(dot(vsConst[2], inPosition), dot(vsConst[3], inPosition), dot(vsConst[4], inPosition),
                dot(vsConst[5], inPosition));
  gl_Position = vec4((2.0 * p.x - 0.5) / 1280.0 - 1.0, 1.0 - (2.0 * p.y - 0.5) / 720.0, 0.0, p.z / 720.0 + 1.0);
  outColor0 = inColor0;
  outColor1 = vec4(0.0);
  outTexCoord0 = inTexCoord;
  outTexCoord1 = vec4(0.0);
}
#endif

#ifdef ZT_PIXEL_STAGE
// outTexCoord1: x specular flag, y alpha enable, z ignore texture alpha, w toon intensity.
float Threshold() { return psConst[1].x; }

#ifdef Trans
// The alpha rules shared by the textured shaders: colour alphas taken as 1 where the flags say so.
void TexturedAlphas(inout vec4 t, inout vec4 v) {
#if Trans == 0
  v.a = 1.0;
  t.a = 1.0;
#else
  if (outTexCoord1.y == 0.0) v.a = 1.0;
  if (outTexCoord1.z != 0.0) t.a = 1.0;
#endif
}

vec4 TexturedResult(vec4 r) {
#if Trans == 0
  r.a = 1.0;
#else
  if (r.a <= Threshold()) discard;
#endif
  return r;
}

vec4 FilledResult(vec4 r) {
  if (outTexCoord1.y == 0.0) r.a = 1.0;
#if Trans == 0
  r.a = 1.0;
#else
  if (r.a <= 0.0) discard;
#endif
  return r;
}

#ifdef Mode
vec4 PShader_Tex() {
  vec4 t = texture(sampler0, outTexCoord0);
  vec4 v = outColor0;
  TexturedAlphas(t, v);
  vec4 r;
#if Mode == 3
  r = t;
#elif Mode == 0
  r = vec4(t.rgb * v.rgb, t.a);
#elif Mode == 1
  r = vec4(t.rgb * t.a + v.rgb * (1.0 - t.a), v.a);
#else
  r = t * v;
#endif
  r = TexturedResult(r);
  r.rgb += outColor1.rgb * outTexCoord1.x;
  return r;
}
#endif

vec4 PShader_Fill() {
  vec4 r = FilledResult(outColor0);
  r.rgb += outColor1.rgb * outTexCoord1.x;
  return r;
}

vec4 PShader_Tex_Toon() {
  vec4 t = texture(sampler0, outTexCoord0);
  vec4 v = outTexCoord1.w < 0.0 ? outColor1 : outColor0;
  TexturedAlphas(t, v);
  return TexturedResult(t * v);
}

vec4 PShader_Fill_Toon() {
  return FilledResult(outTexCoord1.w < 0.0 ? outColor1 : outColor0);
}
#endif

vec4 PShader_Fill2() { return outColor0; }

vec4 PShader_Tex2() { return texture(sampler0, outTexCoord0) * outColor0; }

// Movie pictures: Y, Cb, Cr in red, green and blue.
vec4 PShader_YUV() {
  vec4 t = texture(sampler0, outTexCoord0);
  float cb = t.g - 0.5;
  float cr = t.b - 0.5;
  float y = 1.1643 * (t.r - 0.0625);
  vec3 rgb = vec3(y + 1.5958 * cr, y - 0.39173 * cb - 0.81290 * cr, y + 2.017 * cb);
  return vec4(rgb, 1.0) * outColor0;
}
#endif
)GLSL";
}
