// Texture-slot tests run on the recording Direct3D device with a mapped console-memory image, the
// install folder in a temporary folder and a 500-slot table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "HOST/base/memory.h"
#include "HOST/d3d9/recording.h"
#include "HOST/d3d9/resources.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpTexConv.h"
#include "kit/pvr_writer.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

class TextureTest : public testing::Test {
 protected:
  void SetUp() override {
    DestroyApplication();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    app_ = GetApplication();
    app_->SetupDirectories();
    ASSERT_TRUE(app_->MapPLMemory());
    video_ = std::make_unique<kit::RecordingVideo>();
    ASSERT_EQ(video_->Init(), kit::RecordingVideo::kNoExit);
    device_ = video_->device();
    ASSERT_NE(device_, nullptr);
    slots_.assign(500, TextureSlot{});
    kpInitTexture(slots_.data(), 500);
    device_->ClearRecords();
    kit::RecordedReports().Clear();
  }
  void TearDown() override {
    kpReleaseTextureAll();
    kpInitTexture(nullptr, 0);
    video_.reset();
    app_->UnmapPLMemory();
    DestroyApplication();
    cwd_.reset();
  }

  // Bytes placed for the test where loaded data lies: in the console-memory image, one after another from
  // kKeptAt (each at a 4-byte boundary); answers their image address.
  const u8* Keep(const std::vector<u8>& bytes) {
    EXPECT_LE(keptAt_ + bytes.size(), kKeptEnd) << "the kept data would reach the test's fixed places";
    u8* at = ImagePtr(keptAt_);
    std::memcpy(at, bytes.data(), bytes.size());
    keptAt_ += (u32(bytes.size()) + 3) & ~3u;
    return at;
  }
  // A list of n entries, kept alive for the test.
  TextureList* MakeList(u32 n) {
    entries_.emplace_back(n, TextureNameEntry{});
    lists_.push_back(TextureList{entries_.back().data(), n});
    return &lists_.back();
  }
  // Copies bytes into the console-memory image at a nominal address, returning its console address.
  const void* PutInImage(u32 nominal, const std::vector<u8>& bytes) {
    std::memcpy(ImagePtr(nominal), bytes.data(), bytes.size());
    return reinterpret_cast<const void*>(uintptr_t(0x8C000000u + (nominal - 0x20000000u)));
  }

  static host::d3d9::MemoryTexture* Memory(IDirect3DTexture9* t) { return dynamic_cast<host::d3d9::MemoryTexture*>(t); }
  // The reference count the host texture has besides the library's (it is released when it drops to 0).
  static u32 References(IDirect3DTexture9* t) {
    t->AddRef();
    return t->Release();
  }

  // Every level of the host texture holds the written pictures, texel for texel.
  static void ExpectHolds(IDirect3DTexture9* t, const kit::PvrTexture& want, const std::string& label) {
    host::d3d9::MemoryTexture* m = Memory(t);
    ASSERT_NE(m, nullptr) << label;
    ASSERT_EQ(m->GetLevelCount(), want.levels.size()) << label;
    const u32 bpp = kpTexelBytes(want.pixelFormat);
    for (u32 i = 0; i < want.levels.size(); ++i) {
      const auto& level = m->LevelData(i);
      const kit::PvrPicture& p = want.levels[i];
      ASSERT_EQ(level.width, std::max(1u, want.width >> i)) << label;
      u32 wrong = 0;
      for (u32 y = 0; y < p.height; ++y)
        for (u32 x = 0; x < p.width; ++x) {
          u32 v = 0;
          std::memcpy(&v, level.bytes.data() + size_t(y) * level.pitch + size_t(x) * bpp, bpp);
          if (v != p.At(x, y) && wrong++ < 3)
            ADD_FAILURE() << label << " level " << i << " (" << x << ", " << y << ") " << v << " != " << p.At(x, y);
        }
      EXPECT_EQ(wrong, 0u) << label << " level " << i;
    }
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  CApplication* app_ = nullptr;
  std::unique_ptr<kit::RecordingVideo> video_;
  host::d3d9::RecordingDevice* device_ = nullptr;
  std::vector<TextureSlot> slots_;
  static constexpr u32 kKeptAt = 0x20100000u, kKeptEnd = 0x20500000u;
  u32 keptAt_ = kKeptAt;
  std::list<std::vector<TextureNameEntry>> entries_;
  std::list<TextureList> lists_;
};
