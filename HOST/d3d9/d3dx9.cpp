/*
 * Turns a GLSL text with several entry points into a self-describing shader blob, and takes such a
 * blob apart again. D3DXCompileShader checks the profile, entry point and macros, then joins
 * version line, macros, stage prelude, caller's text and a generated main into one complete
 * source. ParseShaderFunction recovers stage, description and source from that blob when the
 * device creates a shader. No GLSL is compiled here, so syntax errors in the text show up only at
 * that later point.
 */
#include "HOST/d3d9/d3dx9.h"

#include <cstring>

namespace host::d3d9 {
namespace {

// Both the writer and the parser use this tag, so they must change together. The parser counts its
// length without the closing zero.
constexpr char kMagic[] = "ZTSHADER1\n";

// The location numbers are the ones GLDevice::Attributes feeds, and vsConst and ztRasterFix are
// looked up by name after linking.
const char kVertexPrelude[] =
    "layout(location = 0) in vec4 inPosition;\n"
    "layout(location = 1) in vec2 inTexCoord;\n"
    "layout(location = 2) in vec4 inColor0;\n"
    "layout(location = 3) in vec4 inColor1;\n"
    "out vec4 outColor0;\n"
    "out vec4 outColor1;\n"
    "out vec2 outTexCoord0;\n"
    "out vec4 outTexCoord1;\n"
    "uniform vec4 vsConst[16];\n"
    // x: 1 / viewport width, y: -1 / viewport height (Direct3D's pixel centres to OpenGL's).
    "uniform vec4 ztRasterFix;\n";

// The inputs carry the names of the vertex stage's outputs because the two stages are matched by
// name at link time.
const char kPixelPrelude[] =
    "in vec4 outColor0;\n"
    "in vec4 outColor1;\n"
    "in vec2 outTexCoord0;\n"
    "in vec4 outTexCoord1;\n"
    "uniform vec4 psConst[16];\n"
    "uniform sampler2D sampler0;\n"
    "out vec4 ztFragColor;\n";

// Null and empty names fail, and a digit is refused as the first character: "a1" passes, "1a" does
// not.
bool ValidIdentifier(const char* s) {
  if (!s || !*s) return false;
  for (const char* p = s; *p; ++p) {
    const bool ok =
        (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_' || (p != s && *p >= '0' && *p <= '9');
    if (!ok) return false;
  }
  return true;
}

bool IsWordChar(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

// Finds "void name()" or "vec4 name()" (any spaces between the parts); answers the return type or "".
std::string FindEntry(const std::string& text, const std::string& name) {
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    // Takes whole words only: a search for "main" passes over "mainGlow" and "xmain".
    if ((at > 0 && IsWordChar(text[at - 1])) || (end < text.size() && IsWordChar(text[end]))) continue;
    size_t p = end;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= text.size() || text[p] != '(') continue;
    ++p;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= text.size() || text[p] != ')') continue;
    size_t q = at;
    while (q > 0 && (text[q - 1] == ' ' || text[q - 1] == '\t')) --q;
    // Only spaces and tabs were skipped, so a return type on the line above the name does not
    // count.
    if (q == at) continue;
    for (const char* type : {"void", "vec4"}) {
      const size_t n = std::strlen(type);
      // The character before the type must not belong to a word, or "myvec4 name()" would pass as
      // vec4.
      if (q >= n && text.compare(q - n, n, type) == 0 && (q == n || !IsWordChar(text[q - n - 1]))) return type;
    }
  }
  return "";
}

}  // namespace

// The words must hold zero-terminated text, which ID3DXBuffer's padding provides. On failure the
// stage may already have been written to out.
bool ParseShaderFunction(const u32* function, ShaderFunction* out) {
  if (!function || !out) return false;
  const char* text = reinterpret_cast<const char*>(function);
  const size_t magic = sizeof kMagic - 1;
  // strncmp stops at a terminator, so a text shorter than the tag is not read past its end.
  if (std::strncmp(text, kMagic, magic) != 0) return false;
  const char* p = text + magic;
  if ((*p != 'V' && *p != 'P') || p[1] != '\n') return false;
  out->stage = *p == 'V' ? ShaderStage::kVertex : ShaderStage::kPixel;
  p += 2;
  const char* nl = std::strchr(p, '\n');
  if (!nl) return false;
  out->description.assign(p, nl);
  out->glsl = nl + 1;
  return true;
}

}  // namespace host::d3d9

