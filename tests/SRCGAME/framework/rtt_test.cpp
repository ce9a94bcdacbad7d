// Blank texture lists over the game's texel buffers, and the render-to-texture pass over listed tasks, on
// the recording device.
#include "SRCGAME/framework/rtt.h"

#include <cstring>
#include <vector>

#include "HOST/d3d9/resources.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/saveHooks.h"
#include "draw_fixture.h"

namespace {

host::d3d9::MemoryTexture* Memory(const TextureNameEntry& e) {
  return e.slot ? dynamic_cast<host::d3d9::MemoryTexture*>(e.slot->texture) : nullptr;
}

// The texels the host texture of entry n holds, read back through the library.
std::vector<u16> TexelsOf(TextureList* list, u32 n, u32 count) {
  std::vector<u16> out(count, 0xABCD);
  kpSetTextureList(list);
  kpReceiveTextureNum(n, out.data());
  return out;
}

class BlankTextureTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    a_.assign(8 * 4, 0x1234);
    b_.assign(4 * 4, 0x5678);
    specs_[0] = {8, 4, 500, a_.data()};
    specs_[1] = {4, 4, 501, b_.data()};
  }
  // Puts texels into entry n's host texture, then scribbles over the buffer.
  void Upload(TextureList* list, u32 n, std::vector<u16>& buffer, const std::vector<u16>& texels) {
    std::copy(texels.begin(), texels.end(), buffer.begin());
    kpSetTextureList(list);
    kpReLoadTextureNum(n, buffer.data(), KPD_TEXATTR_TYPE_MEMORY, 0);
    std::fill(buffer.begin(), buffer.end(), 0x4321);
  }

  std::vector<u16> a_, b_;
  BlankTextureSpec specs_[2]{};
};

TEST_F(BlankTextureTest, AListOfClearedMemoryTexturesUnderTheirGlobalIndexes) {
  const s32 used = kpCountUsedTextures();
  TextureList* list = textureListCreateBlank(specs_, 2);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(kpCountUsedTextures(), used + 2);
  for (u16 t : a_) ASSERT_EQ(t, 0u);
  for (u16 t : b_) ASSERT_EQ(t, 0u);
  for (u32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TextureNameEntry& e = list->entries[i];
    EXPECT_EQ(e.attributes, 0x40800000u);
    ASSERT_NE(e.slot, nullptr);
    EXPECT_EQ(e.slot->globalIndex, s32(500 + i));
    const auto* info = static_cast<const TextureInfo*>(e.name);
    EXPECT_EQ(info->type, 0x902u << 16);
    EXPECT_EQ(info->width, u32(specs_[i].width));
    EXPECT_EQ(info->address, u32(reinterpret_cast<uintptr_t>(specs_[i].texels)));
    ASSERT_NE(Memory(e), nullptr);
    EXPECT_EQ(Memory(e)->Format(), D3DFMT_A4R4G4B4);
  }
  EXPECT_EQ(TexelsOf(list, 0, 32), std::vector<u16>(32, 0));
  textureListFree(list);
  EXPECT_EQ(kpCountUsedTextures(), used);
  // The texel buffers stay the caller's.
  a_[0] = 1;
  textureListFree(nullptr);
  EXPECT_EQ(textureListCreateBlank(specs_, 0), nullptr);
}

TEST_F(BlankTextureTest, OpaqueMakesColouredTexelsOpaqueAndTheRestClear) {
  TextureList* list = textureListCreateBlank(specs_, 2);
  ASSERT_NE(list, nullptr);
  // Alpha only, the least colour, all colour, some colour under some alpha, alpha only, nothing.
  std::vector<u16> texels = {0x8000, 0x0001, 0x0FFF, 0x3120, 0xF000, 0x0000};
  texels.resize(16, 0x0100);
  Upload(list, 1, b_, texels);
  textureOpaqueNum(list, 1);
  std::vector<u16> want = {0x0000, 0xF111, 0xFFFF, 0xF131, 0x0000, 0x0000};
  want.resize(16, 0xF111);
  EXPECT_EQ(b_, want);
  EXPECT_EQ(TexelsOf(list, 1, 16), want);
  EXPECT_EQ(kpGetTextureList(), list);
  textureListFree(list);
}

