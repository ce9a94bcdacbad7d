// A demo event through the real loader: the kit's demo archive read by load kind 15 (the texture file into
// the program's texture row, the data to 0x8C800000 with its console words turned into image addresses by
// the archive's own scan), then played by the runner and player to its end.
#include <gtest/gtest.h>

#include "../../framework/loader_fixture.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/stageplay/demoEvent.h"
#include "SRCGAME/stageplay/demoEventData.h"
#include "kit/demo_event_writer.h"

namespace {

class DemoEventLoad : public loadertest::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    demoEventReset();
    padState = PadState{};
  }
  void TearDown() override {
    demoEventReset();
    eventDemoSetCurrent(-1);
    LoaderTest::TearDown();
  }
};

TEST_F(DemoEventLoad, KindFifteenLoadsTheKitDemoAndItPlaysToItsEnd) {
  // Demo 0's archive is scanned word by word; demo 20's (DEMO21) walks its command table first.
  for (const s32 demo : {0, 20}) {
    SCOPED_TRACE(demo);
    kit::DemoEventFile file;
    kit::DemoCutSpec cut;
    cut.camera.frames = 20;
    cut.objects = {{10, 0x01, true}};
    file.cuts = {cut};
    file.commands = {{2, 0, 3, {0, 0, 0, 0}, "CENTRED", 0}, {6, 0, 4, {0, 0, 0, 12}, "A$nB", 2}};
    ADXF_InitPartitions();
    kit::WriteDemoArchive(install_, demo, file);
    archivesRegister();
    TaskRecord* flow = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 6, 0);

    eventDemoLoad(demo);
    ASSERT_NE(taskGet(kTaskIdLoader), nullptr);
    EXPECT_EQ(taskGet(kTaskIdLoader)->parent, flow);
    ASSERT_LT(RunLoader(), 200);
    EXPECT_FALSE(kit::RecordedReports().HasAssertion("texture sizes in range"));

    const auto* header = reinterpret_cast<const DemoEventHeader*>(kit::DemoDataInImage());
    ASSERT_TRUE(host::InImage(header->cuts, 8));
    const DemoEventCut* first = header->cuts[0];
    ASSERT_TRUE(host::InImage(first, sizeof *first));
    ASSERT_TRUE(host::InImage(first->camera->motion, 12));
    EXPECT_EQ(first->camera->motion->frameCount, 20u);
    EXPECT_EQ(header->cuts[1], nullptr);
    const DemoEventTexturePair* row = demoEventTextureRow(demo);
    for (u32 k = 0; k < row[0].list->count; ++k) EXPECT_NE(row[0].list->entries[k].slot, nullptr) << k;

    eventDemoStart(flow);
    for (s32 i = 0; i < 400 && taskGet(kTaskIdDemoRunner); ++i) Frame();
    EXPECT_EQ(taskGet(kTaskIdDemoRunner), nullptr);
    EXPECT_EQ(eventDemoGetLast(), demo);
    // The data's own list took the entries the loader filled.
    EXPECT_EQ(header->textures[0].list->entries, row[0].list->entries);
    EXPECT_EQ(header->textures[0].list->count, static_cast<u32>(kDemoEventTexturesPerDemo));
    taskDestroyAll();
  }
}

}  // namespace
