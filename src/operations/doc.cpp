/*
 * Keeps one month of operations in memory as packed heap records and moves them between AD_ and
 * the month's .f3p file. LOADDOC fills AD_ from position 1 without gaps, the editing commands
 * change it and note in FIRSTFORSAVING and LASTFORSAVING what has to be written, and SAVEDOC
 * writes that range under a rollback journal. INIT_DOC_UNIT must run before a month is loaded,
 * once the work directory and options are known, because it undoes interrupted saves. While a
 * filter is on, AD_ holds a selection of the pointers whose full list is in XAD_.
 */
#include "operations/doc.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/codec.h"
#include "base/cp866.h"
#include "base/exit.h"
#include "base/fileio.h"
#include "forms/compunit.h"
#include "frame/index.h"
#include "frame/optflags.h"
#include "operations/unikey.h"
#include "ui/winmenu.h"

namespace tov::doc {

// Positions count from 1; slot 0 stays unused and the first null pointer ends the list.
std::vector<PCOMPDOCTYPE> AD_;
std::vector<PCOMPDOCTYPE> XAD_;
// While a filter is on, maps a position in AD_ to the record's position in the full list XAD_.
std::vector<std::int32_t> XNN_;
// The first free position, so the list holds LD - 1 records.
std::int32_t LD = 1;
std::int32_t XLD = 0;
std::int32_t FLD = 0;
bool FILTERFLAG = false;
// 0 means that no month counts as loaded, which makes the next LOADDOC read the file again.
std::int32_t LOADEDMONTH = 0;
// First position to write at the next save; MAXDOC means nothing is waiting.
std::int32_t FIRSTFORSAVING = 1;
// Last position to write; MAXDOC means up to the end of the list, and only then is the file cut to
// its new length.
std::int32_t LASTFORSAVING = MAXDOC;
bool CHANGEFLAG = false;
// Indexed by day, then document number; a nonzero entry marks the number as taken on that day.
std::array<std::array<std::uint8_t, 256>, 32> DFN_ARR{};
std::array<std::array<std::int32_t, 32>, 13> DAYADDR{};
const std::array<ShortString<2>, 13> ENGMONTH = {"",   "01", "02", "03", "04", "05", "06",
                                                 "07", "08", "09", "10", "11", "12"};

namespace {

constexpr int PLACE_LOAD_READ = 139;
// The rollback journal read back at start.
constexpr int PLACE_JOURNAL_RECOVER = 8981;
// Records are read and written in blocks of this many, so the buffer stays small however long the
// month is.
constexpr std::int64_t BLOCK_RECORDS = 1024;
constexpr char JOURNAL_MAGIC[8] = {'T', 'O', 'V', 'J', 'R', 'N', 'L', '1'};
// The magic and three 64-bit numbers make 32 bytes; with the 8-byte end mark the shortest complete
// journal is 40 bytes.
constexpr std::size_t JOURNAL_HEAD = 8 + 8 + 8 + 8;

using optflags::G;

bool screen_up() { return winmenu::SCRMEMORY != nullptr; }

void to_stderr(std::string_view cp866_text) {
  std::string text = cp866::to_utf8(cp866_text);
  std::fprintf(stderr, "%s\n", text.c_str());
}

void message(std::string_view text) { show_message(text); }

// The refusals of the operation commands go to ERRORTEXT (80 characters), where the screen
// shows them from.
std::string refuse(std::string text) {
  winmenu::ERRORTEXT = text;
  return winmenu::ERRORTEXT.str();
}

// Any entry point may be the first to run, so each one that touches the tables calls this. The
// size is MAXDOC + 1 because positions are used directly as indexes.
void ensure_tables() {
  if (AD_.size() != static_cast<std::size_t>(MAXDOC) + 1) {
    AD_.assign(MAXDOC + 1, nullptr);
    XAD_.assign(MAXDOC + 1, nullptr);
    XNN_.assign(MAXDOC + 1, 0);
  }
}

// Returns a reference into the status record: assigning to current() moves the cursor that is
// saved with G.
std::int32_t& current() { return G.CURDOC; }
// MAXDOC itself is excluded: that slot is never filled, so a scan finds a null there even in a
// full list.
bool valid_position(std::int32_t i) { return i >= 1 && i < MAXDOC; }

// Only ever moves the start of the save range down, so an earlier change still waiting to be saved
// is not lost.
void lower_first_mark(std::int32_t pos) {
  if (pos < FIRSTFORSAVING) FIRSTFORSAVING = pos;
}

// Under a filter both tables point to the same records, and only XAD_ has all of them. Freeing
// through that one table releases hidden records too and frees none twice. The loop may stop at
// the first null because the list has no gaps.
void unload_month() {
  std::vector<PCOMPDOCTYPE>& owner = FILTERFLAG ? XAD_ : AD_;
  for (std::int32_t i = 1; i <= MAXDOC; ++i) {
    if (!owner[i]) break;
    free_packed(owner[i]);
    owner[i] = nullptr;
  }
  std::fill(AD_.begin(), AD_.end(), nullptr);
  std::fill(XAD_.begin(), XAD_.end(), nullptr);
  FILTERFLAG = false;
}

// Numbers 0 and 1 are marked taken on every day, as real document numbers start at 2.
void clear_dfn_table() {
  for (auto& day : DFN_ARR) {
    day.fill(0);
    day[0] = day[1] = 1;
  }
}

// Compares the day byte and then the position byte of two packed records, both signed. Equal pairs
// are not out of order, so SORTD keeps their relative order and its loop comes to an end.
bool out_of_order(PCOMPDOCTYPE a, PCOMPDOCTYPE b) {
  auto da = static_cast<std::int8_t>(a[3]), db = static_cast<std::int8_t>(b[3]);
  auto pa = static_cast<std::int8_t>(a[4]), pb = static_cast<std::int8_t>(b[4]);
  return da > db || (da == db && pa > pb);
}

std::string month_path(int month) { return optflags::workfile(SYM(G.YEAR, month)); }

// The rollback journal: magic, the month file's old length, where the saved stretch starts and
// how long it is, the old bytes of that stretch, and the magic again as the end mark (a journal
// without it was never complete, so the month file was not touched yet).
std::string journal_image(std::uint64_t old_size, std::uint64_t offset, const std::string& old_bytes) {
  std::string out;
  codec::Writer w(out);
  w.bytes(JOURNAL_MAGIC, 8).u64(old_size).u64(offset).u64(old_bytes.size());
  w.bytes(old_bytes.data(), old_bytes.size()).bytes(JOURNAL_MAGIC, 8);
  return out;
}

struct Journal {
  std::uint64_t old_size = 0;
  std::uint64_t offset = 0;
  std::string bytes;
};

// Accepts a journal only if both magics are present and the stored length fits the image exactly:
// a 140-byte image must announce 100 saved bytes. Anything else is treated as a journal that was
// never finished.
bool parse_journal(const std::string& image, Journal& j) {
  if (image.size() < JOURNAL_HEAD + 8 || std::memcmp(image.data(), JOURNAL_MAGIC, 8) != 0) return false;
  codec::Reader r(image);
  r.seek(8);
  j.old_size = r.u64();
  j.offset = r.u64();
  std::uint64_t n = r.u64();
  if (n != image.size() - JOURNAL_HEAD - 8) return false;
  if (std::memcmp(image.data() + image.size() - 8, JOURNAL_MAGIC, 8) != 0) return false;
  j.bytes = image.substr(JOURNAL_HEAD, n);
  return true;
}

// The directory is synced as well, so that the journal's name is on disk before the month file is
// touched. A journal that fails at any step is unlinked, since the save will not go ahead.
bool write_journal(const std::string& path, const std::string& image) {
  fio::File f;
  bool ok = f.create(path) && f.write(image) && f.flush() && f.close();
  ok = ok && fio::sync_directory(optflags::WORKDIRNAME.str());
  if (!ok) ::unlink(path.c_str());
  return ok;
}

// Puts a month file back as the journal describes it.
bool apply_journal(fio::File& f, const Journal& j) {
  // Old bytes go back first, then the file is cut to its old length. If 10 records grew to 12 by a
  // save from record 8, records 8 to 10 are rewritten and 11 and 12 dropped. Doing it twice gives
  // the same file, so recovery can be repeated.
  return f.seek(j.offset) && f.write(j.bytes) && f.truncate(j.old_size) && f.flush();
}

bool remove_journal(const std::string& path) {
  if (!fio::remove_file(path)) return false;
  fio::sync_directory(optflags::WORKDIRNAME.str());
  return true;
}

// After a failed save: the month file goes back from the journal at once. When even that
// fails the journal stays and the next start puts the month back.
void roll_back(fio::File& f, const std::string& path, const std::string& jpath, const Journal& j) {
  fio::clear_error();
  bool restored = false;
  // The failure may have come after the file was closed, in which case it has to be opened again.
  if (f.is_open()) {
    restored = apply_journal(f, j) && f.close();
  } else {
    fio::File again;
    restored = again.open_update(path) && apply_journal(again, j) && again.close();
  }
  if (restored) remove_journal(jpath);
  fio::clear_error();
}

}  // namespace

void show_status(std::string_view cp866_text) {
  if (screen_up()) winmenu::BMENUN(cp866_text);
}

void show_message(std::string_view cp866_text) {
  if (screen_up()) winmenu::MSG(cp866_text);
  else to_stderr(cp866_text);
}

// Without a screen the answer is yes, so DELD and EXCHANGED go ahead unasked.
bool ask(std::string_view cp866_question) { return !screen_up() || winmenu::AREYOUSURE(cp866_question); }

void stop_program(std::string_view cp866_text, bool fatal_message) {
  if (screen_up()) {
    if (fatal_message) winmenu::FATALERR(cp866_text);
    winmenu::ABORT(cp866_text);
  }
  to_stderr(cp866_text);
  exit_program(EXIT_FATAL);
}

// Writes the fixed-size record of the month file; image must have room for DOC_SIZE bytes. The
// field order is the file format and must match decode_doc. Slots run from 1 to 12, and Q[0] is
// not stored.
void encode_doc(const DOCTYPE& d, unsigned char* image) {
  std::string out;
  out.reserve(DOC_SIZE);
  codec::Writer w(out);
  w.u8(d.DFN).i8(d.DAY).i8(d.POS).f64(d.SUMMA).str(d.COMMENT);
  for (int k = 1; k <= 12; ++k) w.str(d.Q[k]);
  std::memcpy(image, out.data(), DOC_SIZE);
}

void decode_doc(const unsigned char* image, DOCTYPE& d) {
  codec::Reader r(image, DOC_SIZE);
  d.DFN = r.u8();
  d.DAY = r.i8();
  d.POS = r.i8();
  d.SUMMA = r.f64();
  r.str(d.COMMENT);
  for (int k = 1; k <= 12; ++k) r.str(d.Q[k]);
}

// Space PACK reserves for one slot: an empty one takes 2 bytes, one of 5 characters takes 7, and
// one starting with '?' takes a fixed 28 because its whole image is kept.
int LENQ(const SLOTTYPE& slot) {
  if (slot.empty()) return 2;
  if (slot[0] == '?') return 28;
  return static_cast<int>(slot.size()) + 2;
}

// Frees the old record p, if there is one, and returns a new block the caller owns. Layout: size
// in two bytes, low byte first, then number, day, position, the 8-byte sum, the comment with its
// length, and 12 slots. The size is an upper bound: a 5-character comment with 12 empty slots
// reserves 21 + 5 + 24 = 50 bytes and fills 31; the rest stays zero.
PCOMPDOCTYPE PACK(PCOMPDOCTYPE p, const DOCTYPE& d) {
  if (p) free_packed(p);
  std::size_t size = 21 + d.COMMENT.size();
  for (int k = 1; k <= 12; ++k) size += static_cast<std::size_t>(LENQ(d.Q[k]));
  auto* b = new unsigned char[size]();
  b[0] = static_cast<unsigned char>(size);
  b[1] = static_cast<unsigned char>(size >> 8);
  b[2] = d.DFN;
  b[3] = static_cast<unsigned char>(d.DAY);
  b[4] = static_cast<unsigned char>(d.POS);
  std::memcpy(b + 5, &d.SUMMA, 8);  // little-endian machines only, as the files are
  std::size_t at = 13;
  b[at++] = static_cast<unsigned char>(d.COMMENT.size());
  std::memcpy(b + at, d.COMMENT.image().data() + 1, d.COMMENT.size());
  at += d.COMMENT.size();
  for (int k = 1; k <= 12; ++k) {
    const SLOTTYPE& q = d.Q[k];
    // A slot starting with '?' is stored as its full image behind a marker, so bytes beyond its
    // current length survive packing; other slots keep only their length and characters.
    if (!q.empty() && q[0] == '?') {
      b[at++] = WHOLE_SLOT;
      std::memcpy(b + at, q.image().data(), q.image_size);
      at += q.image_size;
    } else {
      b[at++] = static_cast<unsigned char>(q.size());
      std::memcpy(b + at, q.image().data() + 1, q.size());
      at += q.size();
    }
  }
  return b;
}

// Must follow PACK's layout step by step, since each field's place depends on the lengths before
// it. The record stays owned by its table; d receives copies.
void UNPACK(PCOMPDOCTYPE p, DOCTYPE& d) {
  d = DOCTYPE{};
  d.DFN = p[2];
  d.DAY = static_cast<std::int8_t>(p[3]);
  d.POS = static_cast<std::int8_t>(p[4]);
  std::memcpy(&d.SUMMA, p + 5, 8);
  std::size_t at = 13;
  std::size_t n = p[at++];
  d.COMMENT.assign(std::string_view(reinterpret_cast<const char*>(p + at), n));
  at += n;
  for (int k = 1; k <= 12; ++k) {
    if (p[at] == WHOLE_SLOT) {
      std::memcpy(d.Q[k].image().data(), p + at + 1, SLOTTYPE::image_size);
      at += 1 + SLOTTYPE::image_size;
    } else {
      n = p[at++];
      d.Q[k].assign(std::string_view(reinterpret_cast<const char*>(p + at), n));
      at += n;
    }
  }
}

void free_packed(PCOMPDOCTYPE p) { delete[] p; }

// Year 1998 and month 4 give "199804.f3p"; a month outside 1..12 gives "00".
std::string SYM(int year, int month) {
  std::string m = month >= 1 && month <= 12 ? ENGMONTH[static_cast<std::size_t>(month)].str() : "00";
  return std::to_string(year) + m + ".f3p";
}

// Counts the whole records in a month file without loading it; a file that cannot be opened or
// measured counts as 0.
std::int32_t FNDOCMONTH(int month) {
  fio::File f;
  if (!f.open_read(month_path(month))) {
    fio::clear_error();
    return 0;
  }
  std::int64_t size = f.size();
  fio::clear_error();
  return size < 0 ? 0 : static_cast<std::int32_t>(size / static_cast<std::int64_t>(DOC_SIZE));
}

// Month 0 unloads the current month and leaves G.CURMONTH alone. Asking for the month already
// loaded keeps the records in memory. Either way the save range is emptied, so changes not yet
// saved are no longer marked for writing.
void LOADDOC(int month) {
  ensure_tables();
  compunit::SETVARNUMBER('Y', 'C', G.YEAR);
  compunit::SETVARNUMBER('M', 'C', month);
  FIRSTFORSAVING = LASTFORSAVING = MAXDOC;
  // The operations screen is asked for a full redraw of its list: arrives with that screen.
  if (month != 0) G.CURMONTH = static_cast<std::int16_t>(month);
  if (month == 0 || month != LOADEDMONTH) {
    unload_month();
    LOADEDMONTH = 0;
    if (month != 0) {
      clear_dfn_table();
      show_status(" Чтение "_866.str() + SYM(G.YEAR, month) + " ..."_866.str());
      fio::File f;
      if (f.open_read(month_path(month))) {
        std::int64_t size = f.size();
        fio::io_check(PLACE_LOAD_READ);
        std::int64_t count = size / static_cast<std::int64_t>(DOC_SIZE);
        // One slot must remain null as the end of the list, so a month may hold at most MAXDOC - 1
        // records.
        if (count >= MAXDOC) stop_program(" Не могу загpузить слишком большой файл"_866);
        // A last record cut short cannot be read whole.
        if (size % static_cast<std::int64_t>(DOC_SIZE) != 0) fio::set_error(fio::READ_PAST_END);
        fio::io_check(PLACE_LOAD_READ);
        std::string block;
        std::int32_t i = 0;
        DOCTYPE d;
        bool bad_day = false;
        for (std::int64_t left = count; left > 0;) {
          std::int64_t n = left < BLOCK_RECORDS ? left : BLOCK_RECORDS;
          block.resize(static_cast<std::size_t>(n) * DOC_SIZE);
          f.read(block.data(), block.size());
          fio::io_check(PLACE_LOAD_READ);
          left -= n;
          for (std::int64_t k = 0; k < n; ++k) {
            decode_doc(reinterpret_cast<const unsigned char*>(block.data()) + k * DOC_SIZE, d);
            AD_[++i] = PACK(nullptr, d);
            // Marks the document number as taken on its day. The day is an index into the table,
            // so a day outside 1..31 is only noted, and one message follows after the whole file
            // is read.
            if (d.DAY >= 1 && d.DAY <= 31) DFN_ARR[static_cast<std::size_t>(d.DAY)][d.DFN] = 1;
            else bad_day = true;
          }
        }
        if (bad_day) message(" Дата опеpации выходит за диапазон 1..31"_866);
        f.close();
      }
      fio::clear_error();  // a month file that cannot be opened or closed is an empty month
      LOADEDMONTH = month;
    }
  }
  FINDLASTD();
  show_status("");
}

bool SAVEDOC() {
  ensure_tables();
  const int month = G.CURMONTH;
  optflags::CBF(static_cast<std::int16_t>(month));
  show_status(" Запись файла опеpаций ..."_866);
  // Its destructor clears the status line on every return path, early refusals included.
  struct ClearStatus {
    ~ClearStatus() { show_status(""); }
  } clear_status_on_return;
  const std::string path = month_path(month);
  const std::string file_name = SYM(G.YEAR, month);
  // The save writes the records and, first, a journal of the old records it replaces.
  std::int64_t pending = FIRSTFORSAVING < MAXDOC ? LD - FIRSTFORSAVING : 0;
  // With 10 records in the list (LD 11) and saving from position 8, 3 records are pending, so room
  // for 10 + 3 = 13 records is asked for.
  std::int64_t need = static_cast<std::int64_t>(DOC_SIZE) * (LD - 1 + (pending > 0 ? pending : 0));
  std::int64_t free = fio::free_space(optflags::WORKDIRNAME.str());
  if (free < 0) free = 2000000000;  // IF4GB
  if (need > free) {
    message(" Недостаточно места на диске. Тpебуется еще "_866.str() +
            std::to_string((need - free) / 1024 + 1) + " Кбайт"_866.str());
    return false;
  }
  fio::File f;
  if (!f.open_update(path)) {
    fio::clear_error();
    if (!f.create(path)) {
      fio::clear_error();
      message(" Не могу создать файл "_866.str() + file_name);
      return false;
    }
    // A newly created file has no records to keep, so the whole month has to be written, whatever
    // range was marked.
    FIRSTFORSAVING = 1;
    LASTFORSAVING = MAXDOC;
  }
  if (FIRSTFORSAVING >= MAXDOC) {
    f.close();
    fio::clear_error();
    return true;
  }
  // The journal: the old length and the old records from the save range on.
  const std::string jpath = journal_name(path);
  Journal j;
  std::int64_t old_size = f.size();
  j.old_size = old_size < 0 ? 0 : static_cast<std::uint64_t>(old_size);
  // Position 1 starts at byte 0. Saving positions 3 to 4 journals from 2 * DOC_SIZE up to 4 *
  // DOC_SIZE, or up to the file's old end if that comes first.
  j.offset = static_cast<std::uint64_t>(FIRSTFORSAVING - 1) * DOC_SIZE;
  std::uint64_t end = LASTFORSAVING >= MAXDOC ? j.old_size
                                               : std::min<std::uint64_t>(j.old_size, static_cast<std::uint64_t>(LASTFORSAVING) * DOC_SIZE);
  // When the save only appends, there are no old bytes to keep; the old length alone is enough to
  // undo it.
  if (end > j.offset) {
    j.bytes.resize(end - j.offset);
    // A failed read is signalled through old_size, so the check below refuses the save while the
    // month file is still unchanged.
    if (!f.seek(j.offset) || !f.read(j.bytes.data(), j.bytes.size())) old_size = -1;
  }
  if (old_size < 0 || !write_journal(jpath, journal_image(j.old_size, j.offset, j.bytes))) {
    fio::clear_error();
    f.close();
    fio::clear_error();
    message(" Ошибка записи файла "_866.str() + file_name + ". Остаток игноpиpуется."_866.str());
    return false;
  }
  // From here on the month file may be partly written, so every failure must go through this.
  // FIRSTFORSAVING is left as it was, so the range stays marked for another attempt.
  auto fail = [&](std::string_view text) {
    roll_back(f, path, jpath, j);
    message(text);
    return false;
  };
  if (!f.seek(j.offset)) return fail(" Ошибка функции Seek"_866);
  std::string out;
  unsigned char image[DOC_SIZE];
  DOCTYPE d;
  std::uint64_t written = j.offset;
  for (std::int32_t i = FIRSTFORSAVING; i <= LASTFORSAVING && i < MAXDOC && AD_[i]; ++i) {
    UNPACK(AD_[i], d);
    encode_doc(d, image);
    out.append(reinterpret_cast<const char*>(image), DOC_SIZE);
    if (out.size() >= BLOCK_RECORDS * DOC_SIZE) {
      if (!f.write(out)) return fail(" Ошибка записи файла "_866.str() + file_name + ". Остаток игноpиpуется."_866.str());
      written += out.size();
      out.clear();
    }
  }
  if (!out.empty() && !f.write(out))
    return fail(" Ошибка записи файла "_866.str() + file_name + ". Остаток игноpиpуется."_866.str());
  written += out.size();
  // Cuts off records left over from a longer month: after one of 10 is deleted, the file ends at 9
  // * DOC_SIZE. A save of a middle range must not cut, as valid records follow it.
  if (LASTFORSAVING >= MAXDOC && !f.truncate(written)) return fail(" Ошибка функции Truncate"_866);
  if (!f.flush() || !f.close()) return fail(" Ошибка: не могу закpыть файл "_866.str() + file_name);
  // Once the journal is gone the save counts as done; a journal that cannot be removed would
  // undo it at the next start, so the month goes back now instead.
  if (!remove_journal(jpath)) return fail(" Ошибка: не могу закpыть файл "_866.str() + file_name);
  FIRSTFORSAVING = MAXDOC;
  return true;
}

// Replaces the four-character extension, so "199804.f3p" gets the journal "199804.f3j" beside it.
std::string journal_name(const std::string& month_file) {
  return month_file.substr(0, month_file.size() - 4) + ".f3j";
}

// Goes through the journals found in the work directory and removes each one only after its month
// file has been restored, flushed and closed. A complete journal whose month file is absent gets a
// new file to be applied to.
void recover_month_journals() {
  const std::string dir = optflags::WORKDIRNAME.str();
  for (const auto& name : fio::list_files(dir, "[0-9][0-9][0-9][0-9][0-9][0-9].f3j")) {
    const std::string jpath = dir + name;
    std::string image;
    fio::read_file(jpath, image);
    fio::io_check(PLACE_JOURNAL_RECOVER);
    Journal j;
    if (parse_journal(image, j)) {
      const std::string path = jpath.substr(0, jpath.size() - 4) + ".f3p";
      fio::File f;
      if (!f.open_update(path)) {
        fio::clear_error();
        f.create(path);
      }
      fio::io_check(PLACE_JOURNAL_RECOVER);
      apply_journal(f, j);
      fio::io_check(PLACE_JOURNAL_RECOVER);
      f.close();
      fio::io_check(PLACE_JOURNAL_RECOVER);
    }
    // An incomplete journal was cut short before its month file was touched.
    remove_journal(jpath);
    fio::io_check(PLACE_JOURNAL_RECOVER);
  }
}

// Puts a blank operation dated DAY_ at the cursor; a record already there is freed by PACK. Unless
// the user name is "NOSTAMP", the comment starts out as a new stamp.
void INITD() {
  ensure_tables();
  std::int32_t cur = current();
  if (!valid_position(cur)) return;
  DOCTYPE d;
  d.DAY = static_cast<std::int8_t>(optflags::DAY_);
  if (!(optflags::USERNAMESTR == "NOSTAMP")) d.COMMENT = unikey::NEWSTAMP("", G.CURMONTH, cur);
  // INITDBCR (the posting table): arrives with posting evaluation.
  AD_[cur] = PACK(AD_[cur], d);
  lower_first_mark(cur);
  FINDLASTD();
}

// CHANGEFLAG tells the caller whether the deletion took place. With 5 records and the cursor on 3,
// records 4 and 5 move to 3 and 4, slot 5 becomes null, and the cursor and the start of the save
// range go to 2.
void DELD() {
  ensure_tables();
  CHANGEFLAG = false;
  std::int32_t cur = current();
  if (!valid_position(cur) || !AD_[cur]) return;
  if (!ask(" Удаление опеpации. Вы увеpены?"_866)) return;
  show_status(" Удаление опеpации..."_866);
  DOCTYPE d;
  UNPACK(AD_[cur], d);
  // Numbers below 2 mean that the operation has no document file.
  if (d.DFN >= 2) {
    fio::remove_file(optflags::workfile(DFN_NAME(G.CURMONTH, d.DAY, d.DFN)));
    fio::clear_error();  // a document that cannot be erased is left
  }
  // LD must be right before the shift, which uses it as its bound, and is found again afterwards.
  FINDLASTD();
  free_packed(AD_[cur]);
  for (std::int32_t i = cur; i < LD - 1; ++i) AD_[i] = AD_[i + 1];
  AD_[LD - 1] = nullptr;
  FINDLASTD();
  if (cur > 1) current() = cur - 1;
  lower_first_mark(current());
  // The list became shorter, so the save must run to the end and cut the file.
  LASTFORSAVING = MAXDOC;
  CHANGEFLAG = true;
}

// Sorts by day and position with neighbour swaps from the end towards the start, until a pass
// makes none. The cursor follows its record, and the save range grows down to the lowest position
// swapped. With move_current_to_end the current record first goes last, so it lands after the
// others of equal day and position.
void SORTD(bool move_current_to_end) {
  ensure_tables();
  show_status(" Идет соpтиpовка ..."_866);
  FINDLASTD();
  std::int32_t& cur = current();
  if (move_current_to_end && valid_position(cur) && AD_[cur]) {
    lower_first_mark(cur);
    PCOMPDOCTYPE moved = AD_[cur];
    for (std::int32_t i = cur; i < LD - 1; ++i) AD_[i] = AD_[i + 1];
    AD_[LD - 1] = moved;
    cur = LD - 1;
  }
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::int32_t i = LD - 1; i >= 2; --i) {
      if (!out_of_order(AD_[i - 1], AD_[i])) continue;
      std::swap(AD_[i - 1], AD_[i]);
      swapped = true;
      lower_first_mark(i - 1);
      if (cur == i) cur = i - 1;
      else if (cur == i - 1) cur = i;
    }
  }
  show_status("");
  if (move_current_to_end) REINDEXMONTH();
}

