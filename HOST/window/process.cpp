/*
 * Ends the process or prints debug text, giving an installed handler the first turn in both cases.
 */
#include "HOST/window/process.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host {
namespace {

std::mutex g_mutex;
std::function<void(int)> g_exitHandler;
std::function<void(const std::string&)> g_debugHandler;

}  // namespace

void SetExitHandler(std::function<void(int)> handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_exitHandler = std::move(handler);
}

void ExitProcess(int code) {
  std::function<void(int)> h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The copy runs after the lock is released, so a handler that throws or installs another one
    // leaves the mutex free.
    h = g_exitHandler;
  }
  if (h) h(code);
  std::fflush(nullptr);
  std::exit(code);
}

void SetDebugTextHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_debugHandler = std::move(handler);
}

void OutputDebugText(const std::string& text) {
  std::function<void(const std::string&)> h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    h = g_debugHandler;
  }
  if (h) {
    h(text);
    return;
  }
  std::fputs(text.c_str(), stderr);
  // Ends the text with a newline only where it lacks one: "a" gains one, "a\n" stays as it is.
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace host
