/*
 * Implements the Direct3D 9 interfaces on an OpenGL 3.3 core context made through SDL. The factory
 * probes OpenGL once and creates devices; a device's setters mostly just record state and raise
 * dirty flags, and each draw goes through Prepare, which picks the linked program, uploads
 * constants and applies what is flagged. Textures and vertex buffers keep a memory copy and upload
 * it when unlocked. Resources register with their device, so either may go first. GL calls rely on
 * the device's context being current, and code that changes GL state directly must raise the
 * matching flag again.
 */
#include "HOST/d3d9/gl_device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "HOST/d3d9/d3dx9.h"
#include "HOST/d3d9/resources.h"
#include "HOST/window/process.h"
#include "HOST/window/window.h"

namespace host::d3d9 {
namespace {

// How a Direct3D format is stored by GL (internal) and how its pixels lie in memory (format and
// type).
struct TexelFormat {
  GLint internal;
  GLenum format;
  GLenum type;
  bool opaque;  // the X formats: alpha reads as 1
};

// Doubles as the test for supported formats: false means unsupported and leaves out untouched.
bool GLFormat(D3DFORMAT f, TexelFormat* out) {
  switch (f) {
    // The reversed packed type puts blue in the low bits, matching Direct3D's ARGB word:
    // 0x80FF0000 reads as alpha 0x80, red 0xFF.
    case D3DFMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
    case D3DFMT_X8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true}; return true;
    case D3DFMT_R5G6B5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true}; return true;
    case D3DFMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    // Stored just like A1R5G5B5; the opaque flag alone makes the undefined top bit read as alpha
    // 1.
    case D3DFMT_X1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
    case D3DFMT_A4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    default: return false;
  }
}

// Factors without a case here blend as GL_ONE.
GLenum Blend(u32 b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

// D3DCMP_ALWAYS has no case of its own; it and unknown values take the default.
GLenum Compare(u32 c) {
  switch (c) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The SAT operations stop at the ends of the range, which is GL's plain INCR and DECR; Direct3D's
// plain ones wrap round. Keep is the default.
GLenum StencilOp(u32 op) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

// Wrap, and any mode not listed, becomes repeat.
GLint Address(u32 a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// SDL reads these attributes when it creates a context, so they have to be set before
// SDL_GL_CreateContext.
void SetCoreAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The outcome of the one-time OpenGL test. When ok is false, reason says why, renderer is empty
// and maxSamples is 0.
struct Probe {
  bool tried = false;
  bool ok = false;
  std::string reason;
  std::string renderer;
  GLint maxSamples = 0;
};

// Creates a hidden window and a context, asks for version, renderer and sample limit, and destroys
// both again. The result lives in a static, so later calls just return it.
Probe& GetProbe() {
  static Probe p;
  if (p.tried) return p;
  // Set before the work starts, so a failed probe is remembered too and not tried again.
  p.tried = true;
  if (!EnsureVideoSubsystem()) {
    p.reason = std::string("no video subsystem: ") + SDL_GetError();
    return p;
  }
  SetCoreAttributes();
  SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) {
    p.reason = std::string("no OpenGL window: ") + SDL_GetError();
    return p;
  }
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    p.reason = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
  } else {
    // epoxy gives the version as major times ten plus minor, so 3.3 is 33. It needs a current
    // context, which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() >= 33) {
      p.ok = true;
      const GLubyte* r = glGetString(GL_RENDERER);
      p.renderer = r ? reinterpret_cast<const char*>(r) : "OpenGL";
      glGetIntegerv(GL_MAX_SAMPLES, &p.maxSamples);
    } else {
      p.reason = "OpenGL version below 3.3";
    }
    // The probe ends with no context current; CreateDevice makes its own one current.
    SDL_GL_MakeCurrent(w, nullptr);
    SDL_GL_DeleteContext(c);
  }
  SDL_DestroyWindow(w);
  return p;
}

class GLDevice;

// Every GL resource is known to its device: a device that goes first frees the resources' GL names
// (the context goes with it), and the resources live on as empty records until their owners release them.
class GLResource {
 public:
  // Defined below GLDevice, because registering needs the complete class.
  GLResource(GLDevice* d, D3DPOOL pool);
  virtual ~GLResource();
  GLResource(const GLResource&) = delete;
  GLResource& operator=(const GLResource&) = delete;
  // Deletes the GL names (the device's context is current).
  virtual void FreeGL() = 0;
  // Called by the dying device for resources that outlive it. It does not unregister, as the
  // device has already emptied its list; the null pointer makes a later Detach do nothing.
  void Orphan() {
    FreeGL();
    device_ = nullptr;
  }
  GLDevice* device() const { return device_; }

 protected:
  // Derived destructors call it first, while their names are still theirs.
  void Detach();

 private:
  // Null once the resource is detached or orphaned, and then no GL names are left either.
  GLDevice* device_;
  // True for D3DPOOL_DEFAULT resources, whose number blocks GLDevice::Reset while it is above
  // zero.
  bool counted_;
};

// A texture whose memory copy, held by MemoryTexture, is what callers lock; the GL texture follows
// it at each unlock.
class GLTexture : public MemoryTexture, public GLResource {
 public:
  // MemoryTexture is the first base, so the level sizes and bytes exist by the time the body
  // uploads them.
  GLTexture(GLDevice* d, u32 w, u32 h, u32 levels, u32 usage, D3DFORMAT f, D3DPOOL pool, const TexelFormat& tf)
      : MemoryTexture(w, h, levels, usage, f, pool), GLResource(d, pool), tf_(tf) {
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit GL expects mipmaps down to 1x1 and treats a shorter chain as incomplete.
    // A 64x64 texture with one level gets a maximum level of 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(GetLevelCount()) - 1);
    // The unused alpha bits may hold anything, so sampling is told to return 1 in their place.
    if (tf.opaque) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // The rows are passed without padding. Under GL's default alignment of 4, a row of three
    // 16-bit texels would be taken as 8 bytes instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (u32 i = 0; i < GetLevelCount(); ++i) {
      const Level& l = LevelData(i);
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), tf.internal, static_cast<GLsizei>(l.width),
                   static_cast<GLsizei>(l.height), 0, tf.format, tf.type, l.bytes.data());
    }
  }
  // Must happen here and not in the base destructor, where the virtual FreeGL no longer reaches
  // this class.
  ~GLTexture() override { Detach(); }
  void FreeGL() override {
    if (name_) glDeleteTextures(1, &name_);
    // Zero marks the name as gone: OnUnlocked checks it, and a repeated FreeGL does nothing.
    name_ = 0;
  }
  GLuint name() const { return name_; }

 protected:
  // Sends the whole level again, whatever part was locked, into the storage the constructor
  // allocated.
  void OnUnlocked(u32 level) override {
    // After the device has gone the memory copy can still be locked, but there is nothing to
    // upload to.
    if (!name_) return;
    const Level& l = LevelData(level);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(l.width),
                    static_cast<GLsizei>(l.height), tf_.format, tf_.type, l.bytes.data());
  }

 private:
  TexelFormat tf_;
  GLuint name_ = 0;
};

