// Save slots in the store's cloud storage and the settings file: up to four cloud files of one slot (slot
// 10 is the settings slot, whose "ZUBTOK___SET" the settings load) read back as the slot table, a slot
// image, and the backup-memory calls over it.
// Input: the slot byte, then up to four files, each a name part and a data part.
#include <filesystem>
#include <string>
#include <vector>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/backup_win32.h"
#include "FRAMEWORK/game_settings.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

// Cloud names are kept to the characters saved files use (anything else could leave the slot's folder),
// up to a few characters more than the 17 a name may have.
std::string SafeName(const fuzz::Bytes& raw) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::string name;
  for (size_t i = 0; i < raw.size() && i < 20; ++i) name += kChars[raw[i] % (sizeof kChars - 1)];
  return name.empty() ? "ZUBTOK___SYS" : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  static const bool started = [] {
    fuzz::OnceForTheRun once;
    buSystemInit(15, 255, nullptr, nullptr);
    GetGameSettings();
    return true;
  }();
  (void)started;
  fuzz::FuzzInput in(data, size);
  const int slot = in.Byte() % BACKUP_MAXSLOTS;
  const std::string folder = install.userData() + "/cloud/SAVE/" + std::to_string(slot);
  std::error_code ec;
  std::filesystem::remove_all(install.userData() + "/cloud/SAVE", ec);
  std::vector<std::string> names;
  for (int i = 0; i < 4 && in.left() > 0; ++i) {
    const std::string name = SafeName(in.Part());
    const std::string relative = folder.substr(install.path().size() + 1) + "/" + name;
    install.Write(relative, in.Part());
    names.push_back(name);
  }

  BackupSlotInfo table[BACKUP_SAVE_SLOTS];
  Backup_ReadSlotTable(table, 0);
  if (SlotImage* image = Backup_LoadSlot(slot)) Backup_FreeSlot(image);
  buSlotSelect(slot);
  for (const std::string& name : names) {
    BuFileBlocksInfo info{0, 0};
    if (buGetFileBlocks(0, name.c_str(), &info) == 0 && info.blocks <= 2048) {
      std::vector<u8> buffer(size_t(info.blocks) * kBackupBlockSize);
      buSlotImageLoad(0, name.c_str(), buffer.data(), info.blocks);
    }
  }
  char buffer[kSlotFileNameSize];
  for (s32 r = buSlotImageFirstName(0, buffer); r == 0; r = buSlotImageNextName(0, buffer)) {
  }
  if (slot == kSettingsSlot) GetGameSettings()->Load();
  return 0;
}
