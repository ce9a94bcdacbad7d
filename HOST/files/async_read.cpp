/*
 * Runs file reads in the background through one shared pool. A started read joins a first-in,
 * first-out queue; a worker takes it, reads without holding the lock, and publishes the outcome
 * through the request's status word. One mutex guards the queue, the per-file running counts and
 * the fault and pause settings. One condition wakes workers, the other wakes whoever waits for a
 * request or a file to finish.
 */
#include "HOST/files/async_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "HOST/files/files.h"

namespace host {

// Two workers, so that one long read (a whole file of an AFS archive) does not hold up the audio
// thread's 32 KB read-ahead behind it.
class AsyncReadPool {
 public:
  static AsyncReadPool& Get() {
    // Never destroyed: workers may still wait on the lock while the process exits.
    static AsyncReadPool* pool = new AsyncReadPool();
    return *pool;
  }

  bool Start(AsyncFile* file, AsyncRequest* r, void* destination, uint32_t size, uint64_t offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file->fd_ < 0 || r->Pending()) return false;
    r->destination = destination;
    r->size = size;
    r->offset = offset;
    r->file = file;
    r->running = false;
    r->transferred = 0;
    // Marked pending before the lock is released, so no worker can finish the read first and have
    // its result overwritten.
    r->status.store(kAsyncPending, std::memory_order_release);
    queue_.push_back(r);
    StartWorkersLocked();
    // A worker that is not yet waiting misses nothing, because its predicate looks at the queue
    // before it sleeps.
    work_.notify_one();
    return true;
  }

  // A request that has already ended is answered without the lock; the acquire load pairs with the
  // release store in Finish, which makes transferred visible. A request never started has status 0
  // and so counts as succeeded.
  bool Wait(AsyncRequest* r, uint32_t* transferred) {
    if (r->Pending()) {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return !r->Pending(); });
    }
    if (transferred) *transferred = r->transferred;
    return r->status.load(std::memory_order_acquire) == 0;
  }

  void Cancel(AsyncRequest* r) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!r->Pending()) return;
    auto it = std::find(queue_.begin(), queue_.end(), r);
    if (it != queue_.end()) {
      queue_.erase(it);
      Finish(r, ECANCELED, 0);
      return;
    }
    // A worker already has this read and cannot be stopped, so the status will be the read's own
    // result, not ECANCELED. After the wait nothing writes to the destination any more.
    done_.wait(lock, [&] { return !r->Pending(); });
  }

  void CloseFile(AsyncFile* file) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
      if ((*it)->file == file) {
        AsyncRequest* r = *it;
        it = queue_.erase(it);
        Finish(r, ECANCELED, 0);
      } else {
        ++it;
      }
    }
    // Workers read through a copy of the descriptor number. Closing it earlier would let another
    // open reuse the number and a running read fetch bytes from the wrong file.
    done_.wait(lock, [&] { return file->running_ == 0; });
    if (file->fd_ >= 0) ::close(file->fd_);
    file->fd_ = -1;
  }

  void SetFault(AsyncReadFault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    fault_ = std::move(fault);
  }

  // Holds back only queued reads; a running one ends normally. Waiting for a queued read blocks
  // until the pool resumes or the read is cancelled.
  void Pause(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = paused;
    work_.notify_all();
  }

 private:
  static constexpr int kWorkers = 2;

  void StartWorkersLocked() {
    if (started_) return;
    started_ = true;
    for (int i = 0; i < kWorkers; ++i) std::thread([this] { Run(); }).detach();
  }

  // Called with the lock held. The owner may reuse the request as soon as the status changes, so the
  // request is not touched after that.
  void Finish(AsyncRequest* r, uint32_t status, uint32_t transferred) {
    r->transferred = transferred;
    r->running = false;
    r->status.store(status, std::memory_order_release);
    done_.notify_all();
  }

  void Run() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [&] { return !paused_ && !queue_.empty(); });
      AsyncRequest* r = queue_.front();
      queue_.pop_front();
      r->running = true;
      AsyncFile* file = r->file;
      // Counted under the same lock that took the request off the queue, so CloseFile finds each
      // unfinished read in one place or the other.
      ++file->running_;
      const int fd = file->fd_;
      // Copied so that the hook can run without the lock while SetFault replaces the original.
      AsyncReadFault fault = fault_;
      lock.unlock();

      int error = fault ? fault(r->offset, r->size) : 0;
      uint32_t total = 0;
      // A read may return less than asked: if 32768 bytes are wanted and 20000 arrive, the next
      // pass asks for 12768 at offset + 20000. Reaching the end of the file is a success with a
      // smaller total.
      while (error == 0 && total < r->size) {
        const ssize_t got = ::pread64(fd, static_cast<char*>(r->destination) + total, r->size - total,
                                      static_cast<off64_t>(r->offset + total));
        if (got < 0) {
          if (errno == EINTR) continue;
          error = errno ? errno : EIO;
        } else if (got == 0) {
          break;  // end of the file
        } else {
          total += static_cast<uint32_t>(got);
        }
      }

      lock.lock();
      // Lowered before Finish because its notification also serves CloseFile, which waits for this
      // count.
      --file->running_;
      Finish(r, static_cast<uint32_t>(error), total);
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<AsyncRequest*> queue_;
  AsyncReadFault fault_;
  bool paused_ = false;
  bool started_ = false;
};

bool AsyncFile::Open(const std::string& path) {
  Close();
  const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_LARGEFILE);
  if (fd < 0) return false;
  struct stat64 st;
  // A folder can be opened read-only too, so the type is checked on the open descriptor.
  if (::fstat64(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

uint64_t AsyncFile::Size() const {
  struct stat64 st;
  if (fd_ < 0 || ::fstat64(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool AsyncFile::StartRead(AsyncRequest* request, void* destination, uint32_t size, uint64_t offset) {
  return request && AsyncReadPool::Get().Start(this, request, destination, size, offset);
}

void AsyncFile::Close() {
  if (fd_ < 0) return;
  AsyncReadPool::Get().CloseFile(this);
}

bool AsyncWait(AsyncRequest* request, uint32_t* transferred) {
  if (!request) return false;
  return AsyncReadPool::Get().Wait(request, transferred);
}

void AsyncCancel(AsyncRequest* request) {
  if (request) AsyncReadPool::Get().Cancel(request);
}

void SetAsyncReadFault(AsyncReadFault fault) { AsyncReadPool::Get().SetFault(std::move(fault)); }

void PauseAsyncReads(bool paused) { AsyncReadPool::Get().Pause(paused); }

}  // namespace host
