// Start-up of the Direct3D video object on the recording adapter: the card check, "setup.dat", formats,
// multisampling, the device and the shaders.
#include <gtest/gtest.h>

#include "FRAMEWORK/video_win32.h"
#include "HOST/window/window.h"
#include "kit/reports.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

using host::d3d9::RecordingAdapter;

// Compared in full with the box's text, so a change to the refusal's wording must be made here as
// well.
const char kEnglishRefusal[] = "Detected graphics card is not supported. This application will close now.";

// One way to spoil an otherwise default adapter. The name becomes the suffix of the test's name,
// so GoogleTest needs it to be unique and made of letters, digits and underscores. The change is a
// plain function pointer, so the lambdas in the table must not capture anything.
struct RefusalCase {
  const char* name;
  void (*apply)(RecordingAdapter&);
};

class VideoRefusal : public testing::TestWithParam<RefusalCase> {};

// The adapter is altered before the harness is built from it, so Init meets the fault during
// start-up. Refusal has three visible parts: the exit code -1, a single message box, and a video
// object that does not count itself as initialized.
TEST_P(VideoRefusal, ShowsTheBoxAndExitsWithMinusOne) {
  kit::RemoveSetupFile();
  RecordingAdapter a;
  GetParam().apply(a);
  kit::RecordingVideo rv(a);
  EXPECT_EQ(rv.Init(), -1);
  // Fatal on purpose: the next lines index the first box, which does not exist if the list is
  // empty.
  ASSERT_EQ(rv.boxes().size(), 1u);
  EXPECT_EQ(rv.boxes()[0].caption, "Direct3D Error");
  EXPECT_EQ(rv.boxes()[0].text, kEnglishRefusal);
  EXPECT_FALSE(rv.video()->IsInitialized());
}

// Cards that are too old and Direct3D calls that fail must end in the same box and exit code. The
// shader cases use 1.1 for vertices and 1.4 for pixels, both under the 2.0 that the next test
// accepts. An empty depth-stencil list means that no back buffer format can be paired with D24S8,
// which is fatal too.
INSTANTIATE_TEST_SUITE_P(
    Cards, VideoRefusal,
    testing::Values(
        RefusalCase{"RefusedDeviceId", [](RecordingAdapter& a) { a.deviceId = 0x4A49; }},
        RefusalCase{"VertexShader1x", [](RecordingAdapter& a) { a.vertexShaderVersion = D3DVS_VERSION(1, 1); }},
        RefusalCase{"PixelShader1x", [](RecordingAdapter& a) { a.pixelShaderVersion = D3DPS_VERSION(1, 4); }},
        RefusalCase{"NoIdentifier", [](RecordingAdapter& a) { a.identifierFails = true; }},
        RefusalCase{"NoCaps", [](RecordingAdapter& a) { a.capsFail = true; }},
        RefusalCase{"NoDirect3D", [](RecordingAdapter& a) { a.createFails = true; }},
        RefusalCase{"NoDepthStencilFormat", [](RecordingAdapter& a) { a.depthStencilFormats.clear(); }},
        RefusalCase{"DeviceCreationFails", [](RecordingAdapter& a) { a.deviceFails = true; }}),
    [](const testing::TestParamInfo<RefusalCase>& i) { return i.param.name; });

// The accepting side of the limits: shader version 2.0 is enough for both kinds. The device id is
// one below the refused 0x4A49, so a check that also caught this neighbour would fail here.
// kNoExit is what Init gives when start-up runs through without ending the program.
TEST(VideoStartup, ShaderVersionTwoIsAccepted) {
  kit::RemoveSetupFile();
  RecordingAdapter a;
  a.vertexShaderVersion = D3DVS_VERSION(2, 0);
  a.pixelShaderVersion = D3DPS_VERSION(2, 0);
  a.deviceId = 0x4A48;
  kit::RecordingVideo rv(a);
  EXPECT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_TRUE(rv.video()->IsInitialized());
  EXPECT_TRUE(rv.boxes().empty());
}

