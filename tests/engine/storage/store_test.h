#pragma once
// A temporary folder for store files, captured log lines, and raw SQLite access for fixtures.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace storage_test {

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    engine::Log::SetEcho(false);
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("plankrun-storage-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~StoreTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path File() const { return dir_ / "prefs.sqlite"; }

  engine::Log::Capture log;

 private:
  std::filesystem::path dir_;
};

// Runs SQL on its own connection, the way another program touching the file would.
inline void RawExec(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The int stored under `key` in the database file itself (not what a store's queue holds); -1
// when missing.
inline int RawInt(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  int value = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
          SQLITE_OK &&
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    value = sqlite3_column_int(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

// How many of the lines hold the text: a message said once must be said once.
inline int CountContaining(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

}  // namespace storage_test
