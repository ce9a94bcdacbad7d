/*
 * Supplies the machine's steady clock and an atomic pointer that can override it; a null pointer
 * means the steady clock.
 */
#include "HOST/clock/clock.h"

#include <chrono>
#include <thread>

namespace host {
namespace {

class SteadyClock : public Clock {
 public:
  uint64_t NowMicroseconds() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void SleepMicroseconds(uint64_t us) override { std::this_thread::sleep_for(std::chrono::microseconds(us)); }
  void Yield() override { std::this_thread::yield(); }
};

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

Clock& RealClock() {
  static SteadyClock clock;
  return clock;
}

Clock& CurrentClock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : RealClock();
}

// The pointer is borrowed: an installed clock must outlive its last use, including by threads that
// already fetched it through CurrentClock.
Clock* SetClock(Clock* clock) { return g_clock.exchange(clock, std::memory_order_acq_rel); }

}  // namespace host