// The desktop mode is the only source of the size here, and it has to arrive unchanged in the
// video object, the back buffer and the viewport. An unusual size such as 1600 x 900 shows that it
// was really read from the adapter and is not the 1280 x 720 fallback.
TEST(VideoStartup, WithoutSetupFileRunsFullScreenAtDesktopSizeWithoutMultisampling) {
  kit::RemoveSetupFile();
  RecordingAdapter a;
  a.displayMode = D3DDISPLAYMODE{1600, 900, 60, D3DFMT_X8R8G8B8};
  kit::RecordingVideo rv(a);
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  CVideoWin32* v = rv.video();
  EXPECT_TRUE(v->IsInitialized());
  EXPECT_TRUE(v->IsFullScreen());
  EXPECT_TRUE(v->IsActive());
  EXPECT_EQ(v->Width(), 1600);
  EXPECT_EQ(v->Height(), 900);
  EXPECT_FLOAT_EQ(v->GetAspect(), 1600.0f / 900.0f);
  // 1600 / 900 is about 1.78 and counts as wide; 1024 / 768, about 1.33, does not in the windowed
  // test further down. The exact limit between the two is not pinned by these tests.
  EXPECT_TRUE(v->IsWideScreen());
  const D3DPRESENT_PARAMETERS& pp = rv.device()->PresentParameters();
  EXPECT_EQ(pp.BackBufferWidth, 1600u);
  EXPECT_EQ(pp.BackBufferHeight, 900u);
  EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(pp.BackBufferCount, 2u);
  EXPECT_EQ(pp.MultiSampleType, D3DMULTISAMPLE_NONE);
  EXPECT_EQ(pp.Windowed, 0);
  EXPECT_EQ(pp.EnableAutoDepthStencil, 1);
  EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D24S8);
  EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(pp.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
  EXPECT_EQ(pp.hDeviceWindow, v->GetWindow());
  EXPECT_FALSE(v->HasVertexBuffers());
  const D3DVIEWPORT9& vp = rv.device()->Viewport();
  EXPECT_EQ(vp.Width, 1600u);
  EXPECT_EQ(vp.Height, 900u);
  EXPECT_EQ(vp.MinZ, 0.0f);
  EXPECT_EQ(vp.MaxZ, 1.0f);
}

// Init must notice that the object is already running. The device pointer from the first call is
// kept and compared, so building a new device on the second call would show as a different
// address.
TEST(VideoStartup, SecondInitDoesNothing) {
  kit::RemoveSetupFile();
  kit::RecordingVideo rv;
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  host::d3d9::RecordingDevice* first = rv.device();
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_EQ(rv.device(), first);
}

