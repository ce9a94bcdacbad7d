/*
 * Checks how the archive names of the selected language are registered. A test sets the global
 * gameLanguage, calls archivesRegister, then reads the result back both from the loader's own
 * record and from the archive layer's partitions. Those globals outlive a test, so the fixture
 * clears the partitions on both sides of each one and puts the language back. Registration is also
 * expected to empty the resident texture group tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BRANKEL/adxf.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/loader.h"
#include "kit/reports.h"

namespace {

// The name the archive layer holds for a partition (an archive that is not there is reported by the
// query itself, which the tests do not look at).
std::string PartitionName(s32 row) {
  char name[256];
  ADXF_GetFnameRange(row, 0, name, nullptr, nullptr);
  return name;
}

class ArchivesTest : public testing::Test {
 protected:
  void SetUp() override { ADXF_InitPartitions(); }
  void TearDown() override {
    ADXF_InitPartitions();
    // Language 1 is the English set, which the loader tests also start from.
    gameLanguage = 1;
  }
};

TEST_F(ArchivesTest, EachLanguageRegistersItsOwnNames) {
  struct Case {
    s32 language;
    s32 row;
    const char* name;  // null: not registered
  };
  // The rows mix prefixes within one language: for language 2, row 0 has its own G_ file while row
  // 1 takes the E_ one, so a single row per language would not prove the table.
  const Case cases[] = {
      {0, 0, "DOVOLOGO.AFS"},    {0, 2, "GAME.AFS"},         {0, 29, "SND_SE.AFS"},     {0, 61, "J_DEMO30.AFS"},
      {0, 60, "DEMO29.AFS"},     {0, 75, "E_LOAD.AFS"},      {0, 81, "TUTORIAL.AFS"},   {1, 0, "E_DOVOLOGO.AFS"},
      {1, 4, "PLAYER.AFS"},      {1, 31, "SND_DJTALK.AFS"},  {1, 32, "DEMO01.AFS"},     {1, 61, "DEMO30.AFS"},
      {1, 66, "DEMO35.AFS"},     {1, 67, "EVENT.AFS"},       {1, 74, "FONT3DJ.AFS"},    {1, 80, "STAGECHK.AFS"},
      {1, 81, "E_TUTORIAL.AFS"}, {2, 0, "G_DOVOLOGO.AFS"},   {2, 1, "E_TITLE.AFS"},     {2, 21, "G_GARAGE.AFS"},
      {2, 26, "E_GRF.AFS"},      {2, 75, "G_LOAD.AFS"},      {3, 2, "F_GAME.AFS"},      {3, 30, "E_SND_MUSEN.AFS"},
      {3, 71, "F_MARKEDIT.AFS"}, {3, 76, "F_SYSOPTION.AFS"}, {4, 22, "E_FONTMAIN.AFS"}, {4, 24, "E_FONTSIMPLE.AFS"},
      {4, 29, "E_SND_SE.AFS"},   {4, 81, "S_TUTORIAL.AFS"},  {4, 61, "DEMO30.AFS"},     {4, 5, "STAGE1.AFS"},
  };
  for (const Case& c : cases) {
    // Clearing first keeps a name left by the previous case from satisfying this one.
    ADXF_InitPartitions();
    gameLanguage = c.language;
    archivesRegister();
    EXPECT_STREQ(archiveRegisteredName(c.row), c.name) << "language " << c.language << " row " << c.row;
    EXPECT_EQ(PartitionName(c.row), c.name) << "language " << c.language << " row " << c.row;
  }
  for (s32 language = 0; language < 5; ++language) {
    ADXF_InitPartitions();
    gameLanguage = language;
    archivesRegister();
    s32 registered = 0;
    for (s32 row = 0; row < kArchiveCount; ++row) registered += archiveRegisteredName(row) != nullptr;
    EXPECT_EQ(registered, 78) << language;
    // These rows are gaps in every language: their table entry has a null folder, so registration
    // passes over them and the partition name stays empty.
    for (s32 row : {3, 7, 14, 16}) {
      EXPECT_EQ(archiveRegisteredName(row), nullptr) << language << " row " << row;
      EXPECT_EQ(PartitionName(row), "") << language << " row " << row;
      EXPECT_EQ(archiveTable(language)[row].folder, nullptr);
    }
  }
  // Languages run from 0 to 4, so 5 is the first without a table.
  EXPECT_EQ(archiveTable(5), nullptr);
}

TEST_F(ArchivesTest, RegistrationClearsTheResidentTextureGroups) {
  // Static because the tables keep the pointer; the lone null item makes each group an empty one.
  static TextureGroupItem group[1] = {{nullptr, nullptr}};
  static TextureMemGroupItem memGroup[1] = {{nullptr, 0}};
  textureGroupRecord(group, 3);
  textureMemGroupRecord(memGroup, 3);
  archivesRegister();
  for (s32 i = 0; i < kTextureGroupSlots; ++i) {
    EXPECT_EQ(textureGroupTableA()[i].used, 0);
    EXPECT_EQ(textureGroupTableB()[i].used, 0);
  }
}

// Row 0 tells the fallback apart, since languages 0, 1 and 2 each name it differently.
TEST_F(ArchivesTest, ALanguageWordOutsideTheTablesRegistersEnglish) {
  gameLanguage = 7;
  archivesRegister();
  EXPECT_STREQ(archiveRegisteredName(0), "E_DOVOLOGO.AFS");
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("language word 0..4"));
}

}  // namespace
