#include "kit/sample_screens.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "KAPPO/kpView.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/frontend/bootPictures.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/stageplay/bootTextures.h"
#include "SRCGAME/stageplay/demoEvent.h"
#include "SRCGAME/stageplay/title.h"
#include "kit/chunk_writer.h"
#include "kit/demo_event_writer.h"
#include "kit/demo_play_writer.h"
#include "kit/hideout_block_writer.h"
#include "kit/pvr_writer.h"
#include "kit/skater_stream_writer.h"
#include "kit/stageplay_block_writer.h"

namespace kit {

namespace {

// ARGB 4444 colours of the sample's screens.
constexpr uint16_t kClear = 0x0000;
constexpr uint16_t kBlack = 0xF000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kNight = 0xF226;
constexpr uint16_t kOrange = 0xFF82;
constexpr uint16_t kTeal = 0xF2BB;
constexpr uint16_t kYellow = 0xFFE3;

// Block letters, 5 x 7, one byte a row (bit 4 the left column).
struct Glyph {
  char code;
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};
constexpr int kGlyphAdvance = 6;

const Glyph* GlyphOf(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.code == c) return &g;
  return nullptr;
}

// Records laid one after another from a console address, each on a word; pointers between them are the
// console addresses the file is read to.
class Records {
 public:
  Records(uint32_t console, uint32_t header) : console_(console), bytes_(header, 0) {}
  uint32_t Next() const { return console_ + ((static_cast<uint32_t>(bytes_.size()) + 3u) & ~3u); }
  uint32_t Append(const std::vector<uint8_t>& record) {
    const uint32_t at = Next();
    bytes_.resize(at - console_, 0);
    bytes_.insert(bytes_.end(), record.begin(), record.end());
    return at;
  }
  void Word(uint32_t offset, uint32_t value) { std::memcpy(bytes_.data() + offset, &value, 4); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  uint32_t console_;
  std::vector<uint8_t> bytes_;
};

void Put(std::vector<uint8_t>& b, uint32_t word) {
  const size_t at = b.size();
  b.resize(at + 4);
  std::memcpy(b.data() + at, &word, 4);
}
void PutF(std::vector<uint8_t>& b, float f) { Put(b, std::bit_cast<uint32_t>(f)); }

struct Plate {
  float width, height, depth;  // the node's scale of a cube of side 2
  uint32_t colour;             // ARGB diffuse
};

// A plate model as it lies at console address at: the object node, its chunk model, then the cube's
// vertex and polygon chunks in one diffuse colour.
std::vector<uint8_t> PlateBytes(uint32_t at, const Plate& plate) {
  const VertexListWriter vertices = CubeVertices(1.0f, 41);
  PolygonListWriter polygons;
  polygons.Material(kCnkMaterialFirst + 1, 0, plate.colour).Strips(64, 0, CubeStrips()).End();
  constexpr uint32_t kNode = 52, kModel = 24;
  const uint32_t vertexAt = at + kNode + kModel;
  const uint32_t polygonAt = vertexAt + 4 * static_cast<uint32_t>(vertices.words().size());
  std::vector<uint8_t> b;
  Put(b, 0);
  Put(b, at + kNode);
  for (int i = 0; i < 6; ++i) Put(b, 0);  // position, angles
  PutF(b, plate.width);
  PutF(b, plate.height);
  PutF(b, plate.depth);
  Put(b, 0);  // child
  Put(b, 0);  // sibling
  Put(b, vertexAt);
  Put(b, polygonAt);
  for (int i = 0; i < 4; ++i) PutF(b, 0.0f);  // centre, radius 0: never culled
  for (uint32_t w : vertices.words()) Put(b, w);
  std::vector<uint16_t> words = polygons.words();
  if (words.size() % 2) words.push_back(0);
  const size_t start = b.size();
  b.resize(start + 2 * words.size());
  std::memcpy(b.data() + start, words.data(), 2 * words.size());
  return b;
}

// A motion head {type 0, frames, no key list}: the model is drawn unposed over the frames.
std::vector<uint8_t> MotionBytes(uint16_t frames) {
  std::vector<uint8_t> b;
  Put(b, static_cast<uint32_t>(frames) << 16);
  Put(b, 0);
  return b;
}

constexpr int32_t kDemoLoadKind = 15;  // the demo events' load kind
constexpr int32_t kHideoutLoadKind = 3;
constexpr int32_t kDemoRunLoadKind = 19;    // the attract's demo runs, one list per attract index
constexpr int32_t kSelectedCharacter = 16;  // a start record's kind: the character the flow selected
constexpr uint8_t kLastFrame = 0x80;        // a stream frame's repeat byte: the stream's last frame

void Give(SampleArchives& archives, int32_t row, int32_t file, std::vector<uint8_t> bytes) {
  archives[row].try_emplace(file, std::move(bytes));
}

// The file of a load list's row (archive row and file number).
bool RowFile(int32_t kind, int32_t list, int32_t row, int32_t* archive, int32_t* file) {
  const LoadFileEntry* entries = loadFileList(kind, list);
  for (int32_t i = 0; entries && entries[i].archive != kArchiveListEnd; ++i)
    if (i == row) {
      *archive = entries[i].archive;
      *file = entries[i].file;
      return true;
    }
  return false;
}

// A picture drawn as the 640 x 480 corner of a square texture: here 80 x 60 texels of a 128 x 128 one.
std::vector<uint8_t> BootPicture(uint16_t background, const std::string& first, const std::string& second) {
  SamplePicture p(128, 128, kBlack);
  p.Fill(0, 0, 80, 60, background);
  p.Fill(4, 4, 72, 52, kNight);
  p.Text(40 - SamplePicture::TextWidth(first, 1) / 2, 18, first, 1, kWhite);
  p.Text(40 - SamplePicture::TextWidth(second, 1) / 2, 32, second, 1, kYellow);
  return p.Pvr();
}

// The boot script's picture file: the three start-up notices.
std::vector<uint8_t> NoticePicturesFile() {
  std::vector<std::vector<uint8_t>> pictures;
  for (const char* notice : {"SAVING", "LOADING", "CONTROLS"}) pictures.push_back(BootPicture(kTeal, "NOTICE", notice));
  return SampleTextureFile(pictures, bootpictures::kStride);
}

// The rating logo mode's file: the logo screen's two textures (the logo is texture 1), then the intro's
// two pictures.
std::vector<uint8_t> LogoFile() {
  SamplePicture backdrop(64, 64, kBlack);
  SamplePicture logo(128, 128, kNight);
  logo.Fill(8, 40, 112, 48, kOrange);
  logo.Text(64 - SamplePicture::TextWidth("ZUB TOK", 2) / 2, 57, "ZUB TOK", 2, kWhite);
  std::vector<uint8_t> file = SampleTextureFile({backdrop.Pvr(), logo.Pvr()}, boottex::kTextureStride);
  const std::vector<uint8_t> intro[bootpictures::kBootPictures] = {BootPicture(kTeal, "ZUB TOK", "WAVES"),
                                                                   BootPicture(kOrange, "SAMPLE", "DATA")};
  for (int32_t n = 0; n < bootpictures::kBootPictures; ++n) {
    file.resize(bootpictures::BootOffset(n), 0);
    file.insert(file.end(), intro[n].begin(), intro[n].end());
  }
  return file;
}

// The title sprites' texture: the small title in the upper part, the prompt strip below it (the places
// the title's sprite entries cut out of a 256 x 256 texture).
std::vector<uint8_t> TitleSpritesFile() {
  SamplePicture p(256, 256, kClear);
  p.Fill(3, 4, 196, 139, kNight);
  p.Fill(9, 10, 184, 127, kTeal);
  p.Text(101 - SamplePicture::TextWidth("ZUB TOK", 4) / 2, 30, "ZUB TOK", 4, kWhite);
  p.Text(101 - SamplePicture::TextWidth("WAVES", 4) / 2, 78, "WAVES", 4, kYellow);
  p.Fill(3, 151, 251, 27, kBlack);
  p.Text(128 - SamplePicture::TextWidth("PRESS START", 3) / 2, 154, "PRESS START", 3, kWhite);
  return SampleTextureFile({p.Pvr()}, boottex::kTextureStride);
}

// The title logo's model 1 textures: two striped tiles.
std::vector<uint8_t> TitleModelFile() {
  std::vector<std::vector<uint8_t>> textures;
  for (uint16_t colour : {kOrange, kTeal}) {
    SamplePicture p(32, 32, kWhite);
    for (int y = 0; y < 32; y += 8) p.Fill(0, y, 32, 4, colour);
    textures.push_back(p.Pvr());
  }
  return SampleTextureFile(textures, boottex::kTextureStride);
}

// The title data block: the four logo parts as plates (a wide board, a stripe, two end caps) with their
// motions, and the view the logo is drawn with.
std::vector<uint8_t> TitleBlockFile() {
  Records r(titleblock::kConsole, titleblock::kBytes);
  const Plate plates[titleblock::kModels] = {{600.0f, 160.0f, 20.0f, 0xFF2B8CE0u},
                                             {560.0f, 30.0f, 24.0f, 0xFFF08020u},
                                             {40.0f, 140.0f, 26.0f, 0xFFF0F0F0u},
                                             {40.0f, 140.0f, 26.0f, 0xFFF0F0F0u}};
  const float across[titleblock::kModels] = {0.0f, 0.0f, -640.0f, 640.0f};
  const uint16_t frames[titleblock::kModels] = {260, 100, 37, 61};
  for (int32_t n = 0; n < titleblock::kModels; ++n) {
    std::vector<uint8_t> plate = PlateBytes(r.Next(), plates[n]);
    const float x = across[n];
    std::memcpy(plate.data() + 8, &x, 4);
    r.Word(titleblock::kModel0 + 4 * n, r.Append(plate));
    r.Word(titleblock::kMotion0 + 4 * n, r.Append(MotionBytes(frames[n])));
  }
  ViewRecord view{};  // every byte set: the file is the same on every run
  kpInitView(&view);
  view.near = -2.5f;
  view.far = -4200.0f;
  std::vector<uint8_t> v(sizeof view);
  std::memcpy(v.data(), &view, sizeof view);
  r.Word(titleblock::kView, r.Append(v));
  return r.bytes();
}

// An event demo on the way into a game: one short cut whose camera glides past a plate.
std::vector<uint8_t> OpeningDemoData() {
  DemoEventFile demo;
  DemoCutSpec cut;
  cut.camera.frames = 90;
  cut.objects.push_back(DemoObjectSpec{90, 0x01, false});
  demo.cuts.push_back(cut);
  return demo.Bytes(kDemoDataConsole);
}

// The demo run the title stands over: one skater, the attract's character, rolling ahead for a while.
std::vector<uint8_t> AttractRunFile() {
  SkaterStartRecord start{};
  start.kind = kSelectedCharacter;
  // Long enough for the title's menu to time out and its small title to show over the run.
  std::vector<InputFrame> frames;
  for (uint8_t turn : {0, 16, 0, 240, 0, 16, 0}) frames.push_back(Frame(120, 0, turn, 100));
  frames.push_back(Frame(kLastFrame | 60, 0, 0, 0));
  DemoPlayFile run;
  run.AddRun({SkaterStream(start, frames)});
  run.AddWord(static_cast<uint32_t>(kDemoListEnd));
  return run.Bytes();
}

// A plate model inside the hideout's block, its inner words marked for relocation; answers its offset.
uint32_t HideoutPlate(HideoutBlock& h, const Plate& plate) {
  DataBlock& b = h.block();
  const uint32_t at = (b.size() + 3u) & ~3u;
  const uint32_t placed = b.Append(PlateBytes(at, plate));
  h.Pointer(placed + 4);   // the node's model
  h.Pointer(placed + 52);  // the model's vertex list
  h.Pointer(placed + 56);  // and its polygon list
  return placed;
}

// The hideout's block: the room's floor and back wall, its camera motion, the label bar and arrows, the
// map markers and the texts the hideout's screens show.
std::vector<uint8_t> HideoutFile() {
  HideoutBlock h;
  const uint32_t floor = HideoutPlate(h, Plate{300.0f, 2.0f, 300.0f, 0xFF506070u});
  h.Slot(hideoutslot::kRoomModel, floor);
  h.Slot(hideoutslot::kExtraObject, HideoutPlate(h, Plate{300.0f, 120.0f, 2.0f, 0xFF803040u}));
  h.Motion(hideoutslot::kRoomMotion, 60);
  h.CameraMotion(hideoutslot::kRoomCamera, 720);
  h.CameraMotion(hideoutslot::kRoomCameraSecond, 720);
  h.Sprites(hideoutslot::kRoomBarSet, {{0.0f, 0.0f, 640.0f, 40.0f, 0xC0202838u}});
  h.Sprites(hideoutslot::kArrows,
            {{300.0f, 0.0f, 40.0f, 16.0f, 0xFFF0C020u}, {300.0f, 0.0f, 40.0f, 16.0f, 0xFFF0C020u}});
  h.MapMarkers();
  // Ours: the position labels first (the room's label table names 0 to 6), then numbered notes, the
  // grades from 52 and the districts from 58 of the records screen.
  std::vector<std::string> texts = {"MAP", "CREW", "GARAGE", "RECORDS", "GRAFFITI", "DEPART", "MUSIC"};
  while (texts.size() < 52) texts.push_back("NOTE " + std::to_string(texts.size()));
  for (const char* grade : {"E", "D", "C", "B", "A", "S"}) texts.push_back(grade);
  while (texts.size() < 96) texts.push_back("DISTRICT " + std::to_string(texts.size() - 57));
  h.Strings(texts);
  return h.FileBytes();
}

}  // namespace

SamplePicture::SamplePicture(unsigned width, unsigned height, uint16_t background)
    : width_(width), height_(height), texels_(static_cast<size_t>(width) * height, background) {}

void SamplePicture::Fill(int x, int y, int width, int height, uint16_t colour) {
  for (int j = std::max(y, 0); j < std::min(y + height, static_cast<int>(height_)); ++j)
    for (int i = std::max(x, 0); i < std::min(x + width, static_cast<int>(width_)); ++i)
      texels_[static_cast<size_t>(j) * width_ + i] = colour;
}

void SamplePicture::Text(int x, int y, const std::string& text, int scale, uint16_t colour) {
  for (char c : text) {
    if (const Glyph* g = GlyphOf(c))
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
          if (g->rows[row] & (0x10 >> column)) Fill(x + column * scale, y + row * scale, scale, scale, colour);
    x += kGlyphAdvance * scale;
  }
}

int SamplePicture::TextWidth(const std::string& text, int scale) {
  return text.empty() ? 0 : (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

std::vector<uint8_t> SamplePicture::Pvr() const {
  PvrPicture picture;
  picture.width = width_;
  picture.height = height_;
  picture.texels.assign(texels_.begin(), texels_.end());
  const std::vector<uint8_t> texels = TwiddledLayout(picture, 2);
  std::vector<uint8_t> file = PvrtHeader(2, 1, width_, height_, static_cast<uint32_t>(texels.size()));
  file.insert(file.end(), texels.begin(), texels.end());
  return file;
}

std::vector<uint8_t> SampleTextureFile(const std::vector<std::vector<uint8_t>>& textures, uint32_t stride) {
  std::vector<uint8_t> file;
  for (size_t n = 0; n < textures.size(); ++n) {
    file.resize(n * stride, 0);
    file.insert(file.end(), textures[n].begin(), textures[n].end());
  }
  return file;
}

void AddSampleScreens(SampleArchives& archives) {
  int32_t archive = 0, file = 0;
  using boottex::kLogoRow;
  using boottex::kTitleModelRow;
  using boottex::kTitleRow;
  if (RowFile(kLogoRow.kind, kLogoRow.list, kLogoRow.row, &archive, &file)) Give(archives, archive, file, LogoFile());
  if (RowFile(bootpictures::kNoticeLoadKind, bootpictures::kNoticeLoadList, 0, &archive, &file))
    Give(archives, archive, file, NoticePicturesFile());
  if (RowFile(kTitleRow.kind, kTitleRow.list, kTitleRow.row, &archive, &file))
    Give(archives, archive, file, TitleSpritesFile());
  if (RowFile(kTitleModelRow.kind, kTitleModelRow.list, kTitleModelRow.row, &archive, &file))
    Give(archives, archive, file, TitleModelFile());
  // The title block follows the title's two texture files in its load list.
  if (RowFile(kTitleRow.kind, kTitleRow.list, 2, &archive, &file)) Give(archives, archive, file, TitleBlockFile());
  for (int32_t list = 0; list < loadKindListCount(kDemoRunLoadKind); ++list)
    if (RowFile(kDemoRunLoadKind, list, 0, &archive, &file)) Give(archives, archive, file, AttractRunFile());
  // The hideout's block follows its four texture files in its load list.
  if (RowFile(kHideoutLoadKind, 0, 4, &archive, &file)) Give(archives, archive, file, HideoutFile());
  // The event demos on the way into a game: the attract's (a new game from the title) and progress 0's.
  for (const int32_t demo : {kDemoAttract, eventDemoForProgress(0, nullptr, 0)}) {
    if (RowFile(kDemoLoadKind, demo, 0, &archive, &file)) Give(archives, archive, file, DemoTextureFile(demo));
    if (RowFile(kDemoLoadKind, demo, 1, &archive, &file)) Give(archives, archive, file, OpeningDemoData());
  }
}

void AddSampleResultScreens(StagePlayBlockFile& block) {
  // Clear logos, time-up titles and choices (0x070..0x0A8), their motions (0x0AC..0x10C), the new-record
  // mark (0x1DC, 0x1E0): plates in a colour by kind.
  for (uint32_t slot = 0x070; slot <= 0x0A8; slot += 4) {
    const bool rank =
        slot == 0x0A8 || slot == 0x088 || slot == 0x074 || slot == 0x0A0 || slot == 0x08C || slot == 0x080;
    const Plate plate = rank ? Plate{14.0f, 14.0f, 2.0f, 0xFFF0C020u} : Plate{40.0f, 10.0f, 2.0f, 0xFF30A0F0u};
    block.Set(slot, PlateBytes(block.NextAddress(), plate));
  }
  for (uint32_t slot = 0x0AC; slot <= 0x10C; slot += 4) block.Set(slot, MotionBytes(20));
  block.Set(0x1DC, PlateBytes(block.NextAddress(), Plate{30.0f, 8.0f, 2.0f, 0xFFF04040u}));
  block.Set(0x1E0, MotionBytes(30));
  // Ours: 0 to 3 the results' lines, 4, 5 and 11 the pause card's spots, 9 and 10 its lines of a scene of
  // type 2, 12 and 13 the can counter's notice around its number.
  block.Texts(stageplayslot::kResultTexts,
              {"SCORE %d", "SPOTS %d", "%s JOINS THE CREW", "TIME", "GRAFFITI SPOTS", "%d TO GO", "", "", "",
               "GET THROUGH", "BEFORE THE TIME RUNS OUT", "EVERY SPOT", "%d", " CANS LEFT"});
}

}  // namespace kit
