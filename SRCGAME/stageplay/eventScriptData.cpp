// The event tables. Every value is given: the record rows (number, flags, name, reference numbers), the
// files by row, the load kind and the places the files are read to.
#include "SRCGAME/stageplay/eventScriptData.h"

// Turns an event number into the files that event loads, using the order of the record rows as the
// only source. A row whose flags are 41 shares the file of the row before it and any other row
// starts the next file, so inserting or removing such a row renumbers the files of the events
// after it. The load lists are built from that count for the whole table at once, on the first
// valid request for either list. Callers get pointers into this one shared set.
const EventRecord eventRecordTable[kEventCount] = {
    {0, 5, "EVENT_0005", 0, 0},     {1, 4, "EVENT_0020", 0, 0},     {2, 9, "EVENT_0091", 0, 0},
    {3, 41, "EVENT_0091S", 0, 0},   {4, 5, "EVENT_0092", 3, 0},     {5, 9, "EVENT_0099", 0, 0},
    {6, 41, "EVENT_0099S", 0, 0},   {7, 5, "EVENT_0100", 0, 2},     {8, 4, "EVENT_0101", 0, 2},
    {9, 4, "EVENT_0102", 0, 2},     {10, 4, "EVENT_0120", 0, 2},    {11, 10, "EVENT_0181", 0, 2},
    {12, 10, "EVENT_0182", 0, 2},   {13, 10, "EVENT_0188", 0, 2},   {14, 10, "EVENT_0189", 0, 2},
    {15, 9, "EVENT_0191", 0, 2},    {16, 41, "EVENT_0191S", 0, 2},  {17, 9, "EVENT_0192", 0, 2},
    {18, 41, "EVENT_0192S", 0, 2},  {19, 9, "EVENT_0198", 0, 2},    {20, 41, "EVENT_0198S", 0, 2},
    {21, 9, "EVENT_0199", 0, 2},    {22, 41, "EVENT_0199S", 0, 2},  {23, 5, "EVENT_0203", 0, 3},
    {24, 4, "EVENT_0204", 0, 3},    {25, 5, "EVENT_0219", 0, 3},    {26, 4, "EVENT_0220", 0, 3},
    {27, 9, "EVENT_0291", 0, 3},    {28, 41, "EVENT_0291S", 0, 3},  {29, 9, "EVENT_0299", 0, 3},
    {30, 41, "EVENT_0299S", 0, 3},  {31, 4, "EVENT_1001", 1, 0},    {32, 5, "EVENT_1006", 1, 0},
    {33, 4, "EVENT_1007", 1, 0},    {34, 4, "EVENT_1008", 1, 0},    {35, 5, "EVENT_1021", 1, 0},
    {36, 4, "EVENT_1022", 1, 0},    {37, 9, "EVENT_1093", 1, 0},    {38, 41, "EVENT_1093S", 1, 0},
    {39, 9, "EVENT_1097", 1, 0},    {40, 41, "EVENT_1097S", 1, 0},  {41, 4, "EVENT_1108", 1, 2},
    {42, 5, "EVENT_1109", 1, 2},    {43, 4, "EVENT_1110", 1, 2},    {44, 4, "EVENT_1122", 1, 2},
    {45, 10, "EVENT_1187", 1, 3},   {46, 9, "EVENT_1194", 1, 2},    {47, 41, "EVENT_1194S", 1, 2},
    {48, 5, "EVENT_1197", 0, 2},    {49, 5, "EVENT_1211", 1, 1},    {50, 4, "EVENT_1222", 1, 1},
    {51, 10, "EVENT_1283", 1, 1},   {52, 9, "EVENT_1293", 1, 1},    {53, 41, "EVENT_1293S", 1, 1},
    {54, 9, "EVENT_1294", 1, 1},    {55, 41, "EVENT_1294S", 1, 1},  {56, 10, "EVENT_1384", 1, 3},
    {57, 9, "EVENT_1394", 1, 3},    {58, 41, "EVENT_1394S", 1, 3},  {59, 5, "EVENT_2014", 2, 0},
    {60, 4, "EVENT_2017", 2, 0},    {61, 5, "EVENT_2018", 2, 0},    {62, 5, "EVENT_2024", 2, 0},
    {63, 9, "EVENT_2080", 2, 1},    {64, 41, "EVENT_2080S", 2, 1},  {65, 9, "EVENT_2081", 2, 1},
    {66, 41, "EVENT_2081S", 2, 1},  {67, 9, "EVENT_2082", 2, 1},    {68, 41, "EVENT_2082S", 2, 1},
    {69, 10, "EVENT_2083", 2, 1},   {70, 10, "EVENT_2086", 2, 1},   {71, 9, "EVENT_2096", 2, 0},
    {72, 41, "EVENT_2096S", 2, 0},  {73, 4, "EVENT_2104", 2, 1},    {74, 5, "EVENT_2112", 2, 1},
    {75, 4, "EVENT_2113", 2, 1},    {76, 9, "EVENT_2195", 2, 1},    {77, 41, "EVENT_2195S", 2, 1},
    {78, 4, "EVENT_2215", 2, 2},    {79, 4, "EVENT_2216", 2, 2},    {80, 4, "EVENT_2224", 2, 2},
    {81, 10, "EVENT_2285", 2, 2},   {82, 9, "EVENT_2295", 2, 2},    {83, 41, "EVENT_2295S", 2, 2},
    {84, 4, "EVENT_2315", 2, 3},    {85, 4, "EVENT_2316", 2, 3},    {86, 9, "EVENT_2395", 2, 3},
    {87, 41, "EVENT_2395S", 2, 3},  {88, 5, "EVENT_2423", 2, 4},    {89, 4, "EVENT_2424", 2, 4},
    {90, 4, "EVENT_3025", 3, 0},    {91, 5, "EVENT_4050", 4, 0},    {92, 4, "EVENT_4051", 4, 0},
    {93, 4, "EVENT_4052", 4, 0},    {94, 4, "EVENT_4053", 4, 0},    {95, 4, "EVENT_4054", 4, 0},
    {96, 4, "EVENT_4055", 4, 0},    {97, 5, "EVENT_5056", 5, 0},    {98, 4, "EVENT_5057", 5, 0},
    {99, 4, "EVENT_5058", 5, 0},    {100, 4, "EVENT_5059", 5, 0},   {101, 4, "EVENT_5060", 5, 0},
    {102, 5, "EVENT_5061", 5, 0},   {103, 6, "EVENT_6198", 3, 0},   {104, 9, "EVENT_7198", 0, 2},
    {105, 41, "EVENT_7198S", 0, 2}, {106, 9, "EVENT_8198", 0, 2},   {107, 41, "EVENT_8198S", 0, 2},
    {108, 9, "EVENT_9093", 1, 0},   {109, 41, "EVENT_9093S", 1, 0}, {110, 9, "EVENT_9198", 0, 2},
    {111, 41, "EVENT_9198S", 0, 2},
};

