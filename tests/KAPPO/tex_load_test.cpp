#include "BRANKEL/adxf.h"
#include "kit/fuzz_regressions.h"
#include "tex_fixture.h"

namespace {

using LoadTest = TextureTest;

struct Format {
  u8 pixelFormat, dataFormat;
  u32 width, height;
};

// Every layout and pixel format, loaded from memory with its header, gives the written pictures on the
// device, with the level count and format the data asks for.
TEST_F(LoadTest, EveryLayoutAndFormatReachesTheDeviceExactly) {
  const Format formats[] = {
      {1, 1, 64, 64},    {0, 1, 8, 8},    {6, 1, 32, 32}, {5, 13, 64, 16}, {6, 13, 8, 32},  {2, 2, 256, 256},
      {6, 2, 16, 16},    {1, 18, 32, 32}, {0, 3, 32, 32}, {2, 4, 64, 64},  {1, 16, 16, 16}, {5, 17, 32, 32},
      {2, 17, 128, 128}, {1, 9, 20, 10},  {6, 9, 3, 7},   {0, 11, 640, 4}, {1, 4, 1, 1},
  };
  const u32 n = std::size(formats);
  TextureList* list = MakeList(n);
  std::vector<kit::PvrTexture> written;
  for (u32 i = 0; i < n; ++i) {
    const Format& f = formats[i];
    written.push_back(kit::MakePvrTexture(f.pixelFormat, f.dataFormat, f.width, f.height, 10 + i));
    const u8* data = Keep(written.back().File({1000 + i}));
    ASSERT_EQ(kpLoadTextureFromMem(&list->entries[i], data, nullptr), 1);
  }
  ASSERT_EQ(kpCountUsedTextures(), s32(n));
  for (u32 i = 0; i < n; ++i) {
    const Format& f = formats[i];
    const std::string label = "pf " + std::to_string(f.pixelFormat) + " df " + std::to_string(f.dataFormat);
    TextureSlot* slot = list->entries[i].slot;
    ASSERT_EQ(slot, &slots_[i]) << label;
    EXPECT_EQ(slot->globalIndex, s32(1000 + i)) << label;
    EXPECT_EQ(slot->type, u32(f.pixelFormat | f.dataFormat << 8) << 16) << label;
    EXPECT_EQ(slot->width, f.width) << label;
    EXPECT_EQ(slot->height, f.height) << label;
    EXPECT_EQ(slot->refCount, 1) << label;
    ExpectHolds(slot->texture, written[i], label);
  }
  // Mipmapped data asks for as many levels as the width has bits, the rest for one.
  EXPECT_EQ(device_->CountCalls("CreateTexture", 256), 1u);
  for (const auto& c : device_->Calls()) {
    if (c.op == "CreateTexture" && c.args[0] == 256) {
      EXPECT_EQ(c.args[2], 9u);
    }
  }
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(LoadTest, FileEntriesReadTheFileAndTheLastGlobalIndexCounts) {
  const kit::PvrTexture t = kit::MakePvrTexture(1, 2, 32, 32, 5);
  install_.Write("DATA/TEX/A.PVR", t.File({7, 8, 900}));
  TextureList* list = MakeList(2);
  static const char kName[] = "tex\\a.pvr";
  static const char kMissing[] = "TEX\\MISSING.PVR";
  kpSetTextureName(&list->entries[0], kName, 0, 0);
  kpSetTextureName(&list->entries[1], kMissing, 77, 0);
  EXPECT_EQ(kpLoadTexture(list), 1);
  ASSERT_EQ(list->entries[0].slot, &slots_[0]);
  EXPECT_EQ(slots_[0].globalIndex, 900);
  ExpectHolds(slots_[0].texture, t, "file");
  // A file that is not there loads nothing and says nothing; the entry keeps its slot word.
  EXPECT_EQ(list->entries[1].globalIndex, 77);
  EXPECT_EQ(kpCountUsedTextures(), 1);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(LoadTest, MemoryEntriesUseTheirInfoRecordAndTheGivenGlobalIndex) {
  // Raw rows in the console-memory image, named by a console address in the info record.
  const kit::PvrTexture rows = kit::MakePvrTexture(2, 9, 16, 8, 3);
  const void* texels = PutInImage(0x20400000u, rows.texels);
  // A headed twiddled texture in the image: its own header wins over the info record.
  const kit::PvrTexture twiddled = kit::MakePvrTexture(1, 1, 8, 8, 4);
  const void* headed = PutInImage(0x20410000u, twiddled.File({55}));
  TextureInfo info[2];
  kpInitTextureInfo(&info[0], texels, 2 | 9 << 8, 16, 8);
  kpInitTextureInfo(&info[1], headed, 2 | 9 << 8, 16, 8);
  EXPECT_EQ(info[0].type, 0x09020000u);
  TextureList* list = MakeList(2);
  kpSetTextureName(&list->entries[0], &info[0], 703, KPD_TEXATTR_TYPE_MEMORY | KPD_TEXATTR_GLOBALINDEX);
  kpSetTextureName(&list->entries[1], &info[1], 0, KPD_TEXATTR_TYPE_MEMORY);
  ASSERT_EQ(kpSetTextureList(list), 1);
  EXPECT_EQ(kpLoadTextureNum(0), 1);
  EXPECT_EQ(kpLoadTextureNum(1), 1);
  ASSERT_NE(list->entries[0].slot, nullptr);
  EXPECT_EQ(list->entries[0].slot->globalIndex, 703);
  EXPECT_EQ(list->entries[0].slot->type, 0x09020000u);
  ExpectHolds(list->entries[0].slot->texture, rows, "rows");
  EXPECT_EQ(list->entries[1].slot->globalIndex, 55);
  EXPECT_EQ(list->entries[1].slot->width, 8u);
  ExpectHolds(list->entries[1].slot->texture, twiddled, "headed");
}

TEST_F(LoadTest, AutomaticGlobalIndexesCountDownFromMinus18) {
  TextureList* list = MakeList(3);
  for (u32 i = 0; i < 3; ++i)
    ASSERT_EQ(kpLoadTextureFromMem(&list->entries[i], Keep(kit::MakePvrTexture(1, 1, 8, 8, i).File()), nullptr), 1);
  EXPECT_EQ(list->entries[0].slot->globalIndex, -18);
  EXPECT_EQ(list->entries[1].slot->globalIndex, -19);
  EXPECT_EQ(list->entries[2].slot->globalIndex, -20);
  // A new start begins the count again.
  kpReleaseTextureAll();
  kpInitTexture(slots_.data(), 500);
  TextureList* again = MakeList(1);
  ASSERT_EQ(kpLoadTextureFromMem(&again->entries[0], Keep(kit::MakePvrTexture(1, 1, 8, 8, 9).File()), nullptr), 1);
  EXPECT_EQ(again->entries[0].slot->globalIndex, -18);
}

// Headers that do not fit their data are refused: nothing is created, the entry keeps its slot word.
TEST_F(LoadTest, TruncatedAndInconsistentHeadersAreRefused) {
  const std::vector<u8> good = kit::MakePvrTexture(1, 2, 16, 16, 2).File({40});
  const auto cut = [](std::vector<u8> v, size_t n) {
    v.resize(n);
    return v;
  };
  const auto with = [](std::vector<u8> v, size_t at, u8 value) {
    v[at] = value;
    return v;
  };
  struct Case {
    const char* what;
    std::vector<u8> data;
    const char* report;
  } cases[] = {
      {"texels one byte short", cut(good, good.size() - 1), "texel data holds every level"},
      {"header only", cut(good, 16 + 16), "texel data holds every level"},
      {"PVRT header cut", cut(good, 16 + 10), "PVRT header fits the data"},
      {"GBIX cut", cut(good, 10), "GBIX chunk fits the data"},
      {"GBIX length past the end", with(good, 7, 0x40), "GBIX chunk fits the data"},
      {"width 0", with(with(good, 16 + 12, 0), 16 + 13, 0), "texture sizes in range"},
      {"height 0", with(with(good, 16 + 14, 0), 16 + 15, 0), "texture sizes in range"},
      {"wider than the data", with(good, 16 + 13, 1), "texel data holds every level"},
      {"neither chunk", with(good, 0, 'X'), "texture data starts with GBIX or PVRT"},
  };
  for (auto& c : cases) {
    kit::RecordedReports().Clear();
    device_->ClearRecords();
    install_.Write("DATA/BAD.PVR", c.data);
    TextureList* list = MakeList(1);
    static const char kName[] = "BAD.PVR";
    kpSetTextureName(&list->entries[0], kName, 123, 0);
    kpLoadTexture(list);
    EXPECT_EQ(list->entries[0].globalIndex, 123) << c.what;
    EXPECT_EQ(device_->CountCalls("CreateTexture"), 0u) << c.what;
    EXPECT_EQ(kpCountUsedTextures(), 0) << c.what;
    EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report)) << c.what;
  }
}

TEST_F(LoadTest, DataAtTheEndOfTheImageIsMeasuredAgainstTheImage) {
  const kit::PvrTexture t = kit::MakePvrTexture(1, 1, 32, 32, 1);
  std::vector<u8> header = t.File();
  header.resize(16 + 100);  // only 100 texel bytes before the image ends
  const u32 at = 0x20000000u + host::kImageSize - u32(header.size());
  TextureList* list = MakeList(2);
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[0], PutInImage(at, header), nullptr), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texel data holds every level"));
  // The same texture with room for its texels loads.
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[1], PutInImage(0x20800000u, t.File()), nullptr), 1);
}

