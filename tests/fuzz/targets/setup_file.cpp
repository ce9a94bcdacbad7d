// "setup.dat" in the user-data folder: the display settings the video start-up reads and the key block the
// input devices read. Input: the file.
#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/video_win32.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  static InputDevices* devices = [] {
    fuzz::OnceForTheRun once;
    return new InputDevices();
  }();
  const std::string path = install.userData() + "/setup.dat";
  install.Write(path.substr(install.path().size() + 1), fuzz::Bytes(data, data + size));
  VideoSetup setup;
  ReadVideoSetup(GetSteamWrapper()->UserDataPath("setup.dat"), &setup);
  devices->LoadMapping();
  return 0;
}
