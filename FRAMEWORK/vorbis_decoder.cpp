/*
 * Decodes an Ogg Vorbis stream, held in a file of its own or as an entry of an archive, into
 * 16-bit PCM with an optional loop. The Init methods set the byte range and loop points, and
 * OpenStream then hands vorbisfile the static callbacks with this object as their source. The Load
 * methods open the same way, then replace the reader with a copy in memory. The callbacks share
 * position_, a byte cursor counted from the start of the range, so vorbisfile sees the range as a
 * complete file. Decoding and seeking do nothing useful until an open has succeeded.
 */
#include "FRAMEWORK/vorbis_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/buffered_reader.h"
#include "HOST/base/report.h"

CVorbisDecoder::CVorbisDecoder() {
  callbacks_.read_func = &CVorbisDecoder::_Callback_Read;
  callbacks_.seek_func = &CVorbisDecoder::_Callback_Seek;
  // With no close callback, ov_clear leaves the data source alone, so this class must free reader_
  // or memory_ itself.
  callbacks_.close_func = nullptr;
  callbacks_.tell_func = &CVorbisDecoder::_Callback_Length;
}

CVorbisDecoder::~CVorbisDecoder() { Release(); }

// Spins, yielding the thread, until busy_ clears. A thread that has set busy_ itself must not call
// this, as it would never return.
void CVorbisDecoder::WaitWhileBusy() const {
  while (busy_.load()) YieldThread();
}

// Needs reader_, the byte range, the loop fields and a zero position_ in place first, because
// ov_open_callbacks already reads and seeks through the callbacks.
bool CVorbisDecoder::OpenStream() {
  reader_->Seek(streamOffset_, 0);
  if (ov_open_callbacks(this, &file_, nullptr, 0, callbacks_) != 0) {
    // open_ is still 0 here and Close would return early, so the reader has to be freed on the
    // spot.
    reader_->Close();
    delete reader_;
    reader_ = nullptr;
    return false;
  }
  const ogg_int64_t total = ov_pcm_total(&file_, -1);
  // A negative total is a vorbisfile error code and counts as zero samples; larger totals are
  // capped to fit s32.
  total_ = total < 0 ? 0 : static_cast<s32>(std::min<ogg_int64_t>(total, 0x7FFFFFFF));
  // A loop end of 0 stands for the end of the stream.
  if (loopEnd_ == 0) loopEnd_ = total_;
  if (loop_) {
    // A loop that does not run forward inside the stream would decode nothing forever.
    if (!ZT_CHECK(loopEnd_ <= total_)) loopEnd_ = total_;
    if (!ZT_CHECK(loopStart_ >= 0 && loopStart_ < loopEnd_)) loopStart_ = 0;
  }
  open_ = 1;
  return true;
}

bool CVorbisDecoder::InitFile(const char* path, u32 offset, u32 size, bool loop, s32 loopStart, s32 loopEnd) {
  WaitWhileBusy();
  // The old stream goes before any field changes, so a failed call also leaves the previous stream
  // closed.
  Release();
  streamOffset_ = offset;
  size_ = size;
  position_ = 0;
  loop_ = loop ? 1 : 0;
  loopStart_ = loopStart;
  loopEnd_ = loopEnd;
  if (!path) return false;
  reader_ = new CBufferedReader();
  if (!reader_->Open(path)) {
    delete reader_;
    reader_ = nullptr;
    return false;
  }
  // The range is kept inside the file, so a wrong offset or size cannot read what is not there.
  const u32 fileSize = reader_->GetSize();
  if (streamOffset_ > fileSize) streamOffset_ = fileSize;
  const u32 left = fileSize - streamOffset_;
  // Size 0 means everything after the offset. In a 1000-byte file, offset 300 with size 900 leaves
  // 700 bytes, so size_ becomes 700.
  if (size_ == 0 || size_ > left) size_ = left;
  return OpenStream();
}

