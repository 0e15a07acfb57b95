// Creating a system end to end through pc win on the installed demo drive:
// the administrator's login, " 创建系统" from the function menu, a template,
// a name, "增加" and the confirmation; then the commands the run gave, the
// files of the new number with their attributes, and win_str.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/manager/manager_fixture.h"

namespace manager_test {
namespace {

class CreateSystemRun : public ManagerRun {
 protected:
  static std::string create(int downs, const std::string& name, bool is_public, const char* answer = "enter") {
    return create_system_script(downs, name, is_public, answer);
  }
  static std::string boxes(int n) { return closed_boxes(n); }

  // The contents of a folder's files, sorted (the folder copy gives them
  // their short names).
  std::vector<std::string> file_contents(const fs::path& folder) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) out.push_back(read(e.path()));
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string win(const std::string& name) const { return read(windows(name.c_str())); }
  bool exists(const fs::path& p) const { return fs::exists(p); }
  std::string copy_line(const std::string& from, const std::string& to) const {
    return "exec 0 C:\\WINDOWS copy " + from + " " + to + "/y >nul";
  }
  static std::string xcopy_line(int t, int n) {
    return "exec 0 C:\\KOBATRE C:\\WINDOWS\\command\\xcopy win98" + std::to_string(t) + " win98" + std::to_string(n) +
           "/i/e>nul";
  }
  static std::vector<std::string> copies(const kpc_test::HostRun& r) {
    std::vector<std::string> out;
    for (const std::string& l : commands(r))
      if (l.find(" copy ") != std::string::npos || l.find("xcopy") != std::string::npos ||
          l.find("deltree") != std::string::npos)
        out.push_back(l);
    return out;
  }
};

// A shortcut the installer put on system 1's desktop, as the host names it.
const std::string kShortcut = reinterpret_cast<const char*>(u8"vornale管理系统.pif");

const char* const kStems[] = {"VUDUSER", "VUDSYS", "VUDWIN", "VUDINI", "VUDPRO"};
const char* const kLive[] = {"USER.DAT", "SYSTEM.DAT", "WIN.INI", "SYSTEM.INI", "PROTOCOL.INI"};
const char* const kLiveLower[] = {"user.dat", "system.dat", "win.ini", "system.ini", "protocol.ini"};
const char* const kStemsLower[] = {"vuduser", "vudsys", "vudwin", "vudini", "vudpro"};

// Every kind of template makes system 4 (1 is live, 2 and 3 are stored): the
// five copies, or four without a protocol file, in order, then the folder;
// the new files are hidden, the record and its pending digit appended.
TEST_F(CreateSystemRun, EachKindOfTemplateMakesTheNextNumber) {
  struct Case {
    const char* what;
    int downs;        // list item downs + 1: 0 the initial system
    int t;            // the template's number
    bool live;
    bool protocol;    // the template has a protocol file
    const char* pending_before;
    const char* pending_after;
    bool is_public;
  } cases[] = {
      {"the live system", 1, 1, true, true, "3", "34", true},
      {"a stored system", 2, 2, false, true, "3", "34", false},
      {"a stored system without protocol.ini", 3, 3, false, false, "", "4", false},
      {"the initial system", 0, 0, false, true, "3", "34", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    SystemListHeader h = *header();
    std::snprintf(h.pending_setup, sizeof h.pending_setup, "%s", c.pending_before);
    set_header(h);
    const std::vector<std::string> desktop = file_contents(kobatre(("WIN98" + std::to_string(c.t)).c_str()) / "VUDDES");
    std::vector<std::string> sources;
    for (int i = 0; i < 5; ++i)
      sources.push_back(c.live ? win(kLive[i]) : win(kStems[i] + std::to_string(c.t)));

    const kpc_test::HostRun r = run(create(c.downs, "NEWSYS", c.is_public) + boxes(1));
    EXPECT_TRUE(ended(r)) << joined(r.lines);

    std::vector<std::string> want;
    for (int i = 0; i < 5; ++i) {
      if (i == 4 && !c.protocol) break;
      want.push_back(copy_line(c.live ? kLiveLower[i] : kStemsLower[i] + std::to_string(c.t),
                               std::string(kStemsLower[i]) + "4"));
    }
    want.push_back(xcopy_line(c.t, 4));
    EXPECT_EQ(copies(r), want);
    for (int i = 0; i < 5; ++i) {
      const std::string stored = std::string(kStems[i]) + "4";
      if (i == 4 && !c.protocol) {
        EXPECT_FALSE(exists(windows(stored.c_str())));
        continue;
      }
      EXPECT_EQ(win(stored), sources[i]) << stored;
      EXPECT_EQ(attributes("C:\\WINDOWS\\" + stored), 7) << stored;
      const std::string t_name = c.live ? std::string("C:\\WINDOWS\\") + kLive[i]
                                        : "C:\\WINDOWS\\" + std::string(kStems[i]) + std::to_string(c.t);
      EXPECT_EQ(attributes(t_name) & 7, c.live ? 0 : 7) << t_name;
    }
    for (const char* shell : {"VUDMYD", "VUDFAV", "VUDDES", "VUDSTAR", "VUDREC", "VUDAPP", "SENDTO"})
      EXPECT_TRUE(fs::is_directory(kobatre("WIN984") / shell)) << shell;
    EXPECT_EQ(file_contents(kobatre("WIN984") / "VUDDES"), desktop);
    const std::vector<SystemEntry> list = systems();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[3].name, "NEWSYS");
    EXPECT_EQ(list[3].number, 4);
    EXPECT_EQ(list[3].is_public, c.is_public ? 1 : 0);
    EXPECT_EQ(header()->system_count, 4);
    EXPECT_STREQ(header()->pending_setup, c.pending_after);
    EXPECT_TRUE(shows("box1.png", "确定您选择的系统为新系统的模板?如不是(按ESC键)请退出重新选择!"));
    EXPECT_TRUE(shows("box2.png", "操作完成"));
    EXPECT_TRUE(shows("box2.png", "系统增加成功!!! 请按确认后退出"));
  }
}

// The dialog at (169, 89): its list starts on "初始系统", and the note in
// red beside it advises against that template, five lines at x 165 from y
// 30 on. The typed name is not compared with the names of the list: a
// second GAMES is made.
TEST_F(CreateSystemRun, DialogShowsItsNoteAndTakesAnExistingName) {
  const kpc_test::HostRun r = run(create(3, "GAMES", false) + boxes(1));
  EXPECT_TRUE(ended(r)) << joined(r.lines);
  for (const char* text : {"创建系统", "系 统 列 表", "初始系统", "系统名:", "系统属性", "非公共", "增加", "退出"})
    EXPECT_TRUE(shows("dialog.png", text)) << text;
  const char* const note[] = {"注:\"初始系统\"需", "重装驱动程序,建", "议选\"WindowsMe\"", "或其他系统为模",
                              "板进行创建!"};
  for (int i = 0; i < 5; ++i) {
    const auto at = find_text("dialog.png", note[i]);
    ASSERT_TRUE(at.has_value()) << i;
    EXPECT_EQ(*at, std::make_pair(169 + 165, 89 + 30 + 20 * i)) << i;
  }
  const std::vector<SystemEntry> list = systems();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_STREQ(list[2].name, "GAMES");
  EXPECT_STREQ(list[3].name, "GAMES");
  EXPECT_EQ(list[3].number, 4);
}

// A number with stored files is not free even when no entry carries it:
// with system 2 live and vudsys1 and vudsys3 there, the new one is 4.
TEST_F(CreateSystemRun, StoredFilesOfAnUnlistedNumberKeepItInUse) {
  SystemListHeader h = *header();
  h.current_system = 2;
  h.system_count = 2;
  set_header(h);
  write(windows("VUDSYS1"), "stored");
  write(kobatre("WIN_STR"), list_bytes().substr(0, system_entry_offset(3)));
  const kpc_test::HostRun r = run(create(0, "X", false) + boxes(1));
  EXPECT_TRUE(ended(r));
  EXPECT_TRUE(exists(windows("VUDSYS4")));
  ASSERT_EQ(systems().size(), 3u);
  EXPECT_EQ(systems()[2].number, 4);
}

// A number an entry carries is never taken, even when its vudsys is gone (a
// failed switch can leave that): with VUDSYS2 missing, a copy of the live
// system becomes 4, and system 2's files and folder stay as they were; a copy
// of system 2 itself becomes 4 as well, fails at the missing vudsys2 and
// leaves nothing of 4.
TEST_F(CreateSystemRun, ANumberInTheListIsNeverTaken) {
  struct Case {
    const char* what;
    int downs;
    bool created;
  } cases[] = {
      {"the live system", 1, true},
      {"system 2, whose vudsys is gone", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    fs::remove(windows("VUDSYS2"));
    write(kobatre("WIN982") / "VUDMYD" / "NOTE.TXT", "system 2's document");
    std::vector<std::string> stored;
    for (const char* stem : kStems) {
      const std::string name = std::string(stem) + "2";
      stored.push_back(exists(windows(name.c_str())) ? win(name) : "");
    }
    const std::vector<std::string> documents = file_contents(kobatre("WIN982") / "VUDMYD");
    const std::string before = list_bytes();
    const kpc_test::HostRun r = run(create(c.downs, "NEWSYS", false) + boxes(1));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    for (int i = 0; i < 5; ++i) {
      if (i == 1) {
        EXPECT_FALSE(exists(windows("VUDSYS2")));
        continue;
      }
      EXPECT_EQ(win(std::string(kStems[i]) + "2"), stored[i]) << kStems[i];
    }
    EXPECT_EQ(file_contents(kobatre("WIN982") / "VUDMYD"), documents);
    if (c.created) {
      EXPECT_TRUE(shows("box2.png", "系统增加成功!!! 请按确认后退出"));
      const std::vector<SystemEntry> list = systems();
      ASSERT_EQ(list.size(), 4u);
      EXPECT_EQ(list[3].number, 4);
      EXPECT_EQ(win("VUDUSER4"), win("USER.DAT"));
    } else {
      EXPECT_TRUE(shows("box2.png", "文件拷贝失败,请重新操作"));
      EXPECT_EQ(list_bytes(), before);
      for (const char* stem : kStems) EXPECT_FALSE(exists(windows((std::string(stem) + "4").c_str()))) << stem;
      EXPECT_FALSE(exists(kobatre("WIN984")));
    }
  }
}

// An empty name and a declined confirmation leave the dialog open and
// change nothing; "退出" and the menu's last item end the program.
TEST_F(CreateSystemRun, EmptyNameAndDeclinedConfirmationChangeNothing) {
  struct Case {
    const char* what;
    std::string name;
    const char* answer;
    const char* title;
    const char* text;
  } cases[] = {
      {"empty name", "", "enter", "警 告", "系统名不能为空"},
      {"declined", "NEWSYS", "esc", "", "确定您选择的系统为新系统的模板?如不是(按ESC键)请退出重新选择!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    const std::string before = list_bytes();
    // From "增加", Tab reaches "退出".
    const kpc_test::HostRun r = run(create(1, c.name, false, c.answer) + "key tab\nkey enter\nwait 500\n" + quit());
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_TRUE(copies(r).empty());
    EXPECT_EQ(list_bytes(), before);
    EXPECT_FALSE(exists(windows("VUDSYS4")));
    if (*c.title) {
      EXPECT_TRUE(shows("box1.png", c.title));
    }
    EXPECT_TRUE(shows("box1.png", c.text));
  }
}

TEST_F(CreateSystemRun, NoFreeNumberEndsWithNothingChanged) {
  for (int d = 4; d <= 9; ++d) write(windows(("VUDSYS" + std::to_string(d)).c_str()), "taken");
  const std::string before = list_bytes();
  const kpc_test::HostRun r = run(create(1, "NEWSYS", false) + boxes(1));
  EXPECT_TRUE(ended(r));
  EXPECT_TRUE(copies(r).empty());
  EXPECT_EQ(list_bytes(), before);
  EXPECT_TRUE(shows("box2.png", "操作失败"));
  EXPECT_TRUE(shows("box2.png", "软件已经部份损坏,不能加系统"));
}

// A list of nine systems takes no tenth, even when a number looks free (a
// stored file deleted by hand): the program ends before it copies anything.
TEST_F(CreateSystemRun, NineSystemsTakeNoTenth) {
  std::string bytes = list_bytes();
  for (int n = 4; n <= 9; ++n) {
    SystemEntry e;
    std::snprintf(e.name, sizeof e.name, "S%d", n);
    e.number = static_cast<std::int16_t>(n);
    std::uint8_t raw[kSystemEntrySize];
    pack_system_entry(e, raw);
    bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
  }
  write(kobatre("WIN_STR"), bytes);
  SystemListHeader h = *header();
  h.system_count = 9;
  set_header(h);
  const std::string before = list_bytes();
  const kpc_test::HostRun r = run(create(1, "NEWSYS", false) + boxes(1));
  EXPECT_TRUE(ended(r));
  EXPECT_TRUE(copies(r).empty());
  EXPECT_EQ(list_bytes(), before);
  EXPECT_FALSE(exists(windows("VUDSYS4")));
  EXPECT_TRUE(shows("box2.png", "最多只能有9个系统,不能再加系统"));
}

// A copy that fails, a file's or the folder's: every stored file of 4 and
// the folder WIN984 go again, so that 4 is free and nothing of the attempt
// stays; the template's files get back the attributes they had (USER.DAT and
// SYSTEM.DAT of the live system 7, as Windows keeps them), and win_str is
// unchanged.
TEST_F(CreateSystemRun, FailedCopiesLeaveNothingOfTheNewNumber) {
  struct Case {
    const char* what;
    int downs;
    const char* fail;
    std::vector<std::pair<const char*, const char*>> boxes;
  } cases[] = {
      {"copy 1 of the live system", 1, "USER.DAT",
       {{"增加 失败", "因磁盘有错误或碎片过多"}, {"修复 提示", "执行磁盘扫描修复错误并整理碎片"}}},
      {"copy 1 of a stored system", 2, "VUDUSER2", {{"操作失败", "文件拷贝失败,请重新操作"}}},
      {"copy 3 of the live system", 1, "WIN.INI", {{"操作失败", "文件拷贝失败,请重新操作"}}},
      {"copy 4 of a stored system", 2, "VUDINI2", {{"操作失败", "文件拷贝失败,请重新操作"}}},
      {"the folder copy", 1, kShortcut.c_str(), {{"操作失败", "文件拷贝失败"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    const bool live = c.downs == 1;
    std::vector<std::string> template_files;
    std::vector<int> template_attributes;
    for (int i = 0; i < 5; ++i) {
      template_files.push_back("C:\\WINDOWS\\" + (live ? std::string(kLive[i]) : std::string(kStems[i]) + "2"));
      template_attributes.push_back(attributes(template_files.back()));
    }
    const std::string before = list_bytes();
    const kpc_test::HostRun r =
        run(create(c.downs, "NEWSYS", false) + boxes(static_cast<int>(c.boxes.size())), {"--fail-copy", c.fail});
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    EXPECT_EQ(list_bytes(), before);
    for (const char* stem : kStems) EXPECT_FALSE(exists(windows((std::string(stem) + "4").c_str()))) << stem;
    EXPECT_FALSE(exists(kobatre("WIN984")));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(attributes(template_files[i]), template_attributes[i]) << template_files[i];
    if (live) {
      EXPECT_EQ(template_attributes[0] & 7, 7);
    }
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      const std::string shot = "box" + std::to_string(i + 2) + ".png";
      EXPECT_TRUE(shows(shot, c.boxes[i].first)) << shot;
      EXPECT_TRUE(shows(shot, c.boxes[i].second)) << shot;
    }
  }
}

// Stored files and a folder of the free number left by an earlier attempt
// (no entry carries 4, and its vudsys went) are no copies of this template:
// each file goes just before its copy and the folder before the folder copy,
// so a copy that fails is not taken for done because an old file has its
// name, a template without a protocol file leaves the new system none, and the
// new folder holds the template's files alone. A failed attempt leaves none
// of the old files either.
TEST_F(CreateSystemRun, FilesLeftByAnEarlierAttemptAreNotTaken) {
  struct Case {
    const char* what;
    int downs;
    const char* missing;  // a stored file of the template taken away
    bool created;
  } cases[] = {
      {"a failed copy over an old file", 2, "VUDWIN2", false},
      {"an old protocol file, a template without one", 3, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_drive();
    for (const char* stem : kStems) write(windows((std::string(stem) + "4").c_str()), "earlier attempt");
    fs::remove(windows("VUDSYS4"));
    write(kobatre("WIN984") / "VUDDES" / "OLD.TXT", "earlier attempt");
    const std::vector<std::string> desktop = file_contents(kobatre(c.created ? "WIN983" : "WIN982") / "VUDDES");
    const std::string before = list_bytes();
    if (c.missing) fs::remove(windows(c.missing));
    const kpc_test::HostRun r = run(create(c.downs, "NEWSYS", false) + boxes(1));
    EXPECT_TRUE(ended(r)) << joined(r.lines);
    if (c.created) {
      EXPECT_TRUE(shows("box2.png", "系统增加成功!!! 请按确认后退出"));
      ASSERT_EQ(systems().size(), 4u);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(win(std::string(kStems[i]) + "4"), win(std::string(kStems[i]) + "3")) << kStems[i];
      EXPECT_FALSE(exists(windows("VUDPRO4")));
      EXPECT_EQ(file_contents(kobatre("WIN984") / "VUDDES"), desktop);
    } else {
      EXPECT_TRUE(shows("box2.png", "文件拷贝失败,请重新操作"));
      EXPECT_EQ(list_bytes(), before);
      for (const char* stem : kStems) EXPECT_FALSE(exists(windows((std::string(stem) + "4").c_str()))) << stem;
      EXPECT_FALSE(exists(kobatre("WIN984")));
    }
  }
}

}  // namespace
}  // namespace manager_test
