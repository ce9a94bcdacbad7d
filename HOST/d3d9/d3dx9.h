// The stand-in for the D3DX 9 shader compiler. Built-in shader texts are written in GLSL 3.30 with one
// function per entry point; compiling picks the entry point and the stage from the profile ("vs_..." or
// "ps_...", with "." or "_" after the kind) and adds the macros, the stage's inputs, outputs and constant
// registers, and a main calling the entry. The shader objects of the device take the result.
//
// Vertex stage: inputs inPosition (vec4), inTexCoord (vec2), inColor0, inColor1 (vec4); outputs
// gl_Position, outColor0, outColor1 (vec4), outTexCoord0 (vec2), outTexCoord1 (vec4); constant registers
// vsConst[16]. Pixel stage: the same outputs as inputs (outColor0 ...), constant registers psConst[16],
// sampler0; the entry returns the colour. Clip space follows Direct3D (depth 0 to w, pixel centres on
// integer coordinates); the stand-in converts after the entry returns.
#pragma once

#include <string>

#include "HOST/d3d9/d3d9.h"

struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

class ID3DXBuffer : public D3DObject {
 public:
  explicit ID3DXBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    // Shader functions are read as 32-bit words; keep the buffer a whole number of them, zero-ended.
    bytes_.resize((bytes_.size() / 4 + 1) * 4, '\0');
  }
  void* GetBufferPointer() { return bytes_.data(); }
  u32 GetBufferSize() const { return static_cast<u32>(bytes_.size()); }

 private:
  std::string bytes_;
};

// Compiles one entry point of the text. Failure (unknown profile, no such entry point) answers E_FAIL
// with the reason in errors.
HRESULT D3DXCompileShader(const char* source, u32 length, const D3DXMACRO* defines, void* include,
                          const char* entryPoint, const char* profile, u32 flags, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, void** constantTable);

namespace host::d3d9 {

enum class ShaderStage { kVertex, kPixel };

// A compiled shader function taken apart again (for the back ends).
struct ShaderFunction {
  ShaderStage stage = ShaderStage::kPixel;
  std::string description;  // entry point and macros
  std::string glsl;         // complete GLSL source for the stage
};
bool ParseShaderFunction(const u32* function, ShaderFunction* out);

}  // namespace host::d3d9
