#include "FRAMEWORK/images.h"

#include <cstring>

#include "FRAMEWORK/video_win32.h"
#include "HOST/base/report.h"

namespace {

ImageTexture* g_targets[kImageTargetSlots] = {};

IDirect3DDevice9* Device() {
  auto* video = static_cast<CVideoWin32*>(GetVideo());
  return video ? video->GetDevice() : nullptr;
}

}  // namespace

ImageTexture** ImageTargets() { return g_targets; }

void ResetImageTargets() {
  for (ImageTexture*& slot : g_targets) slot = nullptr;
}

ImageTexture* CreateImageTexture(u32 width, u32 height, bool dynamic) {
  auto* image = new ImageTexture;
  int slot = -1;
  if (dynamic) {
    for (int i = 0; i < kImageTargetSlots && slot < 0; ++i)
      if (!g_targets[i]) slot = i;
    // A 17th dynamic image would have no slot and lose its texture at the next device reset: it is made
    // a managed image instead, which survives resets (locking it is slower, nothing else changes).
    if (!ZT_CHECK_TEXT(slot >= 0, "dynamic image list full")) dynamic = false;
  }
  if (IDirect3DDevice9* device = Device()) {
    const HRESULT hr = dynamic ? device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8,
                                                       D3DPOOL_DEFAULT, &image->texture, nullptr)
                               : device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                       &image->texture, nullptr);
    if (FAILED(hr)) image->texture = nullptr;
  }
  if (dynamic) g_targets[slot] = image;
  image->width = width;
  image->height = height;
  image->format = D3DFMT_A8R8G8B8;
  image->pitch = 0;
  image->uScale = 1.0f;
  image->vScale = 1.0f;
  image->dynamic = dynamic ? 1 : 0;
  image->Clear();
  return image;
}

void ReleaseImageTexture(ImageTexture* image) {
  if (!image) return;
  for (ImageTexture*& slot : g_targets)
    if (slot == image) slot = nullptr;
  if (image->texture) image->texture->Release();
  image->texture = nullptr;
}

void DeleteImageTexture(ImageTexture* image) {
  if (!image) return;
  ReleaseImageTexture(image);
  delete image;
}

void* ImageTexture::Lock() {
  if (!texture) return nullptr;
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(0, &locked, nullptr, dynamic ? D3DLOCK_DISCARD : 0))) return nullptr;
  pitch = static_cast<u32>(locked.Pitch);
  return locked.pBits;
}

void ImageTexture::Unlock() {
  if (texture) texture->UnlockRect(0);
}

void ImageTexture::Clear() {
  u8* bits = static_cast<u8*>(Lock());
  if (!bits) return;
  // The texture may be larger than the picture, never smaller; the rows are cleared over the picture.
  D3DSURFACE_DESC desc;
  u32 rows = height, rowBytes = width * 4;
  if (SUCCEEDED(texture->GetLevelDesc(0, &desc))) {
    if (rows > desc.Height) rows = desc.Height;
    if (rowBytes > pitch) rowBytes = pitch;
  }
  for (u32 y = 0; y < rows; ++y) std::memset(bits + static_cast<size_t>(y) * pitch, 0, rowBytes);
  Unlock();
}
