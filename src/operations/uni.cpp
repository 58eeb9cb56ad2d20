/*
 * Reads the operation files of the working year once at start-up and enters each record's comment
 * code in the operation index and the start of each day in the day address table. INIT_UNI_UNIT
 * resets the addresses, the index and the last code first, because index_file adds to them file by
 * file. Records are numbered from 1 within their month. OPINDEXEDFLAG becomes true after the last
 * file has been read.
 */
#include "operations/uni.h"

#include <cstring>
#include <string>

#include "base/cp866.h"
#include "base/fileio.h"
#include "frame/index.h"
#include "frame/mmenu.h"
#include "frame/optflags.h"
#include "operations/doc.h"
#include "operations/unikey.h"
#include "ui/winmenu.h"

namespace tov::uni {

bool OPINDEXEDFLAG = false;

namespace {

constexpr int PLACE_OPEN = 8978;
constexpr int PLACE_READ = 8979;
constexpr int PLACE_CLOSE = 8980;
constexpr std::int64_t BLOCK_RECORDS = 2048;

// Enters the codes and day addresses of one month file.
void index_file(const std::string& path, int month) {
  fio::File f;
  f.open_read(path);
  fio::io_check(PLACE_OPEN);
  std::int64_t size = f.size();
  fio::io_check(PLACE_READ);
  // A size that is no multiple of 380 means a torn record, so it is turned into a read error for
  // the next io_check.
  if (size % static_cast<std::int64_t>(doc::DOC_SIZE) != 0) fio::set_error(fio::READ_PAST_END);
  fio::io_check(PLACE_READ);
  std::int64_t left = size / static_cast<std::int64_t>(doc::DOC_SIZE);
  std::string block;
  std::int32_t i = 0;
  int previous_day = 0;
  ShortString<56> comment;
  while (left > 0) {
    std::int64_t n = left < BLOCK_RECORDS ? left : BLOCK_RECORDS;
    block.resize(static_cast<std::size_t>(n) * doc::DOC_SIZE);
    f.read(block.data(), block.size());
    fio::io_check(PLACE_READ);
    left -= n;
    const auto* rec = reinterpret_cast<const unsigned char*>(block.data());
    for (std::int64_t k = 0; k < n; ++k, rec += doc::DOC_SIZE) {
      ++i;
      std::memcpy(comment.image().data(), rec + doc::COMMENT_OFFSET, comment.image_size);
      unikey::FINDMAXUNIKEY(comment.view(), i, month);
      int day = static_cast<std::int8_t>(rec[1]);
      // The address is the number of records before the day: with days 1, 1, 2 the third record
      // stores 2 for day 2. Records must stand grouped by day, since a day that comes back
      // overwrites its address.
      if (day != previous_day) doc::SETDAYADDR(month, day, i - 1);
      previous_day = day;
    }
  }
  f.close();
  fio::io_check(PLACE_CLOSE);
}

}  // namespace

// Only names whose month is 01..12 are operation files of the year: 200213.f3p is not one.
int month_of_file(std::string_view name) {
  if (name.size() < 6) return 0;
  char a = name[4];
  char b = name[5];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  int m = (a - '0') * 10 + (b - '0');
  return m >= 1 && m <= 12 ? m : 0;
}

void INIT_UNI_UNIT() {
  // Without stamps there are no codes to index, and OPINDEXEDFLAG stays false.
  if (optflags::USERNAMESTR == "NOSTAMP") return;
  doc::show_status(" Индексиpование файлов опеpаций ..."_866);
  doc::INITDAYADDR();
  opind::INIT_OPIND_UNIT();
  unikey::INIT_UNIKEY_UNIT();
  const std::string dir = optflags::WORKDIRNAME.str();
  for (const auto& name : fio::list_files(dir, mmenu::YEARSTRING_.str() + "??.f3p")) {
    int month = month_of_file(name);
    if (month) index_file(dir + name, month);
  }
  OPINDEXEDFLAG = true;
  doc::show_status("");
}

}  // namespace tov::uni
