// The video object's frame: begin and end in their order, the pacing against the test clock, the lost
// device and its reset, the inactive window, and the window procedure over the window stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/clock/clock.h"
#include "HOST/window/window.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

using host::d3d9::RecordedCall;

// The test clock, counting how the pacing waited.
class CountingClock : public host::ManualClock {
 public:
  void SleepMicroseconds(uint64_t us) override {
    ++sleeps;
    ManualClock::SleepMicroseconds(us);
  }
  void Yield() override {
    ++yields;
    ManualClock::Yield();
  }
  int sleeps = 0;
  int yields = 0;
};

class ScopedClock {
 public:
  explicit ScopedClock(host::Clock* clock) : previous_(host::SetClock(clock)) {}
  ~ScopedClock() { host::SetClock(previous_); }

 private:
  host::Clock* previous_;
};

// Every test starts its own device over the recording back end, on the test clock.
class VideoFrame : public testing::Test {
 protected:
  void SetUp() override { Start(false); }
  void Start(bool windowed) {
    DestroyVideo();
    if (windowed) {
      kit::WriteSetupFile(kit::SetupFile{});
    } else {
      kit::RemoveSetupFile();
    }
    ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
    v = rv.video();
    d = rv.device();
    d->ClearRecords();
    // Messages the start-up left behind are not part of the test.
    host::Message m;
    while (host::PeekAppMessage(&m)) {
    }
  }
  void TearDown() override { kit::RemoveSetupFile(); }

  std::vector<std::string> Ops() const {
    std::vector<std::string> ops;
    for (const RecordedCall& c : d->Calls()) ops.push_back(c.op);
    return ops;
  }
  // Index of the first call named op at or after from, or -1.
  int Find(const std::string& op, int from = 0) const {
    const auto& calls = d->Calls();
    for (size_t i = static_cast<size_t>(from); i < calls.size(); ++i)
      if (calls[i].op == op) return static_cast<int>(i);
    return -1;
  }

  CountingClock clock;
  ScopedClock scoped{&clock};
  kit::RecordingVideo rv;
  CVideoWin32* v = nullptr;
  host::d3d9::RecordingDevice* d = nullptr;
};

TEST_F(VideoFrame, BeginFrameSetsUpTheSceneInOrder) {
  v->SetShaderFlags(false, true, false, 1.0f, 200);  // a threshold left from the last frame
  d->ClearRecords();
  v->BeginFrame(0x00123456u);
  const int viewport = Find("SetViewport"), scene = Find("BeginScene"), clear = Find("Clear");
  const int declaration = Find("SetVertexDeclaration"), shader = Find("SetVertexShader:VShader");
  ASSERT_GE(viewport, 0);
  EXPECT_LT(viewport, scene);
  EXPECT_LT(scene, clear);
  EXPECT_LT(clear, declaration);
  EXPECT_LT(declaration, shader);
  const RecordedCall& c = d->Calls()[static_cast<size_t>(clear)];
  EXPECT_EQ(c.args[0], static_cast<u32>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL));
  EXPECT_EQ(c.args[1], 0xFF123456u);  // alpha forced to 255
  EXPECT_EQ(c.args[2], 0u);
  EXPECT_EQ(c.floats[0], 1.0f);
  EXPECT_EQ(d->Viewport().Width, static_cast<u32>(v->Width()));
  EXPECT_EQ(d->Viewport().MaxZ, 1.0f);
  EXPECT_EQ(d->VertexShaderName(), "VShader");
  EXPECT_EQ(d->PixelShaderName(), "PShader_Fill Trans=0");
  EXPECT_EQ(d->VertexConstant(0)[0], static_cast<float>(v->Width()));
  EXPECT_EQ(d->VertexConstant(0)[1], static_cast<float>(v->Height()));
  // The threshold starts again from 0: the same 200 is sent again at the next shader flags.
  EXPECT_EQ(d->PixelConstant(1)[0], 0.0f);
  d->ClearRecords();
  v->SetShaderFlags(false, true, false, 1.0f, 200);
  EXPECT_EQ(d->CountCalls("SetPixelShaderConstantF"), 1u);
  EXPECT_EQ(d->RenderState(D3DRS_DEPTHBIAS), 0u);
  v->EndFrame();
}

