/*
 * Wraps POSIX files in calls that return false on failure and leave the error code in one pending
 * slot, so that a run of operations can be checked once with io_check, which hands a non-zero code
 * to the fatal handler. The slot keeps its first error until it is taken or cleared. File owns one
 * descriptor, and the whole-file helpers are built on it. A process-wide operation counter lets
 * tests make a chosen operation fail with EIO.
 */
#include "base/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/exit.h"

namespace tov::fio {

namespace {

int pending_error = 0;
long operation_counter = 0;
long fail_at = 0;          // operation number that fails; 0 for none
bool fail_onwards = false;
FatalIoHandler handler = nullptr;

// Counts one checked operation; true when fault injection makes it fail.
bool injected_failure() {
  ++operation_counter;
  if (fail_at == 0 || operation_counter < fail_at) return false;
  if (operation_counter == fail_at || fail_onwards) {
    set_error(EIO);
    return true;
  }
  return false;
}

bool fail_with(int code) {
  set_error(code);
  return false;
}

std::string dir_of(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void default_fatal_io(int place, int code) {
  std::fputs(io_error_text(place, code).c_str(), stderr);
  std::fputc('\n', stderr);
  exit_program(1);
}

}  // namespace

int last_error() { return pending_error; }
int take_error() {
  int e = pending_error;
  pending_error = 0;
  return e;
}
void clear_error() { pending_error = 0; }
void set_error(int code) {
  // A later failure, such as a close after a failed write, does not hide the first cause.
  if (pending_error == 0) pending_error = code;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

static bool open_fd(int& fd, const std::string& path, int flags) {
  // The old descriptor goes first, so a failed open leaves the File closed rather than on its
  // former file.
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  if (injected_failure()) return false;
  fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return fail_with(errno);
  struct stat st;
  // A directory can be opened for reading, and the failure would otherwise show up at the first
  // read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return fail_with(EISDIR);
  }
  return true;
}

bool File::open_read(const std::string& path) { return open_fd(fd_, path, O_RDONLY); }
bool File::open_update(const std::string& path) { return open_fd(fd_, path, O_RDWR); }
bool File::create(const std::string& path) { return open_fd(fd_, path, O_RDWR | O_CREAT | O_TRUNC); }

bool File::read(void* buf, std::size_t n) {
  if (fd_ < 0) return fail_with(NOT_OPEN);
  if (injected_failure()) return false;
  auto* p = static_cast<char*>(buf);
  std::size_t got = 0;
  // The kernel may return fewer bytes than asked, hence the loop. If the file ends early, the
  // bytes already got stay in buf but the call fails: asking 10 of a 6-byte file gives
  // READ_PAST_END.
  while (got < n) {
    ssize_t r = ::read(fd_, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail_with(errno);
    }
    if (r == 0) return fail_with(READ_PAST_END);
    got += static_cast<std::size_t>(r);
  }
  return true;
}

std::size_t File::read_some(void* buf, std::size_t n) {
  // Zero means either end of file or failure; last_error() tells them apart.
  if (fd_ < 0) return fail_with(NOT_OPEN), 0;
  if (injected_failure()) return 0;
  for (;;) {
    ssize_t r = ::read(fd_, buf, n);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (errno != EINTR) return fail_with(errno), 0;
  }
}

bool File::write(const void* buf, std::size_t n) {
  if (fd_ < 0) return fail_with(NOT_OPEN);
  if (injected_failure()) return false;
  auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail_with(errno);
    }
    // A write that makes no progress counts as an error, otherwise the loop might not end.
    if (r == 0) return fail_with(WRITE_SHORT);
    done += static_cast<std::size_t>(r);
  }
  return true;
}

bool File::seek(std::uint64_t pos) {
  if (fd_ < 0) return fail_with(NOT_OPEN);
  if (injected_failure()) return false;
  if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return fail_with(errno);
  return true;
}

std::int64_t File::size() {
  if (fd_ < 0) return fail_with(NOT_OPEN), -1;
  if (injected_failure()) return -1;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return fail_with(errno), -1;
  return st.st_size;
}

bool File::truncate(std::uint64_t size) {
  if (fd_ < 0) return fail_with(NOT_OPEN);
  if (injected_failure()) return false;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return fail_with(errno);
  return true;
}

bool File::flush() {
  if (fd_ < 0) return fail_with(NOT_OPEN);
  if (injected_failure()) return false;
  if (::fsync(fd_) != 0) return fail_with(errno);
  return true;
}

