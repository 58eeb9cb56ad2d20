// Memory checks and the file helpers of the toolkit.
#include <cstdlib>

#include "base/cp866.h"
#include "base/fileio.h"
#include "ui/winmenu.h"

namespace tov::winmenu {

void MEMCHK_(std::int64_t size, bool fatal) {
  // The largest block the allocator can still give: asked for directly. Sizes beyond any
  // machine's memory are refused without asking.
  constexpr std::int64_t LIMIT = std::int64_t{1} << 38;
  bool enough = size + 100 <= 0;
  if (!enough && size + 100 < LIMIT) {
    void* p = std::malloc(static_cast<std::size_t>(size + 100));
    enough = p != nullptr;
    std::free(p);
  }
  if (enough) return;
  ERRORTEXT = " Недостаточно памяти"_866;
  if (fatal) {
    MSG(ERRORTEXT);
    ABORT("");
  }
}

bool EXISTFILE(std::string_view name) {
  if (EMPTYS(name)) return false;
  fio::File f;
  if (!f.open_read(std::string(name))) {
    fio::clear_error();
    return false;
  }
  f.close();
  IOCHECK(1000001);
  return true;
}

void ABSRENAME(std::string_view old_name, std::string_view new_name) {
  std::string from(old_name), to(new_name);
  if (!fio::exists(from)) return;
  if (fio::exists(to) && !fio::remove_file(to)) {
    fio::clear_error();
    MSG(" Не могу удалить "_866.str() + to);
  }
  if (!fio::rename_file(from, to)) {
    fio::clear_error();
    MSG(" Не могу пеpеименовать "_866.str() + from + " в "_866.str() + to);
  }
}

}  // namespace tov::winmenu
