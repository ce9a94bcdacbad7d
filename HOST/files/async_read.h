// Asynchronous positioned file reads, the stand-in for overlapped reads: a request is queued, a worker
// thread of a small read pool transfers it, and its owner polls the status word or waits for it.
// Every wait blocks on a condition and ends when the transfer ends; nothing spins.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace host {

// The status word of a request that is queued or running (the value an overlapped record shows).
constexpr uint32_t kAsyncPending = 0x103;

class AsyncFile;

// One read. The owner keeps it alive, and leaves it alone, until its status is no longer pending.
struct AsyncRequest {
  // kAsyncPending while queued or running, then 0 on success or an errno value (ECANCELED when cancelled).
  std::atomic<uint32_t> status{0};
  // Bytes transferred; valid once the status is no longer pending.
  uint32_t transferred = 0;

  // Set by AsyncFile::StartRead and used by the read pool.
  void* destination = nullptr;
  uint32_t size = 0;
  uint64_t offset = 0;
  AsyncFile* file = nullptr;
  bool running = false;

  bool Pending() const { return status.load(std::memory_order_acquire) == kAsyncPending; }
};

class AsyncFile {
 public:
  AsyncFile() = default;
  ~AsyncFile() { Close(); }
  AsyncFile(const AsyncFile&) = delete;
  AsyncFile& operator=(const AsyncFile&) = delete;

  // Opens an existing regular file for reading (path resolved as by ResolvePath); false otherwise.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const;
  // Queues a read of size bytes at offset into destination. False (and the request not pending) when
  // the file is closed or the request is still pending from an earlier read.
  bool StartRead(AsyncRequest* request, void* destination, uint32_t size, uint64_t offset);
  // Cancels this file's queued reads, waits for its running ones, then closes the file.
  void Close();

 private:
  friend class AsyncReadPool;
  int fd_ = -1;
  int running_ = 0;  // guarded by the pool's lock
};

// Blocks until the request is no longer pending; true when it succeeded. transferred may be null.
bool AsyncWait(AsyncRequest* request, uint32_t* transferred);
// Takes a queued request off the queue (status ECANCELED) or waits for a running one to end.
void AsyncCancel(AsyncRequest* request);

// Test back end. The fault hook runs on the worker before each transfer: a nonzero errno value fails
// the read with that code, 0 lets it run. A null hook removes it.
using AsyncReadFault = std::function<int(uint64_t offset, uint32_t size)>;
void SetAsyncReadFault(AsyncReadFault fault);
// While paused the workers start no queued read (a test uses this to keep reads in flight).
void PauseAsyncReads(bool paused);

class ScopedAsyncPause {
 public:
  ScopedAsyncPause() { PauseAsyncReads(true); }
  ~ScopedAsyncPause() { PauseAsyncReads(false); }
  ScopedAsyncPause(const ScopedAsyncPause&) = delete;
  ScopedAsyncPause& operator=(const ScopedAsyncPause&) = delete;
};

class ScopedAsyncReadFault {
 public:
  explicit ScopedAsyncReadFault(AsyncReadFault fault) { SetAsyncReadFault(std::move(fault)); }
  ~ScopedAsyncReadFault() { SetAsyncReadFault(nullptr); }
  ScopedAsyncReadFault(const ScopedAsyncReadFault&) = delete;
  ScopedAsyncReadFault& operator=(const ScopedAsyncReadFault&) = delete;
};

}  // namespace host