namespace {

// Two rows per event and per list: one real load and one end row. Events that share a file still
// have rows of their own, so what is written into the texture row of event 2 does not show in that
// of event 3.
struct EventLoads {
  LoadScriptPair script[kEventCount][2];
  LoadFileEntry textures[kEventCount][2];
  EventLoads() {
    for (s32 n = 0; n < kEventCount; ++n) {
      const s32 f = eventScriptFileOf(n);
      script[n][0] = {kEventScriptLoadKind, f};
      script[n][1] = {kLoadKindEnd, 0};
      // The archive holds script and texture files in turn, hence the odd index: events 2 and 3
      // both have f = 2 and take texture file 5. The null is the place for the texture list, which
      // is filled in later.
      textures[n][0] = {kEventArchive,
                        2 * f + 1,
                        static_cast<s32>(kEventTextureConsole),
                        nullptr,
                        kEventTextureGroupKind,
                        kLoadTextures,
                        0,
                        0};
      textures[n][1] = {kArchiveListEnd, 0, 0, nullptr, 0, 0, 0, 0};
    }
  }
};

// The function-local static is constructed on the first call and lasts until the program ends, so
// the returned pointers stay valid. Building on demand also avoids depending on the initialization
// order of other source files.
EventLoads& Loads() {
  static EventLoads loads;
  return loads;
}

}  // namespace

s32 eventScriptFileOf(s32 n) {
  if (n < 0 || n >= kEventCount) return -1;
  s32 f = -1;
  // Counts the rows up to and including n that start a file, beginning at -1 so that row 0 gives
  // 0. Rows 0 to 4 give 0, 1, 2, 2, 3; the last row, 111, gives 86, the highest of the 87 files.
  for (s32 row = 0; row <= n; ++row)
    if (eventRecordTable[row].flags != 41) ++f;  // the "S" rows are the rows of flags 41
  return f;
}

const LoadScriptPair* eventScriptLoadScript(s32 n) { return n >= 0 && n < kEventCount ? Loads().script[n] : nullptr; }

// The list is writable and shared: a second request for the same event returns the same rows, with
// whatever was written into them before.
LoadFileEntry* eventTextureFileList(s32 n) { return n >= 0 && n < kEventCount ? Loads().textures[n] : nullptr; }
