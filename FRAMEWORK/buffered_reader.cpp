#include "FRAMEWORK/buffered_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "HOST/base/report.h"
#include "HOST/clock/clock.h"

namespace {
constexpr u32 kBlockMask = CBufferedReader::kBlockSize - 1;
}

CBufferedReader::CBufferedReader() { pending = -1; }

CBufferedReader::~CBufferedReader() { Close(); }

bool CBufferedReader::Open(const char* path) {
  if (!path) return false;
  Close();
  if (!file.Open(path)) return false;
  const u64 size = file.Size();
  // Block offsets are signed 32-bit.
  if (!ZT_CHECK_TEXT(size <= static_cast<u64>(INT32_MAX), "file size < 2 GB")) {
    file.Close();
    return false;
  }
  fileSize = static_cast<u32>(size);
  position = 0;
  pending = -1;
  failed = 0;
  for (Block& b : blocks) {
    b.state = kEmpty;
    b.offset = 0;
    b.length = 0;
  }
  Prefetch();
  return true;
}

void CBufferedReader::Wait() {
  if (pending < 0) return;
  Block& b = blocks[pending];
  if (b.overlapped.Pending()) return;
  u32 got = 0;
  const bool ok = host::AsyncWait(&b.overlapped, &got);
  pending = -1;
  const u32 expected = std::min(kBlockSize, fileSize - std::min(fileSize, static_cast<u32>(b.offset)));
  if (!ok || got == 0 || got < expected) failed = 1;
  if (!ok || got == 0) {
    // A failed block holds nothing; leaving it "being read" would make Read wait for it for ever.
    b.state = kEmpty;
  } else if (b.state == kReading) {
    b.state = kValid;
    b.length = std::min(got, expected);
  }
  Prefetch();
}

void CBufferedReader::IssueRead(int index) {
  Wait();
  if (pending >= 0) return;
  Block& b = blocks[index];
  b.state = kReading;
  b.length = 0;
  pending = index;
  if (static_cast<u32>(b.offset) < fileSize) {
    if (!file.StartRead(&b.overlapped, b.data, kBlockSize, static_cast<u32>(b.offset))) {
      b.state = kEmpty;
      pending = -1;
      failed = 1;
    }
  } else {
    b.state = kEmpty;
    pending = -1;
  }
}

void CBufferedReader::Prefetch() {
  Wait();
  if (pending >= 0 || failed) return;
  s64 highest = -1;
  for (const Block& b : blocks) {
    if (b.state == kValid) highest = std::max<s64>(highest, b.offset);
  }
  const u32 next = highest >= 0 ? static_cast<u32>(highest) + kBlockSize : (position & ~kBlockMask);
  for (int i = 0; i < 2; ++i) {
    if (blocks[i].state == kEmpty) {
      // Past 2 GB there is nothing to read (Open refuses larger files).
      if (next > static_cast<u32>(INT32_MAX)) return;
      blocks[i].offset = static_cast<s32>(next);
      IssueRead(i);
      return;
    }
  }
}

void CBufferedReader::DropBlocks() {
  for (int i = 0; i < 2; ++i) {
    if (i != pending) blocks[i].state = kEmpty;
  }
}

s32 CBufferedReader::Read(void* destination, u32 n) {
  if (n == 0 || !destination) return 0;
  if (!file.IsOpen()) return 0;
  n = std::min<u32>(n, INT32_MAX);
  u8* out = static_cast<u8*>(destination);
  u32 copied = 0;
  while (copied < n && position < fileSize) {
    Wait();
    const s32 want = static_cast<s32>(position & ~kBlockMask);
    int found = -1;
    for (int i = 0; i < 2 && found < 0; ++i) {
      if (blocks[i].state != kEmpty && blocks[i].offset == want) found = i;
    }
    if (found < 0) {
      // After a failed read no further block arrives: end with the bytes copied so far.
      if (failed && pending < 0) break;
      Prefetch();
      // Nothing in flight and no block holds the position (both hold other places): start afresh.
      if (pending < 0) DropBlocks();
      host::YieldThread();
      continue;
    }
    Block& b = blocks[found];
    if (b.state == kReading) {
      host::YieldThread();
      continue;
    }
    const u32 inBlock = position - static_cast<u32>(b.offset);
    if (inBlock >= b.length) {
      // A short block (the file shrank or a read came back short): its end is the end of the data.
      if (failed) break;
      b.state = kEmpty;
      continue;
    }
    const u32 take = std::min({n - copied, b.length - inBlock, fileSize - position});
    std::memcpy(out + copied, b.data + inBlock, take);
    copied += take;
    position += take;
    if (position - static_cast<u32>(b.offset) >= kBlockSize) {
      b.state = kEmpty;
      Prefetch();
    }
  }
  return static_cast<s32>(copied);
}

u32 CBufferedReader::Seek(u32 offset, s32 origin) {
  const u32 old = position;
  s64 p = position;
  switch (origin) {
    case 0: p = offset; break;
    case 1: p = static_cast<s64>(position) + static_cast<s32>(offset); break;
    case 2: p = static_cast<s64>(fileSize) - static_cast<s64>(offset); break;
    default: break;
  }
  p = std::clamp<s64>(p, 0, fileSize);
  position = static_cast<u32>(p);
  const s32 want = static_cast<s32>(position & ~kBlockMask);
  // A block in flight that is dropped here stays the pending block; Wait discards its bytes.
  for (Block& b : blocks) {
    if (b.offset != want) b.state = kEmpty;
  }
  return old;
}

void CBufferedReader::Close() {
  if (pending >= 0) {
    host::AsyncCancel(&blocks[pending].overlapped);
    pending = -1;
  }
  file.Close();
  for (Block& b : blocks) b.state = kEmpty;
}
