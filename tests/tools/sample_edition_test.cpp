// The sample install's edition files read by the program's own readers, under the names the screens ask
// for: the fonts draw their letters, the pictures decode, the strings the screens show are English texts
// whose formats take their values, the sequence sounds load whole with their loops inside them, every
// stream the music tables name plays from the music archive, and the intro movie opens in both shapes
// with its subtitles.
#include "kit/sample_edition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BRANKEL/adxt.h"
#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/movie_player.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/subtitles.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/vorbis_decoder.h"
#include "FRAMEWORK/xfont.h"
#include "HOST/image/image_decode.h"
#include "SRCGAME/framework/musicData.h"
#include "UI/MenuText.h"
#include "kit/audio_rig.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"

namespace {

// The install's edition files, with the application started on them in English.
class SampleEdition : public testing::Test {
 protected:
  void SetUp() override {
    kit::WriteSampleEdition(install_);
    env_ = std::make_unique<kit::ScopedEnv>("LC_ALL", "en_US.UTF-8");
    DestroyApplication();
    DestroySteamWrapper();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    app_ = GetApplication();
    app_->SetupDirectories();
  }
  void TearDown() override {
    GetSubtitles()->Clear();
    delete g_fontArchive;
    g_fontArchive = nullptr;
    delete g_imageArchive;
    g_imageArchive = nullptr;
    DestroyApplication();
    cwd_.reset();
    env_.reset();
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedEnv> env_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  CApplication* app_ = nullptr;
};

// The texels a font draws for a text, in a bitmap of its line height.
std::vector<u32> Drawn(const XFont& font, const char* text) {
  const int width = 400, rows = font.GetLineHeight();
  std::vector<u32> texels(size_t(width) * rows, 0);
  font.DrawText(texels.data(), width * 4, 0, rows, text);
  return texels;
}

size_t Lit(const std::vector<u32>& texels) {
  size_t n = 0;
  for (u32 t : texels) n += t == 0xFFFFFFFFu;
  return n;
}

TEST_F(SampleEdition, EveryFontTheScreensLoadDrawsItsLetters) {
  for (const char* name :
       {"PAUSEMENU.FNT", "TITLE.FNT", "MAINMENU.FNT", "mainmenu.fnt", "REGULAR24.FNT", "REGULAR20.FNT", "REGULAR16.FNT",
        "REGULAR24_CREDITS.FNT", "REGULAR20_HOWTOPLAY.FNT", "REGULAR16_HOWTOPLAY.FNT", "Font24.fnt", "Font28.fnt"}) {
    SCOPED_TRACE(name);
    const XFont font(name);
    ASSERT_TRUE(font.HasGlyphs()) << "not found in FONTS.ARC or damaged";
    EXPECT_GT(font.MeasureText("NEW GAME"), font.MeasureText("NEW"));
    const std::vector<u32> hi = Drawn(font, "HI");
    EXPECT_GT(Lit(hi), 0u);
    EXPECT_EQ(Drawn(font, "hi"), hi) << "lower case draws as the capitals";
    EXPECT_NE(Drawn(font, "IH"), hi);
    EXPECT_NE(Drawn(font, "OK"), Drawn(font, "QR")) << "letters of one shape";
    // A character with no letter of its own shows the question mark, not nothing.
    EXPECT_EQ(Drawn(font, "~"), Drawn(font, "?"));
    EXPECT_GT(Lit(Drawn(font, "?")), 0u);
  }
}

TEST_F(SampleEdition, EveryPictureTheScreensLoadDecodes) {
  ASSERT_NE(g_imageArchive, nullptr) << "IMAGES.ARC did not open";
  struct Case {
    const char* name;
    u32 width, height;  // 0: any size
  } cases[] = {
      {"BACKGROUND1.PNG", 1280, 720},
      {"BACKGROUND1_talsen.png", 0, 0},
      {"quor_big.png", 640, 480},
      {"loading_EN.png", 0, 0},
      {"saving_EN.png", 0, 0},
      {"back_EN.png", 0, 0},
      {"controls_EN.png", 0, 0},
      {"button_a.png", 0, 0},
      {"button_b.png", 0, 0},
      {"button_lt.png", 0, 0},
      {"button_rt.png", 0, 0},
      {"arrow.png", 0, 0},
      {"msgboxbg.png", 0, 0},
      {"msgbg.png", 0, 0},
      {"msgopt1.png", 0, 0},
      {"msgopt2.png", 0, 0},
      {"volume_bg.png", 0, 0},
      {"volume_wave.png", 0, 0},
      {"video001.png", 0, 0},
      {"locked.png", 0, 0},
      {"kvzr_us.png", 0, 0},
      {"TROPLOCK.PNG", 0, 0},
      {"TROP001.PNG", 0, 0},
      {"TROP030.PNG", 0, 0},
      {"LBROW1.PNG", 0, 0},
      {"LBROW5.PNG", 0, 0},
      {"lb0.png", 0, 0},
      {"lb23.png", 0, 0},
      {"loading_DE.png", 0, 0},
      {"saving_JP.png", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int entry = g_imageArchive->Find(c.name);
    ASSERT_GE(entry, 0) << "not in IMAGES.ARC";
    std::vector<u8> bytes(g_imageArchive->GetEntrySize(entry));
    g_imageArchive->SeekEntry(entry);
    ASSERT_EQ(g_imageArchive->Read(bytes.data(), static_cast<u32>(bytes.size())), bytes.size());
    host::image::DecodedImage image;
    std::string error;
    ASSERT_TRUE(host::image::DecodeImage(bytes.data(), bytes.size(), &image, &error)) << error;
    if (c.width) {
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.height, c.height);
    }
  }
}

TEST_F(SampleEdition, TheScreensStringsAreEnglishTexts) {
  ASSERT_EQ(app_->StringCount(), 234u);
  for (u32 id :
       {0u,   1u,   2u,   3u,   4u,   5u,   6u,   8u,   9u,   10u,  11u,  12u,  19u,  31u,  60u,  61u,  90u,
        92u,  93u,  94u,  120u, 121u, 123u, 124u, 125u, 126u, 137u, 138u, 139u, 140u, 167u, 168u, 169u, 170u,
        174u, 175u, 176u, 177u, 179u, 186u, 187u, 188u, 189u, 193u, 197u, 199u, 200u, 201u, 206u, 207u, 233u}) {
    const std::u16string text = app_->GetString(id);
    EXPECT_NE(text, u"<Missing String>") << id;
    EXPECT_NE(text.rfind(u"Text ", 0), 0u) << id << " holds the neutral text of an id no screen shows";
  }
  // The formats take the values the screens give them.
  EXPECT_EQ(FormatMenuText(app_->GetString(91), 64, {3, 30}), u"3 of 30 unlocked");
  EXPECT_NE(FormatMenuText(app_->GetString(202), 255, {300}).find(u"300"), std::u16string::npos);
  EXPECT_NE(FormatMenuText(app_->GetString(119), 255, {u"Store"}).find(u"Store"), std::u16string::npos);
  EXPECT_NE(FormatMenuText(app_->GetString(192), 255, {u"Track"}).find(u"Track"), std::u16string::npos);
}

TEST_F(SampleEdition, TheIntroMovieOpensInBothShapesWithItsSubtitles) {
  struct Case {
    const char* name;
    bool wide;
  } cases[] = {{"Cadrowen", true}, {"Cadrowen_4_3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = install_.Join(std::string("DATA/VIDEOS/") + c.name);
    CMoviePlayer* player = GetMoviePlayer();
    ASSERT_TRUE(player->Open((base + ".ogv").c_str(), 0, false));
    // A movie of the screen's own shape fills it; the other would be letter-boxed.
    const double aspect = double(player->GetWidth()) / player->GetHeight();
    EXPECT_EQ(aspect > 1.5, c.wide) << player->GetWidth() << " x " << player->GetHeight();
    EXPECT_DOUBLE_EQ(player->GetFrameRate(), 30.0);
    player->Close();
    EXPECT_TRUE(GetSubtitles()->Load((base + "_EN.srt").c_str(), 30.0f));
    EXPECT_EQ(GetSubtitles()->EntryCount(), 2);
    GetSubtitles()->Clear();
  }
}

TEST(SampleEditionSounds, TheSequenceSetsLoadWholeWithTheirLoopsInside) {
  kit::AudioRig rig;
  kit::WriteSampleEdition(rig.dir);
  kit::RecordedReports().Clear();
  rig.Start();
  rig.WaitLoader();
  const struct { int set, count; } sets[] = {{0, 19}, {5, 16}};
  for (const auto& s : sets)
    for (int k = 0; k < s.count; ++k) {
      const CVorbisDecoder* d = AudioPlayback::MidiSetDecoder(s.set, k);
      ASSERT_NE(d, nullptr) << s.set << " " << k;
      EXPECT_TRUE(d->IsOpen()) << "set " << s.set << " sound " << k;
    }
  // A loop that ran past its sound's end would have been reported and cut.
  EXPECT_TRUE(kit::RecordedReports().assertions.empty()) << kit::RecordedReports().assertions.front();
}

TEST(SampleEditionSounds, EveryStreamTheMusicTablesNamePlaysFromTheMusicArchive) {
  kit::AudioRig rig;
  kit::WriteSampleEdition(rig.dir);
  kit::RecordedReports().Clear();
  rig.Start();
  rig.WaitLoader();
  ASSERT_NE(AudioPlayback::MusicArchive(), nullptr);
  const SoundStreamEntry* entries = soundStreamEntryTable();
  int named = 0;
  for (s32 n = 0; n < soundStreamEntryTableCount(); ++n) {
    if (!entries[n].name[0]) continue;
    ++named;
    ADXT_FilenameSetup(entries[n].name);
    EXPECT_GE(AudioPlayback::MusicArchive()->Find(ADXT_GetFilename()), 0) << entries[n].name;
  }
  EXPECT_GT(named, 0);
  // The results resume their music at its loop point: it lies inside every tone.
  for (s32 n : {0, 7}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(ADXT_StartFileAtLoop(entries[n].name));
    EXPECT_FALSE(rig.Mix(0, 2000).empty());
    ADXT_Stop(0);
  }
  EXPECT_TRUE(kit::RecordedReports().assertions.empty()) << kit::RecordedReports().assertions.front();
}

}  // namespace
