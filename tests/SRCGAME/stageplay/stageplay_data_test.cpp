// The stage-play block's accessor follows a word only to a record that lies inside the image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "kit/stageplay_block_writer.h"

namespace {

class StagePlayDataTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dvMapMemory());
    previous_ = host::SetReportSink(
        {[this](const char* e, const char*, const char*, int) { asserts.push_back(e); }, [](const char*) {}});
  }
  void TearDown() override {
    host::SetReportSink(previous_);
    dvUnmapMemory();
  }
  // The file as the stage data's load leaves it: copied to the block's place unchanged.
  void Load(const kit::StagePlayBlockFile& file) {
    std::memcpy(ImagePtr(kStagePlayDataAddress), file.Bytes().data(), file.Bytes().size());
  }
  std::vector<std::string> asserts;
  host::ReportSink previous_;
};

TEST_F(StagePlayDataTest, AWordIsFollowedOnlyToARecordInsideTheImage) {
  kit::StagePlayBlockFile file;
  const uint32_t console = file.Set(stageplayslot::kHealthSprites, {1, 2, 3, 4, 5, 6, 7, 8});
  const u32 imageRecord = ImageAddress(0x20400000u);
  file.SetWord(stageplayslot::kArrowModel, imageRecord);
  file.SetWord(stageplayslot::kArrowMotion, 0);
  file.SetWord(stageplayslot::kResultTexts, 0x00001000u);             // neither kind of address
  file.SetWord(stageplayslot::kCanIcons, ImageAddress(0x20FFFFFCu));  // 4 bytes before the end
  file.SetWord(stageplayslot::kCanIconLarge, 0x8CFFFFFCu);            // the console form of the same
  Load(file);

  struct Case {
    u32 offset;
    u32 bytes;
    const void* expected;
  };
  const void* healthRecord = ImagePtr<void>(kStagePlayDataAddress + (console - kStagePlayDataConsole));
  const std::vector<Case> cases{
      {stageplayslot::kHealthSprites, 8, healthRecord},
      {stageplayslot::kArrowModel, 4, reinterpret_cast<const void*>(static_cast<uintptr_t>(imageRecord))},
      {stageplayslot::kArrowMotion, 4, nullptr},
      {stageplayslot::kResultTexts, 4, nullptr},
      {stageplayslot::kCanIcons, 4, ImagePtr<void>(0x20FFFFFCu)},
      {stageplayslot::kCanIcons, 8, nullptr},  // the record would cross the image's end
      {stageplayslot::kCanIconLarge, 8, nullptr},
      {stageplayslot::kTableBytes, 4, nullptr},      // outside the table
      {stageplayslot::kArrowModel + 2, 4, nullptr},  // not a word's offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.offset << " " << c.bytes);
    asserts.clear();
    EXPECT_EQ(stagePlayDataSlot(c.offset, c.bytes), c.expected);
    EXPECT_EQ(asserts.empty(), c.expected != nullptr);
  }
  const u8* sprites = stagePlayData<u8>(stageplayslot::kHealthSprites);
  ASSERT_NE(sprites, nullptr);
  EXPECT_EQ(sprites[7], 8);
}

}  // namespace