// Swaps the current operation with the next one. Only records with equal day and position qualify,
// since SORTD would put others back. An empty result covers success, a declined question and no
// current record; CHANGEFLAG is true only after a swap.
std::string EXCHANGED() {
  ensure_tables();
  CHANGEFLAG = false;
  std::int32_t cur = current();
  if (!valid_position(cur) || !AD_[cur]) {
    winmenu::BEEP();
    return {};
  }
  if (cur + 1 >= MAXDOC || !AD_[cur + 1])
    return refuse(" Нельзя пеpеставить опеpации, так как нет следующей опеpации"_866.str());
  PCOMPDOCTYPE a = AD_[cur];
  PCOMPDOCTYPE b = AD_[cur + 1];
  if (a[3] != b[3]) return refuse(" Нельзя пеpеставить опеpации, так как следующая опеpация имеет дpугую дату"_866.str());
  if (a[4] != b[4]) {
    std::string text = " Нельзя пеpеставить опеpации, так как для них заданы pазные положения ("_866.str();
    text += '\x18';
    text += '\x19';
    text += ')';
    return refuse(text);
  }
  if (!ask(" Пеpестановка. Вы увеpены? "_866)) return {};
  std::swap(AD_[cur], AD_[cur + 1]);
  FIRSTFORSAVING = cur;
  LASTFORSAVING = cur + 1;
  current() = cur + 1;
  CHANGEFLAG = true;
  return {};
}

