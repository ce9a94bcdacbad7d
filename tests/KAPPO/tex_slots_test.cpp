/*
 * Loads small PVR textures from memory into list entries and checks how the slot table shares,
 * selects, rewrites and frees them. A load looks for a slot with the same global index and adds a
 * user to it, or else fills a free slot with a new Direct3D texture; the list entry then points at
 * that slot. The tests look straight into slots_, the table the library works on, to see counts
 * and pointers. Calls that take just an entry number act on the current list, so kpSetTextureList
 * has to come before them.
 */
#include "KAPPO/kpRender.h"
#include "tex_fixture.h"

namespace {

using SlotTest = TextureTest;

TEST_F(SlotTest, SlotsStartEmpty) {
  for (const TextureSlot& s : slots_) {
    EXPECT_EQ(s.globalIndex, -1);
    EXPECT_EQ(s.spare, -1);
    EXPECT_EQ(s.refCount, 0);
    EXPECT_EQ(s.texture, nullptr);
  }
  EXPECT_EQ(kpFindFreeTexture(), 0);
  // Empty slots hold -1 as well, so a matching index must not be enough for the lookup to report a
  // find.
  EXPECT_EQ(kpFindTextureG(-1), -1);
  EXPECT_EQ(kpGetTextureG(), 0);
}

TEST_F(SlotTest, ListsSharingAGlobalIndexShareOneTexture) {
  const std::vector<u8> file = kit::MakePvrTexture(1, 1, 16, 16, 1).File({4242});
  TextureList* a = MakeList(1);
  TextureList* b = MakeList(2);
  EXPECT_EQ(kpLoadTextureFromMem(&a->entries[0], Keep(file), nullptr), 1);
  EXPECT_EQ(kpLoadTextureFromMem(&b->entries[0], Keep(file), nullptr), 1);
  // This file carries no global index and gets a slot of its own: three loads, two textures
  // created.
  EXPECT_EQ(kpLoadTextureFromMem(&b->entries[1], Keep(kit::MakePvrTexture(1, 1, 8, 8, 2).File()), nullptr), 1);
  EXPECT_EQ(device_->CountCalls("CreateTexture"), 2u);
  ASSERT_EQ(a->entries[0].slot, b->entries[0].slot);
  TextureSlot* shared = a->entries[0].slot;
  EXPECT_EQ(shared->refCount, 2);
  IDirect3DTexture9* texture = shared->texture;
  texture->AddRef();  // the test's own reference, to see the library's go

  EXPECT_EQ(kpReleaseTexture(a), 1);
  EXPECT_EQ(shared->texture, texture);
  EXPECT_EQ(shared->refCount, 1);
  // One reference is the slot's, the other the test's. refCount counts list entries and is
  // separate from the Direct3D count, to which the library adds one however many entries share the
  // slot.
  EXPECT_EQ(References(texture), 2u);
  EXPECT_EQ(kpReleaseTexture(b), 1);
  EXPECT_EQ(shared->texture, nullptr);
  EXPECT_EQ(texture->Release(), 0u);  // the library gave its reference back once
  EXPECT_EQ(kpCountUsedTextures(), 0);
  // The freed slot is reused first.
  TextureList* c = MakeList(1);
  EXPECT_EQ(kpLoadTextureFromMem(&c->entries[0], Keep(kit::MakePvrTexture(1, 1, 8, 8, 3).File()), nullptr), 1);
  EXPECT_EQ(c->entries[0].slot, shared);
}

TEST_F(SlotTest, ReleasingOneEntryOfTheCurrentList) {
  TextureList* list = MakeList(2);
  for (u32 i = 0; i < 2; ++i)
    kpLoadTextureFromMem(&list->entries[i], Keep(kit::MakePvrTexture(1, 1, 8, 8, i).File({10 + i})), nullptr);
  kpSetTextureList(list);
  EXPECT_EQ(kpReleaseTextureNum(1), 1);
  EXPECT_EQ(kpFindTextureG(11), -1);
  // The answer is a slot number: index 10 was loaded first and took slot 0.
  EXPECT_EQ(kpFindTextureG(10), 0);
  EXPECT_EQ(kpReleaseTextureNum(2), -1);  // past the list
  // A second release of the same entry gives back nothing more.
  EXPECT_EQ(kpReleaseTextureNum(1), 1);
  EXPECT_EQ(kpFindTextureG(10), 0);
}

TEST_F(SlotTest, SelectionSetsTheRenderStateTexture) {
  TextureList* list = MakeList(3);
  for (u32 i = 0; i < 2; ++i)
    kpLoadTextureFromMem(&list->entries[i], Keep(kit::MakePvrTexture(1, 1, 8, 8, i).File({500 + i})), nullptr);
  kpSetTextureName(&list->entries[2], "never loaded", 77, 0);
  RenderState* rs = kpCurrentRenderState();
  // Cleared so that a texture found here later was put there by the selection calls below.
  rs->texture = nullptr;
  EXPECT_EQ(kpSetTextureList(nullptr), -1);
  ASSERT_EQ(kpSetTextureList(list), 1);
  EXPECT_EQ(kpGetTextureList(), list);

  EXPECT_EQ(kpSetTexture(1), 1);
  EXPECT_EQ(rs->texture, list->entries[1].slot->texture);
  EXPECT_EQ(kpGetTextureG(), 501);
  // The count itself, an entry whose slot word is no slot: refused, the state stays.
  EXPECT_EQ(kpSetTexture(3), -1);
  EXPECT_EQ(kpSetTexture(2), -1);
  EXPECT_EQ(rs->texture, list->entries[1].slot->texture);
  EXPECT_EQ(kpSetTextureNumG(500), 0);
  EXPECT_EQ(rs->texture, list->entries[0].slot->texture);
  EXPECT_EQ(kpGetTextureG(), 500);
  // An unknown index is refused too, and the last selection, 500, stays current.
  EXPECT_EQ(kpSetTextureNumG(9999), -1);
  EXPECT_EQ(kpGetTextureG(), 500);

  // Releasing the selected texture does not leave it in the render state.
  kpReleaseTextureNum(0);
  // Entry 0 was the slot's single user, so its release frees the texture; a pointer left here
  // would outlive it.
  EXPECT_EQ(rs->texture, nullptr);
  EXPECT_EQ(kpSetTexture(0), -1);
  // Releasing an entry that was never loaded touches nothing.
  EXPECT_EQ(kpReleaseTextureNum(2), 1);
  EXPECT_EQ(kpCountUsedTextures(), 1);
}

TEST_F(SlotTest, AFullTableRefusesTheLoad) {
  // The order matters: textures are released while the old slots still hold their pointers, then
  // the table is replaced by two empty slots, and its address is handed over last because assign
  // may move the storage.
  kpReleaseTextureAll();
  slots_.assign(2, TextureSlot{});
  kpInitTexture(slots_.data(), 2);
  TextureList* list = MakeList(3);
  for (u32 i = 0; i < 2; ++i)
    ASSERT_EQ(kpLoadTextureFromMem(&list->entries[i], Keep(kit::MakePvrTexture(1, 1, 8, 8, i).File()), nullptr), 1);
  // Drops the two creations above, so the count of 0 below speaks for the refused load alone.
  device_->ClearRecords();
  kpSetTextureName(&list->entries[2], nullptr, 31, 0);
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[2], Keep(kit::MakePvrTexture(1, 1, 8, 8, 5).File()), nullptr), -1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a free texture slot"));
  EXPECT_EQ(list->entries[2].globalIndex, 31);
  // The refusal comes before any texture is created, so none is left without an owner.
  EXPECT_EQ(device_->CountCalls("CreateTexture"), 0u);
  // A texture already loaded is still shared when the table is full.
  EXPECT_EQ(kpLoadTextureFromMem(&list->entries[2],
                                 Keep(kit::MakePvrTexture(1, 1, 8, 8, 0).File({static_cast<uint32_t>(-18)})), nullptr),
            1);
  // Slot 0 was filled from a file without a global index, yet a file that carries -18 finds it:
  // the library files such textures under a number of its own. The count goes from 1 to 2.
  EXPECT_EQ(slots_[0].refCount, 2);
}

