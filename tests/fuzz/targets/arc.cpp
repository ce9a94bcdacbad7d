// ".ARC" archives: the directory read and unscrambled, every entry found by its name and read whole, by
// plain reads and through a buffered reader on the same file.
// Input: the archive file.
#include <vector>

#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/buffered_reader.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  const std::string path = install.Write("CUSTOM/FUZZ.ARC", fuzz::Bytes(data, data + size));
  CArchive archive;
  if (!archive.OpenPath(path.c_str())) return 0;
  CBufferedReader* reader = archive.OpenReader();
  std::vector<u8> bytes;
  for (int i = 0; i < archive.EntryCount() && i < 64; ++i) {
    const ArcEntry* e = archive.Entry(i);
    if (archive.Find(e->name) < 0) std::abort();  // every name is found again
    const u32 n = archive.GetEntrySize(i) < (1u << 20) ? archive.GetEntrySize(i) : (1u << 20);
    bytes.resize(n);
    archive.SeekEntry(i);
    archive.Read(bytes.data(), n);
    if (reader) {
      reader->Seek(archive.GetEntryOffset(i), 0);
      reader->Read(bytes.data(), n);
    }
  }
  delete reader;
  return 0;
}