HRESULT D3DXCompileShader(const char* source, u32 length, const D3DXMACRO* defines, void*, const char* entryPoint,
                          const char* profile, u32, ID3DXBuffer** shader, ID3DXBuffer** errors, void** constantTable) {
  using host::d3d9::ShaderStage;
  // The outputs are cleared before any check, so a failing call leaves no stale pointers.
  if (shader) *shader = nullptr;
  if (errors) *errors = nullptr;
  if (constantTable) *constantTable = nullptr;
  auto fail = [&](const std::string& why) {
    if (errors) *errors = new ID3DXBuffer(why);
    return E_FAIL;
  };
  if (!source || !shader) return D3DERR_INVALIDCALL;
  // A length of 0 means the source is zero-terminated.
  const std::string text(source, length ? length : std::strlen(source));
  const std::string prof = profile ? profile : "";
  ShaderStage stage;
  if (prof.size() >= 3 && prof.compare(0, 2, "vs") == 0 && (prof[2] == '.' || prof[2] == '_'))
    stage = ShaderStage::kVertex;
  else if (prof.size() >= 3 && prof.compare(0, 2, "ps") == 0 && (prof[2] == '.' || prof[2] == '_'))
    stage = ShaderStage::kPixel;
  else
    return fail("error X3000: unknown profile '" + prof + "'");
  if (!host::d3d9::ValidIdentifier(entryPoint)) return fail("error X3501: no entry point given");
  const std::string type = host::d3d9::FindEntry(text, entryPoint);
  if (type.empty()) return fail(std::string("error X3501: '") + entryPoint + "': entrypoint not found");
  const bool returnsColour = type == "vec4";
  if (stage == ShaderStage::kPixel && !returnsColour)
    return fail(std::string("error X3502: '") + entryPoint + "': a pixel entry point returns vec4");
  if (stage == ShaderStage::kVertex && returnsColour)
    return fail(std::string("error X3502: '") + entryPoint + "': a vertex entry point returns void");

  std::string description = entryPoint;
  // GLSL wants the version line ahead of everything else, so macros and prelude follow it.
  std::string glsl = "#version 330 core\n";
  glsl += stage == ShaderStage::kVertex ? "#define ZT_VERTEX_STAGE 1\n" : "#define ZT_PIXEL_STAGE 1\n";
  // The list ends at the entry whose Name is null; a null list means no macros.
  for (const D3DXMACRO* d = defines; d && d->Name; ++d) {
    if (!host::d3d9::ValidIdentifier(d->Name))
      return fail(std::string("error X1000: bad macro name '") + d->Name + "'");
    const char* def = d->Definition ? d->Definition : "1";
    // A line break would end the #define early and also cut the description, which the parser
    // reads up to its first newline.
    if (std::strchr(def, '\n')) return fail(std::string("error X1000: bad macro value for '") + d->Name + "'");
    glsl += std::string("#define ") + d->Name + " " + def + "\n";
    description += std::string(" ") + d->Name + "=" + def;
  }
  glsl += stage == ShaderStage::kVertex ? host::d3d9::kVertexPrelude : host::d3d9::kPixelPrelude;
  // Restarts line counting so that compiler messages refer to lines of the caller's text, not of
  // the joined source.
  glsl += "#line 1\n";
  glsl += text;
  glsl += "\n";
  if (stage == ShaderStage::kVertex) {
    // Direct3D's clip space to OpenGL's: depth 0..w becomes -w..w, and pixel centres move by half a pixel.
    glsl += std::string("void main() {\n  ") + entryPoint +
            "();\n"
            "  gl_Position.xy += ztRasterFix.xy * gl_Position.w;\n"
            "  gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n"
            "}\n";
  } else {
    glsl += std::string("void main() { ztFragColor = ") + entryPoint + "(); }\n";
  }
  std::string blob = host::d3d9::kMagic;
  blob += stage == ShaderStage::kVertex ? "V\n" : "P\n";
  // The description must stay on one line: everything after its newline is taken as GLSL.
  blob += description + "\n" + glsl;
  *shader = new ID3DXBuffer(blob);
  return S_OK;
}
