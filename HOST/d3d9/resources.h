// Resources of the Direct3D stand-in that keep their texels or vertices in memory; the back ends derive
// from them and learn of every unlock (to upload, or to record).
#pragma once

#include <vector>

#include "HOST/d3d9/d3d9.h"

namespace host::d3d9 {

// Levels of a mip chain from width x height down to 1 x 1 (levels 0 = the whole chain).
u32 MipLevelCount(u32 width, u32 height, u32 levels);

class MemoryTexture : public IDirect3DTexture9 {
 public:
  struct Level {
    u32 width = 0, height = 0, pitch = 0;
    std::vector<u8> bytes;
    bool locked = false;
  };
  MemoryTexture(u32 width, u32 height, u32 levels, u32 usage, D3DFORMAT format, D3DPOOL pool);

  u32 GetLevelCount() override { return static_cast<u32>(levels_.size()); }
  HRESULT GetLevelDesc(u32 level, D3DSURFACE_DESC* out) override;
  HRESULT LockRect(u32 level, D3DLOCKED_RECT* out, const RECT* rect, u32 flags) override;
  HRESULT UnlockRect(u32 level) override;

  D3DFORMAT Format() const { return format_; }
  D3DPOOL Pool() const { return pool_; }
  u32 Usage() const { return usage_; }
  const Level& LevelData(u32 level) const { return levels_[level]; }
  Level& MutableLevel(u32 level) { return levels_[level]; }

 protected:
  virtual void OnUnlocked(u32 level) { (void)level; }

 private:
  std::vector<Level> levels_;
  u32 usage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
};

class MemorySurface : public IDirect3DSurface9 {
 public:
  MemorySurface(u32 width, u32 height, D3DFORMAT format, D3DPOOL pool, u32 usage, D3DMULTISAMPLE_TYPE samples,
                bool lockable);
  HRESULT GetDesc(D3DSURFACE_DESC* out) override;
  HRESULT LockRect(D3DLOCKED_RECT* out, const RECT* rect, u32 flags) override;
  HRESULT UnlockRect() override;
  std::vector<u8>& Bytes() { return bytes_; }
  u32 Pitch() const { return pitch_; }
  const D3DSURFACE_DESC& Desc() const { return desc_; }

 private:
  D3DSURFACE_DESC desc_;
  u32 pitch_;
  bool lockable_;
  bool locked_ = false;
  std::vector<u8> bytes_;
};

class MemoryVertexBuffer : public IDirect3DVertexBuffer9 {
 public:
  MemoryVertexBuffer(u32 length, u32 usage, D3DPOOL pool) : bytes_(length), usage_(usage), pool_(pool) {}
  HRESULT Lock(u32 offset, u32 size, void** out, u32 flags) override;
  HRESULT Unlock() override;
  u32 Size() const override { return static_cast<u32>(bytes_.size()); }
  const std::vector<u8>& Bytes() const { return bytes_; }
  D3DPOOL Pool() const { return pool_; }
  u32 Usage() const { return usage_; }

 protected:
  virtual void OnUnlocked() {}

 private:
  std::vector<u8> bytes_;
  u32 usage_;
  D3DPOOL pool_;
  bool locked_ = false;
};

}  // namespace host::d3d9

namespace host::d3d9 {

// A device's states after creation and after a reset.
void DefaultRenderStates(u32 (&states)[kRenderStateCount]);
void DefaultSamplerStates(u32 (&states)[kSamplerStateCount]);
// Vertices a draw of primitiveCount primitives of the type reads.
u32 VerticesOf(D3DPRIMITIVETYPE type, u32 primitiveCount);

}  // namespace host::d3d9