TEST_F(LoadTest, FormatsThatCannotBeConvertedOrMadeLoadNothing) {
  TextureList* list = MakeList(2);
  // The video object has no special textures on this platform.
  std::vector<u8> special = kit::PvrtHeader(0xAA, 1, 8, 8, 4);
  special.insert(special.end(), {1, 0, 0, 0});
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[0], Keep(special), nullptr), -1);
  // Pixel format 3 has no host format.
  std::vector<u8> palette = kit::PvrtHeader(3, 1, 8, 8, 128);
  palette.resize(palette.size() + 128);
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[1], Keep(palette), nullptr), -1);
  EXPECT_EQ(kpCountUsedTextures(), 0);
  EXPECT_EQ(list->entries[0].slot, nullptr);
}

// "GBIX" chunks of any length put the texels at any address; they are read byte-safely, texel for texel.
TEST_F(LoadTest, TexelsAfterGbixChunksOfOddLengthsLoadExactly) {
  struct Case {
    const char* regression;
    u32 side, bytes, first;
  };
  const Case cases[] = {{"gbix-of-odd-length", 8, 2, 0x1000}, {"gbix-of-length-6-32bit", 4, 4, 0xA0000000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regression);
    const std::vector<u8> input = kit::FuzzRegression("pvr_file", c.regression);
    ASSERT_GT(input.size(), 1u);
    install_.Write("DATA/ODD.PVR", std::vector<u8>(input.begin() + 1, input.end()));  // after the flag byte
    TextureList* list = MakeList(1);
    static const char kName[] = "ODD.PVR";
    kpSetTextureName(&list->entries[0], kName, 0, 0);
    kpLoadTexture(list);
    ASSERT_NE(list->entries[0].slot, nullptr);
    const auto& level = Memory(list->entries[0].slot->texture)->LevelData(0);
    for (u32 y = 0; y < c.side; ++y)
      for (u32 x = 0; x < c.side; ++x) {
        u32 v = 0;
        std::memcpy(&v, level.bytes.data() + size_t(y) * level.pitch + size_t(x) * c.bytes, c.bytes);
        EXPECT_EQ(v, c.first + ((kpSpreadBits(x) << 1) | kpSpreadBits(y))) << x << ", " << y;
      }
    kpReleaseTexture(list);
  }
}