// Like GLTexture, a memory copy that callers lock plus a GL buffer brought up to date at unlock.
class GLVertexBuffer : public MemoryVertexBuffer, public GLResource {
 public:
  GLVertexBuffer(GLDevice* d, u32 length, u32 usage, D3DPOOL pool)
      : MemoryVertexBuffer(length, usage, pool), GLResource(d, pool) {
    glGenBuffers(1, &name_);
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    glBufferData(GL_ARRAY_BUFFER, length, Bytes().data(), GL_DYNAMIC_DRAW);
  }
  ~GLVertexBuffer() override { Detach(); }
  void FreeGL() override {
    if (name_) glDeleteBuffers(1, &name_);
    name_ = 0;
  }
  GLuint name() const { return name_; }

 protected:
  // Copies the full buffer each time; its size is fixed, so the storage is reused.
  void OnUnlocked() override {
    if (!name_) return;
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(Bytes().size()), Bytes().data());
  }

 private:
  GLuint name_ = 0;
};

// A colour target with its own depth-stencil: the back buffer or a render target.
class GLTarget : public MemorySurface, public GLResource {
 public:
  // Construction can fail without an exception: the creator has to check ok() and release the
  // target if it is false. It also leaves another framebuffer bound, so the creator must bind its
  // own again.
  GLTarget(GLDevice* d, u32 w, u32 h, D3DFORMAT f, u32 samples, D3DPOOL pool)
      : MemorySurface(w, h, f, pool, D3DUSAGE_RENDERTARGET, static_cast<D3DMULTISAMPLE_TYPE>(samples), false),
        GLResource(d, pool),
        width_(w),
        height_(h),
        samples_(samples) {
    GLenum colourFormat = GL_RGBA8;
    if (f == D3DFMT_R5G6B5) colourFormat = GL_RGB565;
    if (f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5) colourFormat = GL_RGB5_A1;
    if (f == D3DFMT_A4R4G4B4) colourFormat = GL_RGBA4;
    // If the driver cannot render to the closer format, RGBA8 is tried instead. When RGBA8 was the
    // first choice there is no second attempt.
    ok_ = Build(colourFormat) || (colourFormat != GL_RGBA8 && Build(GL_RGBA8));
  }
  ~GLTarget() override { Detach(); }
  void FreeGL() override { Free(); }
  bool ok() const { return ok_; }
  GLuint fbo() const { return fbo_; }
  u32 width() const { return width_; }
  u32 height() const { return height_; }
  u32 samples() const { return samples_; }

 private:
  // Makes the framebuffer with a colour and a depth-stencil renderbuffer and answers whether GL
  // accepts the set.
  bool Build(GLenum colourFormat) {
    // Drops the names of a failed first attempt before making new ones.
    Free();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    const GLsizei s = static_cast<GLsizei>(samples_);
    // A sample count of 0 gives ordinary single-sampled storage, so one call serves both cases.
    // The depth buffer uses the same count because all attachments must agree.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, colourFormat, static_cast<GLsizei>(width_),
                                     static_cast<GLsizei>(height_));
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width_),
                                     static_cast<GLsizei>(height_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A refused format or sample count leaves errors queued; they are drained so that they are not
    // blamed on later calls.
    while (glGetError() != GL_NO_ERROR) {
    }
    return complete;
  }
  void Free() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
  }

  u32 width_, height_, samples_;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  bool ok_ = false;
};

// Lives in memory alone and has no GL names, so it neither registers with the device nor blocks
// Reset. GetRenderTargetData accepts it as destination.
class GLPlainSurface : public MemorySurface {
 public:
  GLPlainSurface(u32 w, u32 h, D3DFORMAT f, D3DPOOL pool)
      : MemorySurface(w, h, f, pool, 0, D3DMULTISAMPLE_NONE, true) {}
};

// The last serial given out. GL may reuse a shader name after deletion, but a serial is not
// reused, so it can safely key the program cache.
u64 g_shaderSerial = 0;

// The GL side shared by vertex and pixel shaders. It passes D3DPOOL_MANAGED so that live shaders
// do not block Reset.
class GLShaderObject : public GLResource {
 public:
  GLShaderObject(GLDevice* d, GLuint name, std::string description)
      : GLResource(d, D3DPOOL_MANAGED), name_(name), description_(std::move(description)), serial_(++g_shaderSerial) {}
  ~GLShaderObject() override { Detach(); }
  // Programs already linked from this shader keep working, since GL holds on to their executable.
  void FreeGL() override {
    if (name_) glDeleteShader(name_);
    name_ = 0;
  }
  GLuint name() const { return name_; }
  u64 serial() const { return serial_; }
  const std::string& description() const { return description_; }

 private:
  GLuint name_;
  std::string description_;
  u64 serial_;
};

// Holds its GL part as a member instead of a base, so destroying the shader destroys obj, which
// detaches itself from the device.
class GLVertexShader : public IDirect3DVertexShader9 {
 public:
  GLVertexShader(GLDevice* d, GLuint name, std::string description) : obj(d, name, std::move(description)) {}
  const char* Describe() const override { return obj.description().c_str(); }
  GLShaderObject obj;
};

class GLPixelShader : public IDirect3DPixelShader9 {
 public:
  GLPixelShader(GLDevice* d, GLuint name, std::string description) : obj(d, name, std::move(description)) {}
  const char* Describe() const override { return obj.description().c_str(); }
  GLShaderObject obj;
};

// A plain copy of the element list; Attributes turns it into GL attribute pointers at each draw.
class GLDeclaration : public IDirect3DVertexDeclaration9 {
 public:
  std::vector<D3DVERTEXELEMENT9> elements;
};