TEST_F(BlankTextureTest, ClearEmptiesTheBufferAndTheTexture) {
  TextureList* list = textureListCreateBlank(specs_, 2);
  ASSERT_NE(list, nullptr);
  Upload(list, 0, a_, std::vector<u16>(32, 0x7777));
  Upload(list, 1, b_, std::vector<u16>(16, 0x6666));
  kpSetTextureList(nullptr);
  textureClearNum(list, 0);
  EXPECT_EQ(a_, std::vector<u16>(32, 0));
  EXPECT_EQ(TexelsOf(list, 0, 32), std::vector<u16>(32, 0));
  // The other entry keeps its picture.
  EXPECT_EQ(TexelsOf(list, 1, 16), std::vector<u16>(16, 0x6666));
  // Entries outside the list are refused.
  textureClearNum(list, 2);
  textureOpaqueNum(list, -1);
  textureClearNum(nullptr, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("list && list->entries && n >= 0 && u32(n) < list->count"));
  textureListFree(list);
}

// Tasks whose display callbacks log themselves and draw one quad each.
std::vector<TaskId>& DisplayLog() {
  static std::vector<TaskId> log;
  return log;
}
ScreenRecord g_screenInPass{};
Matrix44 g_matrixInPass{};

void DrawQuad(TaskRecord* task) {
  DisplayLog().push_back(task->id);
  g_screenInPass = *kpGetScreenRecord();
  kpGetMatrix(&g_matrixInPass);
  const Vertex2D v[4] = {
      {0, 0, 1, 0xFFFFFFFFu}, {0, 8, 1, 0xFFFFFFFFu}, {8, 0, 1, 0xFFFFFFFFu}, {8, 8, 1, 0xFFFFFFFFu}};
  kpDrawPolygon2D(v, 4, 0);
}

class RenderToTextureTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    blockPoolInit();
    taskInit();
    DisplayLog().clear();
  }
  void TearDown() override {
    rttClearTasks();
    kpReleaseTexture(rttTextureList());
    rttReset();
    taskDestroyAll();
    blockPoolFree();
    DrawTest::TearDown();
  }
  static TaskRecord* Make(TaskId id) {
    return taskCreate(nullptr, nullptr, DrawQuad, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  }
  static ScreenRecord ScreenOf(const ScreenRecord& r) {
    const ScreenRecord kept = *kpGetScreenRecord();
    kpSetScreen(&r);
    const ScreenRecord s = *kpGetScreenRecord();
    kpSetScreen(&kept);
    return s;
  }
  // The distance is compared unless the view set its own.
  static void ExpectScreen(const ScreenRecord& got, const ScreenRecord& want, bool distance = true) {
    if (distance) {
      EXPECT_FLOAT_EQ(got.distance, want.distance);
    }
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
    EXPECT_FLOAT_EQ(got.centreX, want.centreX);
    EXPECT_FLOAT_EQ(got.centreY, want.centreY);
  }
  std::vector<const host::d3d9::RecordedDraw*> BufferDraws() {
    std::vector<const host::d3d9::RecordedDraw*> out;
    for (const auto& d : dev()->Draws())
      if (d.fromBuffer) out.push_back(&d);
    return out;
  }
};