TEST_F(VideoFrame, EndFramePresentsThenWaitsOutThePeriod) {
  struct Case {
    const char* name;
    bool thirtyFps;
    u64 work;       // microseconds the frame took before EndFrame
    u64 yieldStep;  // how far a yield moves the test clock
    u64 expected;   // the stamp after EndFrame, from the previous stamp
  } cases[] = {
      {"30 fps", true, 5000, 100, 32000},
      {"30 fps, coarse yields end at the first reading past the period", true, 5000, 300, 32100},
      {"full rate", false, 5000, 100, 16000},
      {"exactly on time", true, 32000, 100, 32000},
      {"late frame is not delayed", true, 40000, 100, 40000},
      {"late at the full rate", false, 20000, 100, 20000},
  };
  for (const Case& c : cases) {
    clock.yieldStep = c.yieldStep;
    const u64 start = v->FrameStamp();
    clock.sleeps = clock.yields = 0;
    v->BeginFrame(0);
    v->SetThirtyFpsMode(c.thirtyFps);  // after the overlay update, which may switch it on
    clock.Advance(c.work);
    d->ClearRecords();
    v->EndFrame();
    EXPECT_EQ(v->FrameStamp() - start, c.expected) << c.name;
    EXPECT_EQ(Ops().back(), "Present") << c.name;
    EXPECT_LT(Find("EndScene"), Find("Present")) << c.name;
    // Most of the wait is one sleep; only the last stretch yields.
    EXPECT_LE(clock.sleeps, 1) << c.name;
    EXPECT_LE(static_cast<u64>(clock.yields), CVideoWin32::kYieldMargin / c.yieldStep + 1) << c.name;
    if (c.work >= (c.thirtyFps ? 32000u : 16000u)) {
      EXPECT_EQ(clock.sleeps + clock.yields, 0) << c.name;
    }
  }
}

TEST_F(VideoFrame, NextFrameIsMeasuredFromTheEndOfALateOne) {
  const u64 start = v->FrameStamp();
  v->BeginFrame(0);
  clock.Advance(40000);
  v->EndFrame();
  EXPECT_EQ(v->FrameStamp(), start + 40000);
  v->BeginFrame(0);
  clock.Advance(1000);
  v->EndFrame();
  EXPECT_EQ(v->FrameStamp(), start + 72000);
}

TEST_F(VideoFrame, FrameRateSwitches) {
  EXPECT_TRUE(v->ThirtyFpsMode());  // from construction
  v->SetFrameRateMode(0);
  EXPECT_FALSE(v->ThirtyFpsMode());
  v->SetFrameRateMode(7);
  EXPECT_TRUE(v->ThirtyFpsMode());
  v->SetThirtyFpsMode(false);
  EXPECT_FALSE(v->ThirtyFpsMode());
}

// Vertex buffers and dynamic images as the graphics library and the menus leave them, and the library's
// queue hooks logging their calls between the device calls.
class LostDevice : public VideoFrame {
 protected:
  void SetUp() override {
    VideoFrame::SetUp();
    Log().clear();
    GetVideoHooks().queueUnlock = [] { Log().push_back("unlock"); };
    GetVideoHooks().queueLock = [] { Log().push_back("lock"); };
    v->CreateVertexBuffers(3, 4096);
    images[0] = CreateImageTexture(64, 32, true);
    images[1] = CreateImageTexture(16, 16, true);
    managed = CreateImageTexture(8, 8, false);
    d->ClearRecords();
  }
  void TearDown() override {
    for (ImageTexture* image : images) DeleteImageTexture(image);
    DeleteImageTexture(managed);
    GetVideoHooks().queueUnlock = nullptr;
    GetVideoHooks().queueLock = nullptr;
    VideoFrame::TearDown();
  }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  ImageTexture* images[2] = {};
  ImageTexture* managed = nullptr;
};