// A linked pair of shaders with its uniform locations. A name of 0 records a pair that failed to
// link; a location of -1 means the uniform is unused, and GL ignores writes to it.
struct Program {
  GLuint name = 0;
  GLint vsConst = -1, psConst = -1, rasterFix = -1, sampler = -1;
};

// Holds the Direct3D state and turns it into GL calls at draw time. It keeps its own reference to
// each bound object, while its list of resources holds none.
class GLDevice : public IDirect3DDevice9 {
 public:
  GLDevice(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

  // Needs the context current and must succeed before the device is handed out.
  bool Start(const D3DPRESENT_PARAMETERS& pp) {
    pp_ = pp;
    glGenVertexArrays(1, &vao_);
    // A core context cannot draw without a vertex array object; this one stays bound for the
    // device's whole life.
    glBindVertexArray(vao_);
    glGenBuffers(1, &upBuffer_);
    glGenSamplers(1, &sampler_);
    // A sampler object bound to unit 0 overrides the filter and wrap settings of whichever texture
    // is there, which matches Direct3D's sampler state being separate from textures.
    glBindSampler(0, sampler_);
    return MakeBackBuffer();
  }

  ~GLDevice() override {
    // Deleting GL names needs this context, and another one may be current by now.
    SDL_GL_MakeCurrent(window_, context_);
    // Bindings and the back buffer go while the list is still intact, because a resource destroyed
    // here unregisters itself.
    ReleaseBindings();
    for (auto& [key, p] : programs_) glDeleteProgram(p.name);
    if (backBuffer_) backBuffer_->Release();
    backBuffer_ = nullptr;
    const std::vector<GLResource*> left = resources_;
    resources_.clear();
    // What is still listed belongs to callers: their GL names go now, and the emptied objects wait
    // for their last Release.
    for (GLResource* r : left) r->Orphan();
    if (resolve_) glDeleteFramebuffers(1, &resolve_);
    if (resolveColour_) glDeleteRenderbuffers(1, &resolveColour_);
    glDeleteSamplers(1, &sampler_);
    glDeleteBuffers(1, &upBuffer_);
    glDeleteVertexArrays(1, &vao_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    // A window the program has already destroyed was kept for this context: it goes now.
    SDL_SetWindowData(window_, kSdlDeviceKey, nullptr);
    // The context must be deleted before its window is destroyed.
    if (SDL_GetWindowData(window_, kSdlRetiredKey)) SDL_DestroyWindow(window_);
  }

  // Called with +1 and -1 as D3DPOOL_DEFAULT resources come and go.
  void CountPool(int d) { defaultPool_ += d; }
  void Register(GLResource* r) { resources_.push_back(r); }
  void Unregister(GLResource* r) {
    resources_.erase(std::remove(resources_.begin(), resources_.end(), r), resources_.end());
  }

  // The device is never reported as lost.
  HRESULT TestCooperativeLevel() override { return S_OK; }

  // Keeps the context and the cached programs but replaces the back buffer and returns states to
  // their defaults. It refuses while D3DPOOL_DEFAULT resources are alive, so callers must release
  // those first.
  HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override {
    if (!pp || defaultPool_ > 0) return D3DERR_INVALIDCALL;
    pp_ = *pp;
    // Clears target_ too, as its reference would otherwise keep the old back buffer and its
    // storage alive.
    ReleaseBindings();
    if (backBuffer_) backBuffer_->Release();
    backBuffer_ = nullptr;
    return MakeBackBuffer() ? S_OK : D3DERR_DEVICELOST;
  }

  // Only the pairing with EndScene is checked; the draw calls do not ask for an open scene.
  HRESULT BeginScene() override {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
  }
  HRESULT EndScene() override {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return S_OK;
  }

  // Shows the whole back buffer scaled to the window's drawable size; the rectangles and the
  // window override are ignored.
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override {
    GLTarget* bb = backBuffer_;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // A blit obeys the scissor test, so a leftover rectangle would cut the picture.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint w = static_cast<GLint>(bb->width()), h = static_cast<GLint>(bb->height());
    GLuint from = bb->fbo();
    // GL does not allow a multisampled blit to change size, so samples are first resolved at equal
    // size and the scaling is left to the second blit.
    if (bb->samples() > 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, bb->fbo());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      from = resolve_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes are copied pixel for pixel; a 640x480 back buffer in a 1280x960 window is
    // smoothed.
    glBlitFramebuffer(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    BindTarget();
    // Scissor test and colour mask were changed behind the recorded states, so the next draw must
    // set them again.
    statesDirty_ = true;
    return S_OK;
  }

  // The rectangle list is ignored. The area is the viewport, cut down by the scissor rectangle if
  // that test is on.
  HRESULT Clear(u32, const RECT*, u32 flags, u32 colour, float z, u32 stencil) override {
    BindTarget();
    // A clear covers the viewport (and the scissor rectangle when the scissor test is on).
    const u32 th = target_->height();
    s32 l = static_cast<s32>(viewport_.X), t = static_cast<s32>(viewport_.Y);
    s32 r = l + static_cast<s32>(viewport_.Width), b = t + static_cast<s32>(viewport_.Height);
    if (rs_[D3DRS_SCISSORTESTENABLE]) {
      l = std::max(l, scissor_.left);
      t = std::max(t, scissor_.top);
      r = std::min(r, scissor_.right);
      b = std::min(b, scissor_.bottom);
    }
    // An empty area counts as success, and no GL state has been changed for it yet.
    if (r <= l || b <= t) return S_OK;
    glEnable(GL_SCISSOR_TEST);
    // GL measures y from the bottom. With a target 480 high, top 10 and bottom 110 give y = 480 -
    // 110 = 370 and a height of 100.
    glScissor(l, static_cast<GLint>(th) - b, r - l, b - t);
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
      // glClear obeys the write masks but a Direct3D clear does not, so each mask is opened for
      // the buffer being cleared.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      // The colour is an ARGB word: 0xFF800000 gives red 128/255 and alpha 1.
      glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((colour >> 8) & 0xFF) / 255.0f, static_cast<float>(colour & 0xFF) / 255.0f,
                   static_cast<float>(colour >> 24) / 255.0f);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
      glDepthMask(GL_TRUE);
      glClearDepth(z);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
      glStencilMask(0xFF);
      glClearStencil(static_cast<GLint>(stencil & 0xFF));
      mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask) glClear(mask);
    // Masks and scissor no longer match the recorded states.
    statesDirty_ = true;
    return S_OK;
  }

  HRESULT SetViewport(const D3DVIEWPORT9* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    viewport_ = *v;
    viewportDirty_ = true;
    return S_OK;
  }
  HRESULT GetViewport(D3DVIEWPORT9* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    *v = viewport_;
    return S_OK;
  }
  // Values are stored unchecked; the conversion to GL, with its defaults for unknown values, waits
  // until ApplyStates.
  HRESULT SetRenderState(D3DRENDERSTATETYPE s, u32 value) override {
    if (s >= kRenderStateCount) return D3DERR_INVALIDCALL;
    rs_[s] = value;
    statesDirty_ = true;
    return S_OK;
  }
  HRESULT GetRenderState(D3DRENDERSTATETYPE s, u32* value) override {
    if (s >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = rs_[s];
    return S_OK;
  }
  // There is one sampler, number 0, just as the pixel prelude declares only sampler0.
  HRESULT SetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE t, u32 value) override {
    if (sampler != 0 || t >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    ss_[t] = value;
    samplerDirty_ = true;
    return S_OK;
  }
  HRESULT SetScissorRect(const RECT* r) override {
    if (!r) return D3DERR_INVALIDCALL;
    scissor_ = *r;
    statesDirty_ = true;
    return S_OK;
  }

  // The format must have a GL equivalent and each side must fit the driver's limit.
  HRESULT CreateTexture(u32 w, u32 h, u32 levels, u32 usage, D3DFORMAT f, D3DPOOL pool, IDirect3DTexture9** out,
                        void*) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    TexelFormat tf;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (w == 0 || h == 0 || !GLFormat(f, &tf) || w > static_cast<u32>(maxSize) || h > static_cast<u32>(maxSize))
      return D3DERR_INVALIDCALL;
    // Direct3D 9 does not allow dynamic textures in the managed pool.
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    *out = new GLTexture(this, w, h, levels, usage, f, pool, tf);
    texturesDirty_ = true;
    return S_OK;
  }
  HRESULT SetTexture(u32 stage, IDirect3DTexture9* t) override {
    if (stage != 0) return D3DERR_INVALIDCALL;
    // Adding the new reference before releasing the old one keeps a texture alive when it is set
    // again over itself. The other setters for bound objects follow the same order.
    if (t) t->AddRef();
    if (texture_) texture_->Release();
    // The cast is unchecked, so the texture has to come from this implementation.
    texture_ = static_cast<GLTexture*>(t);
    // No dirty flag is needed, since Prepare binds the texture at each draw.
    return S_OK;
  }
  HRESULT CreateVertexBuffer(u32 length, u32 usage, u32, D3DPOOL pool, IDirect3DVertexBuffer9** out, void*) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0) return D3DERR_INVALIDCALL;
    *out = new GLVertexBuffer(this, length, usage, pool);
    return S_OK;
  }
  // Offset and stride are only stored; DrawPrimitive checks them against the buffer's size.
  HRESULT SetStreamSource(u32 stream, IDirect3DVertexBuffer9* b, u32 offset, u32 stride) override {
    if (stream != 0) return D3DERR_INVALIDCALL;
    if (b) b->AddRef();
    if (stream_) stream_->Release();
    stream_ = static_cast<GLVertexBuffer*>(b);
    streamOffset_ = offset;
    streamStride_ = stride;
    return S_OK;
  }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* e, IDirect3DVertexDeclaration9** out) override {
    if (!e || !out) return D3DERR_INVALIDCALL;
    auto* d = new GLDeclaration;
    // The list must end with an element whose Stream is 0xFF; nothing else stops the loop. That
    // end mark is not stored.
    for (; e->Stream != 0xFF; ++e) d->elements.push_back(*e);
    *out = d;
    return S_OK;
  }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* d) override {
    if (d) d->AddRef();
    if (declaration_) declaration_->Release();
    declaration_ = static_cast<GLDeclaration*>(d);
    return S_OK;
  }

  // Takes a blob made by D3DXCompileShader. A foreign blob or one for the other stage is an
  // invalid call, while GLSL that does not compile gives E_FAIL with the log sent to the debug
  // output.
  HRESULT CreateVertexShader(const u32* fn, IDirect3DVertexShader9** out) override {
    ShaderFunction f;
    if (!out || !ParseShaderFunction(fn, &f) || f.stage != ShaderStage::kVertex) return D3DERR_INVALIDCALL;
    const GLuint s = Compile(GL_VERTEX_SHADER, f);
    if (!s) return E_FAIL;
    *out = new GLVertexShader(this, s, f.description);
    return S_OK;
  }
  HRESULT CreatePixelShader(const u32* fn, IDirect3DPixelShader9** out) override {
    ShaderFunction f;
    if (!out || !ParseShaderFunction(fn, &f) || f.stage != ShaderStage::kPixel) return D3DERR_INVALIDCALL;
    const GLuint s = Compile(GL_FRAGMENT_SHADER, f);
    if (!s) return E_FAIL;
    *out = new GLPixelShader(this, s, f.description);
    return S_OK;
  }
  HRESULT SetVertexShader(IDirect3DVertexShader9* s) override {
    if (s) s->AddRef();
    if (vs_) vs_->Release();
    vs_ = static_cast<GLVertexShader*>(s);
    return S_OK;
  }
  HRESULT SetPixelShader(IDirect3DPixelShader9* s) override {
    if (s) s->AddRef();
    if (ps_) ps_->Release();
    ps_ = static_cast<GLPixelShader*>(s);
    return S_OK;
  }
  // Writes to the device's own copy, so constants survive a change of shader and reach GL in
  // Prepare.
  HRESULT SetVertexShaderConstantF(u32 start, const float* data, u32 count) override {
    // Subtracting instead of adding keeps a huge count from overflowing. From start 14, a count of
    // 2 fits and 3 is refused.
    if (!data || start > 16 || count > 16 - start) return D3DERR_INVALIDCALL;
    // A register is four floats, hence 16 bytes each.
    std::memcpy(vc_[start], data, count * 16);
    return S_OK;
  }
  HRESULT SetPixelShaderConstantF(u32 start, const float* data, u32 count) override {
    if (!data || start > 16 || count > 16 - start) return D3DERR_INVALIDCALL;
    std::memcpy(pc_[start], data, count * 16);
    return S_OK;
  }

  // Checks the vertex range against the buffer before any GL work is done.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, u32 start, u32 n) override {
    if (!stream_ || streamStride_ == 0) return D3DERR_INVALIDCALL;
    const u32 count = VerticesOf(type, n);
    // With offset 0, start 4, 6 vertices and stride 24 the range ends at byte 240. The sum is made
    // in size_t so that large starts do not wrap at 32 bits.
    const size_t end = streamOffset_ + (static_cast<size_t>(start) + count) * streamStride_;
    if (count == 0 || end > stream_->Size()) return D3DERR_INVALIDCALL;
    if (!Prepare()) return D3DERR_INVALIDCALL;
    // Must come before Attributes, because glVertexAttribPointer records the array buffer bound at
    // that moment.
    glBindBuffer(GL_ARRAY_BUFFER, stream_->name());
    Attributes(streamOffset_, streamStride_);
    glDrawArrays(type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES, static_cast<GLint>(start),
                 static_cast<GLsizei>(count));
    return S_OK;
  }
  // Draws from the caller's memory through one shared buffer, so the data may be changed as soon
  // as the call returns.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, u32 n, const void* data, u32 stride) override {
    const u32 count = VerticesOf(type, n);
    if (!data || stride == 0 || count == 0) return D3DERR_INVALIDCALL;
    if (!Prepare()) return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, upBuffer_);
    // Gives the buffer new storage for each draw, so the driver need not wait for an earlier draw
    // that still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, data, GL_STREAM_DRAW);
    Attributes(0, stride);
    glDrawArrays(type == D3DPT_TRIANGLESTRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    return S_OK;
  }

  // The target brings its own depth-stencil buffer. It counts as a D3DPOOL_DEFAULT resource and so
  // blocks Reset until it is released.
  HRESULT CreateRenderTarget(u32 w, u32 h, D3DFORMAT f, D3DMULTISAMPLE_TYPE samples, u32, s32, IDirect3DSurface9** out,
                             void*) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    TexelFormat tf;
    if (w == 0 || h == 0 || !GLFormat(f, &tf)) return D3DERR_INVALIDCALL;
    auto* t = new GLTarget(this, w, h, f, static_cast<u32>(samples), D3DPOOL_DEFAULT);
    // Done before the check, so that the failing path has the current target bound again as well.
    BindTarget();  // building the target bound its framebuffer
    if (!t->ok()) {
      t->Release();
      return D3DERR_OUTOFVIDEOMEMORY;
    }
    *out = t;
    return S_OK;
  }
  HRESULT CreateOffscreenPlainSurface(u32 w, u32 h, D3DFORMAT f, D3DPOOL pool, IDirect3DSurface9** out,
                                      void*) override {
    if (!out || w == 0 || h == 0 || FormatBytes(f) == 0) return D3DERR_INVALIDCALL;
    *out = new GLPlainSurface(w, h, f, pool);
    return S_OK;
  }
  // The caller receives a reference of its own and must release it.
  HRESULT GetRenderTarget(u32 index, IDirect3DSurface9** out) override {
    if (index != 0 || !out || !target_) return D3DERR_INVALIDCALL;
    target_->AddRef();
    *out = target_;
    return S_OK;
  }
  HRESULT SetRenderTarget(u32 index, IDirect3DSurface9* s) override {
    // The cast refuses null and memory-only surfaces in one step.
    auto* t = dynamic_cast<GLTarget*>(s);
    if (index != 0 || !t) return D3DERR_INVALIDCALL;
    t->AddRef();
    if (target_) target_->Release();
    target_ = t;
    // As in Direct3D, a new target resets the viewport to its full size, so a caller's own
    // viewport has to be set afterwards.
    viewport_ = D3DVIEWPORT9{0, 0, t->width(), t->height(), 0.0f, 1.0f};
    viewportDirty_ = true;
    BindTarget();
    return S_OK;
  }
  // The destination must be a system-memory plain surface of the same size with four bytes per
  // pixel, so the pixels can be copied in one block.
  HRESULT GetRenderTargetData(IDirect3DSurface9* from, IDirect3DSurface9* to) override {
    auto* t = dynamic_cast<GLTarget*>(from);
    auto* m = dynamic_cast<GLPlainSurface*>(to);
    if (!t || !m || m->Desc().Width != t->width() || m->Desc().Height != t->height() ||
        FormatBytes(m->Desc().Format) != 4 || m->Desc().Pool != D3DPOOL_SYSTEMMEM)
      return D3DERR_INVALIDCALL;
    std::vector<u32> pixels;
    if (!Read(t, &pixels)) return D3DERR_INVALIDCALL;
    std::memcpy(m->Bytes().data(), pixels.data(), pixels.size() * 4);
    return S_OK;
  }

  // Reads a target as ARGB words, top row first.
  bool Read(GLTarget* t, std::vector<u32>* out) {
    // Null stands for the current target.
    if (!t) t = target_;
    if (!t) return false;
    const GLint w = static_cast<GLint>(t->width()), h = static_cast<GLint>(t->height());
    GLuint from = t->fbo();
    GLuint tempFbo = 0, tempRb = 0;
    glDisable(GL_SCISSOR_TEST);
    // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved into a
    // temporary one first.
    if (t->samples() > 0) {
      glGenFramebuffers(1, &tempFbo);
      glGenRenderbuffers(1, &tempRb);
      glBindRenderbuffer(GL_RENDERBUFFER, tempRb);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, tempFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, tempRb);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, tempFbo);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      from = tempFbo;
    }
    std::vector<u32> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The same format pair as A8R8G8B8 textures, so each word comes out as ARGB.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    out->resize(rows.size());
    // GL returns the bottom row first. With a height of 480, output row 0 is taken from row 479.
    for (GLint y = 0; y < h; ++y)
      std::memcpy(out->data() + static_cast<size_t>(y) * w, rows.data() + static_cast<size_t>(h - 1 - y) * w,
                  static_cast<size_t>(w) * 4);
    if (tempFbo) glDeleteFramebuffers(1, &tempFbo);
    if (tempRb) glDeleteRenderbuffers(1, &tempRb);
    // The reading changed the framebuffer bindings, and the scissor test was switched off above.
    BindTarget();
    statesDirty_ = true;
    return true;
  }

 private:
  // Shared by Start and Reset; the caller has released the old back buffer and target.
  bool MakeBackBuffer() {
    const u32 samples = static_cast<u32>(pp_.MultiSampleType);
    // Made as D3DPOOL_MANAGED so that it is not counted; as D3DPOOL_DEFAULT the device's own
    // buffer would make Reset refuse.
    backBuffer_ =
        new GLTarget(this, pp_.BackBufferWidth, pp_.BackBufferHeight, pp_.BackBufferFormat, samples, D3DPOOL_MANAGED);
    // The failed target stays in backBuffer_, where the next Reset or the destructor releases it.
    if (!backBuffer_->ok()) return false;
    if (resolve_) glDeleteFramebuffers(1, &resolve_);
    if (resolveColour_) glDeleteRenderbuffers(1, &resolveColour_);
    resolve_ = resolveColour_ = 0;
    // Present needs this single-sampled stop between a multisampled back buffer and the window.
    if (samples > 0) {
      glGenFramebuffers(1, &resolve_);
      glGenRenderbuffers(1, &resolveColour_);
      glBindRenderbuffer(GL_RENDERBUFFER, resolveColour_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(pp_.BackBufferWidth),
                            static_cast<GLsizei>(pp_.BackBufferHeight));
      glBindFramebuffer(GL_FRAMEBUFFER, resolve_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
    }
    target_ = backBuffer_;
    // backBuffer_ and target_ each hold a reference, so switching targets does not free the back
    // buffer.
    target_->AddRef();
    DefaultRenderStates(rs_);
    DefaultSamplerStates(ss_);
    viewport_ = D3DVIEWPORT9{0, 0, pp_.BackBufferWidth, pp_.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, static_cast<s32>(pp_.BackBufferWidth), static_cast<s32>(pp_.BackBufferHeight)};
    statesDirty_ = samplerDirty_ = viewportDirty_ = true;
    // Immediate presentation turns waiting for the display off; any other interval waits for one
    // refresh.
    SDL_GL_SetSwapInterval(pp_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    BindTarget();
    return true;
  }

  // The pointers are cleared as well because Reset goes on using the device. Without a target,
  // Prepare refuses to draw until a new one is set.
  void ReleaseBindings() {
    if (texture_) texture_->Release();
    if (stream_) stream_->Release();
    if (declaration_) declaration_->Release();
    if (vs_) vs_->Release();
    if (ps_) ps_->Release();
    if (target_) target_->Release();
    texture_ = nullptr;
    stream_ = nullptr;
    declaration_ = nullptr;
    vs_ = nullptr;
    ps_ = nullptr;
    target_ = nullptr;
  }

  void BindTarget() {
    if (target_) glBindFramebuffer(GL_FRAMEBUFFER, target_->fbo());
    // glViewport counts from the target's bottom edge, so a change of target needs a new call even
    // if the viewport is the same.
    viewportDirty_ = true;
  }

  // Answers 0 on failure, having sent the log with the shader's description to the debug output.
  GLuint Compile(GLenum kind, const ShaderFunction& f) {
    const GLuint s = glCreateShader(kind);
    const char* src = f.glsl.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      GLsizei n = 0;
      glGetShaderInfoLog(s, sizeof log, &n, log);
      // The length GL reports leaves out the closing zero; a longer log is cut to the array's
      // size.
      OutputDebugText(f.description + ": " + std::string(log, static_cast<size_t>(n)));
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  // Finds or links the program for the bound shader pair, both of which must be set. Programs stay
  // cached until the device goes.
  const Program* CurrentProgram() {
    const auto key = std::make_pair(vs_->obj.serial(), ps_->obj.serial());
    auto it = programs_.find(key);
    // A pair that failed before answers null at once, so it is not linked and logged again at each
    // draw.
    if (it != programs_.end()) return it->second.name ? &it->second : nullptr;
    Program p;
    p.name = glCreateProgram();
    glAttachShader(p.name, vs_->obj.name());
    glAttachShader(p.name, ps_->obj.name());
    glLinkProgram(p.name);
    GLint ok = 0;
    glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      GLsizei n = 0;
      glGetProgramInfoLog(p.name, sizeof log, &n, log);
      OutputDebugText(vs_->obj.description() + " + " + ps_->obj.description() + ": " +
                      std::string(log, static_cast<size_t>(n)));
      glDeleteProgram(p.name);
      p.name = 0;
      programs_[key] = p;
      return nullptr;
    }
    p.vsConst = glGetUniformLocation(p.name, "vsConst");
    p.psConst = glGetUniformLocation(p.name, "psConst");
    p.rasterFix = glGetUniformLocation(p.name, "ztRasterFix");
    p.sampler = glGetUniformLocation(p.name, "sampler0");
    // Map entries do not move when others are added, so the pointer stays valid.
    return &(programs_[key] = p);
  }

  // Sends the full set of recorded states to GL. It needs a target, whose height turns the scissor
  // rectangle over.
  void ApplyStates() {
    const u32* s = rs_;
    if (s[D3DRS_ZENABLE])
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glDepthFunc(Compare(s[D3DRS_ZFUNC]));
    // With the depth test off GL writes no depth either, whatever this mask says.
    glDepthMask(s[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (s[D3DRS_ALPHABLENDENABLE])
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBlendFunc(Blend(s[D3DRS_SRCBLEND]), Blend(s[D3DRS_DESTBLEND]));
    // Direct3D's window y runs down and OpenGL's up, so a triangle's winding turns round between them.
    glFrontFace(GL_CCW);
    if (s[D3DRS_CULLMODE] == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(s[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT);
    }
    if (s[D3DRS_STENCILENABLE])
      glEnable(GL_STENCIL_TEST);
    else
      glDisable(GL_STENCIL_TEST);
    glStencilFunc(Compare(s[D3DRS_STENCILFUNC]), static_cast<GLint>(s[D3DRS_STENCILREF] & 0xFF), s[D3DRS_STENCILMASK]);
    glStencilOp(StencilOp(s[D3DRS_STENCILFAIL]), StencilOp(s[D3DRS_STENCILZFAIL]), StencilOp(s[D3DRS_STENCILPASS]));
    glStencilMask(s[D3DRS_STENCILWRITEMASK]);
    const u32 cw = s[D3DRS_COLORWRITEENABLE];
    // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha; a value of 7 leaves the target's
    // alpha alone.
    glColorMask((cw & 1) != 0, (cw & 2) != 0, (cw & 4) != 0, (cw & 8) != 0);
    if (s[D3DRS_MULTISAMPLEANTIALIAS])
      glEnable(GL_MULTISAMPLE);
    else
      glDisable(GL_MULTISAMPLE);
    float bias;
    // The state holds the bits of a float in an integer, so they are copied and not converted.
    std::memcpy(&bias, &s[D3DRS_DEPTHBIAS], 4);
    if (bias != 0.0f) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // A bias of 0.0001 becomes about 1678 units. The slope factor is always 0.
      glPolygonOffset(0.0f, bias * 16777215.0f);  // in units of the 24-bit depth buffer
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    const s32 th = static_cast<s32>(target_->height());
    if (s[D3DRS_SCISSORTESTENABLE]) {
      glEnable(GL_SCISSOR_TEST);
      // A rectangle with its edges crossed becomes empty, since glScissor rejects negative sizes.
      const s32 w = std::max(0, scissor_.right - scissor_.left), h = std::max(0, scissor_.bottom - scissor_.top);
      glScissor(scissor_.left, th - scissor_.bottom, w, h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }

  // Folds Direct3D's separate minification and mipmap filters into the single GL setting that
  // covers both.
  void ApplySampler() {
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, Address(ss_[D3DSAMP_ADDRESSU]));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, Address(ss_[D3DSAMP_ADDRESSV]));
    // Filter values above linear, such as anisotropic, are treated as linear.
    const bool magLinear = ss_[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool minLinear = ss_[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    GLint min;
    switch (ss_[D3DSAMP_MIPFILTER]) {
      // Without mipmapping GL samples the base level alone.
      case D3DTEXF_NONE: min = minLinear ? GL_LINEAR : GL_NEAREST; break;
      // The first half of the GL name is the filter inside a level, the second the choice of
      // level: linear with point mipmaps is GL_LINEAR_MIPMAP_NEAREST.
      case D3DTEXF_POINT: min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
      default: min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
    }
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, min);
  }

  // Brings GL in line with the recorded state just before a draw. False means that shaders,
  // declaration or target are missing or the pair does not link; the draw calls then answer
  // D3DERR_INVALIDCALL.
  bool Prepare() {
    if (!vs_ || !ps_ || !declaration_ || !target_) return false;
    const Program* p = CurrentProgram();
    if (!p) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, target_->fbo());
    glUseProgram(p->name);
    // Uniforms belong to a program and are written to the one in use, so this follows
    // glUseProgram, and all registers are sent again because the program may have changed.
    glUniform4fv(p->vsConst, 16, &vc_[0][0]);
    glUniform4fv(p->psConst, 16, &pc_[0][0]);
    // Guards the divisions below against an empty viewport.
    const float vw = viewport_.Width ? static_cast<float>(viewport_.Width) : 1.0f;
    const float vh = viewport_.Height ? static_cast<float>(viewport_.Height) : 1.0f;
    // Clip space is 2 units wide, so at a width of 640 one pixel is 2/640 and this 1/640 is half a
    // pixel to the right. The negative y moves half a pixel down.
    glUniform4f(p->rasterFix, 1.0f / vw, -1.0f / vh, 0.0f, 0.0f);
    glUniform1i(p->sampler, 0);
    glActiveTexture(GL_TEXTURE0);
    // Bound at each draw because creating or unlocking a texture binds that one instead. Name 0
    // clears the unit when no texture is set.
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name() : 0);
    if (samplerDirty_) ApplySampler();
    samplerDirty_ = false;
    if (statesDirty_) ApplyStates();
    statesDirty_ = false;
    if (viewportDirty_) {
      const GLint th = static_cast<GLint>(target_->height());
      // With a target 480 high, Y 0 and Height 240 give a GL y of 240, the upper half.
      glViewport(static_cast<GLint>(viewport_.X), th - static_cast<GLint>(viewport_.Y + viewport_.Height),
                 static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
      glDepthRange(viewport_.MinZ, viewport_.MaxZ);
      viewportDirty_ = false;
    }
    return true;
  }

  // Points the shader inputs at the array buffer bound by the caller; base is the byte offset of
  // vertex 0 in it.
  void Attributes(u32 base, u32 stride) {
    // The shared vertex array object remembers the previous draw's arrays, which this declaration
    // may not have.
    for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
    for (const D3DVERTEXELEMENT9& e : declaration_->elements) {
      GLint loc = -1;
      // The locations match those in the vertex prelude of d3dx9.cpp and must change with them.
      if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0) loc = 0;
      if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 0) loc = 1;
      if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) loc = 2;
      if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1) loc = 3;
      // Elements with another usage have no input in the prelude and are skipped.
      if (loc < 0) continue;
      const auto offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(base + e.Offset));
      const auto l = static_cast<GLuint>(loc);
      glEnableVertexAttribArray(l);
      // A D3DCOLOR lies in memory as blue, green, red, alpha, hence GL_BGRA. The float types
      // FLOAT1 to FLOAT4 are numbered 0 to 3, so Type + 1 is the component count; GL fills a
      // missing w with 1, as a FLOAT3 position needs.
      if (e.Type == D3DDECLTYPE_D3DCOLOR)
        glVertexAttribPointer(l, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), offset);
      else
        glVertexAttribPointer(l, e.Type + 1, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), offset);
    }
  }

  SDL_Window* window_;
  SDL_GLContext context_;
  D3DPRESENT_PARAMETERS pp_{};
  GLuint vao_ = 0, upBuffer_ = 0, sampler_ = 0;
  // Both are 0 unless the back buffer is multisampled.
  GLuint resolve_ = 0, resolveColour_ = 0;
  GLTarget* backBuffer_ = nullptr;
  GLTarget* target_ = nullptr;
  GLTexture* texture_ = nullptr;
  GLVertexBuffer* stream_ = nullptr;
  u32 streamOffset_ = 0, streamStride_ = 0;
  GLDeclaration* declaration_ = nullptr;
  GLVertexShader* vs_ = nullptr;
  GLPixelShader* ps_ = nullptr;
  // Keyed by the serials of the vertex and pixel shader, in that order.
  std::map<std::pair<u64, u64>, Program> programs_;
  // Pointers without references; a resource takes itself out when it is detached.
  std::vector<GLResource*> resources_;
  u32 rs_[kRenderStateCount] = {};
  u32 ss_[kSamplerStateCount] = {};
  float vc_[16][4] = {};
  float pc_[16][4] = {};
  D3DVIEWPORT9 viewport_{};
  RECT scissor_{0, 0, 0, 0};
  // Each flag means that GL may differ from the recorded values; Prepare applies the states,
  // sampler or viewport concerned and clears it.
  bool statesDirty_ = true, samplerDirty_ = true, viewportDirty_ = true, texturesDirty_ = false;
  bool inScene_ = false;
  int defaultPool_ = 0;
};