TEST(VideoStartup, SetupFileGivesSizeAndWindowedMode) {
  kit::SetupFile s;
  s.width = 1024;
  s.height = 768;
  s.windowed = 1;
  // The file has to be in place before Init, which reads it, so it is declared ahead of the
  // harness in each test that uses one.
  kit::ScopedSetupFile file(s);
  kit::RecordingVideo rv;
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_FALSE(rv.video()->IsFullScreen());
  EXPECT_EQ(rv.device()->PresentParameters().Windowed, 1);
  EXPECT_EQ(rv.video()->Width(), 1024);
  EXPECT_FALSE(rv.video()->IsWideScreen());
  int w = 0, h = 0;
  // It is the client area that must measure 1024 x 768, not the outer window; with borders counted
  // in, the picture would be scaled when presented.
  host::GetClientSize(rv.video()->GetWindow(), &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
}

// The list holds the back buffer formats that the adapter accepts together with D24S8. With
// X8R8G8B8 missing, start-up has to move on to R5G6B5 instead of refusing the card, as it does
// when the list is empty.
TEST(VideoStartup, OnlyR5G6B5WithD24S8GivesAnR5G6B5BackBuffer) {
  kit::RemoveSetupFile();
  RecordingAdapter a;
  a.depthStencilFormats = {D3DFMT_R5G6B5};
  kit::RecordingVideo rv(a);
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_EQ(rv.device()->PresentParameters().BackBufferFormat, D3DFMT_R5G6B5);
}

// The expected value is a plain sample count. It can be compared with the Direct3D type because
// D3DMULTISAMPLE_n_SAMPLES has the value n and D3DMULTISAMPLE_NONE is 0.
struct MultisampleCase {
  s32 level;
  std::vector<u32> supported;
  u32 expectSamples;
};

class VideoMultisample : public testing::TestWithParam<MultisampleCase> {};

TEST_P(VideoMultisample, PicksTheFirstSupportedCountGoingDown) {
  kit::SetupFile s;
  s.multisampleLevel = GetParam().level;
  kit::ScopedSetupFile file(s);
  RecordingAdapter a;
  a.sampleCounts = GetParam().supported;
  a.qualityLevels = 3;
  kit::RecordingVideo rv(a);
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  const D3DPRESENT_PARAMETERS& pp = rv.device()->PresentParameters();
  EXPECT_EQ(static_cast<u32>(pp.MultiSampleType), GetParam().expectSamples);
  // Quality is counted from zero, so an adapter reporting 3 levels has 2 as its highest. With
  // multisampling off the quality must go back to 0.
  EXPECT_EQ(pp.MultiSampleQuality, GetParam().expectSamples ? 2u : 0u);
}

// Level n starts at 2 to the power n samples: 1 asks for 2, 2 for 4, 3 for 8. From there the count
// is halved until the adapter supports it. Level 3 with {2, 4} tries 8, then takes 4; level 2 with
// only {8} tries 4 and 2 and ends with none. Zero and negative levels switch multisampling off
// even if every count is supported.
INSTANTIATE_TEST_SUITE_P(Levels, VideoMultisample,
                         testing::Values(MultisampleCase{7, {2, 4, 8}, 8},  // above 3 acts as 3
                                         MultisampleCase{3, {2, 4}, 4},     // 8 unsupported: 4
                                         MultisampleCase{3, {2}, 2},        // then 2
                                         MultisampleCase{3, {}, 0},         // nothing: off
                                         MultisampleCase{1, {2, 4, 8}, 2}, MultisampleCase{2, {8}, 0},  // never goes up
                                         MultisampleCase{0, {2, 4, 8}, 0}, MultisampleCase{-5, {2, 4, 8}, 0}));

TEST(VideoStartup, ShortSetupFileKeepsTheFieldsItLacks) {
  // 13 bytes: size and windowed flag, nothing of the multisample level.
  kit::SetupFile s;
  // The size differs from the desktop's 1920 x 1080 set below, so 800 x 600 can only have come
  // from the file. The windowed flag is not set here, so the later check for a window rests on the
  // default of kit::SetupFile.
  s.width = 800;
  s.height = 600;
  s.multisampleLevel = 3;
  std::vector<unsigned char> bytes = kit::SetupFileBytes(s);
  // Cutting the bytes drops the level of 3 set above, so multisampling must stay at its default,
  // off, while the complete fields before the cut still count.
  bytes.resize(13);
  kit::ScopedSetupFile file(bytes);
  RecordingAdapter a;
  a.displayMode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
  kit::RecordingVideo rv(a);
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_EQ(rv.video()->Width(), 800);
  EXPECT_EQ(rv.video()->Height(), 600);
  EXPECT_FALSE(rv.video()->IsFullScreen());
  EXPECT_EQ(rv.device()->PresentParameters().MultiSampleType, D3DMULTISAMPLE_NONE);
}

TEST(VideoStartup, SetupFileWithHalfAWidthKeepsTheDesktopSize) {
  // Read as the low half of a width with zeros above it, these bytes would give 1024. The expected
  // 1280 shows that a field is taken whole or not at all. The windowed flag is missing too, so
  // full screen remains.
  kit::ScopedSetupFile file(std::vector<unsigned char>{0x00, 0x04});
  RecordingAdapter a;
  a.displayMode = D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_X8R8G8B8};
  kit::RecordingVideo rv(a);
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_EQ(rv.video()->Width(), 1280);
  EXPECT_EQ(rv.video()->Height(), 1024);
  EXPECT_TRUE(rv.video()->IsFullScreen());
}