// The unnamed offset argument is ignored; the archive entry supplies the offset, and its size caps
// the requested one.
bool CVorbisDecoder::InitFileFromContainer(CArchive* archive, const char* name, u32, u32 size, bool loop, s32 loopStart,
                                           s32 loopEnd) {
  WaitWhileBusy();
  Release();
  if (!archive || !name) return false;
  const int index = archive->Find(name);
  if (index < 0) return false;
  streamOffset_ = archive->GetEntryOffset(index);
  const u32 entrySize = archive->GetEntrySize(index);
  size_ = (size == 0 || size > entrySize) ? entrySize : size;
  position_ = 0;
  loop_ = loop ? 1 : 0;
  loopStart_ = loopStart;
  loopEnd_ = loopEnd;
  reader_ = archive->OpenReader();
  if (!reader_) return false;
  return OpenStream();
}

bool CVorbisDecoder::LoadIntoMemory() {
  // At least one byte is requested, since malloc(0) may return null and would look like a failure.
  u8* copy = static_cast<u8*>(std::malloc(size_ ? size_ : 1));
  if (!copy) {
    Close();
    return false;
  }
  reader_->Seek(streamOffset_, 0);
  u32 got = 0;
  // Read may deliver less than asked, so the loop goes on until the range is complete or a read
  // gives nothing.
  while (got < size_) {
    const s32 r = reader_->Read(copy + got, size_ - got);
    if (r <= 0) break;
    got += static_cast<u32>(r);
  }
  if (got < size_) {
    std::free(copy);
    Close();
    return false;
  }
  // vorbisfile keeps its own idea of the read position; the memory source goes on from the same place.
  reader_->Close();
  delete reader_;
  reader_ = nullptr;
  memory_ = copy;
  return true;
}

bool CVorbisDecoder::LoadFile(const char* path, bool loop, s32 loopStart, s32 loopEnd) {
  if (!InitFile(path, 0, 0, loop, loopStart, loopEnd)) return false;
  return LoadIntoMemory();
}

bool CVorbisDecoder::LoadFileFromContainer(CArchive* archive, const char* name, bool loop, s32 loopStart, s32 loopEnd) {
  if (!InitFileFromContainer(archive, name, 0, 0, loop, loopStart, loopEnd)) return false;
  return LoadIntoMemory();
}

size_t CVorbisDecoder::_Callback_Read(void* buffer, size_t size, size_t count, void* source) {
  auto* d = static_cast<CVorbisDecoder*>(source);
  if (size == 0) return 0;
  size_t n = size * count;
  // The comparison comes first because the unsigned subtraction would wrap if position_ were past
  // size_.
  const size_t left = d->size_ > d->position_ ? d->size_ - d->position_ : 0;
  if (n > left) n = left;
  size_t got = 0;
  if (d->reader_) {
    const s32 r = d->reader_->Read(buffer, static_cast<u32>(n));
    got = r > 0 ? static_cast<size_t>(r) : 0;
  } else if (d->memory_) {
    std::memcpy(buffer, d->memory_ + d->position_, n);
    got = n;
  }
  d->position_ += static_cast<u32>(got);
  // Like fread, the result counts whole items, not bytes.
  return got / size;
}

int CVorbisDecoder::_Callback_Seek(void* source, ogg_int64_t offset, int origin) {
  auto* d = static_cast<CVorbisDecoder*>(source);
  const s64 o = static_cast<s32>(static_cast<u32>(offset));  // streams are below 4 GB
  s64 p;
  switch (origin) {
    case SEEK_SET: p = static_cast<u32>(offset); break;
    case SEEK_CUR: p = static_cast<s64>(d->position_) + o; break;
    case SEEK_END: p = static_cast<s64>(d->size_) - o; break;
    default: return -1;
  }
  // A position equal to size_ is valid: vorbisfile seeks to the end to learn the length.
  if (p < 0 || p > static_cast<s64>(d->size_)) return -1;
  d->position_ = static_cast<u32>(p);
  // The reader works in file offsets, so the start of the range is added; the memory source needs
  // only position_.
  if (d->reader_) d->reader_->Seek(d->streamOffset_ + d->position_, 0);
  return static_cast<int>(d->position_);
}

