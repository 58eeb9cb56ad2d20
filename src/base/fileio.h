// Checked file access. Every operation that fails leaves its error code pending, the way the
// system's IOCHECK reads it: io_check(place) takes the pending code and, when it is not zero,
// ends the program with "DISK I/O ERROR <place> (<code>) ". Modules that let an operation fail
// on purpose (a missing file read as empty) test the result and call take_error() instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tov::fio {

// Error codes besides the system's errno values.
constexpr int READ_PAST_END = 100;  // a read that found fewer bytes than asked
constexpr int WRITE_SHORT = 101;    // a write that could not write all bytes
constexpr int NOT_OPEN = 103;       // an operation on a file that is not open

int last_error();     // the pending error, 0 when none
int take_error();     // the pending error, which is cleared
void clear_error();
void set_error(int code);  // keeps the first pending error

// One open file. Each call is one checked operation; a failure sets the pending error and
// returns false. The destructor closes without a check.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  ~File();

  bool open_read(const std::string& path);       // existing file, read only
  bool open_update(const std::string& path);     // existing file, read and write
  bool create(const std::string& path);          // new or emptied file, read and write
  bool is_open() const { return fd_ >= 0; }

  bool read(void* buf, std::size_t n);             // exactly n bytes
  std::size_t read_some(void* buf, std::size_t n); // up to n bytes; 0 at the end
  bool write(const void* buf, std::size_t n);
  bool write(std::string_view s) { return write(s.data(), s.size()); }
  bool seek(std::uint64_t pos);
  std::int64_t size();                             // -1 on failure
  bool truncate(std::uint64_t size);
  bool flush();                                    // data reach the disk
  bool close();

 private:
  int fd_ = -1;
};

bool exists(const std::string& path);        // any kind of file; unchecked
bool is_directory(const std::string& path);  // unchecked
bool is_regular(const std::string& path);    // unchecked
bool read_file(const std::string& path, std::string& out);
// Reads a text file into lines without their line ends (CR LF or LF).
bool read_lines(const std::string& path, std::vector<std::string>& lines);
bool remove_file(const std::string& path);
bool rename_file(const std::string& from, const std::string& to);
// Makes `to` a second name of `from` (a hard link), or a copy where links are not possible.
bool link_or_copy(const std::string& from, const std::string& to);
bool sync_directory(const std::string& dir);

// Writes a whole file safely: the data go to a new file beside it and are flushed; when
// backup_path is not empty, the previous file (if any) becomes the backup by a hard link or a
// copy; then the new file is renamed into place. A failure at any step leaves the previous
// file as it was and removes the new file.
bool replace_file(const std::string& path, std::string_view data, const std::string& backup_path = {});

// Names (not paths) of the regular files of dir matching a shell pattern, in directory order.
std::vector<std::string> list_files(const std::string& dir, const std::string& pattern);
// Bytes free for the user on the file system holding path; -1 when unknown.
std::int64_t free_space(const std::string& path);

// Fault injection for tests: the nth checked operation from now (1 = the next) fails with EIO,
// once, or every time from then on.
void fail_operation(long nth, bool from_then_on = false);
void clear_faults();
// Fault injection for tests: free_space reports this many bytes (a negative value: the real
// free space again). Cleared by clear_faults.
void pretend_free_space(std::int64_t bytes);
long operations_done();

// The fatal path of a failed check. The default prints the message on standard error and exits
// with status 1; the window toolkit installs the screen version.
using FatalIoHandler = void (*)(int place, int code);
void set_fatal_io_handler(FatalIoHandler handler);
FatalIoHandler fatal_io_handler();
std::string io_error_text(int place, int code);  // "DISK I/O ERROR <place> (<code>) "
void io_check(int place);

}  // namespace tov::fio