// Three records give LD 4 and XLD 3. Under a filter XLD is left alone, as it then holds the length
// of the full list.
void FINDLASTD() {
  ensure_tables();
  LD = MAXDOC;
  for (std::int32_t i = 1; i < MAXDOC; ++i) {
    if (!AD_[i]) {
      LD = i;
      break;
    }
  }
  if (!FILTERFLAG) XLD = LD - 1;
}

void REINDEXMONTH() {
  show_status(" Пеpеиндексация опеpаций в месяце ..."_866);
  DOCTYPE d;
  std::string letter;
  for (std::int32_t i = 1; i < MAXDOC && AD_[i]; ++i) {
    UNPACK(AD_[i], d);
    std::string code = unikey::SELECTUNIKEY_(d.COMMENT.view(), letter);
    if (!code.empty()) opind::OPINDADDNAME_(code, i);
  }
  show_status("");
}

// The filter receives positions in the full list and must look records up in XAD_, as AD_ is
// already emptied. If it accepts 2 and 5 out of 5 with the cursor on 5, AD_ gets two records, XNN_
// holds 2 and 5, and the cursor becomes 2. A cursor on a hidden record goes to 1.
void SETFILTERON(bool (*filter)(std::int32_t)) {
  ensure_tables();
  FILTERFLAG = true;
  XAD_ = AD_;
  std::fill(AD_.begin(), AD_.end(), nullptr);
  FLD = 0;
  std::int32_t& cur = current();
  std::int32_t full = 0;
  for (std::int32_t i = 1; i < MAXDOC && XAD_[i]; ++i) {
    full = i;
    if (filter(i)) {
      ++FLD;
      AD_[FLD] = XAD_[i];
      XNN_[FLD] = i;
      if (cur == i) cur = FLD;
    } else if (cur == i) {
      cur = 1;
    }
  }
  XLD = full;
  FINDLASTD();
}

