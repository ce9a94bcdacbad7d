// Image textures: a Direct3D texture with the size of the picture it holds, for the menus, text images,
// movie frames and debug print; the image archive the loader takes pictures from. Dynamic images live in
// the default pool and are listed so that the video object can recreate them after a device reset.
#pragma once

#include "HOST/base/types.h"
#include "HOST/d3d9/d3d9.h"

struct ImageTexture {
  float uScale = 1.0f;  // picture width / texture width
  float vScale = 1.0f;  // picture height / texture height
  u32 width = 0;
  u32 height = 0;
  u32 pitch = 0;  // bytes per texture row, set by each lock
  IDirect3DTexture9* texture = nullptr;
  u8 dynamic = 0;
  u32 format = D3DFMT_A8R8G8B8;

  // The texel rows of level 0 (null without a texture or when the lock fails); sets the pitch.
  void* Lock();
  void Unlock();
  // Every texel zero.
  void Clear();
};

bool OpenImagesArchive(const char* name);

// A new image of A8R8G8B8 texels, cleared to zero; without a device it has no texture.
ImageTexture* CreateImageTexture(u32 width, u32 height, bool dynamic);
// Releases the Direct3D texture (and a dynamic image's list slot); the caller deletes the record.
void ReleaseImageTexture(ImageTexture* image);
// ReleaseImageTexture and delete (null does nothing).
void DeleteImageTexture(ImageTexture* image);

// The dynamic-texture list.
constexpr int kImageTargetSlots = 16;
ImageTexture** ImageTargets();
void ResetImageTargets();
