// The interpreter's walk and the commands it carries out itself; the event tables.
#include <gtest/gtest.h>

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/textWindow.h"
#include "SRCGAME/stageplay/tint.h"
#include "event_fixture.h"
#include "kit/reports.h"

namespace eventtest {
namespace {

using kit::Cmd;

// Unlike a const view of the record, this lets a test alter commands and lists in the image after
// they were loaded.
template <class T>
T* At(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(TranslateConsoleAddress(word)));
}

class EventInterpreter : public EventTest {
 protected:
  // List 0 as given, copied into the image; its first command.
  EventCommand* Copy(std::vector<EventCommand> list) {
    // A new writer for every list keeps commands of an earlier Copy out of the file; the pointer
    // from First is worth taking only after the copy to the image.
    writer_ = kit::EventFileWriter(kit::EventFileWriter::Words::kImage);
    writer_.SetList(0, std::move(list));
    writer_.CopyToImage();
    return First();
  }
  EventCommand* First() { return At<EventCommand>(writer_.CommandWord(0, 0)); }
  kit::EventFileWriter writer_;
};

// The walk passes the seven commands at indices 0 to 6, unknown types among them, and answers the
// wait at index 7. The caller resumes at the command after a stop, here index 8, which stops at
// once. An end answers itself however often it is run, so the command behind it at index 10 is not
// reached.
TEST_F(EventInterpreter, StopsAtWaitsAndEndsAndSkipsUnknownTypes) {
  EventCommand* first = Copy(
      {Cmd(0), Cmd(-7), Cmd(101), Cmd(1000), Cmd(83, 5), Cmd(84), Cmd(87), Cmd(1, 30), Cmd(2, 40), Cmd(100), Cmd(1)});
  EventCommand* wait = eventScriptRun(first);
  EXPECT_EQ(wait, first + 7);
  EXPECT_EQ(eventScriptRun(wait + 1), first + 8) << "type 2 stops as well";
  EXPECT_EQ(eventScriptRun(first + 9), first + 9) << "type 100 answers itself";
  EXPECT_EQ(eventScriptRun(nullptr), nullptr);
}

// A language stop: (p1, language word) -> whether the walk stops there.
struct LanguageCase {
  s32 stop;
  s32 language;
  bool stops;
};
class EventLanguageStop : public EventInterpreter, public testing::WithParamInterface<LanguageCase> {};

// A type 99 command whose first parameter equals gameLanguage is turned into a type 100 in the
// image. From then on it is an ordinary end and no longer depends on the language. Without a match
// the walk goes on to the wait at first + 1 and leaves the command as it was.
TEST_P(EventLanguageStop, TheCurrentLanguageStopsForGood) {
  gameLanguage = GetParam().language;
  EventCommand* first = Copy({Cmd(99, GetParam().stop), Cmd(1, 10), Cmd(100)});
  EventCommand* stop = eventScriptRun(first);
  if (GetParam().stops) {
    EXPECT_EQ(stop, first);
    EXPECT_EQ(first->type, 100) << "rewritten in the loaded file";
    EXPECT_EQ(eventScriptRun(first), first) << "still a stop on the next run";
  } else {
    EXPECT_EQ(stop, first + 1);
    EXPECT_EQ(first->type, 99);
  }
  // gameLanguage is global, so it goes back to 1 for the tests that follow; the text window test
  // counts on that value.
  gameLanguage = 1;
}

// The last row shows that a parameter of 0 is no wildcard: under language 4 the walk passes it.
INSTANTIATE_TEST_SUITE_P(Table, EventLanguageStop,
                         testing::Values(LanguageCase{1, 1, true}, LanguageCase{3, 3, true}, LanguageCase{2, 1, false},
                                         LanguageCase{0, 4, false}));

TEST_F(EventInterpreter, AWalkPastTheImageEndStopsAsAnEnd) {
  // Two commands without an end at the image's very end.
  auto* last = reinterpret_cast<EventCommand*>(ImagePtr<u8>(host::kNominalImageBase) + host::kImageSize) - 2;
  // Neither of these types stops the walk, so after the second one the next command would begin
  // exactly at the image's end.
  last[0] = Cmd(87);
  last[1] = Cmd(83);
  EventCommand* stop = eventScriptRun(last);
  // The answer is a command of type 100 rather than null, so a caller can treat it like any other
  // end; the assertion report is what tells the two apart.
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->type, 100);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("event script command inside the loaded file"));
}

