#include "SRCGAME/framework/drawUtil.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "OTHERS/mathWrap.h"

namespace {

enum class Mode { Easy, Simple };

// The entries of the work buffer that the model's vertex chunk wrote, held to the buffer's size: the
// chunk's count comes from the data, the buffer's size from the game's set-up.
template <class Entry>
bool WrittenEntries(const ChunkModel* model, s32 bufferEntries, Entry** first, s32* count) {
  const u8* list = static_cast<const u8*>(TranslateConsolePtr(model->vertexList));
  auto* buffer = static_cast<Entry*>(kpCnkWorkBuffer());
  if (!list || !buffer) return false;
  VertexChunkHead h;
  std::memcpy(&h, list, sizeof h);
  if ((h.type | h.flags << 8) == kCnkEnd) return false;
  const s32 offset = h.indexOffset < 0 ? 0 : h.indexOffset;
  s32 n = h.count < 0 ? 0 : h.count;
  if (!ZT_CHECK_TEXT(offset + n <= bufferEntries, "vertex chunk inside the vertex work buffer"))
    n = offset < bufferEntries ? bufferEntries - offset : 0;
  *first = buffer + offset;
  *count = n;
  return n > 0;
}

// One model in two passes: its vertices into the work buffer, the edit, then its polygons from the
// buffer. The lists are taken away for each pass and put back.
template <class Edit>
void DrawTwoPass(Mode mode, ChunkModel* model, Edit edit) {
  model = static_cast<ChunkModel*>(TranslateConsolePtr(model));
  if (!model) return;
  const auto draw = mode == Mode::Easy ? kpCnkEasyDrawModel : kpCnkSimpleDrawModel;
  void* const vertices = model->vertexList;
  void* const polygons = model->polygonList;
  model->polygonList = nullptr;
  const s32 drawn = draw(model);
  model->polygonList = polygons;
  if (drawn != 0) return;  // culled: nothing in the buffer belongs to this model
  // Each entry starts with its screen x and y; the third float is the depth both modes edit.
  u8* first = nullptr;
  s32 count = 0;
  u32 stride = 0;
  if (mode == Mode::Easy) {
    EasyWorkVertex* e;
    if (WrittenEntries(model, kpCnkEasyWorkBufferEntries(), &e, &count)) first = reinterpret_cast<u8*>(e);
    stride = sizeof(EasyWorkVertex);
  } else {
    SimpleWorkVertex* e;
    if (WrittenEntries(model, kpCnkWorkBufferEntries(), &e, &count)) first = reinterpret_cast<u8*>(e);
    stride = sizeof(SimpleWorkVertex);
  }
  for (s32 i = 0; first && i < count; ++i) edit(reinterpret_cast<float*>(first + i * stride));
  model->vertexList = nullptr;
  draw(model);
  model->vertexList = vertices;
}

// A full matrix stack keeps the level in a local, so the pop does not take the parent's level with it.
class NodeMatrix {
 public:
  NodeMatrix() : pushed_(kpPushMatrix(nullptr) != 0) {
    if (!pushed_) kpGetMatrix(&saved_);
  }
  ~NodeMatrix() {
    if (pushed_)
      kpPopMatrix(1);
    else
      kpSetMatrix(nullptr, &saved_);
  }

 private:
  bool pushed_;
  Matrix44 saved_;
};

void DepthScaleChain(Mode mode, ObjectNode* node, float s) {
  const float factor = 1.0f / -s;
  for (node = static_cast<ObjectNode*>(TranslateConsolePtr(node)); node;
       node = static_cast<ObjectNode*>(TranslateConsolePtr(node->sibling))) {
    NodeMatrix level;
    kpTranslate(nullptr, node->position[0], node->position[1], node->position[2]);
    kpRotateZXY(nullptr, node->angle[0], node->angle[1], node->angle[2]);
    kpScale(nullptr, node->scale[0], node->scale[1], node->scale[2]);
    if (node->model) DrawTwoPass(mode, node->model, [factor](float* v) { v[2] *= factor; });
    if (node->child) DepthScaleChain(mode, node->child, s);
  }
}

void WarpChain(ObjectNode* node, float dx, float dy, float k) {
  for (node = static_cast<ObjectNode*>(TranslateConsolePtr(node)); node;
       node = static_cast<ObjectNode*>(TranslateConsolePtr(node->sibling))) {
    NodeMatrix level;
    const Point3 position{node->position[0], node->position[1], node->position[2]};
    const Vector3 scale{node->scale[0], node->scale[1], node->scale[2]};
    translateMatrixVec(&position);
    rotateMatrixVec(node->angle);
    scaleMatrixVec(&scale);
    if (node->model)
      DrawTwoPass(Mode::Easy, node->model, [dx, dy, k](float* v) {
        v[0] += dx;
        v[1] += dy;
        v[2] = v[2] / (1.0f - v[2] * k);
      });
    if (node->child) WarpChain(node->child, dx, dy, k);
  }
}

}  // namespace

void drawScreenRect(const ScreenRect* rect, float depth, u32 colour) {
  const float z = -1.0f / depth;
  const float top = float(rect->top), bottom = float(rect->bottom);
  const float left = float(rect->left), right = float(rect->right);
  const Vertex2D v[4] = {
      {left, top, z, colour},
      {left, bottom, z, colour},
      {right, top, z, colour},
      {right, bottom, z, colour},
  };
  kpDrawPolygon2DStretch(v, 4, 1);
}

void drawObjectDepthScaleEasy(ObjectNode* node, float s) { DepthScaleChain(Mode::Easy, node, s); }
void drawObjectDepthScaleSimple(ObjectNode* node, float s) { DepthScaleChain(Mode::Simple, node, s); }
void drawObjectWarpEasy(ObjectNode* node, float dx, float dy, float k) { WarpChain(node, dx, dy, k); }

void intToDecimalText(s32 value, char* buffer) {
  // The magnitude as unsigned: the most negative int has no positive int of its own.
  const u32 magnitude = value < 0 ? 0u - u32(value) : u32(value);
  s32 digits = 1;
  for (u32 power = 10; digits < 10 && power <= magnitude; power *= 10) ++digits;
  char* p = buffer;
  if (value < 0) *p++ = '-';
  p[digits] = 0;
  u32 rest = magnitude;
  for (s32 i = digits - 1; i >= 0; --i) {
    p[i] = char('0' + rest % 10);
    rest /= 10;
  }
}