// A negative width and the largest positive 32-bit height both have to be turned down before they
// reach the window or the device. Both are wrong at once, so the test does not say what happens
// when only one of them is.
TEST(VideoStartup, NonsenseSizesInSetupFileKeepTheDesktopSize) {
  kit::SetupFile s;
  s.width = -640;
  s.height = 0x7FFFFFFF;
  kit::ScopedSetupFile file(s);
  RecordingAdapter a;
  a.displayMode = D3DDISPLAYMODE{1366, 768, 60, D3DFMT_X8R8G8B8};
  kit::RecordingVideo rv(a);
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_EQ(rv.video()->Width(), 1366);
  EXPECT_EQ(rv.video()->Height(), 768);
}

// Without an answer to the desktop-mode query the menus' layout size, 1280 x 720, stands in; a size in
// "setup.dat" still wins.
TEST(VideoStartup, AFailedDesktopQueryFallsBackTo1280x720) {
  RecordingAdapter a;
  a.modeQueryFails = true;
  {
    // The block destroys the first video before the second one starts, and the setup file is
    // written only after it, so the first run has neither a desktop mode nor a file to go by.
    kit::RemoveSetupFile();
    kit::RecordingVideo rv(a);
    ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
    EXPECT_EQ(rv.video()->Width(), 1280);
    EXPECT_EQ(rv.video()->Height(), 720);
    EXPECT_EQ(rv.device()->PresentParameters().BackBufferWidth, 1280u);
  }
  kit::SetupFile s;
  s.width = 800;
  s.height = 600;
  kit::ScopedSetupFile file(s);
  kit::RecordingVideo rv(a);
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  EXPECT_EQ(rv.video()->Width(), 800);
  EXPECT_EQ(rv.video()->Height(), 600);
}

TEST(VideoStartup, CompilesEveryShaderOfTheTable) {
  kit::RemoveSetupFile();
  kit::RecordingVideo rv;
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  // The comparison is element by element, so the order of creation counts as well as the set: 17
  // pixel shaders, then 2 vertex shaders. The PShader_Tex variants come with Trans=1 first, the
  // fill and toon ones with Trans=0 first. A new shader has to be added here at the place where
  // start-up creates it.
  const std::vector<std::string> expected = {"PShader_Tex Mode=0 Trans=1",
                                             "PShader_Tex Mode=0 Trans=0",
                                             "PShader_Tex Mode=1 Trans=1",
                                             "PShader_Tex Mode=1 Trans=0",
                                             "PShader_Tex Mode=2 Trans=1",
                                             "PShader_Tex Mode=2 Trans=0",
                                             "PShader_Tex Mode=3 Trans=1",
                                             "PShader_Tex Mode=3 Trans=0",
                                             "PShader_Fill Trans=0",
                                             "PShader_Fill Trans=1",
                                             "PShader_Fill_Toon Trans=0",
                                             "PShader_Fill_Toon Trans=1",
                                             "PShader_Tex_Toon Trans=0",
                                             "PShader_Tex_Toon Trans=1",
                                             "PShader_YUV",
                                             "PShader_Fill2",
                                             "PShader_Tex2",
                                             "VShader",
                                             "VShader2"};
  EXPECT_EQ(rv.device()->CreatedShaders(), expected);
  EXPECT_EQ(rv.device()->CountCalls("CreateVertexDeclaration"), 1u);
}

TEST(VideoStartup, DestructorEmptiesThePolygonQueueOnce) {
  kit::RemoveSetupFile();
  // Static, so the hook's lambda can reach it without a capture. It is zeroed separately because a
  // static is initialized only once, and the test may be repeated within one process.
  static int emptied;
  emptied = 0;
  GetVideoHooks().emptyPolygonQueue = [] { ++emptied; };
  {
    kit::RecordingVideo rv;
    ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  }
  // Cleared only after the block, since the destructor has to find the hook still set; left in
  // place, it would go on counting for later tests.
  GetVideoHooks().emptyPolygonQueue = nullptr;
  EXPECT_EQ(emptied, 1);
}

TEST(VideoStartup, WindowIsTitledAndRegistered) {
  kit::RemoveSetupFile();
  kit::RecordingVideo rv;
  ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
  // Checked first because a null window would also match a null main window and let the comparison
  // below pass.
  ASSERT_NE(rv.video()->GetWindow(), nullptr);
  EXPECT_EQ(host::MainWindow(), rv.video()->GetWindow());
  ASSERT_NE(host::GetSdlWindow(), nullptr);
}

}  // namespace
