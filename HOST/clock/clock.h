// Time for the whole program: a monotonic microsecond clock, sleeps and yields, replaceable in tests.
#pragma once

#include <atomic>
#include <cstdint>

namespace host {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowMicroseconds() = 0;
  virtual void SleepMicroseconds(uint64_t us) = 0;
  virtual void Yield() = 0;
};

// The steady clock of the machine.
Clock& RealClock();
// The clock in use (the real one unless a test installed another).
Clock& CurrentClock();
// Installs a clock (null restores the real one); returns the previous one.
Clock* SetClock(Clock* clock);

inline uint64_t NowMicroseconds() { return CurrentClock().NowMicroseconds(); }
inline void SleepMicroseconds(uint64_t us) { CurrentClock().SleepMicroseconds(us); }
inline void YieldThread() { CurrentClock().Yield(); }

// A clock that only moves when told to. A sleep advances it by the time slept; a yield by yieldStep.
class ManualClock : public Clock {
 public:
  explicit ManualClock(uint64_t start = 1000000) : now_(start) {}
  uint64_t NowMicroseconds() override { return now_.load(); }
  void SleepMicroseconds(uint64_t us) override { now_ += us; }
  void Yield() override { now_ += yieldStep; }
  void Advance(uint64_t us) { now_ += us; }
  void Set(uint64_t us) { now_ = us; }
  std::atomic<uint64_t> yieldStep{100};

 private:
  std::atomic<uint64_t> now_;
};

}  // namespace host
