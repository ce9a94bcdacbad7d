// Queueing 20,000 textured triangles a frame (one strip each, one shared state) and flushing them, each
// against the limit that matters in the same run:
// - the queue alone against memcpy of the same vertex bytes;
// - the flush on the counting device (which does nothing but count) against a plain loop issuing the same
//   draw calls with the same vertex ranges through the video object to the same device (and straight to the
//   device), and queue + flush against that loop with the vertex bytes written as well;
// - the frame on the recording device (what the tests see), for its snapshot cost;
// - the frame through the OpenGL back end offscreen against a plain OpenGL program that uploads the same
//   vertex bytes and draws them in one call.
// Frame pacing runs on a clock that only moves when slept on, so the figures are the work itself.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/video.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/clock/clock.h"
#include "HOST/d3d9/counting.h"
#include "HOST/d3d9/gl_device.h"
#include "HOST/d3d9/recording.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace {

constexpr int kTriangles = 20000;
constexpr int kWidth = 1280, kHeight = 720;

struct Environment {
  Environment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    host::SetClock(&clock);
    kpInitMatrix(stack, 32, 0);
    for (int i = 0; i < kTriangles * 3; ++i) {
      const float x = static_cast<float>(i % kWidth), y = static_cast<float>((i * 7) % kHeight);
      vertices.push_back(QueueVertex{x, y, 20.0f, 0.05f, 0.25f, 0.75f, 0xFFFFFFFFu, 0});
    }
  }
  host::ManualClock clock;
  kit::TempDir data;
  Matrix44 stack[32];
  std::vector<QueueVertex> vertices;
};

Environment& Env() {
  static Environment e;
  return e;
}

enum class Device { kRecording, kCounting, kOpenGL };

// The graphics library started on one back end with a 1280 x 720 window, a 64 x 64 texture selected.
class Rig {
 public:
  explicit Rig(Device device) {
    Env();
    DestroyVideo();
    host::SetExitHandler([](int code) { throw kit::ProcessExit{code}; });
    host::SetMessageBoxHandler([](const std::string&, const std::string&) {});
    kit::SetupFile s;
    s.width = kWidth;
    s.height = kHeight;
    setup_ = std::make_unique<kit::ScopedSetupFile>(s);
    switch (device) {
      case Device::kRecording: host::d3d9::UseRecordingBackEnd({}); break;
      case Device::kCounting: host::d3d9::UseCountingBackEnd(); break;
      case Device::kOpenGL: host::d3d9::UseOpenGLBackEnd(); break;
    }
    const s32 mode[3] = {49, 0, 2};
    try {
      kpInitScreen(mode);
    } catch (const kit::ProcessExit&) {
      return;
    }
    kpInitPolygonQueue(250000, 150000, -100000, 100000, 50000);
    texture_ = GetVideo()->CreateTexture(64, 64, 6, 1);
    kpCurrentRenderState()->texture = texture_;
    ok_ = texture_ && kpQueueIsLocked();
  }
  ~Rig() {
    kpCurrentRenderState()->texture = nullptr;
    if (texture_) texture_->Release();
    DestroyVideo();
    host::d3d9::UseOpenGLBackEnd();
    host::SetExitHandler(nullptr);
    host::SetMessageBoxHandler(nullptr);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  bool ok() const { return ok_; }
  IDirect3DDevice9* device() const { return static_cast<CVideoWin32*>(GetVideo())->GetDevice(); }

 private:
  std::unique_ptr<kit::ScopedSetupFile> setup_;
  IDirect3DTexture9* texture_ = nullptr;
  bool ok_ = false;
};

void QueueTriangles(const std::vector<QueueVertex>& v) {
  for (int t = 0; t < kTriangles; ++t) {
    kpQueueBegin(1, 1, 0);
    kpQueueVertex(&v[3 * t]);
    kpQueueVertex(&v[3 * t + 1]);
    kpQueueVertex(&v[3 * t + 2]);
    kpQueueEnd();
  }
}

void Done(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kTriangles); }

// ---- The queue against memcpy ----

void BM_QueueOnly(benchmark::State& state) {
  Rig rig(Device::kCounting);
  if (!rig.ok()) return state.SkipWithError("no video");
  for (auto _ : state) {
    QueueTriangles(Env().vertices);
    benchmark::ClobberMemory();
    kpQueueReset();
  }
  Done(state);
}
BENCHMARK(BM_QueueOnly)->Unit(benchmark::kMicrosecond);

