#include "BRANKEL/dkFileSystem.h"

#include <cstring>

#include "BRANKEL/adxf.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"

s32 dkFsInit(s32, void*, s32) {
  GetApplication()->SetupDirectories();
  ADXF_InitPartitions();
  return 0;
}

void dkFsFinish() {}

s32 dkFsChangeDir(const char* name) {
  GetApplication()->ChangeDir(name);
  return 0;
}

char* dkFsTranslatePath(const char* name, char* buffer, size_t bufferSize) {
  if (!buffer || bufferSize == 0) return buffer;
  const char* path = GetApplication()->CurrentPath(name);
  const size_t length = path ? std::strlen(path) : 0;
  if (!path || !ZT_CHECK_TEXT(length < bufferSize, "strlen(path) < bufferSize")) {
    buffer[0] = '\0';
    return buffer + 1;
  }
  std::memcpy(buffer, path, length + 1);
  return buffer + length + 1;
}

s32 dkFsReadDirRec(const char*, void*) { return 0; }

void* dkFsClearDirRec(void* buffer, s32 size) {
  if (buffer && size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  return buffer;
}

s32 dkFsGetDriveStatus() { return 2; }

void dkFsExecServer() {}

void dkFsStartUpStep() {}

void dkSystemInit(u32, u32) {}

void dkSystemExit() {}