TEST_F(SlotTest, ReleaseAllFreesTexturesButKeepsCountsAndIndexes) {
  TextureList* list = MakeList(2);
  // Both files carry index 60, so the two entries share slot 0 and its count is 2.
  for (u32 i = 0; i < 2; ++i)
    kpLoadTextureFromMem(&list->entries[i], Keep(kit::MakePvrTexture(1, 1, 8, 8, i).File({60})), nullptr);
  IDirect3DTexture9* texture = slots_[0].texture;
  texture->AddRef();
  kpReleaseTextureAll();
  // The slot owned one reference despite its count of 2, so the test's is the last and Release
  // returns 0.
  EXPECT_EQ(texture->Release(), 0u);
  EXPECT_EQ(slots_[0].texture, nullptr);
  EXPECT_EQ(slots_[0].refCount, 2);
  EXPECT_EQ(slots_[0].globalIndex, 60);
  EXPECT_EQ(kpCountUsedTextures(), 0);
  // Slot 0 still carries index 60, but a slot whose texture is null does not match.
  EXPECT_EQ(kpFindTextureG(60), -1);
}

// After a reset, the lists of before still point at slots that new textures now occupy.
TEST_F(SlotTest, AStaleListCannotReleaseTheTextureNowInItsSlot) {
  TextureList* old = MakeList(1);
  kpLoadTextureFromMem(&old->entries[0], Keep(kit::MakePvrTexture(1, 1, 8, 8, 1).File({1})), nullptr);
  kpReleaseTextureAll();
  TextureList* fresh = MakeList(1);
  // Slot 0 kept its index and count through kpReleaseTextureAll, but with a null texture it is
  // free again, so this load takes it.
  kpLoadTextureFromMem(&fresh->entries[0], Keep(kit::MakePvrTexture(1, 1, 8, 8, 2).File({2})), nullptr);
  ASSERT_EQ(fresh->entries[0].slot, old->entries[0].slot);
  // The old entry was loaded with index 1 and the slot now carries 2. The call still answers 1,
  // but the newer texture has to survive it.
  EXPECT_EQ(kpReleaseTexture(old), 1);
  EXPECT_NE(slots_[0].texture, nullptr);
  // The fresh entry is the one user counted, so releasing its list below is enough to free the
  // texture.
  EXPECT_EQ(slots_[0].refCount, 1);
  EXPECT_EQ(kpFindTextureG(2), 0);
  EXPECT_EQ(kpReleaseTexture(fresh), 1);
  EXPECT_EQ(slots_[0].texture, nullptr);
}

