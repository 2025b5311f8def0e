#pragma once
// A Dorvel.db in a fresh directory, opened as the program opens it (ConfigStore), for the tests
// of the stores that share its connection; and a second connection, as a user's, to look inside
// or to hold the file locked.
#include <gtest/gtest.h>

#include <string>

#include "TempDirectory.h"
#include "data/ConfigStore.h"
#include "data/Platform.h"
#include "data/SqliteLibrary.h"

class DorvelDbTest : public ::testing::Test {
protected:
    // Runs setup on the file first (say, an older version's tables), then opens the store.
    void OpenDorvelDb(const char* setup = "") {
        if (*setup) {
            data::SqliteLibrary db(data::ProgramDirectory());
            ASSERT_EQ(db.Open(path_), SQLITE_OK);
            ASSERT_EQ(db.Exec(setup), SQLITE_OK) << db.ErrorMessage();
        }
        const auto opened = config_.OpenAt(path_);
        ASSERT_TRUE(opened) << opened.error().message;
        const auto ensured = config_.EnsureTable();
        ASSERT_TRUE(ensured) << ensured.error().message;
        ASSERT_EQ(user_.Open(path_), SQLITE_OK);
        ASSERT_EQ(user_.BusyTimeout(0), SQLITE_OK);
    }

    // The first column of the first row, as text, read on the user's connection.
    std::string Scalar(const std::string& sql) {
        data::Statement stmt;
        EXPECT_EQ(user_.Prepare(sql, stmt), SQLITE_OK) << user_.ErrorMessage();
        EXPECT_EQ(user_.Step(stmt), SQLITE_ROW) << user_.ErrorMessage();
        return user_.ColumnText(stmt, 0).value_or("NULL");
    }

    TempDirectory dir_;
    std::string path_ = dir_.File("Dorvel.db");
    data::ConfigStore config_{data::ProgramDirectory()};
    data::SqliteLibrary& dorvelDb_ = config_.Connection();
    data::SqliteLibrary user_{data::ProgramDirectory()};
};
