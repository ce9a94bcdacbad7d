// Seeds of the PVR targets: textures of every layout the converter reads, as files and inside loaded
// blocks with their texture lists.
#include <cstring>

#include "KAPPO/kpTex.h"
#include "kit/pvr_writer.h"
#include "seeds/seeds.h"

namespace {

struct Format {
  uint8_t pixelFormat, dataFormat;
  unsigned width, height;
  const char* name;
};
const Format kFormats[] = {
    {1, 1, 8, 8, "twiddled"},
    {6, 1, 4, 4, "twiddled-32bit"},
    {5, 13, 16, 4, "twiddled-rectangle"},
    {2, 2, 16, 16, "twiddled-mips"},
    {0, 3, 8, 8, "vq"},
    {2, 4, 8, 8, "vq-mips"},
    {1, 16, 8, 8, "small-vq"},
    {5, 17, 16, 16, "small-vq-mips"},
    {1, 9, 5, 3, "rows"},
    {6, 11, 3, 2, "rows-32bit"},
    {1, 18, 4, 4, "twiddled-mips-18"},
};

// A loaded block: words written at offsets, bytes appended at the end.
class Block {
 public:
  explicit Block(size_t size) : bytes_(size, 0) {}
  void Word(size_t at, uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  uint32_t Append(const fuzz::Bytes& more) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const uint32_t at = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return at;
  }
  const fuzz::Bytes& bytes() const { return bytes_; }

 private:
  fuzz::Bytes bytes_;
};

}  // namespace

ZT_FUZZ_SEEDS(pvr_file) {
  for (const Format& f : kFormats) {
    const kit::PvrTexture t = kit::MakePvrTexture(f.pixelFormat, f.dataFormat, f.width, f.height, 3);
    out.Add(f.name, fuzz::FuzzInputWriter().Byte(1 | 2).Rest(t.File({42})).bytes());
  }
  // Two "GBIX" chunks, the second of an unusual length; a bare "PVRT" chunk.
  fuzz::Bytes twoChunks = kit::GbixChunk(7, 12);
  const fuzz::Bytes file = kit::MakePvrTexture(1, 2, 8, 8, 4).File({9});
  twoChunks.insert(twoChunks.end(), file.begin(), file.end());
  out.Add("two-gbix-chunks", fuzz::FuzzInputWriter().Byte(2 | 3 << 4).Rest(twoChunks).bytes());
  out.Add("no-gbix", fuzz::FuzzInputWriter().Byte(1).Rest(kit::MakePvrTexture(6, 9, 4, 4, 5).File()).bytes());
}

ZT_FUZZ_SEEDS(pvr_memory) {
  // A list of three entries: PVR data by TextureInfo address, raw texels by TextureInfo, and a file name.
  {
    Block b(8 + 3 * 12);
    b.Word(0, 8);
    b.Word(4, 3);
    const kit::PvrTexture pvr = kit::MakePvrTexture(1, 2, 8, 8, 6);
    const kit::PvrTexture raw = kit::MakePvrTexture(5, 9, 4, 4, 7);
    const uint32_t pvrData = b.Append(pvr.File({11}));
    const uint32_t rawData = b.Append(raw.texels);
    const auto info = [&](uint32_t address, uint32_t type, uint32_t w, uint32_t h) {
      fuzz::Bytes r(24, 0);
      const uint32_t words[6] = {address, type, 0, 0, w, h};
      std::memcpy(r.data(), words, sizeof words);
      return b.Append(r);
    };
    const uint32_t info0 = info(pvrData, 0, 0, 0);
    const uint32_t info1 = info(rawData, (5u | 9u << 8) << 16, 4, 4);
    const char name[] = "TEX\\NONE.PVR";
    const uint32_t name2 = b.Append(fuzz::Bytes(name, name + sizeof name));
    b.Word(8, info0);
    b.Word(12, KPD_TEXATTR_TYPE_MEMORY);
    b.Word(20, info1);
    b.Word(24, KPD_TEXATTR_TYPE_MEMORY | KPD_TEXATTR_GLOBALINDEX);
    b.Word(28, 77);
    b.Word(32, name2);
    out.Add("list-of-three", fuzz::FuzzInputWriter().Byte(2 | 4 | 8 | 16).Word(rawData).Rest(b.bytes()).bytes());
    out.Add("list-of-three-console",
            fuzz::FuzzInputWriter().Byte(1 | 2 | 4 | 1 << 5).Word(pvrData + 16).Rest(b.bytes()).bytes());
  }
  // One memory entry per layout.
  for (const Format& f : kFormats) {
    Block b(8 + 12 + 24);
    b.Word(0, 8);
    b.Word(4, 1);
    b.Word(8, 20);
    b.Word(12, KPD_TEXATTR_TYPE_MEMORY);
    const uint32_t data = b.Append(kit::MakePvrTexture(f.pixelFormat, f.dataFormat, f.width, f.height, 8).File());
    b.Word(20, data);
    out.Add(std::string("one-") + f.name, fuzz::FuzzInputWriter().Byte(2 | 8 | 16).Word(data).Rest(b.bytes()).bytes());
  }
}