TEST_F(SlotTest, ReloadRewritesTheAskedLevels) {
  const kit::PvrTexture first = kit::MakePvrTexture(1, 2, 16, 16, 1);
  const kit::PvrTexture second = kit::MakePvrTexture(1, 2, 16, 16, 2);
  TextureList* list = MakeList(1);
  kpLoadTextureFromMem(&list->entries[0], Keep(first.File({3})), nullptr);
  kpSetTextureList(list);
  IDirect3DTexture9* t = list->entries[0].slot->texture;
  // Reloading takes bare texels, not a whole file. Format, layout and size are not passed along,
  // so they have to come from what the first load recorded.
  const void* texels = Keep(second.texels);

  // Level 3 means the third level (index 2) only.
  EXPECT_EQ(kpReLoadTextureNum(0, texels, KPD_TEXATTR_TYPE_MEMORY, 3), 0);
  // The expected chain is the first texture with its 4x4 level swapped: the levels of 16x16 are
  // 16, 8, 4, 2 and 1 wide, and the third is index 2.
  kit::PvrTexture mixed = first;
  mixed.levels[2] = second.levels[2];
  ExpectHolds(t, mixed, "level 3");
  // Level 0 rewrites every level; attributes without the memory bit read memory all the same.
  EXPECT_EQ(kpReLoadTextureNumMem(0, texels, 0), 0);
  ExpectHolds(t, second, "all levels");
  // Out of range, or a slot without texture.
  EXPECT_EQ(kpReLoadTextureNum(1, texels, 0, 0), -1);
  EXPECT_EQ(kpReLoadTextureNumG(77, texels, 0), -1);
}

