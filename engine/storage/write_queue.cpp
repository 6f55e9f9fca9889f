#include "engine/storage/write_queue.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/prefs_table.h"

namespace engine {
namespace {

constexpr std::size_t kHeaderBytes = 8;   // payload length, checksum of the payload
constexpr std::size_t kPrefixBytes = 12;  // sequence number, number of writes
constexpr std::size_t kReservedRecordBytes = 512;
// The file is mapped this large once, so the mapping never moves; it grows inside it.
constexpr std::size_t kMapBytes = std::size_t{16} << 20;
constexpr std::size_t kGrowBytes = 64 << 10;
constexpr std::chrono::seconds kRetryEvery{1};
// While writes keep coming the writer looks for new ones this often, unasked; it sleeps (and an
// append has to wake it) once none has come for kLinger.
constexpr std::chrono::milliseconds kPollEvery{4};
constexpr std::chrono::milliseconds kLinger{500};
// A write a millisecond for a hundred thousand years stays below this; a sequence number beyond it
// is damage, and counting on from it would wrap.
constexpr std::uint64_t kMaxSeq = std::uint64_t{1} << 53;

constexpr const char* kStateSchema =
    "CREATE TABLE IF NOT EXISTS queue_state (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "seq INTEGER NOT NULL)";
constexpr const char* kReadSeq = "SELECT seq FROM queue_state WHERE id = 1";
constexpr const char* kWriteSeq =
    "INSERT INTO queue_state (id, seq) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET seq = ?1";
using prefs_table::kUpsert;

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

bool PlausibleSeq(std::uint64_t seq) {
  return seq > 0 && seq <= kMaxSeq;
}

// Calls `onWrite(seq, key, value)` for each write of each whole record in `bytes`, in order, and
// returns the length of the whole records at its start (a torn or damaged tail stops it). A whole
// record with an impossible sequence number is skipped and counted in `damaged`.
template <typename OnWrite>
std::size_t ParseRecords(const char* bytes, std::size_t size, OnWrite&& onWrite,
                         std::size_t* damaged = nullptr) {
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
    if (!PlausibleSeq(seq)) {
      if (damaged) ++*damaged;
      at += kHeaderBytes + length;
      continue;
    }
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

bool ExecQuietly(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The sequence number the database holds, 0 when none; `damaged` when what it holds is not one.
std::uint64_t CommittedSeq(sqlite3* db, bool& damaged) {
  sqlite3_stmt* stmt = nullptr;
  std::uint64_t seq = 0;
  damaged = false;
  if (sqlite3_prepare_v2(db, kReadSeq, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    const sqlite3_int64 stored = sqlite3_column_int64(stmt, 0);
    damaged = sqlite3_column_type(stmt, 0) != SQLITE_INTEGER || stored < 0 ||
              static_cast<std::uint64_t>(stored) > kMaxSeq;
    if (!damaged) seq = static_cast<std::uint64_t>(stored);
  }
  sqlite3_finalize(stmt);
  return seq;
}

// Reads `size` bytes from the start of the file; reading through the mapping could fault where
// the file has holes on a full disk.
bool ReadAll(int fd, std::vector<char>& out, std::size_t size) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return done == size;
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
  const auto refuse = [&](const std::string& why, int fd) -> std::unique_ptr<WriteQueue> {
    Log::Error("PreferenceStore: cannot map " + file.string() + " (" + why +
               "); writes go straight to the database");
    if (fd >= 0) ::close(fd);
    return nullptr;
  };
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return refuse(std::strerror(errno), fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) return refuse(std::strerror(errno), fd);
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > kMapBytes)
    return refuse("it holds " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(kMapBytes) + " a queue may",
                  fd);
  std::vector<char> bytes;
  if (!ReadAll(fd, bytes, size)) return refuse(std::strerror(errno), fd);
#ifdef __EMSCRIPTEN__
  // A browser's in-memory file system cannot map an empty file: it gets its first blocks first.
  if (size == 0 && ftruncate(fd, static_cast<off_t>(kGrowBytes)) != 0)
    return refuse(std::strerror(errno), fd);
#endif
  void* map = mmap(nullptr, kMapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return refuse(std::strerror(errno), fd);

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    ExecQuietly(db, "PRAGMA synchronous = FULL");
    ExecQuietly(db, kStateSchema);  // when the file is locked now, the first commit makes it
  }
  bool stateDamaged = false;
  // A damaged count cannot tell which queued records were committed: replaying them all loses
  // none, and the next commit stores a sound count again.
  const std::uint64_t committedSeq = CommittedSeq(db, stateDamaged);
  if (stateDamaged)
    Log::Error("PreferenceStore: the queue's sequence number in " + database.string() +
               " is damaged; replaying every queued write and counting on from the highest sound "
               "one");

  std::uint64_t lastSeq = committedSeq;
  std::size_t damagedRecords = 0;
  const std::size_t whole = ParseRecords(
      bytes.data(), bytes.size(),
      [&](std::uint64_t seq, std::string_view key, const StoredValue& value) {
        lastSeq = std::max(lastSeq, seq);
        if (seq > committedSeq) recovered.push_back({std::string(key), value});
      },
      &damagedRecords);
  if (damagedRecords > 0)
    Log::Error("PreferenceStore: " + std::to_string(damagedRecords) + " queued record(s) in " +
               file.string() + " carry an impossible sequence number; their writes are dropped");
  auto queue = std::unique_ptr<WriteQueue>(new WriteQueue(
      fd, static_cast<char*>(map), database, db, busyTimeout, lastSeq, committedSeq, whole));
  {
    // Clears a tail torn by a power cut; writing every page now also keeps the first save from
    // taking the page faults. On a full disk nothing is reserved yet, and each append tries again.
    std::lock_guard lock(queue->mutex_);
    queue->Reserve(std::max<std::uint64_t>(kGrowBytes, whole));
  }
  return queue;
}

WriteQueue::WriteQueue(int fd, char* map, std::filesystem::path database, sqlite3* db,
                       std::chrono::milliseconds busyTimeout, std::uint64_t lastSeq,
                       std::uint64_t committedSeq, std::uint64_t queuedBytes)
    : fd_(fd),
      map_(map),
      database_(std::move(database)),
      db_(db),
      busyTimeout_(busyTimeout),
      lastSeq_(lastSeq),
      committedSeq_(committedSeq),
      end_(queuedBytes) {
  record_.reserve(kReservedRecordBytes);
  // Replaces the plain timeout: while the database keeps the writer waiting, it syncs the queue.
  if (db_) sqlite3_busy_handler(db_, &WriteQueue::OnBusy, this);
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

bool WriteQueue::Reserve(std::uint64_t bytes) {
  if (bytes <= reserved_) return true;
  const std::uint64_t grown = std::max<std::uint64_t>(reserved_ + kGrowBytes, bytes);
  if (grown > kMapBytes) {
    refusal_ = "the queue is full";
    return false;
  }
  // Blocks reserved for real: a store into a page the file system cannot back kills the process.
  if (const int rc = posix_fallocate(fd_, 0, static_cast<off_t>(grown)); rc != 0) {
    refusal_ = std::strerror(rc);
    return false;
  }
  const std::uint64_t from = std::max(reserved_, end_);
  std::memset(map_ + from, 0, static_cast<std::size_t>(grown - from));
  reserved_ = grown;
  return true;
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
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    refusing_ = !Reserve(end_ + record_.size());
    if (refusing_) {
      SayFailing("cannot queue the write: " + refusal_);
      return false;
    }
    // A store into the shared mapping is in the page cache at once: no system call, and no wait
    // for the file system while the writer syncs.
    std::memcpy(map_ + end_, record_.data(), record_.size());
    end_ += record_.size();
    wake = std::exchange(asleep_, false);
  }
  // A writer that is looking by itself finds the record without the call (and its cost here).
  if (wake) wake_.notify_one();
  return true;
}

bool WriteQueue::WaitIdle() {
  std::unique_lock lock(mutex_);
  if (committed_ == end_) return true;
  retryNow_ = true;  // a failed commit waits a while before its retry
  attempts_ = 0;
  asleep_ = false;
  wake_.notify_one();
  idle_.wait(lock, [&] { return committed_ == end_ || (attempts_ > 0 && !busy_ && failing_); });
  return committed_ == end_;
}

void WriteQueue::Run() {
  std::unique_lock lock(mutex_);
  Clock::time_point lastWrite = Clock::now();
  Clock::time_point nextRetry{};
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (end_ > committed_ && (!failing_ || retryNow_ || stop_ || now >= nextRetry)) {
      retryNow_ = false;
      const std::uint64_t from = committed_, to = end_;
      busy_ = true;
      lock.unlock();
      const bool ok = Commit(from, to);
      lock.lock();
      busy_ = false;
      ++attempts_;
      lastWrite = Clock::now();
      if (ok) {
        committed_ = to;
        // Emptied only when nothing new arrived; the sequence numbers make a revived old copy
        // harmless, so no sync is needed here.
        if (committed_ == end_) {
          std::memset(map_, 0, static_cast<std::size_t>(end_));
          committed_ = end_ = synced_ = 0;
        }
        failing_ = false;
        if (saidFailing_ && !refusing_)
          Log::Info("PreferenceStore: saving to " + database_.string() + " works again");
        saidFailing_ = saidFailing_ && refusing_;
      } else {
        SayFailing(db_ ? lastError_ : std::string("cannot open it"));
        failing_ = true;
        nextRetry = lastWrite + kRetryEvery;
      }
      idle_.notify_all();
      if (stop_ && !ok) break;
      continue;
    }
    // Until the database takes them, the queue file alone holds these writes: make it survive a
    // power cut too.
    if (failing_ && end_ > synced_) {
      lock.unlock();
      SyncAppended();
      lock.lock();
      continue;
    }
    if (stop_) break;
    if (!failing_ && end_ == committed_ && now - lastWrite >= kLinger) {
      asleep_ = true;
      wake_.wait(lock, [&] { return !asleep_ || stop_; });
      asleep_ = false;
      lastWrite = Clock::now();
    } else {
      wake_.wait_for(lock, kPollEvery, [&] { return stop_ || retryNow_; });
    }
  }
  idle_.notify_all();
}

void WriteQueue::SayFailing(const std::string& why) {
  if (saidFailing_) return;
  saidFailing_ = true;
  Log::Error("PreferenceStore: saving to " + database_.string() + " is failing (" + why +
             "); values are kept in memory and saved when it works");
}

void WriteQueue::SyncAppended() {
  std::uint64_t upTo = 0;
  {
    std::lock_guard lock(mutex_);
    if (end_ <= synced_) return;
    upTo = end_;
  }
  // Only this thread empties the queue, so the range stays appended while it syncs. The mapping
  // never moves, so this needs no lock.
  msync(map_, static_cast<std::size_t>(upTo), MS_SYNC);
  std::lock_guard lock(mutex_);
  synced_ = std::max(synced_, upTo);
}

int WriteQueue::OnBusy(void* queue, int count) {
  auto& self = *static_cast<WriteQueue*>(queue);
  const Clock::time_point now = Clock::now();
  if (count == 0) self.busySince_ = now;
  const auto left = self.busyTimeout_ - (now - self.busySince_);
  if (left <= Clock::duration::zero()) return 0;
  // The database may keep the writer waiting for seconds: what is queued meanwhile must not wait
  // with it for its disk sync.
  self.SyncAppended();
  std::this_thread::sleep_for(std::min<Clock::duration>(left, kPollEvery));
  return 1;
}

bool WriteQueue::Commit(std::uint64_t from, std::uint64_t to) {
  if (!db_) return false;
  {
    // The main thread only writes past the end, but the copy keeps the parse simple to trust.
    std::lock_guard lock(mutex_);
    readBuffer_.assign(map_ + from, map_ + to);
  }
  if (!ExecQuietly(db_, "BEGIN IMMEDIATE")) {
    lastError_ = sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* seqStmt = nullptr;
  bool ok = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert, nullptr) == SQLITE_OK &&
            ExecQuietly(db_, kStateSchema) &&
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
  ok = ok && ExecQuietly(db_, "COMMIT");
  if (!ok) {
    lastError_ = sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_) == 0) ExecQuietly(db_, "ROLLBACK");
    return false;
  }
  committedSeq_ = maxSeq;
  return true;
}

}  // namespace engine
