// The D3DX stand-in's texture creation from a picture file in memory, on the recording device: the size
// asked for (the picture's, rounded up, or given), the mip levels and the colour key come from the input.
// Input: a size byte for each side, a level byte, the colour key word, then the picture file.
#include "HOST/d3d9/recording.h"
#include "HOST/image/d3dx_texture.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

u32 SizeAsked(uint8_t b) {
  switch (b & 7) {
    case 0: return D3DX_DEFAULT_NONPOW2;
    case 1: return D3DX_DEFAULT;
    case 2: return D3DX_FROM_FILE;
    case 3: return 0;
    default: return 1u + (b >> 3);  // 1 to 32: the picture is point-sampled to it
  }
}

IDirect3DDevice9* Device() {
  static IDirect3DDevice9* device = [] {
    fuzz::Install::Get();
    fuzz::OnceForTheRun once;
    host::d3d9::UseRecordingBackEnd({});
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 8;
    IDirect3DDevice9* made = nullptr;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &made) != S_OK) std::abort();
    return made;
  }();
  return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IDirect3DDevice9* device = Device();
  fuzz::FuzzInput in(data, size);
  const u32 width = SizeAsked(in.Byte()), height = SizeAsked(in.Byte());
  const uint8_t levelByte = in.Byte();
  const u32 levels = levelByte >= 5 ? D3DX_DEFAULT : levelByte;
  const u32 colourKey = in.Word();
  const fuzz::Bytes file = in.Rest();
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info{};
  D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<u32>(file.size()), width, height, levels, 0,
                                      D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, colourKey, &info,
                                      nullptr, &texture);
  if (texture) texture->Release();
  static_cast<host::d3d9::RecordingDevice*>(device)->ClearRecords();
  return 0;
}