// vorbisfile tells only right after it has sought to the end, where this is the stream size.
long CVorbisDecoder::_Callback_Length(void* source) {
  return static_cast<long>(static_cast<CVorbisDecoder*>(source)->position_);
}

// Returns the bytes written, which may be fewer than asked, or -1 when no stream is open. A
// decoding error ends the call but keeps what was already written.
s32 CVorbisDecoder::Decode(void* destination, s32 bytes) {
  if (!open_) return -1;
  if (!destination || bytes <= 0) return 0;
  char* out = static_cast<char*>(destination);
  const int channels = GetChannels();
  s32 written = 0;
  bool retried = false;
  while (written < bytes) {
    int section = 0;
    const long r = ov_read(&file_, out + written, bytes - written, 0, 2, 1, &section);
    if (r < 0) break;
    if (!loop_) {
      if (r == 0) break;
      written += static_cast<s32>(r);
      continue;
    }
    if (r != 0) {
      written += static_cast<s32>(r);
      const s64 at = ov_pcm_tell(&file_);
      if (at < loopEnd_) continue;
      // Drops the samples past the loop end, at two bytes per channel. In stereo, at = 1000 with
      // loopEnd_ = 900 cuts 100 * 2 * 2 = 400 bytes, but never more than this read delivered.
      const s64 cut = std::min<s64>((at - loopEnd_) * channels * 2, r);
      written -= static_cast<s32>(cut);
    }
    // The call ends at the wrap with a short count, and the next call goes on from loopStart_.
    ov_pcm_seek(&file_, loopStart_);
    // A loop end at the very end of the data shows up as an empty read; a looping stream goes on.
    if (r == 0 && written == 0 && !retried) {
      retried = true;
      continue;
    }
    break;
  }
  return written;
}

// A looping stream returns to loopStart_, not to its first sample. ov_raw_seek takes byte offsets,
// ov_pcm_seek sample numbers.
void CVorbisDecoder::Rewind() {
  if (!open_) return;
  if (position_ != size_) ov_raw_seek(&file_, size_);
  if (loop_) {
    ov_pcm_seek(&file_, loopStart_);
  } else {
    ov_raw_seek(&file_, 0);
  }
}

// Returns 0 on success and also when nothing is open; other values are vorbisfile error codes.
int CVorbisDecoder::SeekSample(s64 sample) {
  if (!open_) return 0;
  return ov_pcm_seek(&file_, sample);
}

void CVorbisDecoder::SeekToEnd() {
  if (!open_) return;
  ov_raw_seek(&file_, size_);
}

int CVorbisDecoder::GetChannels() {
  if (!open_) return 0;
  vorbis_info* info = ov_info(&file_, -1);
  return info ? info->channels : 0;
}

s64 CVorbisDecoder::SamplePosition() {
  if (!open_) return 0;
  return ov_pcm_tell(&file_);
}

// Compares compressed bytes handed to vorbisfile, not samples returned by Decode. A looping stream
// never reports its end.
bool CVorbisDecoder::IsAtEnd() const { return open_ && !loop_ && position_ == size_; }

// Handles only a stream backed by a reader; CloseMemory is the counterpart for one held in memory.
void CVorbisDecoder::Close() {
  if (!open_ || !reader_) return;
  WaitWhileBusy();
  open_ = 0;
  ov_clear(&file_);
  reader_->Close();
  delete reader_;
  reader_ = nullptr;
}

void CVorbisDecoder::CloseMemory() {
  if (!open_ || !memory_) return;
  WaitWhileBusy();
  open_ = 0;
  ov_clear(&file_);
  std::free(memory_);
  memory_ = nullptr;
}

// At most one of the two calls acts, because LoadIntoMemory clears reader_ before it sets memory_.
void CVorbisDecoder::Release() {
  Close();
  CloseMemory();
}
