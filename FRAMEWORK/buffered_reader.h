// Forward reading of one file with read-ahead: two 32 KB blocks, each filled by one asynchronous aligned
// read, with at most one read in flight. Used on loose Ogg files and on whole ".ARC" archives when one
// entry is streamed. One thread at a time uses a reader; it has no lock.
#pragma once

#include "HOST/base/types.h"
#include "HOST/files/async_read.h"

class CBufferedReader {
 public:
  static constexpr u32 kBlockSize = 32768;

  CBufferedReader();
  // Closes the file, first waiting for or cancelling a read still in flight into a block.
  ~CBufferedReader();
  CBufferedReader(const CBufferedReader&) = delete;
  CBufferedReader& operator=(const CBufferedReader&) = delete;

  // Opens the file (an 8-bit path, '\' or '/') and starts reading its first block.
  bool Open(const char* path);
  // Copies up to n bytes from the current position; fewer at the end of the file, and fewer once a read
  // has failed (the bytes up to the failed block are still delivered; see Failed).
  s32 Read(void* destination, u32 n);
  // Origin 0 set, 1 current (offset taken as signed), 2 end (position = size - offset); the result is
  // kept between 0 and the size. Returns the position before the call.
  u32 Seek(u32 offset, s32 origin);
  u32 Tell() const { return position; }
  u32 GetSize() const { return fileSize; }
  void Close();
  // A read failed or transferred less than the block should hold; no further block is read until the
  // reader is opened again.
  bool Failed() const { return failed != 0; }

 private:
  enum : s32 { kEmpty = 0, kValid = 1, kReading = 2 };
  struct Block {
    u8 data[kBlockSize];
    s32 offset = 0;
    s32 state = kEmpty;
    host::AsyncRequest overlapped;
    u32 length = 0;  // bytes the valid block holds
  };

  void Wait();
  void IssueRead(int block);
  void Prefetch();
  void DropBlocks();

  Block blocks[2];
  u32 fileSize = 0;
  u32 position = 0;
  u8 failed = 0;
  host::AsyncFile file;
  s32 pending = -1;
};