class EventTables : public testing::Test {};

// Rows can share a script file: 2 and 3 both use file 2, and 110 and 111 both use file 86. File f
// occupies two places in archive 67, the script at 2f and its textures at 2f + 1, so row 11 with
// file 9 has 18 and 19.
TEST_F(EventTables, RowsNamesAndFiles) {
  struct Row {
    s32 n;
    s32 flags;
    const char* name;
    s32 file;
    s32 ref1, ref2;
  };
  for (const Row& r :
       {Row{0, 5, "EVENT_0005", 0, 0, 0}, Row{2, 9, "EVENT_0091", 2, 0, 0}, Row{3, 41, "EVENT_0091S", 2, 0, 0},
        Row{6, 41, "EVENT_0099S", 4, 0, 0}, Row{7, 5, "EVENT_0100", 5, 0, 2}, Row{11, 10, "EVENT_0181", 9, 0, 2},
        Row{103, 6, "EVENT_6198", 82, 3, 0}, Row{110, 9, "EVENT_9198", 86, 0, 2},
        Row{111, 41, "EVENT_9198S", 86, 0, 2}}) {
    EventRecord row{};
    ASSERT_EQ(eventRecordGet(r.n, &row), 1) << r.n;
    EXPECT_EQ(row.number, r.n);
    EXPECT_EQ(row.flags, r.flags) << r.n;
    EXPECT_STREQ(row.name, r.name);
    EXPECT_EQ(row.reference1, r.ref1) << r.n;
    EXPECT_EQ(row.reference2, r.ref2) << r.n;
    EXPECT_EQ(eventScriptFileOf(r.n), r.file) << r.n;
    const LoadScriptPair* script = eventScriptLoadScript(r.n);
    EXPECT_EQ(script[0].kind, 16);
    EXPECT_EQ(script[0].index, r.file);
    EXPECT_EQ(script[1].kind, kLoadKindEnd);
    const LoadFileEntry* textures = eventTextureFileList(r.n);
    EXPECT_EQ(textures[0].archive, 67);
    EXPECT_EQ(textures[0].file, 2 * r.file + 1);
    EXPECT_EQ(static_cast<u32>(textures[0].destination), 0x8CF00000u);
    EXPECT_EQ(textures[0].groupKind, 13);
    EXPECT_EQ(textures[0].type, kLoadTextures);
    EXPECT_EQ(textures[1].archive, kArchiveListEnd);
    // Load kind 16 lists the script file as plain data at 0x8C900000.
    const LoadFileEntry* list = loadFileList(16, r.file);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->archive, 67);
    EXPECT_EQ(list->file, 2 * r.file);
    EXPECT_EQ(static_cast<u32>(list->destination), 0x8C900000u);
  }
  s32 skippable = 0;
  // Rows with flags 41 bring no script file of their own, so the rows that remain must be as many
  // as the files.
  for (s32 n = 0; n < kEventCount; ++n) skippable += eventRecordTable[n].flags == 41;
  EXPECT_EQ(kEventCount - skippable, kEventScriptFiles);
  EventRecord untouched{};
  // The odd value 77 shows whether a failed lookup wrote to the record. The numbers tried lie just
  // below the table and just past its last row, 111.
  untouched.flags = 77;
  for (s32 n : {-2, -1, 112}) {
    EXPECT_EQ(eventRecordGet(n, &untouched), 0);
    EXPECT_EQ(untouched.flags, 77);
    EXPECT_EQ(eventScriptLoadScript(n), nullptr);
    EXPECT_EQ(eventTextureFileList(n), nullptr);
  }
}

// These tests have no event fixture, so the block pool and the task system are set up here, and
// taken down in reverse order. The lowest id is answered while the range is free; once all 151 ids
// from 2392 to 2542 are taken the answer is -1.
TEST_F(EventTables, ObjectIdsComeFromTheirRange) {
  blockPoolInit();
  taskInit();
  EXPECT_EQ(eventScriptObjectId(), 2392);
  for (TaskId id = 2392; id <= 2542; ++id)
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  EXPECT_EQ(eventScriptObjectId(), -1);
  taskDestroyAll();
  blockPoolFree();
}

