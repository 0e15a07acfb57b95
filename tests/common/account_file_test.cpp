// The account file on the drive: whole records only, records in place and
// appended, removal through user2, and a lone user2 taken as user.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/account_file.h"
#include "common_fixture.h"

namespace {

using common_test::field;
using common_test::le16;

std::string record(const std::string& name, const std::string& password, int allowed) {
  std::string stored = field(password, 10);
  for (char& c : stored) c = static_cast<char>(~static_cast<unsigned char>(c));
  return field(name, 10) + stored + le16(allowed) + std::string(28, '\0');
}

class AccountFile : public common_test::CommonDrive {};

// 120 bytes hold two records; the 20 bytes after them are never read.
TEST_F(AccountFile, PartialRecordIsIgnored) {
  write(kAccountPath, record("admin", "pw", 0) + record("li", "", 1) + std::string(20, 'Z'));
  pc::Stream* s = open_account_file("rb");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(account_count(s), 2);
  AccountEntry a;
  ASSERT_EQ(read_account(s, 2, a), 1);
  EXPECT_STREQ(a.name, "li");
  EXPECT_EQ(a.allowed_systems[0], 1);
  EXPECT_EQ(read_account(s, 3, a), 0);
  EXPECT_EQ(read_account(s, 0, a), 0);
  pc::fclose(s);
}

// Appending lands after the whole records, over a partial tail.
TEST_F(AccountFile, WriteInPlaceAndAppend) {
  write(kAccountPath, record("admin", "pw", 0) + record("li", "x", 1) + "tail");
  pc::Stream* s = open_account_file("r+b");
  ASSERT_NE(s, nullptr);
  AccountEntry a;
  ASSERT_EQ(read_account(s, 2, a), 1);
  a.allowed_systems[0] = 3;
  EXPECT_EQ(write_account(s, 2, a), 1);
  std::memcpy(a.name, "wang", 5);
  EXPECT_EQ(write_account(s, 3, a), 1);
  EXPECT_EQ(write_account(s, 5, a), 0);
  pc::fclose(s);
  EXPECT_EQ(read(kAccountPath),
            record("admin", "pw", 0) + record("li", "x", 3) + record("wang", "x", 3));
}

TEST_F(AccountFile, RemoveGoesThroughTheCopy) {
  const std::string a = record("admin", "pw", 0), b = record("li", "1", 1),
                    c = record("wang", "2", 2);
  write(kAccountPath, a + b + c);
  ASSERT_EQ(fs().set_attr(kAccountPath, 7), 0);
  EXPECT_EQ(remove_account(1), 0);  // the administrator stays
  EXPECT_EQ(remove_account(4), 0);
  EXPECT_EQ(read(kAccountPath), a + b + c);
  EXPECT_EQ(remove_account(2), 1);
  EXPECT_EQ(read(kAccountPath), a + c);
  EXPECT_FALSE(fs().exists(kAccountCopyPath));
}

// A removal that cannot write its copy leaves user as it was.
TEST_F(AccountFile, RemoveOnAFullDiskKeepsTheAccounts) {
  const std::string accounts = record("admin", "pw", 0) + record("li", "1", 1);
  write(kAccountPath, accounts);
  pc::machine().faults.disk_full = true;
  EXPECT_EQ(remove_account(2), 0);
  pc::machine().faults.disk_full = false;
  EXPECT_EQ(read(kAccountPath), accounts);
  EXPECT_FALSE(fs().exists(kAccountCopyPath));
}

// A deletion cut short after user went: the next reader takes user2 as user.
// With both there, user is the account file and user2 is left alone.
TEST_F(AccountFile, LoneCopyIsTakenAsTheAccountFile) {
  const std::string copy = record("admin", "pw", 0);
  write(kAccountCopyPath, copy);
  ASSERT_EQ(fs().set_attr(kAccountCopyPath, 2), 0);
  pc::Stream* s = open_account_file("rb");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(account_count(s), 1);
  pc::fclose(s);
  EXPECT_EQ(read(kAccountPath), copy);
  EXPECT_FALSE(fs().exists(kAccountCopyPath));

  write(kAccountCopyPath, "partial");
  EXPECT_EQ(recover_account_file(), 1);
  EXPECT_EQ(read(kAccountPath), copy);
  EXPECT_EQ(read(kAccountCopyPath), "partial");

  fs().remove_file(kAccountPath);
  fs().remove_file(kAccountCopyPath);
  EXPECT_EQ(open_account_file("rb"), nullptr);
}

}  // namespace
