/*
 * Builds demo event files and their texture files, either for placing in image memory or for
 * packing into an archive. Build lays out texture table, script, cuts and objects in a Builder
 * using offsets, and Finish turns the recorded pointer fields into addresses for the chosen base.
 * Place and Bytes both go through Build and differ in the base and in how texture addresses are
 * formed. DemoTextureFile puts textures at the offsets which a demo's texture row names, and
 * WriteDemoArchive joins both files.
 */
#include "kit/demo_event_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/stageplay/demoEvent.h"
#include "SRCGAME/stageplay/demoEventData.h"
#include "kit/afs_writer.h"
#include "kit/pvr_writer.h"

namespace kit {

namespace {

constexpr uint32_t kDemoArchiveRow = 32;
constexpr uint16_t kCameraChannels = kCameraPosition | kCameraTarget | kCameraRoll | kCameraAngle;
constexpr int32_t kViewAngle = 0x2AAA;

// A file under construction: words at offsets, and the pointer fields that take the base at the end.
struct Builder {
  // Append may move the bytes, so the helpers pass offsets around and never keep a pointer into
  // them.
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> pointers;

  // Rounds the start up to a multiple of 4, so 13 bytes present put the next item at 16. New bytes
  // are zero, which supplies null pointers, list ends and text terminators.
  uint32_t Append(uint32_t size) {
    const uint32_t at = static_cast<uint32_t>((bytes.size() + 3) & ~size_t{3});
    bytes.resize(at + size, 0);
    return at;
  }
  void Word(uint32_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
  void Float(uint32_t at, float f) { std::memcpy(&bytes[at], &f, 4); }
  // A pointer field to the offset (0: null).
  void Pointer(uint32_t at, uint32_t target) {
    Word(at, target);
    // Only nonzero targets are recorded, so null fields stay null after the base is added. No real
    // target is at offset 0, since the header is there.
    if (target) pointers.push_back(at);
  }
  uint32_t Text(const std::string& text) {
    const uint32_t at = Append(static_cast<uint32_t>(text.size() + 1));
    std::memcpy(&bytes[at], text.data(), text.size());
    return at;
  }
  // Works on a copy. A field holding 0x40 becomes 0x1040 for base 0x1000, while plain numbers are
  // untouched because their offsets were never recorded.
  std::vector<uint8_t> Finish(uint32_t base) const {
    std::vector<uint8_t> out = bytes;
    for (uint32_t at : pointers) {
      uint32_t v;
      std::memcpy(&v, &out[at], 4);
      v += base;
      std::memcpy(&out[at], &v, 4);
    }
    return out;
  }
};

uint32_t View(Builder& b) {
  const uint32_t at = b.Append(64);
  b.Float(at + 8, 10.0f);   // position (0, 0, 10)
  b.Float(at + 20, -1.0f);  // direction (0, 0, -1)
  b.Word(at + 28, kViewAngle);
  b.Float(at + 32, -1.0f);
  b.Float(at + 36, -60000.0f);
  b.Float(at + 40, 1.0f);  // side
  b.Float(at + 56, 1.0f);  // up (0, 1, 0)
  return at;
}

uint32_t CameraMotion(Builder& b, const DemoCameraSpec& c) {
  const uint32_t n = c.frames;
  const uint32_t positions = b.Append(16 * n);
  const uint32_t targets = b.Append(16 * n);
  const uint32_t rolls = b.Append(8 * n);
  const uint32_t angles = b.Append(8 * n);
  for (uint32_t k = 0; k < n; ++k) {
    // Frames beyond the given positions fall back to (k, 0, 10), so frame 3 stands at (3, 0, 10).
    // The target is 10 lower in z, which keeps the view along (0, 0, -1), the direction View also
    // uses.
    const Point3 p = k < c.positions.size() ? c.positions[k] : Point3{static_cast<float>(k), 0.0f, 10.0f};
    b.Word(positions + 16 * k, k);
    b.Float(positions + 16 * k + 4, p.x);
    b.Float(positions + 16 * k + 8, p.y);
    b.Float(positions + 16 * k + 12, p.z);
    b.Word(targets + 16 * k, k);
    b.Float(targets + 16 * k + 4, p.x);
    b.Float(targets + 16 * k + 8, p.y);
    b.Float(targets + 16 * k + 12, p.z - 10.0f);
    // Only the frame number is set, leaving the roll itself at zero.
    b.Word(rolls + 8 * k, k);
    b.Word(angles + 8 * k, k);
    b.Word(angles + 8 * k + 4, kViewAngle);
  }
  // Four list pointers come first, then four key counts in the same order. Every list has one key
  // per frame, so all counts are n.
  const uint32_t table = b.Append(32);
  b.Pointer(table, positions);
  b.Pointer(table + 4, targets);
  b.Pointer(table + 8, rolls);
  b.Pointer(table + 12, angles);
  for (uint32_t k = 0; k < 4; ++k) b.Word(table + 16 + 4 * k, n);
  const uint32_t record = b.Append(12);
  b.Pointer(record, table);
  b.Word(record + 4, n);
  // The channel flags fill the low 16 bits and the kind the high 16.
  b.Word(record + 8, kCameraChannels | (4u << 16));  // flags, kind 4
  return record;
}

// An object node without a model at the origin, unscaled.
uint32_t Node(Builder& b) {
  const uint32_t at = b.Append(52);
  for (uint32_t k = 0; k < 3; ++k) b.Float(at + 32 + 4 * k, 1.0f);
  return at;
}

// A motion of the frame count with no key lists.
uint32_t ObjectMotion(Builder& b, uint32_t frames) {
  const uint32_t record = b.Append(12);
  b.Word(record + 4, frames);
  return record;
}

uint32_t Lights(Builder& b, const DemoEventFile& f) {
  const uint32_t a = b.Append(24);
  b.Float(a, f.lightADirection.x);
  b.Float(a + 4, f.lightADirection.y);
  b.Float(a + 8, f.lightADirection.z);
  b.Float(a + 12, f.lightAIntensity);
  b.Float(a + 16, f.lightAAmbient);
  // The colour is stored as single bytes in the order blue, green, red, and the fourth byte stays
  // zero.
  b.bytes[a + 20] = f.lightABlue;
  b.bytes[a + 21] = f.lightAGreen;
  b.bytes[a + 22] = f.lightARed;
  const uint32_t l = b.Append(28);
  b.Float(l, f.lightBDirection.x);
  b.Float(l + 4, f.lightBDirection.y);
  b.Float(l + 8, f.lightBDirection.z);
  b.Float(l + 12, f.lightBIntensity);
  b.Float(l + 16, f.lightBAmbient);
  b.Word(l + 20, f.lightBColour1);
  b.Word(l + 24, f.lightBColour2);
  const uint32_t record = b.Append(8);
  b.Pointer(record, a);
  b.Pointer(record + 4, l);
  return record;
}

std::vector<uint8_t> Build(const DemoEventFile& f, uint32_t base, bool console) {
  Builder b;
  const uint32_t header = b.Append(12);

  // The texture table first, so its first list can be named by the objects.
  std::vector<uint32_t> lists;
  // The additional pair stays zero and closes the table with a null list.
  const uint32_t table = b.Append(8 * (static_cast<uint32_t>(f.textureLists) + 1));
  for (int32_t i = 0; i < f.textureLists; ++i) {
    const uint32_t list = b.Append(8);
    const uint32_t addresses = b.Append(4 * kDemoEventTexturesPerDemo);
    for (int32_t k = 0; k < kDemoEventTexturesPerDemo; ++k) {
      const uint32_t console0 = kDemoEventTextureFile + static_cast<uint32_t>(k) * kDemoEventTextureStride;
      // Every list names the same texture slots, k strides from the first. Console files hold
      // those addresses as they are. Otherwise the address is moved from the 0x8C000000 range to
      // 0x20000000 and passed through ImageAddress, the same mapping that DemoTextureFile
      // subtracts.
      b.Word(addresses + 4 * static_cast<uint32_t>(k),
             console ? console0 : ImageAddress(console0 - 0x8C000000u + 0x20000000u));
    }
    b.Pointer(table + 8 * static_cast<uint32_t>(i), list);
    b.Pointer(table + 8 * static_cast<uint32_t>(i) + 4, addresses);
    lists.push_back(list);
  }
  b.Pointer(header + 8, table);

  const uint32_t script = b.Append(4);
  const uint32_t count = static_cast<uint32_t>(f.commands.size()) + (f.endCommands ? 1 : 0);
  // A command is seven words: type, cut, frame and four parameters.
  const uint32_t commands = b.Append(28 * count);
  b.Pointer(script, commands);
  b.Pointer(header, script);
  for (size_t i = 0; i < f.commands.size(); ++i) {
    const DemoCommandSpec& c = f.commands[i];
    const uint32_t at = commands + 28 * static_cast<uint32_t>(i);
    b.Word(at, static_cast<uint32_t>(c.type));
    b.Word(at + 4, static_cast<uint32_t>(c.cut));
    b.Word(at + 8, static_cast<uint32_t>(c.frame));
    for (uint32_t k = 0; k < 4; ++k) b.Word(at + 12 + 4 * k, static_cast<uint32_t>(c.p[k]));
    // The text's address replaces the number just written for that parameter. An index outside 0
    // to 3 leaves all four numbers in place and the text unused.
    if (c.textParam >= 0 && c.textParam < 4) {
      const uint32_t text = b.Text(c.text);
      b.Pointer(at + 12 + 4 * static_cast<uint32_t>(c.textParam), text);
    }
  }
  // The end command sets only its type. Without endCommands the array simply stops after the last
  // command given.
  if (f.endCommands) b.Word(commands + 28 * static_cast<uint32_t>(f.commands.size()), kDemoCommandEnd);

  // One entry more than there are cuts, so the list ends in a null pointer. The object lists below
  // end the same way.
  const uint32_t cutList = b.Append(4 * static_cast<uint32_t>(f.cuts.size() + 1));
  b.Pointer(header + 4, cutList);
  for (size_t n = 0; n < f.cuts.size(); ++n) {
    const DemoCutSpec& spec = f.cuts[n];
    const uint32_t cut = b.Append(12);
    b.Pointer(cutList + 4 * static_cast<uint32_t>(n), cut);
    const uint32_t camera = b.Append(12);
    const uint32_t view = View(b);
    b.Pointer(camera, view);
    // A camera without frames keeps a null motion pointer and has just the fixed view.
    if (spec.camera.frames) b.Pointer(camera + 4, CameraMotion(b, spec.camera));
    b.Word(camera + 8, static_cast<uint32_t>(spec.camera.flags));
    b.Pointer(cut, camera);
    // Each cut gets its own copy of the file's lights.
    b.Pointer(cut + 4, Lights(b, f));
    const uint32_t objects = b.Append(4 * static_cast<uint32_t>(spec.objects.size() + 1));
    b.Pointer(cut + 8, objects);
    for (size_t i = 0; i < spec.objects.size(); ++i) {
      const DemoObjectSpec& o = spec.objects[i];
      const uint32_t object = b.Append(16);
      b.Pointer(objects + 4 * static_cast<uint32_t>(i), object);
      b.Pointer(object, Node(b));
      if (o.frames) b.Pointer(object + 4, ObjectMotion(b, o.frames));
      // Objects with their own textures all share the first list, and the pointer stays null when
      // the file has no lists.
      if (o.ownTextures && !lists.empty()) b.Pointer(object + 8, lists[0]);
      b.Word(object + 12, static_cast<uint32_t>(o.flags));
    }
  }
  return b.Finish(base);
}

}  // namespace

// Passes a float's bits through an integer command parameter: 1.0f becomes 0x3F800000, not 1.
int32_t DemoFloatWord(float f) {
  int32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

// The base alone selects the console form of the texture addresses.
std::vector<uint8_t> DemoEventFile::Bytes(uint32_t base) const { return Build(*this, base, base >= 0x8C000000u); }

uint8_t* DemoDataInImage() { return ImagePtr(kDemoDataAddress); }

void DemoEventFile::Place() const {
  // The base must be the address the bytes are copied to, or the pointers inside would miss their
  // records.
  const std::vector<uint8_t> bytes = Build(*this, ImageAddress(kDemoDataAddress), false);
  std::memcpy(DemoDataInImage(), bytes.data(), bytes.size());
}

std::vector<uint8_t> DemoTextureFile(int32_t demo) {
  std::vector<uint8_t> file;
  const DemoEventTexturePair* row = demoEventTextureRow(demo);
  // A missing row yields an empty file. Otherwise the walk stops at the first null list.
  for (int32_t i = 0; row && row[i].list; ++i) {
    for (uint32_t k = 0; k < row[i].list->count; ++k) {
      // Subtracting the start of the texture area turns an address into an offset in the file.
      const uint32_t at = row[i].addresses[k] - ImageAddress(kDemoEventTextureFile - 0x8C000000u + 0x20000000u);
      // The last argument varies with demo and texture, so demo 2 passes 17 for its first one.
      // Values stay distinct between demos while a list holds at most 8.
      const std::vector<uint8_t> pvr = MakePvrTexture(1, 1, 8, 8, static_cast<uint32_t>(demo * 8 + k + 1)).File();
      // Grows only when needed, so addresses may come in any order and gaps between textures are
      // zero.
      if (file.size() < at + pvr.size()) file.resize(at + pvr.size(), 0);
      std::memcpy(&file[at], pvr.data(), pvr.size());
    }
  }
  return file;
}

std::string WriteDemoArchive(const TempDir& dir, int32_t demo, const DemoEventFile& file, int32_t language,
                             const std::string& folder) {
  const ArchiveTableRow* table = archiveTable(language);
  // Demo 3 uses row 35 of the language's table. Neither the demo number nor the row is checked
  // against the table's length.
  const int32_t row = static_cast<int32_t>(kDemoArchiveRow) + demo;
  // The textures are the archive's first entry and the event data its second, built for the
  // console address.
  return dir.Write(folder + table[row].file, BuildAfs({DemoTextureFile(demo), file.Bytes(kDemoDataConsole)}).bytes);
}

}  // namespace kit
