/*
 * Keeps the texels of textures and surfaces and the contents of vertex buffers in byte vectors,
 * and hands out pointers into them on lock. A lock checks its arguments and sets a flag, and
 * further locks of the same level, surface or buffer are refused until it is unlocked. Unlocking a
 * texture level or a vertex buffer ends in OnUnlocked, where a derived class can pick up the new
 * bytes; surfaces have no such hook. The free functions hold no state: they size mip chains, count
 * vertices and fill default state tables.
 */
#include "HOST/d3d9/resources.h"

#include <algorithm>

namespace host::d3d9 {

// Halving the larger side until it reaches 1 counts the whole chain, so 256 x 64 has 9 levels. A
// request beyond that is cut to 9, and the result is at least 1.
u32 MipLevelCount(u32 width, u32 height, u32 levels) {
  u32 full = 1;
  for (u32 s = std::max(width, height); s > 1; s >>= 1) ++full;
  return (levels == 0 || levels > full) ? full : levels;
}

MemoryTexture::MemoryTexture(u32 width, u32 height, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool)
    : usage_(usage), format_(format), pool_(pool) {
  const u32 n = MipLevelCount(width, height, levels);
  const u32 bpp = FormatBytes(format);
  levels_.resize(n);
  for (u32 i = 0; i < n; ++i) {
    Level& l = levels_[i];
    // The shorter side reaches 1 first and stays there: level 7 of 256 x 64 is 2 x 1, where the
    // shift alone would give height 0.
    l.width = std::max(1u, width >> i);
    l.height = std::max(1u, height >> i);
    l.pitch = l.width * bpp;
    l.bytes.assign(static_cast<size_t>(l.pitch) * l.height, 0);
  }
}

HRESULT MemoryTexture::GetLevelDesc(u32 level, D3DSURFACE_DESC* out) {
  if (level >= levels_.size() || !out) return D3DERR_INVALIDCALL;
  const Level& l = levels_[level];
  *out = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, l.width, l.height};
  return S_OK;
}

HRESULT MemoryTexture::LockRect(u32 level, D3DLOCKED_RECT* out, const RECT* rect, u32) {
  if (level >= levels_.size() || !out) return D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  if (l.locked) return D3DERR_INVALIDCALL;
  size_t offset = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<s32>(l.width) ||
        rect->bottom > static_cast<s32>(l.height) || rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    // The pointer moves to the rectangle's first texel while Pitch stays that of the whole level.
    // With 4-byte texels and width 64, left 3 and top 2 give 2 * 256 + 12 = 524.
    offset = static_cast<size_t>(rect->top) * l.pitch + static_cast<size_t>(rect->left) * FormatBytes(format_);
  }
  l.locked = true;
  out->Pitch = static_cast<s32>(l.pitch);
  out->pBits = l.bytes.data() + offset;
  return S_OK;
}

HRESULT MemoryTexture::UnlockRect(u32 level) {
  if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
  levels_[level].locked = false;
  // The flag is cleared first, so the hook finds the level unlocked.
  OnUnlocked(level);
  return S_OK;
}

MemorySurface::MemorySurface(u32 width, u32 height, D3DFORMAT format, D3DPOOL pool, u32 usage,
                             D3DMULTISAMPLE_TYPE samples, bool lockable)
    : desc_{format, D3DRTYPE_SURFACE, usage, pool, samples, 0, width, height},
      pitch_(width * FormatBytes(format)),
      lockable_(lockable),
      bytes_(static_cast<size_t>(width * FormatBytes(format)) * height, 0) {}

HRESULT MemorySurface::GetDesc(D3DSURFACE_DESC* out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = desc_;
  return S_OK;
}

HRESULT MemorySurface::LockRect(D3DLOCKED_RECT* out, const RECT* rect, u32) {
  // Only whole-surface locks are served; a rectangle is refused even if it covers everything.
  if (!out || !lockable_ || locked_ || rect) return D3DERR_INVALIDCALL;
  locked_ = true;
  out->Pitch = static_cast<s32>(pitch_);
  out->pBits = bytes_.data();
  return S_OK;
}

HRESULT MemorySurface::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

HRESULT MemoryVertexBuffer::Lock(u32 offset, u32 size, void** out, u32) {
  if (!out || locked_ || offset > bytes_.size()) return D3DERR_INVALIDCALL;
  // Subtracting avoids the 32-bit wrap that offset + size could have, and the check above keeps
  // the difference from going below zero. Size 0 skips the test.
  if (size != 0 && size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  *out = bytes_.data() + offset;
  return S_OK;
}

HRESULT MemoryVertexBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  OnUnlocked();
  return S_OK;
}

}  // namespace host::d3d9

namespace host::d3d9 {

void DefaultRenderStates(u32 (&s)[kRenderStateCount]) {
  for (u32& v : s) v = 0;
  s[D3DRS_ZENABLE] = D3DZB_TRUE;
  s[D3DRS_ZWRITEENABLE] = 1;
  s[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  s[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  s[D3DRS_CULLMODE] = D3DCULL_CCW;
  s[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  s[D3DRS_ALPHABLENDENABLE] = 0;
  s[D3DRS_STENCILENABLE] = 0;
  s[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
  s[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
  s[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  s[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  s[D3DRS_STENCILREF] = 0;
  s[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
  s[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  s[D3DRS_MULTISAMPLEANTIALIAS] = 1;
  s[D3DRS_COLORWRITEENABLE] = D3DCOLORWRITEENABLE_ALL;
  s[D3DRS_SCISSORTESTENABLE] = 0;
  s[D3DRS_DEPTHBIAS] = 0;
}

void DefaultSamplerStates(u32 (&s)[kSamplerStateCount]) {
  for (u32& v : s) v = 0;
  s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
  s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
  s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
  s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
  s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
  s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
  s[D3DSAMP_MAXANISOTROPY] = 1;
}

// A strip's first triangle takes three vertices and each later one adds one: 4 primitives read 6
// vertices as a strip, 12 otherwise. Without the zero check an empty strip would count 2.
u32 VerticesOf(D3DPRIMITIVETYPE type, u32 n) {
  if (n == 0) return 0;
  return type == D3DPT_TRIANGLESTRIP ? n + 2 : n * 3;
}

}  // namespace host::d3d9
