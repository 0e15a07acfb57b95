// The builders' readers refuse damaged sources with a message, never by
// reading out of bounds.
#include <gtest/gtest.h>

#include <bzlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/support/bitmap_font.h"
#include "tools/support/source_file.h"

namespace {

// Holds the given bytes in a file of its own for as long as the object lives. The counter keeps
// the names apart within one run, and the destructor removes the file.
class TempFile {
 public:
  explicit TempFile(const std::string& data) {
    path_ = (std::filesystem::temp_directory_path() /
             ("kpc_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              std::to_string(counter_++)))
                .string();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a reader opens it.
    std::ofstream(path_, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  // Some readers go by the file name, so the suffix matters. path_ changes only after the rename
  // has succeeded, which keeps it the name the destructor must remove.
  TempFile(const std::string& data, const std::string& suffix) : TempFile(data) {
    std::filesystem::rename(path_, path_ + suffix);
    path_ += suffix;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  static inline int counter_ = 0;
};

TEST(SourceReaders, TruncatedPcfIsRefused) {
  std::string error;
  std::optional<std::string> whole = assets::read_source(KPC_WQY_PCF, error);
  ASSERT_TRUE(whole) << error;
  // Cut inside the header, the table of contents, the properties, the
  // metrics and the bitmaps.
  for (std::size_t size : {std::size_t{3}, std::size_t{20}, std::size_t{300}, std::size_t{2000},
                           whole->size() / 2}) {
    TempFile cut(whole->substr(0, size));
    // Clearing the text first keeps a message from the previous size from passing the check below.
    error.clear();
    EXPECT_FALSE(assets::load_pcf(cut.path(), error)) << size;
    EXPECT_NE(error.find(cut.path()), std::string::npos) << error;
  }
  // Table offsets pointing far outside the file.
  std::string bent = *whole;
  // In a PCF file, bytes 20 to 23 are the offset field of the first table entry. Four equal bytes
  // read as 7F7F7F7Fh in either byte order.
  for (int i = 0; i < 4; ++i) bent[20 + i] = '\x7F';
  TempFile bad(bent);
  EXPECT_FALSE(assets::load_pcf(bad.path(), error));
}

TEST(SourceReaders, DamagedHexLinesAreRefused) {
  const char* const bad_lines[] = {
      "0041:00000000\n",                                                               // short glyph
      "0041 0000000000000000000000000000000000\n",                                     // no colon
      "0041:0000000000000000000000000000000G\n",                                       // not hex
      "1234567:00000000000000000000000000000000\n",                                    // code too long
  };
  for (const char* line : bad_lines) {
    // A good line comes first, so finding :2: in the message shows that lines are counted and that
    // the right one is blamed.
    TempFile f(std::string("0020:00000000000000000000000000000000\n") + line);
    std::string error;
    EXPECT_FALSE(assets::load_hex(f.path(), error)) << line;
    EXPECT_NE(error.find(":2:"), std::string::npos) << error;
  }
  TempFile good("0041:0000000018242442427E424242420000\n");
  std::string error;
  std::optional<assets::BitmapFont> font = assets::load_hex(good.path(), error);
  ASSERT_TRUE(font) << error;
  ASSERT_NE(font->find('A'), nullptr);
  // The fifth byte of the glyph is 18h. A row is kept left-aligned in 32 bits, hence 18000000h.
  EXPECT_EQ(font->find('A')->rows[4], 0x18000000u);
}

TEST(SourceReaders, Bzip2IsUnpackedAndDamageIsReported) {
  const std::string plain = "U+4E00\tkMandarin\tyī\n";
  std::string packed(1024, '\0');
  // Holds the buffer's capacity going in and the packed length coming out, to which the string is
  // then cut.
  unsigned int packed_size = static_cast<unsigned int>(packed.size());
  ASSERT_EQ(BZ2_bzBuffToBuffCompress(packed.data(), &packed_size, const_cast<char*>(plain.data()),
                                     static_cast<unsigned int>(plain.size()), 9, 0, 0),
            BZ_OK);
  packed.resize(packed_size);
  std::string error;
  TempFile whole(packed, ".bz2");
  EXPECT_EQ(assets::read_source(whole.path(), error), std::optional<std::string>(plain)) << error;

  // Without its last six bytes the stream has no complete end mark, so the reader must report an
  // error instead of returning what it has unpacked.
  TempFile cut(packed.substr(0, packed.size() - 6), ".bz2");
  EXPECT_FALSE(assets::read_source(cut.path(), error));
  EXPECT_NE(error.find("bzip2"), std::string::npos) << error;

  EXPECT_FALSE(assets::read_source("/nonexistent/kpc/file.txt", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