// The device must not be null. Only the pointer is stored here, since the derived part is not
// built yet.
GLResource::GLResource(GLDevice* d, D3DPOOL pool) : device_(d), counted_(pool == D3DPOOL_DEFAULT) {
  device_->Register(this);
  if (counted_) device_->CountPool(+1);
}

// Safe to call after Orphan or a second time, because device_ is null by then. The names are freed
// while the device still exists.
void GLResource::Detach() {
  if (!device_) return;
  FreeGL();
  device_->Unregister(this);
  if (counted_) device_->CountPool(-1);
  device_ = nullptr;
}

GLResource::~GLResource() {
  // Derived destructors have detached already; this only covers a resource whose names were never made.
  if (device_) {
    device_->Unregister(this);
    if (counted_) device_->CountPool(-1);
  }
}

// The factory: answers capability questions from the cached probe and the format table, then
// creates devices. Adapter 0 is the only one it knows.
class GLDirect3D : public IDirect3D9 {
 public:
  HRESULT GetAdapterIdentifier(u32 adapter, u32, D3DADAPTER_IDENTIFIER9* out) override {
    if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
    std::memset(out, 0, sizeof *out);
    std::snprintf(out->Driver, sizeof out->Driver, "OpenGL 3.3 core");
    // The renderer text is empty if the probe failed; the call still succeeds.
    std::snprintf(out->Description, sizeof out->Description, "%s", GetProbe().renderer.c_str());
    return S_OK;
  }
  HRESULT GetDeviceCaps(u32 adapter, D3DDEVTYPE, D3DCAPS9* out) override {
    if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
    const Probe& p = GetProbe();
    if (!p.ok) {
      std::fprintf(stderr, "OpenGL: %s\n", p.reason.c_str());
      return D3DERR_NOTAVAILABLE;
    }
    *out = D3DCAPS9{D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 8192, 8192, 1};
    return S_OK;
  }
  HRESULT GetAdapterDisplayMode(u32 adapter, D3DDISPLAYMODE* out) override {
    SDL_DisplayMode m;
    if (adapter != 0 || !out || !EnsureVideoSubsystem() || SDL_GetDesktopDisplayMode(0, &m) != 0)
      return D3DERR_INVALIDCALL;
    *out =
        D3DDISPLAYMODE{static_cast<u32>(m.w), static_cast<u32>(m.h), static_cast<u32>(m.refresh_rate), D3DFMT_X8R8G8B8};
    return S_OK;
  }
  HRESULT CheckDeviceFormat(u32 adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, u32, D3DRESOURCETYPE,
                            D3DFORMAT check) override {
    TexelFormat tf;
    if (adapter != 0 || !GLFormat(adapterFormat, &tf)) return D3DERR_NOTAVAILABLE;
    // D24S8 is the one depth format accepted, in keeping with the 24-bit depth and 8-bit stencil
    // that GLTarget builds.
    return (check == D3DFMT_D24S8 || GLFormat(check, &tf)) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(u32 adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, D3DFORMAT target,
                                 D3DFORMAT depth) override {
    TexelFormat tf;
    return adapter == 0 && depth == D3DFMT_D24S8 && GLFormat(adapterFormat, &tf) && GLFormat(target, &tf)
               ? S_OK
               : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceMultiSampleType(u32 adapter, D3DDEVTYPE, D3DFORMAT, s32, D3DMULTISAMPLE_TYPE samples,
                                     u32* quality) override {
    const Probe& p = GetProbe();
    const u32 n = static_cast<u32>(samples);
    // Zero means no multisampling, and one is refused. With a driver limit of 8, the counts 0 and
    // 2 to 8 pass.
    const bool ok = adapter == 0 && p.ok && (n == 0 || (n >= 2 && n <= static_cast<u32>(p.maxSamples)));
    if (quality) *quality = ok ? 1 : 0;
    return ok ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CreateDevice(u32 adapter, D3DDEVTYPE, HWND window, u32, D3DPRESENT_PARAMETERS* pp,
                       IDirect3DDevice9** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // A window named in the parameters takes precedence over the one passed as an argument.
    SDL_Window* sdl = SdlWindowOf(pp && pp->hDeviceWindow ? pp->hDeviceWindow : window);
    if (adapter != 0 || !pp || !sdl || pp->BackBufferWidth == 0 || pp->BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    SetCoreAttributes();
    SDL_GLContext c = SDL_GL_CreateContext(sdl);
    if (!c) {
      std::fprintf(stderr, "OpenGL context: %s\n", SDL_GetError());
      return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(sdl, c);
    // The context is checked before a device exists, so it has to be deleted by hand here;
    // afterwards the device's destructor does that.
    if (epoxy_gl_version() < 33) {
      SDL_GL_DeleteContext(c);
      return D3DERR_NOTAVAILABLE;
    }
    auto* d = new GLDevice(sdl, c);
    if (!d->Start(*pp)) {
      d->Release();
      return D3DERR_NOTAVAILABLE;
    }
    // Marks the window as having a live device; the destructor clears the entry again.
    SDL_SetWindowData(sdl, kSdlDeviceKey, d);
    *out = d;
    return S_OK;
  }
};

}  // namespace

// Null means that SDL's video part could not start. OpenGL itself is not tested here;
// OpenGLAvailable does that.
IDirect3D9* CreateOpenGLDirect3D() {
  if (!EnsureVideoSubsystem()) return nullptr;
  return new GLDirect3D;
}

// The reason comes out empty when OpenGL is available.
bool OpenGLAvailable(std::string* reason) {
  const Probe& p = GetProbe();
  if (reason) *reason = p.reason;
  return p.ok;
}

// With a null target, reads the device's current one. False is returned for a device or surface of
// another implementation.
bool ReadRenderTarget(IDirect3DDevice9* device, IDirect3DSurface9* target, std::vector<u32>* pixels, u32* width,
                      u32* height) {
  auto* d = dynamic_cast<GLDevice*>(device);
  if (!d || !pixels) return false;
  IDirect3DSurface9* t = target;
  if (!t && FAILED(d->GetRenderTarget(0, &t))) return false;
  auto* gt = dynamic_cast<GLTarget*>(t);
  const bool ok = gt && d->Read(gt, pixels);
  if (ok && width) *width = gt->width();
  if (ok && height) *height = gt->height();
  // GetRenderTarget added a reference in the null case alone, and it is dropped only after the
  // size has been read.
  if (!target) t->Release();
  return ok;
}

}  // namespace host::d3d9