// The cursor's record is remembered by its pointer, because its position changes when the full
// list returns and is sorted. If there is none to remember, the cursor goes to 1.
void SETFILTEROFF() {
  ensure_tables();
  LOADEDMONTH = 0;
  if (!FILTERFLAG) return;
  FILTERFLAG = false;
  std::int32_t cur = current();
  PCOMPDOCTYPE remembered = valid_position(cur) ? AD_[cur] : nullptr;
  AD_ = XAD_;
  std::fill(XAD_.begin(), XAD_.end(), nullptr);
  SORTD(false);
  current() = 1;
  for (std::int32_t i = 1; remembered && i < MAXDOC && AD_[i]; ++i) {
    if (AD_[i] == remembered) {
      current() = i;
      break;
    }
  }
}

// Month 3, day 7 and number 12 give "0307012.txa".
std::string DFN_NAME(int month, int day, int number) {
  auto padded = [](int v, std::size_t width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s.substr(s.size() - width);
  };
  std::string m = month >= 1 && month <= 12 ? ENGMONTH[static_cast<std::size_t>(month)].str() : "00";
  return m + padded(day, 2) + padded(number, 3) + ".txa";
}

void INITDAYADDR() {
  for (auto& m : DAYADDR) m.fill(-1);
}

// Days outside 1..31 (damaged records) leave the table alone.
void SETDAYADDR(int month, int day, std::int32_t value) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return;
  for (int d = day; d <= 31; ++d) DAYADDR[static_cast<std::size_t>(month)][static_cast<std::size_t>(d)] = value;
}

