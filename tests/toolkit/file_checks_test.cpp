// file_exists and floppy_ready: files, folders, attributes, relative paths,
// and floppy drives that answer, fail once, or hold no diskette.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "platform/interrupts.h"
#include "toolkit/graphics/file_checks.h"

namespace {

// One int 13h call as the toolkit made it.
struct DiskCall {
  std::uint8_t ah, al, ch, cl, dh, dl;
  bool operator==(const DiskCall&) const = default;
};

class FileChecks : public tk_test::GraphicsMachine {
 protected:
  void SetUp() override {
    GraphicsMachine::SetUp();
    pc::Machine& m = pc::machine();
    write_file("KOBATRE/OFF", "");
    write_file("KOBATRE/VUDSYS3", "stored");
    std::filesystem::create_directories(drive() / "KOBATRE" / "WIN981");
    ASSERT_EQ(m.fs.set_attr("C:\\KOBATRE\\VUDSYS3", 7), 0);
    floppy_ = drive() / "floppy-a";
    std::filesystem::create_directories(floppy_);
    std::filesystem::create_directories(drive() / "floppy-b");
    pc::set_interrupt_handler(0x13, [this, &m](pc::REGS& r, pc::SREGS& s) {
      calls_.push_back({r.h.ah, r.h.al, r.h.ch, r.h.cl, r.h.dh, r.h.dl});
      m.floppy.int13(r, s);
    });
  }

  // Drive A: (or B:) in the given state, holding a file X.TXT when mapped.
  void floppy(char letter, pc::dos::DriveState state) {
    pc::Machine& m = pc::machine();
    auto dir = drive() / (letter == 'A' ? "floppy-a" : "floppy-b");
    std::ofstream(dir / "X.TXT") << "x";
    ASSERT_TRUE(m.fs.map_drive(letter, dir.string()));
    m.fs.set_drive_state(letter, state);
  }

  bool critical_line_shown() const {
    const auto& lines = pc::machine().transcript.captured();
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("critical", 0) == 0; });
  }

  std::vector<DiskCall> calls_;

 private:
  std::filesystem::path floppy_;
};

TEST_F(FileChecks, FilesOnTheHardDisk) {
  struct Case {
    const char* path;
    std::int16_t exists;
  };
  const Case cases[] = {
      {"c:\\kobatre\\off", 1},
      {"C:\\KOBATRE\\VUDSYS3", 1},  // read-only, hidden, system: still opens for reading
      {"c:\\kobatre\\sound", 0},
      {"C:\\KOBATRE\\WIN981", 0},  // a folder does not open for reading
      {"C:\\KOBATRE", 0},
      {"C:\\", 0},
      {"C:\\NOWHERE\\OFF", 0},
      {"kobatre\\off", 1},  // relative to C:\, the current folder
      {"C:kobatre\\vudsys3", 1},
      {"", 0},
      {"Z:\\OFF", 0},  // no such drive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_exists(c.path), c.exists) << c.path;
    EXPECT_EQ(floppy_ready(c.path), 1) << c.path;
  }
  EXPECT_EQ(file_exists(nullptr), 0);
  EXPECT_TRUE(calls_.empty()) << "no disk probe for a path on C:";
  // Nothing stays open: the file can be removed at once.
  EXPECT_EQ(pc::machine().fs.remove_file("C:\\KOBATRE\\OFF"), 0);
}

TEST_F(FileChecks, ProbeIsTwoVerifiesOfOneSector) {
  floppy('B', pc::dos::DriveState::Present);
  EXPECT_EQ(file_exists("b:\\x.txt"), 1);
  const DiskCall verify{0x04, 1, 1, 1, 0, 1};  // verify, 1 sector, cylinder 1, sector 1, head 0, drive 1
  EXPECT_TRUE(calls_ == (std::vector<DiskCall>{verify, verify}));
  calls_.clear();
  EXPECT_EQ(floppy_ready("A:\\"), 0);  // no drive A: at all
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].dl, 0);
}

TEST_F(FileChecks, FloppyDrivesByTheirState) {
  struct Case {
    const char* name;
    pc::dos::DriveState state;
    const char* path;
    std::int16_t exists, ready;
  };
  const Case cases[] = {
      {"present", pc::dos::DriveState::Present, "A:\\X.TXT", 1, 1},
      {"present, lower case", pc::dos::DriveState::Present, "a:x.txt", 1, 1},
      {"present, missing file", pc::dos::DriveState::Present, "A:\\Y.TXT", 0, 1},
      {"first verify fails", pc::dos::DriveState::Flaky, "a:\\x.txt", 1, 1},
      {"no diskette", pc::dos::DriveState::NotReady, "A:\\X.TXT", 0, 0},
      {"no drive", pc::dos::DriveState::Absent, "a:\\x.txt", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::machine().floppy.reset();
    floppy('A', c.state);
    EXPECT_EQ(file_exists(c.path), c.exists);
    EXPECT_EQ(floppy_ready(c.path), c.ready);
    EXPECT_EQ(floppy_ready("A:"), c.ready);
    EXPECT_EQ(floppy_ready("C:\\"), 1);
    EXPECT_FALSE(critical_line_shown());
  }
}

TEST_F(FileChecks, SecondVerifyDecides) {
  // Statuses made up for each try, in pairs: the first is never looked at.
  struct Case {
    std::uint8_t first, second;
    std::int16_t ready;
  };
  pc::Machine& m = pc::machine();
  floppy('A', pc::dos::DriveState::Present);
  for (const Case& c : {Case{0x80, 0x00, 1}, Case{0x00, 0x80, 0}, Case{0x06, 0x00, 1}, Case{0x00, 0x01, 0}}) {
    int tries = 0;
    pc::set_interrupt_handler(0x13, [&](pc::REGS& r, pc::SREGS&) {
      r.h.ah = tries++ == 0 ? c.first : c.second;
      r.x.cflag = r.h.ah != 0;
    });
    EXPECT_EQ(floppy_ready("A:\\"), c.ready) << int(c.first) << "," << int(c.second);
    tries = 0;
    EXPECT_EQ(file_exists("A:\\X.TXT"), c.ready) << int(c.first) << "," << int(c.second);
  }
  EXPECT_FALSE(critical_line_shown());
  (void)m;
}

TEST_F(FileChecks, NamesThatAreNoFloppyPathSkipTheProbe) {
  floppy('A', pc::dos::DriveState::NotReady);
  for (const char* path : {" A:\\X.TXT", "AB:", "A", "a", "C:", "\\A:"}) {
    EXPECT_EQ(floppy_ready(path), 1) << path;
    file_exists(path);
  }
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
