/*
 * Takes one asynchronous file through its life: refused opens, a read cut short by the end of the
 * file, cancelled reads, and closing. Requests are started on the file and then waited for or
 * cancelled by address.
 */
#include "HOST/files/async_read.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "kit/temp_dir.h"

namespace {

TEST(AsyncRead, ReadsCancelsAndClosesCleanly) {
  kit::TempDir dir;
  std::vector<unsigned char> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);
  const std::string path = dir.Write("Sub/File.BIN", data);

  host::AsyncFile f;
  EXPECT_FALSE(f.Open(dir.Join("missing")));
  EXPECT_FALSE(f.Open(dir.Join("Sub")));  // a folder is not a file
  // The file is found despite different case and a backslash.
  ASSERT_TRUE(f.Open(dir.Join("sub\\file.bin")));
  EXPECT_EQ(f.Size(), 10000u);

  std::vector<unsigned char> out(8192, 0);
  host::AsyncRequest r;
  ASSERT_TRUE(f.StartRead(&r, out.data(), 8192, 5000));
  uint32_t got = 0;
  EXPECT_TRUE(host::AsyncWait(&r, &got));
  EXPECT_EQ(got, 5000u);  // the end of the file
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 5000, data.begin() + 5000));

  {
    // The pause keeps both reads pending, so cancelling meets requests that have not finished.
    host::ScopedAsyncPause pause;
    host::AsyncRequest a, b;
    std::fill(out.begin(), out.end(), 0xEE);
    ASSERT_TRUE(f.StartRead(&a, out.data(), 100, 0));
    EXPECT_FALSE(f.StartRead(&a, out.data(), 100, 0));  // still pending
    ASSERT_TRUE(f.StartRead(&b, out.data() + 100, 100, 0));
    EXPECT_TRUE(a.Pending());
    host::AsyncCancel(&a);
    EXPECT_EQ(a.status.load(), static_cast<uint32_t>(ECANCELED));
    EXPECT_FALSE(host::AsyncWait(&a, nullptr));
    f.Close();  // cancels b as well
    EXPECT_EQ(b.status.load(), static_cast<uint32_t>(ECANCELED));
  }
  // Byte 0 belongs to a's range and byte 150 to b's; both keep the fill value, so neither
  // cancelled read wrote there.
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(out[150], 0xEE);
  EXPECT_FALSE(f.StartRead(&r, out.data(), 1, 0));  // closed
}

}  // namespace