// Texture data in the image is read up to the image's end; data outside it only with the size of the block
// that holds it; texture lists, their entries and TextureInfo records in loaded data must point into the
// image. Refusals load nothing and are reported.
TEST_F(LoadTest, MemoryDataIsBoundedByTheImageOrByTheSizeGiven) {
  const std::vector<u8> file = kit::MakePvrTexture(1, 1, 8, 8, 1).File();
  TextureList* list = MakeList(4);
  // Outside the image: refused without a size, loaded with the block's size, refused with a short one.
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[0], file.data(), nullptr), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture data inside the console-memory image or of a given size"));
  EXPECT_EQ(kpLoadTextureFromMemSized(&list->entries[1], file.data(), nullptr, u32(file.size()) - 1), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texel data holds every level"));
  EXPECT_EQ(kpLoadTextureFromMemSized(&list->entries[2], file.data(), nullptr, u32(file.size())), 1);
  // Inside the image a smaller given size still counts.
  const void* inImage = PutInImage(0x20800000u, file);
  EXPECT_EQ(kpLoadTextureFromMemSized(&list->entries[3], inImage, nullptr, 20), -1);
  EXPECT_EQ(kpCountUsedTextures(), 1);
  // Data that starts where the image ends is outside it.
  kit::RecordedReports().Clear();
  u8* end = ImagePtr(0x20000000u + host::kImageSize - 1) + 1;
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[0], end, nullptr), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture data inside the console-memory image or of a given size"));
}

