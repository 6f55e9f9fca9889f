#include "engine/storage/write_queue.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::size_t kHeaderBytes = 8;   // payload length, checksum of the payload
constexpr std::size_t kPrefixBytes = 12;  // sequence number, number of writes
constexpr std::size_t kReservedRecordBytes = 512;
// The file is mapped this large once, so the mapping never moves; it grows inside it.
constexpr std::size_t kMapBytes = std::size_t{16} << 20;
constexpr std::size_t kGrowBytes = 64 << 10;
constexpr std::chrono::seconds kRetryEvery{1};

constexpr const char* kStateSchema =
    "CREATE TABLE IF NOT EXISTS queue_state (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "seq INTEGER NOT NULL)";
constexpr const char* kReadSeq = "SELECT seq FROM queue_state WHERE id = 1";
constexpr const char* kWriteSeq =
    "INSERT INTO queue_state (id, seq) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET seq = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc32(const char* data, std::size_t size) {
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i)
    c = kCrcTable[(c ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}
template <typename T>
void PutAt(std::string& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

// Reads fields from one record's payload; any read past its end marks it bad.
struct Reader {
  const char* p;
  const char* end;
  bool ok = true;
  template <typename T>
  T Get() {
    T value{};
    if (static_cast<std::size_t>(end - p) < sizeof value) {
      ok = false;
      return value;
    }
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
  }
  std::string_view Text(std::uint32_t size) {
    if (static_cast<std::size_t>(end - p) < size) {
      ok = false;
      return {};
    }
    std::string_view text(p, size);
    p += size;
    return text;
  }
};

// Calls `onWrite(seq, key, value)` for each write of each whole record in `bytes`, in order, and
// returns the length of the whole records at its start (a torn or damaged tail stops it).
template <typename OnWrite>
std::size_t ParseRecords(const char* bytes, std::size_t size, OnWrite&& onWrite) {
  std::size_t at = 0;
  while (size - at >= kHeaderBytes) {
    std::uint32_t length = 0, crc = 0;
    std::memcpy(&length, bytes + at, 4);
    std::memcpy(&crc, bytes + at + 4, 4);
    if (length < kPrefixBytes || length > size - at - kHeaderBytes) break;
    const char* payload = bytes + at + kHeaderBytes;
    if (Crc32(payload, length) != crc) break;
    Reader in{payload, payload + length};
    const auto seq = in.Get<std::uint64_t>();
    const auto count = in.Get<std::uint32_t>();
    for (std::uint32_t i = 0; i < count && in.ok; ++i) {
      StoredValue value;
      value.isInt = in.Get<std::uint8_t>() != 0;
      const std::string_view key = in.Text(in.Get<std::uint32_t>());
      if (value.isInt)
        value.number = in.Get<std::int32_t>();
      else
        value.text = in.Text(in.Get<std::uint32_t>());
      if (in.ok) onWrite(seq, key, value);
    }
    if (!in.ok) break;  // cannot happen with a matching checksum unless the writer was broken
    at += kHeaderBytes + length;
  }
  return at;
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::uint64_t CommittedSeq(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  std::uint64_t seq = 0;
  if (sqlite3_prepare_v2(db, kReadSeq, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    seq = static_cast<std::uint64_t>(sqlite3_column_int64(stmt, 0));
  sqlite3_finalize(stmt);
  return seq;
}

int Bind(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(),
                           static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::filesystem::path WriteQueue::FileFor(const std::filesystem::path& database) {
  return database.string() + "-writes";
}

std::unique_ptr<WriteQueue> WriteQueue::Open(const std::filesystem::path& database,
                                             std::chrono::milliseconds busyTimeout,
                                             std::vector<Write>& recovered) {
  const std::filesystem::path file = FileFor(database);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  struct stat info {};
  const bool fits =
      fd >= 0 && fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) <= kMapBytes;
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t capacity = std::max(kGrowBytes, size);
  void* map = MAP_FAILED;
  // Grown before it is mapped: a browser's in-memory file system cannot map an empty file.
  if (fits && (size == capacity || ftruncate(fd, static_cast<off_t>(capacity)) == 0))
    map = mmap(nullptr, kMapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    Log::Error("PreferenceStore: cannot map " + file.string() + " (" + std::strerror(errno) +
               "); writes go straight to the database");
    if (map != MAP_FAILED) munmap(map, kMapBytes);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    Exec(db, "PRAGMA synchronous = FULL");
    Exec(db, kStateSchema);  // when the file is locked now, the first commit makes it
  }
  const std::uint64_t committedSeq = CommittedSeq(db);

  char* bytes = static_cast<char*>(map);
  std::uint64_t lastSeq = committedSeq;
  const std::size_t whole = ParseRecords(
      bytes, size, [&](std::uint64_t seq, std::string_view key, const StoredValue& value) {
        lastSeq = std::max(lastSeq, seq);
        if (seq > committedSeq) recovered.push_back({std::string(key), value});
      });
  // A tail torn by a power cut is cleared; writing every page now also keeps the first save
  // from taking the page faults.
  std::memset(bytes + whole, 0, capacity - whole);
  return std::unique_ptr<WriteQueue>(
      new WriteQueue(fd, bytes, capacity, database, db, lastSeq, committedSeq, whole));
}

WriteQueue::WriteQueue(int fd, char* map, std::size_t capacity, std::filesystem::path database,
                       sqlite3* db, std::uint64_t lastSeq, std::uint64_t committedSeq,
                       std::uint64_t queuedBytes)
    : fd_(fd),
      map_(map),
      database_(std::move(database)),
      db_(db),
      lastSeq_(lastSeq),
      committedSeq_(committedSeq),
      capacity_(capacity),
      end_(queuedBytes) {
  record_.reserve(kReservedRecordBytes);
  writer_ = std::thread([this] { Run(); });
}

WriteQueue::~WriteQueue() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
  munmap(map_, kMapBytes);
  ::close(fd_);
  sqlite3_close(db_);
}

void WriteQueue::Begin() {
  record_.assign(kHeaderBytes + kPrefixBytes, '\0');
}

void WriteQueue::Add(std::string_view key, const StoredValue& value) {
  Put<std::uint8_t>(record_, value.isInt ? 1 : 0);
  Put(record_, static_cast<std::uint32_t>(key.size()));
  record_.append(key);
  if (value.isInt) {
    Put(record_, static_cast<std::int32_t>(value.number));
  } else {
    Put(record_, static_cast<std::uint32_t>(value.text.size()));
    record_.append(value.text);
  }
  std::uint32_t count = 0;
  std::memcpy(&count, record_.data() + kHeaderBytes + 8, 4);
  PutAt(record_, kHeaderBytes + 8, count + 1);
}

bool WriteQueue::Append() {
  PutAt(record_, kHeaderBytes, ++lastSeq_);
  const auto length = static_cast<std::uint32_t>(record_.size() - kHeaderBytes);
  PutAt(record_, 0, length);
  PutAt(record_, 4, Crc32(record_.data() + kHeaderBytes, length));
  {
    std::lock_guard lock(mutex_);
    if (end_ + record_.size() > capacity_) {
      const std::uint64_t grown =
          std::max<std::uint64_t>(capacity_ + kGrowBytes, end_ + record_.size());
      if (grown > kMapBytes || ftruncate(fd_, static_cast<off_t>(grown)) != 0) return false;
      capacity_ = grown;
    }
    // A store into the shared mapping is in the page cache at once: no system call, and no wait
    // for the file system while the writer syncs.
    std::memcpy(map_ + end_, record_.data(), record_.size());
    end_ += record_.size();
  }
  wake_.notify_one();
  return true;
}

bool WriteQueue::WaitIdle() {
  std::unique_lock lock(mutex_);
  if (committed_ == end_) return true;
  retryNow_ = true;  // a failed commit waits a while before its retry
  attempts_ = 0;
  wake_.notify_one();
  idle_.wait(lock, [&] { return committed_ == end_ || (attempts_ > 0 && !busy_ && failing_); });
  return committed_ == end_;
}

void WriteQueue::Run() {
  std::unique_lock lock(mutex_);
  std::uint64_t failedAt = 0;  // the queue's end when the last commit failed
  for (;;) {
    if (failing_)
      wake_.wait_for(lock, kRetryEvery, [&] { return stop_ || retryNow_ || end_ != failedAt; });
    else
      wake_.wait(lock, [&] { return stop_ || end_ > committed_; });
    retryNow_ = false;
    if (end_ == committed_) {
      if (stop_) break;
      continue;
    }
    const std::uint64_t from = committed_, to = end_;
    busy_ = true;
    lock.unlock();
    const bool ok = Commit(from, to);
    lock.lock();
    busy_ = false;
    ++attempts_;
    if (ok) {
      committed_ = to;
      // Emptied only when nothing new arrived; the sequence numbers make a revived old copy
      // harmless, so no sync is needed here.
      if (committed_ == end_) {
        std::memset(map_, 0, static_cast<std::size_t>(end_));
        committed_ = end_ = 0;
      }
      if (failing_) Log::Info("PreferenceStore: saving to " + database_.string() + " works again");
      failing_ = false;
    } else {
      if (!failing_)
        Log::Error("PreferenceStore: saving to " + database_.string() + " is failing (" +
                   (db_ ? lastError_ : std::string("cannot open it")) +
                   "); values are kept in memory and saved when it works");
      failing_ = true;
      failedAt = to;
      // Until the database takes them, the queue file alone holds these writes: make it survive
      // a power cut too. The mapping never moves, so this needs no lock.
      lock.unlock();
      msync(map_, static_cast<std::size_t>(to), MS_SYNC);
      lock.lock();
    }
    idle_.notify_all();
    if (stop_ && !ok) break;
  }
  idle_.notify_all();
}

bool WriteQueue::Commit(std::uint64_t from, std::uint64_t to) {
  if (!db_) return false;
  {
    // The main thread only writes past the end, but the copy keeps the parse simple to trust.
    std::lock_guard lock(mutex_);
    readBuffer_.assign(map_ + from, map_ + to);
  }
  if (!Exec(db_, "BEGIN IMMEDIATE")) {
    lastError_ = sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* seqStmt = nullptr;
  bool ok = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert, nullptr) == SQLITE_OK &&
            Exec(db_, kStateSchema) &&
            sqlite3_prepare_v2(db_, kWriteSeq, -1, &seqStmt, nullptr) == SQLITE_OK;
  std::uint64_t maxSeq = committedSeq_;
  if (ok) {
    ParseRecords(readBuffer_.data(), readBuffer_.size(),
                 [&](std::uint64_t seq, std::string_view key, const StoredValue& value) {
                   if (!ok || seq <= committedSeq_) return;
                   maxSeq = std::max(maxSeq, seq);
                   sqlite3_reset(upsert);
                   int rc = Bind(upsert, 1, key);
                   if (rc == SQLITE_OK)
                     rc = value.isInt ? sqlite3_bind_int64(upsert, 2, value.number)
                                      : Bind(upsert, 2, value.text);
                   if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
                   ok = rc == SQLITE_DONE;
                 });
  }
  if (ok) {
    sqlite3_bind_int64(seqStmt, 1, static_cast<sqlite3_int64>(maxSeq));
    ok = sqlite3_step(seqStmt) == SQLITE_DONE;
  }
  sqlite3_finalize(upsert);
  sqlite3_finalize(seqStmt);
  ok = ok && Exec(db_, "COMMIT");
  if (!ok) {
    lastError_ = sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
    return false;
  }
  committedSeq_ = maxSeq;
  return true;
}

}  // namespace engine