// Commands carried out through a playing manager.
class EventCommands : public EventTest {
 protected:
  // Plays list 0 as given (then an end) and runs the manager into state 12 or beyond.
  void Prepare(kit::EventFileWriter& w, std::vector<EventCommand> list0, s32 event = 1) {
    // The end is added here, so the lists passed in leave it out. The file has to be written
    // before the event starts. Event 1 is the default, and tests that look up file tables by event
    // number rely on it.
    list0.push_back(Cmd(100));
    w.SetList(0, std::move(list0));
    w.SetList(1, {Cmd(1, 300), Cmd(100)});
    w.SetList(2, {Cmd(100)});
    WriteEvent(event, w);
    ASSERT_NE(eventScriptStart(event), nullptr);
    ASSERT_TRUE(StepUntilState(12));
  }
};

TEST_F(EventCommands, TheScreenCommands) {
  kit::EventFileWriter w;
  // The colours have their top bit set, so they travel as negative s32 parameters and must come
  // back bit for bit in the tint.
  Prepare(w, {Cmd(12), Cmd(14, 15), Cmd(82), Cmd(96, static_cast<s32>(0xFF102030u), static_cast<s32>(0xFF405060u)),
              Cmd(11)});
  auto* bars = reinterpret_cast<LetterboxTask*>(taskGet(kTaskIdLetterbox));
  ASSERT_NE(bars, nullptr);
  // The bars belong to flow and not to the event's manager, unlike the text window, which hangs
  // under the manager.
  EXPECT_EQ(bars->task.parent, flow);
  EXPECT_FLOAT_EQ(bars->bottom.depth, -0.3f);
  // 15 frames are half a second at 30 frames a second, hence the 0.5.
  EXPECT_EQ(bars->speed, letterboxSpeed(0.5f)) << "15 frames";
  const auto* fade = reinterpret_cast<const FadeTask*>(taskGet(kTaskIdScreenFade));
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->speed, 0.04f);
  // Only the low 24 bits are compared; the top byte of the fade's colour is left open.
  EXPECT_EQ(fade->colour & 0xFFFFFFu, 0u);
  const auto* tint = reinterpret_cast<const TintTask*>(taskGet(kTaskIdTint));
  ASSERT_NE(tint, nullptr);
  EXPECT_EQ(tintPack(tint->upper), 0xFF102030u);
  EXPECT_EQ(M()->endActions, kEventEndCameraShot);
}

TEST_F(EventCommands, TheSoundVibrationMusicAndSignalCommands) {
  kit::EventFileWriter w;
  Prepare(w, {Cmd(80, 3), Cmd(88, 16, 36), Cmd(89), Cmd(90), Cmd(85, 1), Cmd(85, 0, 5)});
  // The whole list is compared, so a missing call, an additional one or a changed order fails
  // alike. The parameters 16 and 36 of command 88 must turn up unchanged in the sound call.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"vibration 3 1", "sound 7 2390 0 16 36 -1", "music", "eventHook", "signal"}));
}

TEST_F(EventCommands, StartingEventMinusOneChoosesTheMusicAgain) {
  // -1 is no event: the call answers null and creates no manager, yet it still makes the two music
  // calls.
  EXPECT_EQ(eventScriptStart(-1), nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"music", "eventHook"}));
  EXPECT_EQ(M(), nullptr);
}

TEST_F(EventCommands, TheTextWindowTakesTheTextOfItsLanguage) {
  kit::EventFileWriter w;
  const uint32_t english = w.AddText("HELLO");
  const uint32_t german = w.AddText("HALLO");
  // Command 21 carries x, y, the text's address and a language. The text for language 2 comes
  // first, so simply taking the first text would fail while the current language is 1.
  Prepare(w,
          {Cmd(20), Cmd(21, 100, 200, static_cast<s32>(german), 2), Cmd(21, 100, 200, static_cast<s32>(english), 1)});
  auto* window = reinterpret_cast<TextWindow*>(eventCurrentTextWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->task.parent, &M()->task);
  EXPECT_STREQ(window->text, "HELLO");
  EXPECT_FLOAT_EQ(window->x, 100.0f);
  EXPECT_FLOAT_EQ(window->y, 200.0f);
  EXPECT_FLOAT_EQ(window->depth, -0.2f);
  EXPECT_EQ(window->state, kTextWindowTyping);
}

