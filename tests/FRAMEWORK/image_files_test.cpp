// Pictures loaded into image textures from the image archive and loose files, on the recording device:
// exact texels, the three box-filtered mip levels, the archive-or-loose rule, and files that do not decode.
#include "FRAMEWORK/image_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "kit/arc_writer.h"
#include "kit/bmp_writer.h"
#include "kit/png_writer.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"
#include "kit/tga_writer.h"
#include "kit/video_harness.h"

namespace {

// One mip level copied out of a texture, its rows packed without padding. It stays 0 x 0 when the
// level can't be read.
struct Level {
  u32 width = 0, height = 0;
  std::vector<u32> texels;
};

// Failures return an empty level, so a missing level shows up as a failed comparison in the test
// and not as a crash.
Level ReadLevel(IDirect3DTexture9* texture, u32 level) {
  Level out;
  D3DSURFACE_DESC desc;
  if (FAILED(texture->GetLevelDesc(level, &desc))) return out;
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return out;
  out.width = desc.Width;
  out.height = desc.Height;
  for (u32 y = 0; y < desc.Height; ++y) {
    // Pitch counts bytes and may exceed the row's own size, so the row's address is worked out in
    // bytes before the cast to texels.
    const u32* row = reinterpret_cast<const u32*>(static_cast<const u8*>(locked.pBits) + y * locked.Pitch);
    out.texels.insert(out.texels.end(), row, row + desc.Width);
  }
  texture->UnlockRect(level);
  return out;
}

// The next level of a box-filtered chain of even sides: each channel the rounded mean of a 2 x 2 block.
std::vector<u32> Box(const std::vector<u32>& t, u32 width, u32 height) {
  std::vector<u32> out;
  for (u32 y = 0; y < height / 2; ++y)
    for (u32 x = 0; x < width / 2; ++x) {
      u32 r = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Starting at 2 makes the division by 4 round to nearest: 10, 11, 11, 11 sum to 43, and 45
        // / 4 gives 11. The largest sum is 1022, which still yields 255, so no channel spills into
        // the next.
        u32 sum = 2;
        for (u32 dy = 0; dy < 2; ++dy)
          for (u32 dx = 0; dx < 2; ++dx) sum += (t[(2 * y + dy) * width + 2 * x + dx] >> shift) & 0xFF;
        r |= (sum / 4) << shift;
      }
      out.push_back(r);
    }
  return out;
}

// Lets a unique_ptr free an image through DeleteImageTexture, so a test that stops at an ASSERT
// leaks nothing.
struct ImageDeleter {
  void operator()(ImageTexture* image) const { DeleteImageTexture(image); }
};
using Image = std::unique_ptr<ImageTexture, ImageDeleter>;

// Runs each test inside its own temporary folder, with loose pictures under CUSTOM and a recording
// device. The constructor body runs after the members are built, so the directories are set up
// with that folder already current.
class ImageFilesTest : public testing::Test {
 protected:
  ImageFilesTest() : cwd_(dir_.path()) {
    kit::RemoveSetupFile();
    GetApplication()->SetupDirectories();
  }
  void SetUp() override { ASSERT_EQ(video_.Init(), kit::RecordingVideo::kNoExit); }
  // The archive is a global that a test may have opened. It is deleted in the destructor's body,
  // before the members and with them the temporary folder go away; for the other tests it is null
  // and the delete does nothing.
  ~ImageFilesTest() override {
    delete g_imageArchive;
    g_imageArchive = nullptr;
  }
  void WriteLoose(const std::string& name, const std::vector<uint8_t>& bytes) { dir_.Write("CUSTOM/" + name, bytes); }
  Image Load(const char* name) { return Image(LoadImageTexture(name)); }

  // The order of these members matters: the folder must exist before it becomes the current one,
  // and destruction runs the other way round. The images are locals of the tests, so they are
  // released while video_ is still alive.
  kit::TempDir dir_;
  kit::ScopedCurrentFolder cwd_;
  kit::RecordingVideo video_;
};