TEST_F(LostDevice, NothingHappensWhileTheDeviceIsFine) {
  IDirect3DTexture9* before = images[0]->texture;
  v->HandleDeviceLost();
  EXPECT_EQ(d->CountCalls("Reset"), 0u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(images[0]->texture, before);
}

TEST_F(LostDevice, ResetReleasesAndRecreatesBuffersAndDynamicTextures) {
  for (HRESULT level : {D3DERR_DEVICENOTRESET, D3DERR_DEVICELOST}) {
    SCOPED_TRACE(level == D3DERR_DEVICELOST ? "lost" : "not reset");
    Log().clear();
    d->ClearRecords();
    // A lost device cannot be reset yet; the frame after, it reports it is ready.
    d->SetCooperativeLevel(level);
    v->HandleDeviceLost();
    if (level == D3DERR_DEVICELOST) {
      EXPECT_EQ(d->CountCalls("Reset"), 1u);
      EXPECT_FALSE(v->HasVertexBuffers());
      EXPECT_EQ(images[0]->texture, nullptr);
      EXPECT_EQ(Log(), std::vector<std::string>{"unlock"});
      d->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
      v->HandleDeviceLost();
      EXPECT_EQ(Log(), (std::vector<std::string>{"unlock", "lock"}));
    } else {
      EXPECT_EQ(Log(), (std::vector<std::string>{"unlock", "lock"}));
    }
    EXPECT_EQ(d->DefaultPoolResources(), 2);  // the two dynamic images again
    EXPECT_TRUE(v->HasVertexBuffers());
    EXPECT_NE(v->LockVertexBuffer(2), nullptr);
    v->UnlockVertexBuffer(2, 0);
    EXPECT_EQ(d->CountCalls("CreateVertexBuffer"), 3u);
    // Recreated with their size, one level, dynamic usage, their format, the default pool.
    ASSERT_NE(images[0]->texture, nullptr);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(images[0]->texture->GetLevelDesc(0, &desc), S_OK);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 32u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(images[0]->texture->GetLevelCount(), 1u);
    EXPECT_NE(images[1]->texture, nullptr);
    // A managed image survives a reset as it is, and is not made again.
    EXPECT_NE(managed->texture, nullptr);
    EXPECT_EQ(d->CountCalls("CreateTexture"), 2u);
    // Unlock comes before the reset, lock after the buffers are back.
    const int reset = Find("Reset"), created = Find("CreateVertexBuffer", reset);
    EXPECT_GE(created, reset);
  }
}

TEST_F(LostDevice, AFailedResetIsTriedAgainNextFrame) {
  d->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  d->SetResetFails(true);
  v->HandleDeviceLost();
  EXPECT_FALSE(v->HasVertexBuffers());
  EXPECT_EQ(images[0]->texture, nullptr);
  EXPECT_EQ(Log(), std::vector<std::string>{"unlock"});
  v->HandleDeviceLost();  // no buffers left to unlock
  EXPECT_EQ(Log(), std::vector<std::string>{"unlock"});
  EXPECT_EQ(d->CountCalls("Reset"), 2u);

  d->SetResetFails(false);
  v->HandleDeviceLost();
  EXPECT_EQ(Log(), (std::vector<std::string>{"unlock", "lock"}));
  EXPECT_TRUE(v->HasVertexBuffers());
  EXPECT_NE(images[0]->texture, nullptr);
  EXPECT_NE(images[1]->texture, nullptr);
}

TEST_F(LostDevice, InactiveWindowOnlyPumpsMessages) {
  v->SetActive(false);
  d->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  const int sleepsBefore = clock.sleeps;
  v->HandleDeviceLost();
  EXPECT_EQ(d->CountCalls("Reset"), 0u);
  EXPECT_TRUE(Log().empty());
  // The inactive pass does not spin.
  EXPECT_EQ(clock.sleeps, sleepsBefore + 1);
  // A message waiting is handled by that pass: activation brings the reset on the next one.
  host::PostAppMessage(v->GetWindow(), host::WM_ACTIVATE, host::WA_ACTIVE, 0);
  v->HandleDeviceLost();
  EXPECT_TRUE(v->IsActive());
  EXPECT_EQ(d->CountCalls("Reset"), 0u);
  v->HandleDeviceLost();
  EXPECT_EQ(d->CountCalls("Reset"), 1u);
}

TEST_F(VideoFrame, AfterAnInactiveStretchTheFirstFrameIsNotDelayedNorItsDeltaLong) {
  FrameClock* frameClock = GetFrameClock();
  v->BeginFrame(0);
  v->EndFrame();
  frameClock->Update();
  host::SendAppMessage(v->GetWindow(), host::WM_ACTIVATE, host::WA_INACTIVE, 0);
  EXPECT_FALSE(v->IsActive());
  for (int i = 0; i < 50; ++i) {
    v->HandleDeviceLost();
    clock.Advance(100000);  // five seconds away
  }
  host::SendAppMessage(v->GetWindow(), host::WM_ACTIVATE, host::WA_ACTIVE, 0);
  EXPECT_TRUE(v->IsActive());
  v->HandleDeviceLost();
  const u64 frameStart = clock.NowMicroseconds();
  v->BeginFrame(0);
  clock.Advance(3000);
  clock.sleeps = clock.yields = 0;
  v->EndFrame();
  EXPECT_EQ(clock.sleeps + clock.yields, 0);
  EXPECT_EQ(v->FrameStamp(), frameStart + 3000);
  frameClock->Update();
  EXPECT_LT(frameClock->delta, 0.1);
  EXPECT_GT(frameClock->delta, 0.0);
}

// The window procedure's answers, for an initialised full-screen device (no "setup.dat").
TEST_F(VideoFrame, WindowProcedureAnswers) {
  HWND w = v->GetWindow();
  auto send = [&](u32 message, u32 wparam, s32 lparam) { return CVideoWin32::WindowProc(w, message, wparam, lparam); };
  ASSERT_TRUE(v->IsFullScreen());
  EXPECT_EQ(send(host::WM_SIZE, host::SIZE_RESTORED, 0), 0);
  EXPECT_EQ(send(host::WM_PAINT, 0, 0), 0);
  EXPECT_EQ(send(host::WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(send(host::WM_SETCURSOR, 0, 0), 1);
  EXPECT_EQ(send(host::WM_NCPAINT, 0, 0), 0);
  EXPECT_EQ(send(host::WM_CHAR, 'a', 0), 0);
  EXPECT_EQ(send(host::WM_ACTIVATEAPP, 1, 0), 0);
  // Clicks on the caption and its boxes pass on without activating; elsewhere activate and are eaten.
  struct {
    u32 hit;
    s32 answer;
  } clicks[] = {{2, 3}, {8, 3}, {9, 3}, {20, 3}, {1, 2}, {0, 2}, {12, 2}};
  for (const auto& c : clicks)
    EXPECT_EQ(send(host::WM_MOUSEACTIVATE, 0, static_cast<s32>(c.hit | 0x2010000u)), c.answer) << c.hit;
  // Every system key but Alt+F4 is swallowed; the window stays.
  EXPECT_EQ(send(host::WM_SYSKEYDOWN, host::VK_RETURN, 1 << 29), 0);
  EXPECT_EQ(send(host::WM_SYSKEYDOWN, host::VK_MENU, 1 << 29), 0);
  EXPECT_EQ(host::MainWindow(), w);
}

TEST_F(VideoFrame, ActivationFollowsTheActivateMessages) {
  HWND w = v->GetWindow();
  struct Case {
    const char* name;
    u32 message;
    u32 wparam;
    s32 lparam;
    bool active;
  } cases[] = {
      {"deactivated", host::WM_ACTIVATE, host::WA_INACTIVE, 0, false},
      {"activated", host::WM_ACTIVATE, host::WA_ACTIVE, 0, true},
      {"minimised", host::WM_ACTIVATE, host::WA_ACTIVE | 0x10000u, 0, false},
      {"clicked active", host::WM_ACTIVATE, host::WA_CLICKACTIVE, 0, true},
      {"focus to another window of the program", host::WM_ACTIVATE, host::WA_INACTIVE, 0x1234, true},
      {"application deactivated", host::WM_ACTIVATEAPP, 0, 0, false},
      {"application activated: left to WM_ACTIVATE", host::WM_ACTIVATEAPP, 1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CVideoWin32::WindowProc(w, c.message, c.wparam, c.lparam), 0) << c.name;
    EXPECT_EQ(v->IsActive(), c.active) << c.name;
  }
}

TEST_F(VideoFrame, InputDevicesHearOfActivationOnlyInAWindow) {
  InputDevices input;
  for (bool windowed : {true, false}) {
    SCOPED_TRACE(windowed ? "windowed" : "full screen");
    Start(windowed);
    ASSERT_EQ(v->IsFullScreen(), !windowed);
    InputDevices::SetWindowActive(true);
    host::PostAppMessage(v->GetWindow(), host::WM_ACTIVATE, host::WA_INACTIVE, 0);
    host::PostAppMessage(v->GetWindow(), host::WM_ACTIVATEAPP, 0, 0);
    v->PumpMessages();
    EXPECT_FALSE(v->IsActive());
    EXPECT_EQ(input.IsWindowActive(), !windowed);
    host::PostAppMessage(v->GetWindow(), host::WM_ACTIVATE, host::WA_ACTIVE, 0);
    v->PumpMessages();
    EXPECT_TRUE(v->IsActive());
    EXPECT_TRUE(input.IsWindowActive());
  }
}

TEST_F(VideoFrame, QuitAndCloseEndTheProcessWithCodeZero) {
  struct Case {
    const char* name;
    u32 message;
    u32 wparam;
  } cases[] = {
      {"quit message", host::WM_QUIT, 5},
      {"window closed", host::WM_CLOSE, 0},
      {"Alt+F4", host::WM_SYSKEYDOWN, host::VK_F4},
  };
  for (const Case& c : cases) {
    Start(false);
    if (c.message == host::WM_QUIT) {
      host::PostQuitMessage(static_cast<int>(c.wparam));
    } else {
      host::PostAppMessage(v->GetWindow(), c.message, c.wparam, 1 << 29);
    }
    int code = -1;
    try {
      v->PumpMessages();
    } catch (const kit::ProcessExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0) << c.name;
    if (c.message != host::WM_QUIT) {
      EXPECT_EQ(v->GetWindow(), nullptr) << c.name;
    }
  }
}

TEST_F(VideoFrame, KeyMessagesPassThroughThePump) {
  // A key down is dispatched with the character message its translation adds; neither ends anything.
  host::PostAppMessage(v->GetWindow(), host::WM_KEYDOWN, 'A', 1);
  host::PostAppMessage(v->GetWindow(), host::WM_KEYUP, 'A', 1);
  v->PumpMessages();
  host::Message m;
  EXPECT_FALSE(host::PeekAppMessage(&m));
  EXPECT_TRUE(v->IsActive());
}

}  // namespace
