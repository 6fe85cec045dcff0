/*
 * Runs a real database file through ServiceDb and checks what comes back. The fixture gives each
 * test its own temporary directory and an open database in it, so a test creates the tables it
 * needs. Exec runs the table definitions, while Query takes statements with values bound to their
 * ? marks and returns rows of typed values, read back through Text, Int and Real. The last test
 * stands outside the fixture because it needs an opening that fails.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/ServiceDb.h"
#include "support/TempDir.h"

using zibbo::services::ServiceDb;
using zibbo::testsupport::TempDir;

namespace {

class ServerDbTest : public ::testing::Test {
  protected:
    TempDir dir;
    // The path comes from dir, so dir has to be declared first; it is then also destroyed after
    // the database has closed.
    ServiceDb db{dir.Path() + "/services.db"};
};

TEST_F(ServerDbTest, HostileTextStaysData) {
    db.Exec("CREATE TABLE names (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    // Each text would end or change the statement if it were pasted into the SQL. The last one
    // needs its explicit length of 10 (3 + 1 + 6), as a plain literal would stop at the NUL.
    const std::string values[] = {
        "O'Brien",
        "x'); DROP TABLE names; --",
        "\"quoted\" and 'single'",
        "Robert'); DELETE FROM names WHERE ('1'='1",
        std::string("nul\0inside", 10),
    };
    for (const auto& value : values) db.Query("INSERT INTO names (name) VALUES (?)", {value});

    auto rows = db.Query("SELECT name FROM names ORDER BY id");
    ASSERT_EQ(rows.size(), std::size(values));
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(ServiceDb::Text(rows[i][0]), values[i]);
    // Looking a hostile value up matches that one row and nothing else.
    auto found = db.Query("SELECT id FROM names WHERE name = ?", {values[3]});
    ASSERT_EQ(found.size(), 1u);
    // Ids count up from 1 in insertion order, so values[3] was stored as row 4.
    EXPECT_EQ(ServiceDb::Int(found[0][0]), 4);
}

TEST_F(ServerDbTest, EveryValueKindRoundTrips) {
    db.Exec("CREATE TABLE v (a, b, c, d)");
    // The columns have no declared type, so SQLite converts nothing on storing. 1LL << 40 does not
    // fit in 32 bits, and 0.25 is exact in binary.
    db.Query("INSERT INTO v VALUES (?, ?, ?, ?)", {nullptr, 1LL << 40, 0.25, std::string("text")});
    EXPECT_EQ(db.LastInsertId(), 1);
    auto rows = db.Query("SELECT a, b, c, d FROM v");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(rows[0][0]));
    EXPECT_EQ(ServiceDb::Int(rows[0][1]), 1LL << 40);
    EXPECT_DOUBLE_EQ(ServiceDb::Real(rows[0][2]), 0.25);
    EXPECT_EQ(ServiceDb::Text(rows[0][3]), "text");
}

TEST_F(ServerDbTest, FailuresThrowInsteadOfPassingSilently) {
    db.Exec("CREATE TABLE u (k TEXT PRIMARY KEY)");
    db.Query("INSERT INTO u VALUES (?)", {std::string("a")});
    EXPECT_THROW(db.Query("INSERT INTO u VALUES (?)", {std::string("a")}), std::runtime_error);
    // SQLite treats an unbound parameter as NULL, which this key column would accept, so the
    // missing value has to be caught before the insert runs.
    EXPECT_THROW(db.Query("INSERT INTO u VALUES (?)"), std::runtime_error) << "unbound parameter";
    EXPECT_THROW(db.Query("SELEKT 1"), std::runtime_error);
    EXPECT_THROW(db.Exec("CREATE TABLE u (k)"), std::runtime_error);
    // Only the first insert may have left a row; a failed one that still stored something would
    // raise this count.
    EXPECT_EQ(db.Query("SELECT count(*) FROM u").at(0).at(0), ServiceDb::Value(1LL));
}

TEST_F(ServerDbTest, UsesWriteAheadLoggingAndKeepsDataAcrossReopening) {
    EXPECT_EQ(ServiceDb::Text(db.Query("PRAGMA journal_mode").at(0).at(0)), "wal");
    db.Exec("CREATE TABLE kept (v TEXT)");
    db.Query("INSERT INTO kept VALUES (?)", {std::string("still here")});
    // The first connection is still open here, so the second one has to see the committed row
    // while both use the file.
    ServiceDb reopened(dir.Path() + "/services.db");
    EXPECT_EQ(ServiceDb::Text(reopened.Query("SELECT v FROM kept").at(0).at(0)), "still here");
}

TEST(ServerDbOpenTest, UnopenableFileThrows) {
    TempDir dir;
    // SQLite can create a missing file but not the missing folders above it.
    EXPECT_THROW(ServiceDb(dir.Path() + "/no/such/folder/services.db"), std::runtime_error);
}

}  // namespace
