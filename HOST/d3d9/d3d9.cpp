/*
 * Maps formats to texel sizes and creates the Direct3D object from a mutex-guarded factory
 * pointer, falling back to OpenGL when that is null.
 */
#include "HOST/d3d9/d3d9.h"

#include <mutex>

namespace host::d3d9 {
namespace {

std::mutex g_mutex;
Factory g_factory = nullptr;

}  // namespace

void SetBackEnd(Factory factory) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_factory = factory;
}

}  // namespace host::d3d9

u32 FormatBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D24S8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return 2;
    default: return 0;
  }
}

IDirect3D9* Direct3DCreate9(u32 sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  host::d3d9::Factory f;
  {
    std::lock_guard<std::mutex> lock(host::d3d9::g_mutex);
    // Copied out so that the factory runs without the lock and could call SetBackEnd itself.
    f = host::d3d9::g_factory;
  }
  return f ? f() : host::d3d9::CreateOpenGLDirect3D();
}
