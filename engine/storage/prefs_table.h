#pragma once
// The preference table's statements, shared by the store and the write queue that replays into it.

namespace engine::prefs_table {

// The value column has no declared type, so SQLite keeps each value's own type (int or text).
inline constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";
inline constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
inline constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

}  // namespace engine::prefs_table
