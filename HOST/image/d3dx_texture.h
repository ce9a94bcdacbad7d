// The stand-in for D3DX 9's texture creation from picture files, on disk or in memory: the file is
// decoded (image_decode.h) and its texels, with a box-filtered mip chain, are written into a texture the
// device creates. A file that cannot be decoded is a failed call, never a partly filled texture.
#pragma once

#include "HOST/d3d9/d3d9.h"

constexpr u32 D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr u32 D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr u32 D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

enum D3DXIMAGE_FILEFORMAT : u32 { D3DXIFF_BMP = 0, D3DXIFF_JPG = 1, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3 };

struct D3DXIMAGE_INFO {
  u32 Width;
  u32 Height;
  u32 Depth;
  u32 MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// width, height: D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE or 0 keep the picture's size, D3DX_DEFAULT rounds
// it up to powers of two, other values are taken as given (a picture of another size is point-sampled).
// mipLevels: 0 or D3DX_DEFAULT make the whole chain. format: D3DFMT_A8R8G8B8 (or D3DFMT_UNKNOWN, which
// means the same); other formats are refused. colourKey: 0 for none, else texels of that ARGB value
// become transparent black. The palette is not filled. info (may be null) describes the source picture.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, u32 size, u32 width, u32 height,
                                            u32 mipLevels, u32 usage, D3DFORMAT format, D3DPOOL pool, u32 filter,
                                            u32 mipFilter, u32 colourKey, D3DXIMAGE_INFO* info, void* palette,
                                            IDirect3DTexture9** texture);
// The same for a file (a path of the program's form, '\' or '/').
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* path, u32 width, u32 height, u32 mipLevels,
                                     u32 usage, D3DFORMAT format, D3DPOOL pool, u32 filter, u32 mipFilter,
                                     u32 colourKey, D3DXIMAGE_INFO* info, void* palette, IDirect3DTexture9** texture);