TEST_F(RenderToTextureTest, TheListedTasksDrawIntoTheRenderTextureAndTheScreenComesBack) {
  EXPECT_EQ(rttIsEnabled(), 0);
  rttCreateTexture(32, 16, 600);
  TextureList* list = rttTextureList();
  ASSERT_EQ(list->count, 1u);
  ASSERT_NE(Memory(list->entries[0]), nullptr);
  EXPECT_EQ(list->entries[0].slot->globalIndex, 600);
  // A picture in the texture before the pass, to see the rendered one replace it.
  std::vector<u16> before(32 * 16, 0x5A5A);
  kpSetTextureList(list);
  kpReLoadTextureNum(0, before.data(), KPD_TEXATTR_TYPE_MEMORY, 0);

  Make(40);
  Make(41);
  rttAddTask(41);
  rttAddTask(77);  // no task has this id
  rttAddTask(40);
  rttAddTask(-5);
  rttEnable();
  EXPECT_EQ(rttIsEnabled(), 1);
  ViewRecord view;
  kpInitView(&view);
  view.position = {1.0f, 2.0f, 3.0f};
  rttSetView(&view);
  kpSetView(&view);
  Matrix44 viewMatrix;
  kpGetMatrix(&viewMatrix);
  kpUnitMatrix(nullptr);
  const ScreenRecord game = ScreenOf({500.0f, 640.0f, 480.0f, 320.0f, 240.0f});
  const ScreenRecord other{100.0f, 320.0f, 240.0f, 1.0f, 2.0f};
  kpSetScreen(&other);
  dev()->ClearRecords();

  renderTasksToTexture();
  EXPECT_EQ(DisplayLog(), (std::vector<TaskId>{41, 40}));
  // A screen of the texture's size during the pass (the stored view then sets the distance from its
  // angle), the game's screen after it.
  ExpectScreen(g_screenInPass, ScreenOf({32.0f * 0.0015625f * 500.0f, 32.0f, 16.0f, 16.0f, 8.0f}), false);
  ExpectScreen(*kpGetScreenRecord(), game);
  EXPECT_EQ(std::memcmp(&g_matrixInPass, &viewMatrix, sizeof viewMatrix), 0);
  // Both quads went into the texture's target, and nothing was presented.
  EXPECT_EQ(BufferDraws().size(), 2u);
  EXPECT_EQ(dev()->CountCalls("SetRenderTarget", 0), 2u);
  EXPECT_EQ(dev()->CountCalls("Present"), 0u);
  EXPECT_EQ(kpQueueList(1)->count, 0u);
  // The rendered picture (the device keeps the target's texels at 0) replaced the old one.
  EXPECT_EQ(TexelsOf(list, 0, 32 * 16), std::vector<u16>(32 * 16, 0));
  EXPECT_FALSE(kit::RecordedReports().HasAssertion("false"));
}

TEST_F(RenderToTextureTest, AListedCameraTaskKeepsItsOwnView) {
  rttCreateTexture(16, 16, 601);
  Make(kTaskIdMainCamera);
  rttAddTask(kTaskIdMainCamera);
  Matrix44 mine;
  kpUnitMatrix(&mine);
  mine.m[12] = 42.0f;
  kpSetMatrix(nullptr, &mine);
  renderTasksToTexture();
  ASSERT_EQ(DisplayLog(), (std::vector<TaskId>{kTaskIdMainCamera}));
  EXPECT_EQ(std::memcmp(&g_matrixInPass, &mine, sizeof mine), 0);
  EXPECT_EQ(kpMatrixStack().depth, 1);
}

TEST_F(RenderToTextureTest, TheTaskListAddsRemovesAndClears) {
  rttCreateTexture(16, 16, 602);
  for (TaskId id : {50, 51, 52}) Make(id);
  for (TaskId id : {50, 51, 50, 52}) rttAddTask(id);
  EXPECT_EQ(rttRemoveTask(50), 1);  // the first of the two
  EXPECT_EQ(rttRemoveTask(99), 0);
  renderTasksToTexture();
  EXPECT_EQ(DisplayLog(), (std::vector<TaskId>{51, 50, 52}));
  rttClearTasks();
  DisplayLog().clear();
  renderTasksToTexture();
  EXPECT_TRUE(DisplayLog().empty());
  rttAddTask(52);
  DisplayLog().clear();
  renderTasksToTexture();
  EXPECT_EQ(DisplayLog(), (std::vector<TaskId>{52}));
  rttEnable();
  rttReset();
  EXPECT_EQ(rttIsEnabled(), 0);
  rttDisable();
  EXPECT_EQ(rttIsEnabled(), 0);
}

TEST(SaveHooksTest, TheHooksDoNothing) {
  savedDataPackHook();
  savedDataEditBegin();
  savedDataEditEnd();
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

}  // namespace
