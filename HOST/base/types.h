// Fixed-size integer names used across the program, and the 16-bit character of its wide texts.
#pragma once

#include <cstdint>

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using u64 = uint64_t;
using s8 = int8_t;
using s16 = int16_t;
using s32 = int32_t;
using s64 = int64_t;

// Wide texts are 16-bit units (UTF-16), whatever the host's wchar_t is.
using WideChar = char16_t;