TEST_F(SlotTest, ReloadByGlobalIndexWritesLevelZeroAsASingleLevel) {
  const kit::PvrTexture t = kit::MakePvrTexture(6, 9, 12, 5, 1);
  const kit::PvrTexture u = kit::MakePvrTexture(6, 9, 12, 5, 2);
  TextureList* list = MakeList(1);
  kpLoadTextureFromMem(&list->entries[0], Keep(t.File({88})), nullptr);
  EXPECT_EQ(kpReLoadTextureNumG(88, PutInImage(0x20500000u, u.texels), 0), 0);
  ExpectHolds(list->entries[0].slot->texture, u, "reloaded");
  // Texels that end past the image are refused, the texture keeps what it held.
  const u32 at = 0x20000000u + host::kImageSize - 100;
  // At four bytes a texel, 12x5 needs 240 bytes and just 100 are left before the image ends. The
  // answer is 0 all the same; the refusal shows in the recorded assertion.
  EXPECT_EQ(kpReLoadTextureNumG(88, PutInImage(at, std::vector<u8>(100, 0)), 0), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("level data lies inside the texel data"));
  ExpectHolds(list->entries[0].slot->texture, u, "kept");
}

TEST_F(SlotTest, ReadBackGivesTheOriginalBytes) {
  struct Case {
    u8 pixelFormat, dataFormat;
    u32 width, height;
  } cases[] = {{1, 1, 32, 32}, {6, 1, 16, 16}, {2, 9, 24, 6}, {6, 9, 5, 3}};
  TextureList* list = MakeList(std::size(cases));
  kpSetTextureList(list);
  u32 at = 0x20600000u;
  for (u32 i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const kit::PvrTexture t = kit::MakePvrTexture(c.pixelFormat, c.dataFormat, c.width, c.height, i + 1);
    ASSERT_EQ(kpLoadTextureFromMem(&list->entries[i], Keep(t.File({300 + i})), nullptr), 1);
    // Guard bytes after the console layout's size must stay.
    std::vector<u8> place(t.texels.size() + 32, 0x5A);
    const void* dst = PutInImage(at, place);
    // Alternating by entry makes each call read one twiddled texture (data format 1) and one
    // stored in rows (9).
    const s32 answer = i % 2 == 0 ? kpReceiveTextureNum(i, const_cast<void*>(dst))
                                  : kpReceiveTextureG(s32(300 + i), const_cast<void*>(dst));
    EXPECT_EQ(answer, 0);
    const u8* got = ImagePtr(at);
    EXPECT_EQ(std::vector<u8>(got, got + t.texels.size()), t.texels) << i;
    EXPECT_TRUE(std::all_of(got + t.texels.size(), got + place.size(), [](u8 b) { return b == 0x5A; })) << i;
    // The largest case takes 32 * 32 * 2 = 2048 bytes plus 32 guard bytes, so a step of 0x10000
    // keeps the places apart.
    at += 0x10000;
  }
  EXPECT_EQ(kpReceiveTextureG(12345, ImagePtr(at)), -1);
  // An entry number past the four in the list answers 0, where an unknown global index gives -1.
  // Neither raises an assertion.
  EXPECT_EQ(kpReceiveTextureNum(99, ImagePtr(at)), 0);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(SlotTest, ReadBackThatWouldPassTheImageEndIsRefused) {
  TextureList* list = MakeList(1);
  kpSetTextureList(list);
  kpLoadTextureFromMem(&list->entries[0], Keep(kit::MakePvrTexture(1, 9, 16, 16, 1).File()), nullptr);
  u8* last = ImagePtr(0x20000000u + host::kImageSize - 100);
  std::memset(last, 0x77, 100);
  // 16x16 texels of two bytes need 512 bytes and 100 are left. The copy is refused as a whole, not
  // cut short, so the 0x77 bytes stay; the answer is still 0.
  EXPECT_EQ(kpReceiveTextureNum(0, last), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("read-back fits the image"));
  EXPECT_TRUE(std::all_of(last, last + 100, [](u8 b) { return b == 0x77; }));
}

}  // namespace