bool File::close() {
  if (fd_ < 0) return fail_with(NOT_OPEN);
  int fd = fd_;
  // Cleared before the close can fail, so the destructor cannot close the same number again after
  // it has been reused.
  fd_ = -1;
  if (injected_failure()) {
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) return fail_with(errno);
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool read_file(const std::string& path, std::string& out) {
  out.clear();
  File f;
  if (!f.open_read(path)) return false;
  char buf[65536];
  for (;;) {
    std::size_t n = f.read_some(buf, sizeof buf);
    // Separates end of file from failure, so the error slot must be clear on entry: a code left
    // pending by an earlier operation also ends the read here.
    if (last_error() != 0) return false;
    if (n == 0) break;
    out.append(buf, n);
  }
  return f.close();
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string data;
  if (!read_file(path, data)) return false;
  std::size_t start = 0;
  // A final newline adds no empty line: "a\r\nb\n" gives a and b, while "\n\n" gives two empty
  // lines.
  while (start < data.size()) {
    std::size_t end = data.find('\n', start);
    std::size_t stop = end == std::string::npos ? data.size() : end;
    std::size_t len = stop - start;
    if (len > 0 && data[start + len - 1] == '\r') --len;
    lines.emplace_back(data, start, len);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

bool remove_file(const std::string& path) {
  if (injected_failure()) return false;
  if (::unlink(path.c_str()) != 0) return fail_with(errno);
  return true;
}

bool rename_file(const std::string& from, const std::string& to) {
  if (injected_failure()) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return fail_with(errno);
  return true;
}

bool link_or_copy(const std::string& from, const std::string& to) {
  if (injected_failure()) return false;
  // A hard link makes both names share one file: the backup keeps the old contents because the
  // original is then replaced by rename, not written in place. When linking fails, for example
  // across file systems, the contents are copied.
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  std::string data;
  if (!read_file(from, data)) return false;
  File f;
  return f.create(to) && f.write(data) && f.flush() && f.close();
}

bool sync_directory(const std::string& dir) {
  if (injected_failure()) return false;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail_with(errno);
  ::fsync(fd);  // some file systems refuse fsync on directories; that is not an error here
  ::close(fd);
  return true;
}

bool replace_file(const std::string& path, std::string_view data, const std::string& backup_path) {
  const std::string fresh = path + ".new";
  bool ok;
  {
    File f;
    // Flushed before the rename, so that after a crash path does not name a file whose data was
    // still unwritten.
    ok = f.create(fresh) && f.write(data) && f.flush() && f.close();
  }
  if (ok && !backup_path.empty() && exists(path)) {
    // link() refuses an existing target, so the old backup goes first. path itself keeps its name
    // throughout, up to the rename that swaps in the new file.
    if (exists(backup_path)) ok = remove_file(backup_path);
    ok = ok && link_or_copy(path, backup_path);
  }
  ok = ok && rename_file(fresh, path);
  if (!ok) {
    ::unlink(fresh.c_str());
    return false;
  }
  // Once renamed, the new file is in place; making the rename itself durable is best effort.
  int dfd = ::open(dir_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::vector<std::string> list_files(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  // A directory that cannot be opened gives an empty list and sets no error.
  if (!d) return names;
  std::string base = dir.empty() ? std::string() : (dir.back() == '/' ? dir : dir + "/");
  while (dirent* e = ::readdir(d)) {
    if (::fnmatch(pattern.c_str(), e->d_name, FNM_PERIOD) != 0) continue;
    if (!is_regular(base + e->d_name)) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

namespace {
std::int64_t pretended_free_space = -1;
}  // namespace

void pretend_free_space(std::int64_t bytes) { pretended_free_space = bytes; }

std::int64_t free_space(const std::string& path) {
  if (pretended_free_space >= 0) return pretended_free_space;
  struct statvfs s;
  if (::statvfs(path.empty() ? "." : path.c_str(), &s) != 0) return -1;
  // f_bavail counts blocks open to unprivileged users; widening before the product avoids overflow
  // where those types are 32 bits.
  return static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
}

void fail_operation(long nth, bool from_then_on) {
  // Counted from now: with 5 operations done, nth 2 sets fail_at to 7, so the next one passes and
  // the one after fails. Zero or less turns injection off.
  fail_at = nth <= 0 ? 0 : operation_counter + nth;
  fail_onwards = from_then_on;
}

void clear_faults() {
  fail_at = 0;
  fail_onwards = false;
  pretended_free_space = -1;
}

long operations_done() { return operation_counter; }

void set_fatal_io_handler(FatalIoHandler h) { handler = h; }
FatalIoHandler fatal_io_handler() { return handler ? handler : default_fatal_io; }

std::string io_error_text(int place, int code) {
  return "DISK I/O ERROR " + std::to_string(place) + " (" + std::to_string(code) + ") ";
}

void io_check(int place) {
  // Taken before the handler runs, so a handler that returns or throws leaves the slot empty for
  // the next check.
  int code = take_error();
  if (code != 0) fatal_io_handler()(place, code);
}

}  // namespace tov::fio