TEST_F(ImageFilesTest, LoosePngGivesExactTexelsAndThreeBoxFilteredLevels) {
  // 300 x 200 is not a power of two, yet halves evenly twice, to 150 x 100 and 75 x 50, as Box()
  // requires.
  const auto texels = kit::PatternTexels(300, 200);
  WriteLoose("menu/title.png", kit::BuildPng(300, 200, texels));
  video_.device()->ClearRecords();
  // The name is given with a backslash while the file was written with a slash; both must lead to
  // the same picture.
  Image image = Load("menu\\title.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 300u);
  EXPECT_EQ(image->height, 200u);
  EXPECT_EQ(image->dynamic, 0);
  // 21 is the numeric value of D3DFMT_A8R8G8B8, the format the texture itself is checked for
  // below.
  EXPECT_EQ(image->format, 21u);
  ASSERT_TRUE(image->texture);
  ASSERT_EQ(image->texture->GetLevelCount(), 3u);
  D3DSURFACE_DESC top;
  ASSERT_EQ(image->texture->GetLevelDesc(0, &top), S_OK);
  // The scales are the share of the texture that the image fills. They are compared with the
  // texture's real size because a device may round it up.
  EXPECT_FLOAT_EQ(image->uScale, 300.0f / static_cast<float>(top.Width));
  EXPECT_FLOAT_EQ(image->vScale, 200.0f / static_cast<float>(top.Height));
  EXPECT_EQ(top.Pool, D3DPOOL_MANAGED);
  EXPECT_EQ(top.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(video_.device()->CountCalls("CreateTexture"), 1u);

  const Level l0 = ReadLevel(image->texture, 0), l1 = ReadLevel(image->texture, 1), l2 = ReadLevel(image->texture, 2);
  EXPECT_EQ(l0.width, 300u);
  EXPECT_EQ(l0.height, 200u);
  EXPECT_EQ(l0.texels, texels);
  EXPECT_EQ(l1.width, 150u);
  EXPECT_EQ(l1.height, 100u);
  EXPECT_EQ(l1.texels, Box(texels, 300, 200));
  EXPECT_EQ(l2.width, 75u);
  EXPECT_EQ(l2.height, 50u);
  // The third level is filtered from the second one's already rounded texels, not from the top
  // level, so the rounding happens twice.
  EXPECT_EQ(l2.texels, Box(l1.texels, 150, 100));
}

TEST_F(ImageFilesTest, OpaquePngHasFullAlpha) {
  auto texels = kit::PatternTexels(5, 3);
  // The last argument leaves the alpha channel out of the file. The expected texels get their
  // alpha forced to 255 below, since the pattern's own alpha is lost.
  WriteLoose("rgb.png", kit::BuildPng(5, 3, texels, false));
  Image image = Load("rgb.png");
  ASSERT_TRUE(image);
  for (u32& t : texels) t |= 0xFF000000u;
  EXPECT_EQ(ReadLevel(image->texture, 0).texels, texels);
  // Sides of 5 and 3 halve to 2 x 1, then 1 x 1.
  EXPECT_EQ(ReadLevel(image->texture, 1).width, 2u);
  EXPECT_EQ(ReadLevel(image->texture, 2).height, 1u);
}

TEST_F(ImageFilesTest, ArchiveEntriesComeFirstUnderTheirSlashNames) {
  // The two pictures have different shapes, 4 x 4 and 8 x 2, so the width alone tells which source
  // was used.
  const auto archived = kit::PatternTexels(4, 4);
  const auto loose = kit::PatternTexels(8, 2);
  dir_.Write("CUSTOM/IMAGES.ARC", kit::BuildArc({{"menu/title.png", kit::BuildPng(4, 4, archived)},
                                                 {"broken.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'}}}));
  ASSERT_TRUE(OpenImagesArchive("IMAGES.ARC"));
  WriteLoose("menu/title.png", kit::BuildPng(8, 2, loose));
  // A good loose copy of the broken entry is there on purpose: the load has to fail although this
  // file would decode.
  WriteLoose("broken.png", kit::BuildPng(8, 2, loose));
  WriteLoose("other/pic.png", kit::BuildPng(8, 2, loose));

  Image fromArchive = Load("menu\\title.png");
  ASSERT_TRUE(fromArchive);
  EXPECT_EQ(fromArchive->width, 4u);
  EXPECT_EQ(ReadLevel(fromArchive->texture, 0).texels, archived);
  // An entry that does not decode fails the load; the loose file of that name is not tried.
  EXPECT_FALSE(Load("broken.png"));
  // A name the archive lacks is read loose, as written.
  Image other = Load("other\\pic.png");
  ASSERT_TRUE(other);
  EXPECT_EQ(ReadLevel(other->texture, 0).texels, loose);
}

TEST_F(ImageFilesTest, ImagesArchiveThatDoesNotOpen) {
  EXPECT_FALSE(OpenImagesArchive("IMAGES.ARC"));
  // A failed open leaves the global null, which sends later loads straight to the loose files.
  EXPECT_EQ(g_imageArchive, nullptr);
  WriteLoose("a.png", kit::BuildPng(2, 2, kit::PatternTexels(2, 2)));
  EXPECT_TRUE(Load("a.png"));
}

// A picture format and the function that writes it. keepsAlpha is false where the file holds three
// bytes per texel, and those must load with an alpha of 255.
struct FormatCase {
  const char* name;
  // A plain function pointer, so builders of this exact form are named directly, and those with a
  // further parameter are wrapped in a lambda without captures.
  std::vector<uint8_t> (*build)(uint32_t, uint32_t, const std::vector<uint32_t>&);
  bool keepsAlpha;
};

class ImageFormats : public ImageFilesTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(ImageFormats, DecodeToTheSameTexels) {
  // The odd width matters for the 24-bit bitmap: 7 texels take 21 bytes, and its rows are padded
  // to 24.
  auto texels = kit::PatternTexels(7, 5);
  // These are the last four texels of the first row, so the run ends where the row does.
  texels[3] = texels[4] = texels[5] = texels[6] = 0x80102030u;  // a run for the coded forms
  // The extension names no format, so the decoder has to be chosen from the contents.
  WriteLoose("picture.img", GetParam().build(7, 5, texels));
  Image image = Load("picture.img");
  ASSERT_TRUE(image);
  if (!GetParam().keepsAlpha)
    for (u32& t : texels) t |= 0xFF000000u;
  EXPECT_EQ(ReadLevel(image->texture, 0).texels, texels);
}

// The case names become part of the test names, so they must be plain letters and digits without
// spaces.
INSTANTIATE_TEST_SUITE_P(Files, ImageFormats,
                         testing::Values(FormatCase{"Png",
                                                    [](uint32_t w, uint32_t h, const std::vector<uint32_t>& t) {
                                                      return kit::BuildPng(w, h, t);
                                                    },
                                                    true},
                                         FormatCase{"Bmp24", kit::BuildBmp24, false},
                                         FormatCase{"Tga32",
                                                    [](uint32_t w, uint32_t h, const std::vector<uint32_t>& t) {
                                                      return kit::BuildTga32(w, h, t, false);
                                                    },
                                                    true},
                                         FormatCase{"Tga32Rle",
                                                    [](uint32_t w, uint32_t h, const std::vector<uint32_t>& t) {
                                                      return kit::BuildTga32(w, h, t, true);
                                                    },
                                                    true}),
                         [](const testing::TestParamInfo<FormatCase>& i) { return i.param.name; });

// The bytes come from a function, so they are built when the case runs and not while the tests are
// being registered.
struct BadFile {
  const char* name;
  std::vector<uint8_t> (*bytes)();
};

class UndecodableImage : public ImageFilesTest, public testing::WithParamInterface<BadFile> {};

TEST_P(UndecodableImage, FailsTheLoad) {
  WriteLoose("bad.png", GetParam().bytes());
  // Clearing here limits the count to this one load. It must stay at zero, which means that the
  // picture is decoded in full before the texture is created.
  video_.device()->ClearRecords();
  EXPECT_FALSE(Load("bad.png"));
  // Nothing is left half made on the device.
  EXPECT_EQ(video_.device()->CountCalls("CreateTexture"), 0u);
}

// The intact picture that the damaged PNG cases start from, each changing one thing.
std::vector<uint8_t> GoodPng() { return kit::BuildPng(16, 16, kit::PatternTexels(16, 16)); }
// Writes v with its lowest byte first, the byte order of bitmap headers. The four bytes from at
// must already exist, as the vector is not grown.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UndecodableImage,
    testing::Values(BadFile{"Empty", [] { return std::vector<uint8_t>{}; }},
                    BadFile{"Text",
                            [] { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '\n'}; }},
                    BadFile{"PngCutInHalf",
                            [] {
                              auto b = GoodPng();
                              b.resize(b.size() / 2);
                              return b;
                            }},
                    BadFile{"PngSignatureOnly",
                            [] {
                              auto b = GoodPng();
                              // The first 8 bytes are the PNG signature, so no chunk follows at
                              // all.
                              b.resize(8);
                              return b;
                            }},
                    BadFile{"PngDamagedHeaderChecksum",
                            [] {
                              auto b = GoodPng();
                              // The offset is 8 bytes of signature, 4 of length, 4 of chunk type
                              // and 13 of header data: 8 + 4 + 4 + 13 = 29.
                              b[29] ^= 0xFF;  // the IHDR chunk's CRC
                              return b;
                            }},
                    BadFile{"PngHugeWidth",
                            [] {
                              auto b = GoodPng();
                              // PNG numbers have their highest byte first, so this one byte turns
                              // the width from 16 into 0x7F000010, over two thousand million.
                              b[16] = 0x7F;  // IHDR width (the CRC no longer matches either)
                              return b;
                            }},
                    BadFile{"BmpHugeSize",
                            [] {
                              auto b = kit::BuildBmp24(2, 2, kit::PatternTexels(2, 2));
                              // The width is at 18, behind the 14-byte file header and the size
                              // field of the next header. At three bytes a texel, a row this wide
                              // no longer fits in 32 bits.
                              Put32(b, 18, 0x7FFFFFFF);
                              return b;
                            }},
                    BadFile{"BmpPixelsCut",
                            [] {
                              auto b = kit::BuildBmp24(8, 8, kit::PatternTexels(8, 8));
                              // 8 texels take 24 bytes a row, so 182 of the 192 pixel bytes
                              // remain.
                              b.resize(b.size() - 10);
                              return b;
                            }},
                    BadFile{"BmpPixelOffsetPastTheEnd",
                            [] {
                              auto b = kit::BuildBmp24(2, 2, kit::PatternTexels(2, 2));
                              // Offset 10 holds the position of the pixels. The value is so close
                              // to the 32-bit limit that adding 16 to it wraps round to 0, so a
                              // check done with a plain 32-bit sum would let it through.
                              Put32(b, 10, 0xFFFFFFF0u);
                              return b;
                            }},
                    BadFile{"TgaRunPastThePicture",
                            [] {
                              auto b = kit::BuildTga32(4, 1, std::vector<uint32_t>(4, 0xFF00FF00u), true);
                              // The header takes 18 bytes, so this is the first packet's leading
                              // byte. Its top bit marks a run and the other seven hold the length
                              // less one.
                              b[18] = 0x80 | 100;  // a run of 101 texels in a picture of 4
                              return b;
                            }},
                    BadFile{"TgaPixelsCut",
                            [] {
                              auto b = kit::BuildTga32(4, 4, kit::PatternTexels(4, 4), false);
                              // A single byte less than the 64 that 16 texels need must be enough
                              // to fail.
                              b.resize(b.size() - 1);
                              return b;
                            }}),
    [](const testing::TestParamInfo<BadFile>& i) { return i.param.name; });

TEST_F(ImageFilesTest, MissingFileIsNull) {
  EXPECT_FALSE(Load("nowhere.png"));
  // A null name counts as a missing file.
  EXPECT_FALSE(Load(nullptr));
}

}  // namespace
