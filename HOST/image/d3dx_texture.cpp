/*
 * Turns the bytes of a picture file into a texture with its mip levels. The path variant reads the
 * whole file and passes the bytes to the in-memory variant, which decodes them, settles the size,
 * resamples if needed and applies the colour key before asking the device for a texture. The
 * levels are then written from largest to smallest, each halved from the one before. The caller's
 * texture pointer is cleared early and set only once every level is written.
 */
#include "HOST/image/d3dx_texture.h"

#include <cstring>
#include <string>
#include <vector>

#include "HOST/files/files.h"
#include "HOST/image/image_decode.h"
#include "HOST/window/process.h"

namespace {

// Gives the smallest power of two not below v: 640 gives 1024, and 0 or 1 gives 1. The bound on p
// matters for v above 2^31, where another shift would make p 0 and the loop would not end.
u32 NextPowerOfTwo(u32 v) {
  u32 p = 1;
  while (p < v && p < (1u << 31)) p <<= 1;
  return p;
}

u32 ChooseSize(u32 asked, u32 picture) {
  if (asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE || asked == 0) return picture;
  if (asked == D3DX_DEFAULT) return NextPowerOfTwo(picture);
  return asked;
}

// Takes the source texel under the centre of each target texel, (x + 1/2) * sw / w in whole
// numbers. Widening 2 texels to 4 reads columns 0, 0, 1, 1. As 2x + 1 is below 2w, sx stays below
// sw.
std::vector<u32> PointSample(const std::vector<u32>& source, u32 sw, u32 sh, u32 w, u32 h) {
  std::vector<u32> out(size_t(w) * h);
  for (u32 y = 0; y < h; ++y) {
    const u32 sy = static_cast<u32>((u64(y) * 2 + 1) * sh / (u64(h) * 2));
    for (u32 x = 0; x < w; ++x) {
      const u32 sx = static_cast<u32>((u64(x) * 2 + 1) * sw / (u64(w) * 2));
      out[size_t(y) * w + x] = source[size_t(sy) * sw + sx];
    }
  }
  return out;
}

bool WriteLevel(IDirect3DTexture9* texture, u32 level, const std::vector<u32>& texels, u32 w, u32 h) {
  D3DSURFACE_DESC desc;
  // The copy below trusts w and h, so the level must have exactly that size.
  if (FAILED(texture->GetLevelDesc(level, &desc)) || desc.Width != w || desc.Height != h) return false;
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) return false;
  if (!locked.pBits || locked.Pitch < static_cast<s32>(w * 4)) {
    texture->UnlockRect(level);
    return false;
  }
  // Rows go one at a time because the pitch may be larger than w * 4 bytes.
  for (u32 y = 0; y < h; ++y)
    std::memcpy(static_cast<u8*>(locked.pBits) + size_t(y) * locked.Pitch, &texels[size_t(y) * w], size_t(w) * 4);
  texture->UnlockRect(level);
  return true;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, u32 size, u32 width, u32 height,
                                            u32 mipLevels, u32 usage, D3DFORMAT format, D3DPOOL pool, u32, u32,
                                            u32 colourKey, D3DXIMAGE_INFO* info, void*, IDirect3DTexture9** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !data || size == 0) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;

  host::image::DecodedImage picture;
  std::string why;
  if (!host::image::DecodeImage(data, size, &picture, &why)) {
    // D3DX's debug output says why a picture was refused; so does ours.
    host::OutputDebugText("D3DX: the picture cannot be read: " + why);
    return D3DXERR_INVALIDDATA;
  }
  // Filled before the texture is made, so it describes the picture even when a later step fails.
  if (info) {
    info->Width = picture.width;
    info->Height = picture.height;
    info->Depth = 1;
    info->MipLevels = 1;
    info->Format = picture.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info->ResourceType = D3DRTYPE_TEXTURE;
    info->ImageFileFormat = static_cast<D3DXIMAGE_FILEFORMAT>(picture.format);
  }

  // Each side is chosen on its own: with D3DX_DEFAULT for both, 640 x 480 becomes 1024 x 512.
  const u32 w = ChooseSize(width, picture.width), h = ChooseSize(height, picture.height);
  // Rounding up or a size asked for may make the texture larger than the picture: the same limit holds.
  if (!host::image::ImageSizeAllowed(w, h)) {
    host::OutputDebugText("D3DX: the texture cannot be made: " + host::image::ImageSizeRefusal("", w, h));
    return D3DERR_INVALIDCALL;
  }
  std::vector<u32> texels = w == picture.width && h == picture.height
                                ? std::move(picture.texels)
                                : PointSample(picture.texels, picture.width, picture.height, w, h);
  // The key is compared with the whole texel, alpha included. It runs before the mip chain is
  // built, so the cleared texels are averaged into the smaller levels.
  if (colourKey)
    for (u32& t : texels)
      if (t == colourKey) t = 0;

  IDirect3DTexture9* made = nullptr;
  const u32 levels = mipLevels == D3DX_DEFAULT ? 0 : mipLevels;
  HRESULT hr = device->CreateTexture(w, h, levels, usage, D3DFMT_A8R8G8B8, pool, &made, nullptr);
  if (FAILED(hr) || !made) return FAILED(hr) ? hr : E_FAIL;

  u32 lw = w, lh = h;
  // The count is read back because a request for 0 levels leaves the number to the device.
  const u32 count = made->GetLevelCount();
  for (u32 level = 0; level < count; ++level) {
    if (level > 0) {
      std::vector<u32> half;
      // Passing lw and lh both as values and as outputs works because HalveImage has its own
      // copies of the old size.
      host::image::HalveImage(texels, lw, lh, &half, &lw, &lh);
      texels.swap(half);
    }
    if (!WriteLevel(made, level, texels, lw, lh)) {
      made->Release();
      return E_FAIL;
    }
  }
  *texture = made;
  return S_OK;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* path, u32 width, u32 height, u32 mipLevels,
                                     u32 usage, D3DFORMAT format, D3DPOOL pool, u32 filter, u32 mipFilter,
                                     u32 colourKey, D3DXIMAGE_INFO* info, void* palette, IDirect3DTexture9** texture) {
  if (texture) *texture = nullptr;
  if (!path || !texture) return D3DERR_INVALIDCALL;
  std::vector<unsigned char> bytes;
  if (!host::ReadWholeFile(path, &bytes)) return D3DERR_NOTAVAILABLE;
  // The in-memory call takes a 32-bit size, so a longer file would have its length cut by the
  // cast.
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return D3DXERR_INVALIDDATA;
  return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<u32>(bytes.size()), width, height,
                                             mipLevels, usage, format, pool, filter, mipFilter, colourKey, info,
                                             palette, texture);
}