TEST_F(LoadTest, PointersOfLoadedTextureListsMustPointIntoTheImage) {
  struct Case {
    const char* regression;
    const char* report;
  };
  // A TextureInfo whose texel address, once relocated, is the image's end; and one outside the image.
  const Case cases[] = {
      {"texels-at-the-image-end", "texture data inside the console-memory image or of a given size"},
      {"texels-outside-the-image", "texture data inside the console-memory image or of a given size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regression);
    kit::RecordedReports().Clear();
    const std::vector<u8> input = kit::FuzzRegression("pvr_memory", c.regression);
    ASSERT_EQ(input.size(), 49u);
    const bool console = input[0] & 1;
    // The block at the image's end, relocated as the loader would: list entries, the entry's name, the
    // info's texel address.
    const u32 at = 0x20000000u + host::kImageSize - 44;
    u8* block = ImagePtr(at);
    std::memcpy(block, input.data() + 5, 44);
    const u32 base = console ? 0x8C000000u + (at - 0x20000000u) : u32(reinterpret_cast<uintptr_t>(block));
    for (u32 word : {0u, 8u, 20u}) {
      u32 v;
      std::memcpy(&v, block + word, 4);
      v += base;
      std::memcpy(block + word, &v, 4);
    }
    EXPECT_EQ(kpLoadTexture(reinterpret_cast<TextureList*>(block)), 1);
    EXPECT_EQ(kpCountUsedTextures(), 0);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report));
  }
  // A list in the image whose entries lie outside it; an entry in the image whose TextureInfo does not.
  kit::RecordedReports().Clear();
  TextureNameEntry hostEntries[1] = {};
  auto* loaded = ImagePtr<TextureList>(0x20700000u);
  *loaded = TextureList{hostEntries, 1};
  EXPECT_EQ(kpLoadTexture(loaded), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture list entries inside the image"));
  static TextureInfo hostInfo{};
  auto* entry = ImagePtr<TextureNameEntry>(0x20700010u);
  kpSetTextureName(entry, &hostInfo, 0, KPD_TEXATTR_TYPE_MEMORY);
  EXPECT_EQ(kpLoadTextureNumEntry(entry), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture info inside the image"));
  // A file name in loaded data that runs to the image's end.
  u8* last = ImagePtr(0x20000000u + host::kImageSize - 4);
  std::memset(last, 'A', 4);
  kpSetTextureName(entry, last, 0, 0);
  EXPECT_EQ(kpLoadTextureNumEntry(entry), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("texture file name inside the image"));
  // A TextureInfo of the program's own gives the size of its texels outside the image: its sizes.
  kit::RecordedReports().Clear();
  const kit::PvrTexture raw = kit::MakePvrTexture(1, 9, 4, 4, 3);
  TextureInfo own{};
  kpInitTextureInfo(&own, raw.texels.data(), 1 | 9 << 8, 4, 4);
  TextureNameEntry ownEntry{};
  kpSetTextureName(&ownEntry, &own, 0, KPD_TEXATTR_TYPE_MEMORY);
  EXPECT_EQ(kpLoadTextureNumEntry(&ownEntry), 1);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  ExpectHolds(ownEntry.slot->texture, raw, "own info");
}

}  // namespace

namespace {

// The loader names memory textures with a TextureInfo of its own and no sizes: the data carries its header,
// and the place it was read to bounds it — the image, by image or console address, or the block that file
// reads fill besides the image, up to that block's end.
TEST_F(LoadTest, MemoryTexturesWithoutSizesAreBoundedByThePlaceTheyWereReadTo) {
  const std::vector<u8> file = kit::MakePvrTexture(1, 1, 8, 8, 5).File();
  constexpr u32 kAt = 0x20700000u;
  std::memcpy(ImagePtr(kAt), file.data(), file.size());
  std::vector<u8> block(0x1000, 0);
  std::memcpy(block.data(), file.data(), file.size());
  const size_t cut = block.size() - file.size() / 2;  // the texture runs past the block's end
  std::memcpy(block.data() + cut, file.data(), file.size() / 2);
  adxfExtraDestinationSet(block.data(), static_cast<u32>(block.size()));
  struct Case {
    const char* what;
    const void* texels;
    const char* refusal;  // null: loads
  };
  const Case cases[] = {
      {"image address", ImagePtr(kAt), nullptr},
      {"console address", reinterpret_cast<const void*>(uintptr_t(0x8C000000u + (kAt - 0x20000000u))), nullptr},
      {"the block reads fill", block.data(), nullptr},
      {"running past that block's end", block.data() + cut, "texel data holds every level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::RecordedReports().Clear();
    TextureInfo info{};
    kpInitTextureInfo(&info, c.texels, 0, 0, 0);
    TextureNameEntry entry{};
    kpSetTextureName(&entry, &info, 0, KPD_TEXATTR_TYPE_MEMORY);
    if (c.refusal) {
      EXPECT_EQ(kpLoadTextureNumEntry(&entry), -1);
      EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.refusal));
      EXPECT_EQ(entry.slot, nullptr);
    } else {
      EXPECT_EQ(kpLoadTextureNumEntry(&entry), 1);
      EXPECT_TRUE(kit::RecordedReports().assertions.empty());
      ASSERT_NE(entry.slot, nullptr);
      EXPECT_EQ(entry.slot->width, 8u);
    }
    TextureList one{&entry, 1};
    kpReleaseTexture(&one);
  }
  adxfExtraDestinationSet(nullptr, 0);
}

}  // namespace
