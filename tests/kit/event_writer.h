// Event script files and the EVENT archive they are loaded from: a file head of three list words, the
// command lists of 20-byte commands, and the records the commands point at (view records, camera paths
// with their key tables, texts, texture lists, any block of the caller's), each at the address it has
// once loaded at console address 0x8C900000. Words that point into the file are written as console
// addresses (as the game's files hold them, turned into image addresses by the archive read) or, for
// files copied into the image directly, as image addresses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KAPPO/kpMotion.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "kit/temp_dir.h"

namespace kit {

EventCommand Cmd(int32_t type, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0);

// A camera path by channel: one key per frame; an empty channel is absent (flag clear, no key table).
struct CameraPathSpec {
  std::vector<Point3> position;
  std::vector<Point3> target;
  std::vector<int32_t> roll;
  std::vector<int32_t> angle;
  uint32_t frameCount = 0;  // 0: the longest channel's key count
};

class EventFileWriter {
 public:
  enum class Words { kConsole, kImage };
  explicit EventFileWriter(Words words = Words::kConsole, uint32_t console = kEventScriptConsole);

  // Records placed after the head, 4-byte aligned; each answers the word a command or record stores for it.
  uint32_t AddBytes(const void* data, size_t size);
  uint32_t AddView(const ViewRecord& view);
  uint32_t AddText(const std::string& text);
  uint32_t AddCameraPath(const CameraPathSpec& path);
  // A texture list of the event's texture file: null-ended pairs {TextureList, addresses}, one pair per
  // list of the given address counts; the addresses are those given in order.
  uint32_t AddTextureList(const std::vector<std::vector<uint32_t>>& addresses);
  // The word for the record at a byte offset of the file.
  uint32_t WordAt(uint32_t offset) const;
  // The byte offset a word names.
  uint32_t OffsetOf(uint32_t word) const;

  // The lists, placed after the records by Build; a list's word is fixed only then.
  void SetList(int32_t k, std::vector<EventCommand> commands);
  // The word of list k's command i in the built file.
  uint32_t CommandWord(int32_t k, int32_t i) const;
  // Head, records, lists.
  std::vector<uint8_t> Build() const;
  // Copies the built file into the image at its console address (the words as they are).
  void CopyToImage() const;

 private:
  uint32_t Base() const;
  uint32_t ListOffset(int32_t k) const;
  Words words_;
  uint32_t console_;
  std::vector<uint8_t> records_;  // from offset 12
  std::vector<EventCommand> lists_[3];
};

// Writes the EVENT archive (row 67 of the language's table) into the folder: script f as file 2f and its
// texture file as file 2f + 1 for each given f, every other file of the 174 a few zero bytes.
struct EventArchiveFile {
  int32_t script;  // f
  std::vector<uint8_t> scriptBytes;
  std::vector<uint8_t> textureBytes;  // empty: a few zero bytes
};
std::string WriteEventArchive(const TempDir& dir, const std::vector<EventArchiveFile>& files, int32_t language = 1,
                              const std::string& folder = "DATA/");

}  // namespace kit