// Keeps a number the operation already has; otherwise takes the lowest free one from 2 to 255 and
// marks it in DFN_ARR.
bool take_document_number(DOCTYPE& d) {
  if (d.DFN >= 2) return true;
  if (d.DAY < 1 || d.DAY > 31) return false;
  auto& taken = DFN_ARR[static_cast<std::size_t>(d.DAY)];
  int chosen = 0;
  for (int n = 2; n <= 255 && !chosen; ++n)
    if (!taken[static_cast<std::size_t>(n)]) chosen = n;
  // With the table full, looks for a number whose file does not exist: DELD erases the file but
  // leaves the number marked.
  for (int n = 2; n <= 255 && !chosen; ++n)
    if (!fio::exists(optflags::workfile(DFN_NAME(G.CURMONTH, d.DAY, n)))) chosen = n;
  if (!chosen) {
    message(" Слишком много документов в одни сутки. Документ не будет сохpанен."_866);
    return false;
  }
  taken[static_cast<std::size_t>(chosen)] = 1;
  d.DFN = static_cast<std::uint8_t>(chosen);
  return true;
}

void INIT_DOC_UNIT() {
  ensure_tables();
  unload_month();
  // INITDBCR (the posting table): arrives with posting evaluation.
  std::fill(XNN_.begin(), XNN_.end(), 0);
  // The saved cursor position is kept only in autosaving mode.
  if (!optflags::AUTOSAVINGMODE) G.CURDOC = 1;
  LD = 1;
  FIRSTFORSAVING = 1;
  LASTFORSAVING = MAXDOC;
  LOADEDMONTH = 0;
  INITDAYADDR();
  // A save that was cut short by a crash is undone before anything reads the month files.
  recover_month_journals();
}

}  // namespace tov::doc
