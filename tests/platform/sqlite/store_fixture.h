#pragma once

#include "platform/sqlite/sqlite_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// A store on a real file in a directory of its own, thrown away after the test.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = QFile::encodeName(dir_.filePath("store.db")).toStdString();
        reopen();
    }

    void reopen() {
        store_.reset();
        std::string movedAside;
        store_ = SqliteStore::open(path_, &movedAside);
        ASSERT_TRUE(store_);
        ASSERT_EQ(movedAside, "") << "a sound store was moved aside";
    }

    QTemporaryDir dir_;
    std::string path_;
    std::unique_ptr<SqliteStore> store_;
};
