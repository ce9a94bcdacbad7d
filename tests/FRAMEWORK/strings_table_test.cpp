#include "kit/strings_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "kit/fuzz_regressions.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"

namespace {

const std::u16string kMissing = u"<Missing String>";

// Loads a table from CUSTOM\STRINGS.STR of a fresh install, with the user's language as given.
class StringsTest : public testing::Test {
 protected:
  void Load(const std::vector<unsigned char>& file, const char* locale = "en_US.UTF-8") {
    install_.Write("CUSTOM/STRINGS.STR", file);
    Start(locale);
  }
  void Start(const char* locale) {
    // The scoped objects restore what they found: end the old ones before making new ones.
    cwd_.reset();
    env_.reset();
    env_ = std::make_unique<kit::ScopedEnv>("LC_ALL", locale);
    DestroyApplication();
    DestroySteamWrapper();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    app_ = GetApplication();
    app_->SetupDirectories();
  }
  void TearDown() override {
    DestroyApplication();
    cwd_.reset();
    env_.reset();
  }
  std::u16string Get(u32 id) { return app_->GetString(id); }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::ScopedEnv> env_;
  CApplication* app_ = nullptr;
};

kit::StringsTable TwoStrings() {
  kit::StringsTable t;
  t.texts = {
      {u"Hello", u"Hola", u"", u"", u"Bonjour", u"Hallo"},
      {u"Back", u"", u"", u"", u"Retour", u"Zur\u00fcck"},
  };
  return t;
}

TEST_F(StringsTest, NoTableMeansMissingStringsAndLanguageZero) {
  Start("de_DE.UTF-8");
  EXPECT_EQ(app_->StringCount(), 0u);
  EXPECT_EQ(app_->Language(), 0);
  EXPECT_EQ(Get(0), kMissing);
}

TEST_F(StringsTest, TextsAreBigEndianOnDisk) {
  // The bytes 00 41 00 42 00 00 read as "AB".
  kit::StringsTable t;
  t.languages = 1;
  t.texts = {{u"AB"}};
  std::vector<unsigned char> bytes = t.Bytes();
  ASSERT_EQ(bytes.size(), 3u + 6u + 6u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 6, bytes.end()),
            (std::vector<unsigned char>{0x00, 0x41, 0x00, 0x42, 0x00, 0x00}));
  Load(bytes);
  EXPECT_EQ(Get(0), u"AB");
}

TEST_F(StringsTest, LanguageComesFromTheStoreAndUntranslatedTextsFallBackToEnglish) {
  struct Case {
    const char* locale;
    int language;
    std::u16string first, second;
  };
  const Case cases[] = {
      {"en_GB.UTF-8", 0, u"Hello", u"Back"},     {"es_ES.UTF-8", 1, u"Hola", u"Back"},  // empty Spanish text: English
      {"fr_FR.UTF-8", 4, u"Bonjour", u"Retour"}, {"de_DE.UTF-8", 5, u"Hallo", u"Zur\u00fcck"},
      {"it_IT.UTF-8", 0, u"Hello", u"Back"},  // a language the edition has not: English
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    Load(TwoStrings().Bytes(), c.locale);
    EXPECT_EQ(app_->Language(), c.language);
    EXPECT_EQ(Get(0), c.first);
    EXPECT_EQ(Get(1), c.second);
    EXPECT_EQ(Get(2), kMissing);
  }
}

TEST_F(StringsTest, LanguageWithoutAColumnSelectsEnglish) {
  kit::StringsTable t;
  t.languages = 2;  // English and Spanish only
  t.texts = {{u"Hello", u"Hola"}};
  Load(t.Bytes(), "de_DE.UTF-8");
  EXPECT_EQ(app_->Language(), 0);
  EXPECT_EQ(Get(0), u"Hello");
}

TEST_F(StringsTest, UnusualCountsAreUsedAsTheyStandAndReported) {
  Load(TwoStrings().Bytes());
  EXPECT_EQ(app_->StringCount(), 2u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("NumStrings==NUM_STRINGS"));
  EXPECT_FALSE(kit::RecordedReports().HasAssertion("StringBuffer[0]==NUM_LANGUAGES"));
  EXPECT_EQ(Get(1), u"Back");
}

TEST_F(StringsTest, RecordsAndTextsBeyondTheFileAreMissing) {
  std::vector<unsigned char> bytes = TwoStrings().Bytes();
  // Claim three strings: record 2 would lie in the texts, and its offset points far past the end.
  bytes[2] = 3;
  {
    // Keep the file: string 0 still works, record 2 overlaps text bytes and reads nonsense offsets.
    Load(bytes);
    EXPECT_EQ(app_->StringCount(), 3u);
    EXPECT_EQ(Get(2), kMissing);
  }
  // A text whose length runs past the end of the file.
  std::vector<unsigned char> cut = TwoStrings().Bytes();
  cut.resize(cut.size() - 8);  // the two empty columns go, and the German text of string 1 loses its end
  Load(cut, "de_DE.UTF-8");
  EXPECT_EQ(Get(0), u"Hallo");
  // German text cut off: falls back to English, which is whole.
  EXPECT_EQ(Get(1), u"Back");
  // Record 1's offset points outside the file.
  std::vector<unsigned char> bad = TwoStrings().Bytes();
  const size_t rec1 = 3 + (4 + 16);
  bad[rec1] = 0x7F;
  Load(bad);
  EXPECT_EQ(Get(0), u"Hello");
  EXPECT_EQ(Get(1), kMissing);
}

TEST_F(StringsTest, TruncatedHeaderOrRecordTable) {
  std::vector<unsigned char> bytes = TwoStrings().Bytes();
  bytes.resize(3 + 10);  // the record table ends inside record 0
  Load(bytes);
  EXPECT_EQ(Get(0), kMissing);
  EXPECT_EQ(Get(1), kMissing);
  Load({8});
  EXPECT_EQ(app_->StringCount(), 0u);
  EXPECT_EQ(Get(0), kMissing);
}

TEST_F(StringsTest, TextsWithoutATerminatorOrALengthInsideTheFileAreMissing) {
  // An even-sized file whose only text, "AB" and a lone byte, reaches its last byte: no zero character lies
  // inside the file at the text's alignment, and a walk to one would run past the table.
  const std::vector<unsigned char> input = kit::FuzzRegression("strings", "text-without-terminator-at-file-end");
  ASSERT_FALSE(input.empty());
  Load(std::vector<unsigned char>(input.begin() + 1, input.end()));
  EXPECT_EQ(Get(0), kMissing);
  // A table of no languages: its records hold no lengths to read.
  const std::vector<unsigned char> none = kit::FuzzRegression("strings", "table-of-no-languages");
  ASSERT_FALSE(none.empty());
  Load(std::vector<unsigned char>(none.begin() + 1, none.end()));
  EXPECT_GT(app_->StringCount(), 0u);
  EXPECT_EQ(Get(0), kMissing);
  EXPECT_EQ(Get(1), kMissing);
  // A Spanish text whose terminator became a character: missing, so the English text is given.
  kit::StringsTable t;
  t.languages = 2;
  t.texts = {{u"Hello", u"Hola"}};
  std::vector<unsigned char> bytes = t.Bytes();
  bytes.back() = '!';
  Load(bytes, "es_ES.UTF-8");
  EXPECT_EQ(app_->Language(), 1);
  EXPECT_EQ(Get(0), u"Hello");
}

}  // namespace