TEST_F(EventCommands, TheTextWindowIsStoppedAndForgotten) {
  kit::EventFileWriter w;
  const uint32_t text = w.AddText("HELLO");
  // After 22 and 23 the window is stopped and no longer current, so the closing 22 finds no window
  // and has to pass without effect. That is also why the test fetches the window by its task id.
  Prepare(w, {Cmd(20), Cmd(21, 0, 0, static_cast<s32>(text), 1), Cmd(22), Cmd(23), Cmd(22)});
  auto* window = reinterpret_cast<TextWindow*>(taskGet(kTaskIdTextWindowFirst));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->state, kTextWindowStopped);
  EXPECT_EQ(eventCurrentTextWindow, nullptr);
}

TEST_F(EventCommands, PointersOutsideTheImageAreNotFollowed) {
  kit::EventFileWriter w;
  // Each address here lies outside the loaded image. Command 3 still creates the camera and 20 the
  // window, so the checks can tell a refused address from an object that was not made: the window
  // exists but does not type, and the camera still holds the view that kpInitView gives.
  Prepare(w,
          {Cmd(3), Cmd(6, 0x12345678), Cmd(7, 0x7FFFFFF0, 0x10), Cmd(20), Cmd(21, 0, 0, 0x30, 1), Cmd(86, 0x7FFFFFF0)});
  EXPECT_EQ(M()->textureList, nullptr);
  EXPECT_NE(reinterpret_cast<TextWindow*>(eventCurrentTextWindow)->state, kTextWindowTyping);
  Frame();
  ViewRecord view, initial;
  kpInitView(&initial);
  ASSERT_EQ(eventCameraGetMatrix(&view), 1);
  EXPECT_EQ(std::memcmp(&view, &initial, sizeof view), 0) << "no request was made";
}

TEST_F(EventCommands, TheTextureListIsRebasedAndLoaded) {
  kit::EventFileWriter w;
  const uint32_t list = w.AddTextureList({{0x100, 0x200}, {0x300}});
  Prepare(w, {Cmd(86, static_cast<s32>(list))});
  auto* items = At<TextureGroupItem>(list);
  ASSERT_EQ(M()->textureList, items);
  ASSERT_TRUE(StepUntilState(14));
  EXPECT_EQ(static_cast<u32>(M()->textureDestination), 0x8CF00000u);
  const LoadFileEntry* files = eventTextureFileList(1);
  EXPECT_EQ(files[0].textures, items);
  ASSERT_NE(taskGet(kTaskIdLoader), nullptr);
  EXPECT_EQ(taskGet(kTaskIdLoader)->parent, &M()->task);
  // The addresses are measured from the first one in the list and moved to the texture
  // destination: 0x100 becomes 0x8CF00000, 0x200 becomes 0x8CF00100, and 0x300 in the second item
  // becomes 0x8CF00200.
  EXPECT_EQ(items[0].data[0], 0x8CF00000u);
  EXPECT_EQ(items[0].data[1], 0x8CF00100u);
  EXPECT_EQ(items[1].data[0], 0x8CF00200u);
  ASSERT_TRUE(StepUntilState(17));
}

TEST_F(EventCommands, TheRebaseStopsAtAPairOutsideTheImage) {
  kit::EventFileWriter w;
  const uint32_t list = w.AddTextureList({{0x100}, {0x300}});
  Prepare(w, {Cmd(86, static_cast<s32>(list))});
  auto* items = At<TextureGroupItem>(list);
  // The pointer is spoiled between states 12 and 14, after the list was accepted and before its
  // addresses are moved. The first item is therefore still rebased, and the walk stops with a
  // report when it comes to the second.
  items[1].data = reinterpret_cast<u32*>(0x10);
  ASSERT_TRUE(StepUntilState(14));
  EXPECT_EQ(items[0].data[0], 0x8CF00000u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("event texture list and addresses inside the image"));
}

}  // namespace
}  // namespace eventtest
