// tov.fl2: the status record G.
#include <map>

#include "base/fileio.h"
#include "data/kinds.h"
#include "data/textio.h"
#include "frame/optflags.h"

namespace tov::datatool {

namespace {

using optflags::GTYPE;
using namespace datatext;

// Ties a text key to a 16-bit member of the record, so that build_status can set it without a
// branch of its own.
struct Field {
  const char* key;
  std::int16_t GTYPE::*field;
};
// Only build_status uses this table; dump_status names the same keys itself, so a key changed here
// must change there as well.
const Field FIELDS16[] = {
    {"regime", &GTYPE::PROGREGIM},          {"current-month", &GTYPE::CURMONTH},
    {"period-first-month", &GTYPE::FIRSTMONTH}, {"period-last-month", &GTYPE::LASTMONTH},
    {"rules-cursor", &GTYPE::RULESLINE},    {"accounts-cursor", &GTYPE::ACNTLINE},
    {"forms-cursor", &GTYPE::FORMSLINE},    {"working-year", &GTYPE::YEAR},
    {"parameter-index", &GTYPE::PARAMINDEX}, {"period-first-day", &GTYPE::FIRSTDAY},
    {"period-last-day", &GTYPE::LASTDAY},
};

std::string dump_status(const std::string& path) {
  std::string bytes;
  fio::read_file(path, bytes);
  fio::io_check(0);
  GTYPE g;
  // A file too short to decode yields a lone comment line instead of an error.
  if (!optflags::decode_g(bytes, g)) {
    return "# " + path + ": " + std::to_string(bytes.size()) +
           " bytes, shorter than a status record (38); the program resets it\n";
  }
  std::string out = "# tov.fl2: status record of the run\n";
  if (bytes.size() != optflags::G_FILE_SIZE) out += "# the file holds more than one record; the program reads the first\n";
  // Fields out of range are still printed below, so the damaged values can be seen and edited.
  if (!optflags::g_fields_valid(g)) out += "# fields out of range: the program resets the record\n";
  auto line = [&](const char* key, long v) { out += std::string(key) + " " + std::to_string(v) + "\n"; };
  line("regime", g.PROGREGIM);
  line("current-operation", g.CURDOC);
  line("current-month", g.CURMONTH);
  line("period-first-month", g.FIRSTMONTH);
  line("period-last-month", g.LASTMONTH);
  line("rules-cursor", g.RULESLINE);
  line("accounts-cursor", g.ACNTLINE);
  line("forms-cursor", g.FORMSLINE);
  line("working-year", g.YEAR);
  line("accounts-switch", g.ACNTSWITCH);
  out += "spare " + quote(g.SPARE.view()) + "\n";
  // Bytes past the string's current length are part of the file image; they are written only when
  // one of them is not zero.
  std::string beyond = beyond_hex(g.SPARE);
  if (!beyond.empty()) out += "spare.beyond " + beyond + "\n";
  line("parameter-index", g.PARAMINDEX);
  line("period-first-day", g.FIRSTDAY);
  line("period-last-day", g.LASTDAY);
  return out;
}

void build_status(const std::string& text, const std::string& path) {
  // A key missing from the text keeps this initial value, and a repeated key takes its last value.
  GTYPE g{};
  for (const auto& l : split_lines(text)) {
    bool known = false;
    for (const auto& f : FIELDS16) {
      if (l.key == f.key) {
        // to_long has already refused anything outside 16 bits, so the cast loses nothing.
        g.*f.field = static_cast<std::int16_t>(to_long(l, -32768, 32767));
        known = true;
      }
    }
    if (known) continue;
    if (l.key == "current-operation") {
      g.CURDOC = static_cast<std::int32_t>(to_long(l, INT32_MIN, INT32_MAX));
    } else if (l.key == "accounts-switch") {
      g.ACNTSWITCH = static_cast<std::uint8_t>(to_long(l, 0, 255));
    } else if (l.key == "spare") {
      g.SPARE = to_text(l);
    } else if (l.key == "spare.beyond") {
      // The hex must cover exactly the capacity left after the text in SPARE, so the spare line
      // has to come before this one, as dump_status writes them. With 3 characters set, it needs
      // the capacity less 3 bytes, two digits each.
      if (!set_beyond(g.SPARE, l.value)) fail(l, "spare.beyond: wrong length or not hex");
    } else {
      fail(l, "unknown field " + l.key);
    }
  }
  // Reached only when every line has parsed, so a bad text leaves the old file in place.
  fio::replace_file(path, optflags::encode_g(g));
  fio::io_check(0);
}

}  // namespace

const FileKind STATUS_KIND = {
    "status record (tov.fl2)",
    [](const std::string& name) { return name == "tov.fl2"; },
    dump_status,
    build_status,
};

}  // namespace tov::datatool