void BM_MemcpyVertexBytes(benchmark::State& state) {
  const std::vector<QueueVertex>& v = Env().vertices;
  std::vector<QueueVertex> out(v.size());
  for (auto _ : state) {
    std::memcpy(out.data(), v.data(), v.size() * sizeof(QueueVertex));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Done(state);
}
BENCHMARK(BM_MemcpyVertexBytes)->Unit(benchmark::kMicrosecond);

// ---- The flush on the counting device against plain draw loops ----

void BM_FlushCounting(benchmark::State& state) {
  Rig rig(Device::kCounting);
  if (!rig.ok()) return state.SkipWithError("no video");
  host::d3d9::CountingDevice* device = host::d3d9::LastCountingDevice();
  for (auto _ : state) {
    state.PauseTiming();
    QueueTriangles(Env().vertices);
    device->ResetCounts();
    state.ResumeTiming();
    kpFlushFrame();
  }
  if (device->Counts().draws < kTriangles) state.SkipWithError("draws lost");
  Done(state);
}
BENCHMARK(BM_FlushCounting)->Unit(benchmark::kMicrosecond);

void BM_QueueAndFlushCounting(benchmark::State& state) {
  Rig rig(Device::kCounting);
  if (!rig.ok()) return state.SkipWithError("no video");
  for (auto _ : state) {
    QueueTriangles(Env().vertices);
    kpFlushFrame();
  }
  Done(state);
}
BENCHMARK(BM_QueueAndFlushCounting)->Unit(benchmark::kMicrosecond);

// The flush's draw calls (the video object's, the same vertex ranges) in a frame of the video object,
// with no state work and no lists.
void VideoDrawLoop(CVideo* video) {
  video->BeginFrame(0);
  video->SetVertexBuffer(0);
  for (int t = 0; t < kTriangles; ++t) video->DrawPrimitive(1, 3 * t, 3);
  video->EndFrame();
}

void BM_PlainDrawLoopCounting(benchmark::State& state) {
  Rig rig(Device::kCounting);
  if (!rig.ok()) return state.SkipWithError("no video");
  CVideo* video = GetVideo();
  kpQueueUnlock();
  for (auto _ : state) VideoDrawLoop(video);
  Done(state);
}
BENCHMARK(BM_PlainDrawLoopCounting)->Unit(benchmark::kMicrosecond);

// The same draw calls straight to the device, below the video object.
void DeviceDrawLoop(IDirect3DDevice9* device) {
  device->BeginScene();
  for (int t = 0; t < kTriangles; ++t) device->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<u32>(3 * t), 1);
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

void BM_PlainDeviceDrawLoopCounting(benchmark::State& state) {
  Rig rig(Device::kCounting);
  if (!rig.ok()) return state.SkipWithError("no video");
  IDirect3DDevice9* device = rig.device();
  for (auto _ : state) DeviceDrawLoop(device);
  Done(state);
}
BENCHMARK(BM_PlainDeviceDrawLoopCounting)->Unit(benchmark::kMicrosecond);

// The video-object loop with the vertex bytes written into the locked vertex buffer first, as plain
// stores: what queue + flush does with nothing of the queue's own.
void BM_PlainWriteAndDrawLoopCounting(benchmark::State& state) {
  Rig rig(Device::kCounting);
  if (!rig.ok()) return state.SkipWithError("no video");
  CVideo* video = GetVideo();
  kpQueueUnlock();
  const std::vector<QueueVertex>& v = Env().vertices;
  for (auto _ : state) {
    auto* out = static_cast<QueueVertex*>(video->LockVertexBuffer(0));
    for (size_t i = 0; i < v.size(); ++i) out[i] = v[i];
    video->UnlockVertexBuffer(0, static_cast<int>(v.size() * sizeof(QueueVertex)));
    VideoDrawLoop(video);
  }
  Done(state);
}
BENCHMARK(BM_PlainWriteAndDrawLoopCounting)->Unit(benchmark::kMicrosecond);

// ---- The recording device ----

void BM_QueueAndFlushRecording(benchmark::State& state) {
  Rig rig(Device::kRecording);
  if (!rig.ok()) return state.SkipWithError("no video");
  for (auto _ : state) {
    QueueTriangles(Env().vertices);
    kpFlushFrame();
    state.PauseTiming();
    host::d3d9::LastRecordingDevice()->ClearRecords();
    state.ResumeTiming();
  }
  Done(state);
}
BENCHMARK(BM_QueueAndFlushRecording)->Unit(benchmark::kMicrosecond);

// ---- OpenGL offscreen ----

void BM_QueueAndFlushOpenGL(benchmark::State& state) {
  std::string why;
  if (!host::d3d9::OpenGLAvailable(&why)) return state.SkipWithError(why.c_str());
  Rig rig(Device::kOpenGL);
  if (!rig.ok()) return state.SkipWithError("no video");
  for (auto _ : state) {
    QueueTriangles(Env().vertices);
    kpFlushFrame();
    glFinish();
  }
  Done(state);
}
BENCHMARK(BM_QueueAndFlushOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

GLuint Shader(GLenum kind, const char* text) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// A plain program: the same window size and vertex bytes, the same texture size, colour times texel with
// the depth test on; one upload and one draw a frame.
void BM_PlainOpenGL(benchmark::State& state) {
  std::string why;
  if (!host::d3d9::OpenGLAvailable(&why)) return state.SkipWithError(why.c_str());
  Env();
  SDL_Init(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("plain", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    if (window) SDL_DestroyWindow(window);
    return state.SkipWithError("no OpenGL context");
  }
  SDL_GL_SetSwapInterval(0);
  const GLuint program = glCreateProgram();
  glAttachShader(program, Shader(GL_VERTEX_SHADER, R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
out vec2 vUv;
out vec4 vColour;
void main() {
  gl_Position = vec4(position.x / 640.0 - 1.0, 1.0 - position.y / 360.0, 1.0 - position.w, 1.0);
  vUv = uv;
  vColour = colour;
})"));
  glAttachShader(program, Shader(GL_FRAGMENT_SHADER, R"(#version 330 core
uniform sampler2D tex;
in vec2 vUv;
in vec4 vColour;
out vec4 result;
void main() { result = texture(tex, vUv) * vColour; })"));
  glLinkProgram(program);
  GLuint vao = 0, vbo = 0, tex = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const std::vector<QueueVertex>& v = Env().vertices;
  const auto bytes = static_cast<GLsizeiptr>(v.size() * sizeof(QueueVertex));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(QueueVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QueueVertex), reinterpret_cast<const void*>(16));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QueueVertex), reinterpret_cast<const void*>(24));
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  std::vector<u32> texels(64 * 64, 0xFFFFFFFFu);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glUseProgram(program);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glViewport(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    SDL_GL_SwapWindow(window);
    glFinish();
  }
  glDeleteTextures(1, &tex);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  Done(state);
}
BENCHMARK(BM_PlainOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
