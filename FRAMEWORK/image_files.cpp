/*
 * Turns a picture name into an ImageTexture, trying the opened archive first and a loose file when
 * the name is not in it. D3DX decodes the data into a managed texture, and MakeImage wraps that
 * texture with the picture's size and scale. The device comes from the current video object, and
 * without one nothing is loaded.
 */
#include "FRAMEWORK/image_files.h"

#include <string>
#include <vector>

#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/image/d3dx_texture.h"

namespace {

constexpr u32 kLoadedMipLevels = 3;

IDirect3DDevice9* Device() {
  auto* video = static_cast<CVideoWin32*>(GetVideo());
  return video ? video->GetDevice() : nullptr;
}

// The new image takes over the texture reference. A 640 x 480 picture in a 1024 x 512 texture
// would get the scales 0.625 and 0.9375; if the level cannot be described, both stay 1.
ImageTexture* MakeImage(IDirect3DTexture9* texture, const D3DXIMAGE_INFO& info) {
  auto* image = new ImageTexture;
  image->texture = texture;
  image->width = info.Width;
  image->height = info.Height;
  image->pitch = 0;
  image->dynamic = 0;
  image->format = D3DFMT_A8R8G8B8;
  D3DSURFACE_DESC desc;
  if (SUCCEEDED(texture->GetLevelDesc(0, &desc)) && desc.Width && desc.Height) {
    image->uScale = static_cast<float>(info.Width) / static_cast<float>(desc.Width);
    image->vScale = static_cast<float>(info.Height) / static_cast<float>(desc.Height);
  }
  return image;
}

}  // namespace

bool OpenImagesArchive(const char* name) {
  // Start-up opens it once; opening again (a new set of folders) replaces the earlier archive.
  delete g_imageArchive;
  g_imageArchive = OpenArchive(name);
  return g_imageArchive != nullptr;
}

ImageTexture* LoadImageTexture(const char* name) {
  if (!name) return nullptr;
  IDirect3DDevice9* device = Device();
  if (!device) return nullptr;
  D3DXIMAGE_INFO info{};
  IDirect3DTexture9* texture = nullptr;

  const int index = [&] {
    if (!g_imageArchive) return -1;
    std::string entry = name;
    for (char& c : entry)
      if (c == '\\') c = '/';
    return g_imageArchive->Find(entry.c_str());
  }();
  if (index >= 0) {
    const u32 size = g_imageArchive->GetEntrySize(index);
    std::vector<u8> bytes(size);
    g_imageArchive->SeekEntry(index);
    // An empty or short entry ends the load here, with no second try as a loose file.
    if (size == 0 || g_imageArchive->Read(bytes.data(), size) != size) return nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        device, bytes.data(), size, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, kLoadedMipLevels, 0, D3DFMT_A8R8G8B8,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture);
    if (FAILED(hr) || !texture) return nullptr;
  } else {
    const char* path = GetApplication()->CustomPath(name);
    if (!path) return nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                    kLoadedMipLevels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                    D3DX_DEFAULT, 0, &info, nullptr, &texture);
    if (FAILED(hr) || !texture) return nullptr;
  }
  return MakeImage(texture, info);
}
