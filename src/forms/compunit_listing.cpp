// Readable forms of compiled commands, for the form checker's listing and for tests.
#include <cstdio>
#include <string>

#include "forms/compunit.h"

namespace tov::compunit {

namespace {

// Joins texts (written out, as g++ 12 warns wrongly about a literal added to a string).
template <class... T>
std::string join(const T&... parts) {
  // The parts are copied in order, so temporaries passed by the caller need to live only until the
  // call returns.
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

std::string quoted(std::string_view s) { return join("\"", s, "\""); }
std::string one(unsigned char code) { return std::string(1, static_cast<char>(code)); }

// Fifteen significant digits hide binary rounding noise: 12.34 prints as "12.34", not with a tail
// of stray digits.
std::string number_text(double x) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return buf;
}

}  // namespace

std::string brief_command(const CMD_TYPE& c) {
  const std::string text = c.TEXT ? *c.TEXT : std::string();
  // Always two characters, even when the fields hold blanks.
  const std::string var{c.C1, c.C2};
  switch (c.CODE) {
    case cmd::PUSH_DOUBLE: return join("r", number_text(c.NUMBER));
    case cmd::PUSH_STRING: return join("L'", text, "'");
    case cmd::PUSH_VAR: return join("v", var);
    case cmd::SET_VAR: return join("s", var);
    case cmd::PUSH_ACCOUNT: return join("a", c.NAME.view());
    // MODE holds the number of the function that PUSH_FUN stored.
    case cmd::FUNCTION: return join("f", var, ":", std::to_string(c.MODE));
    case cmd::NOP:
    case cmd::GOTO:
    case cmd::CALL: return join(one(c.CODE), quoted(c.NAME.view()));
    case cmd::CMP_GOTO:
      // Modes 1 and 2 compare a variable with the stack's top. The others test the top alone, so a
      // blank variable name is left out instead of showing two blanks.
      return join("@", std::to_string(c.MODE), var == "  " ? std::string() : var, quoted(c.NAME.view()));
    case cmd::INC_GOTO: return join(";", std::to_string(c.MODE), var, quoted(c.NAME.view()));
    case cmd::PROC_ARRAY: return join(")", std::to_string(c.MODE), var);
    case cmd::LOOP: return join("#", std::to_string(c.MODE), quoted(c.NAME.view()));
    case cmd::GET_ARRAY:
    case cmd::SET_ARRAY: return join(one(c.CODE), std::string(1, c.C1));
    case cmd::QUESTION: return join("?", var, quoted(text));
    case cmd::PRINT:
    case cmd::ERROR: return join(one(c.CODE), quoted(text));
    default:
      // Codes from 128 up are not ASCII characters, so they appear as numbers: code 191 gives
      // "<191>".
      if (c.CODE >= 128) return join("<", std::to_string(c.CODE), ">");
      return one(c.CODE);
  }
}

// Joins the commands with single blanks, so the expression "1+2*3" reads "r1 r2 r3 * +". An empty
// list gives an empty string.
std::string brief_list(PCMD_TYPE list) {
  std::string out;
  // Follows NEXT alone and ignores jump targets, so a form with loops is still listed once from
  // start to end.
  for (PCMD_TYPE p = list; p; p = p->NEXT) {
    if (!out.empty()) out += ' ';
    out += brief_command(*p);
  }
  return out;
}

// Gives the words for a code, without its operands. The views refer to string literals and stay
// valid for the whole run. The interpreter also uses these names in its messages for the drawing
// commands.
std::string_view listing_name(unsigned char code) {
  switch (code) {
    case '!': return "if";
    case '"': return "nextif";
    case '#': return "loop";
    case '(': return "folio-177";
    case ')': return "proc array";
    case ':': return "nop";
    case ';': return "inc,goto";
    case '?': return "question";
    case '@': return "cmp,goto";
    case 'B': return "rewind buffer";
    case 'E': return "error";
    case 'F': return "fact";
    case 'G': return "rewind range";
    case 'K': return "select";
    case 'N': return "news";
    case 'S': return "search";
    case 'T': return "total";
    case 'e': return "erase";
    case 'n': return "nerase";
    case 'L': return "push string";
    case 'R': return "rewind facts";
    case 'a': return "push account";
    case 'c': return "call";
    case 'f': return "function";
    case 'g': return "goto";
    case 'p': return "print";
    case 'r': return "push double";
    case 's': return "set var";
    case 't': return "sort buffer";
    case 'u': return "return";
    case 'v': return "push var";
    case 'w': return "section";
    case 'x': return "stop";
    case 'y': return "pop stack";
    case '{': return "get array";
    case '}': return "set array";
    // Operators are listed under their own sign.
    case '%': return "%";
    case '&': return "&";
    case '*': return "*";
    case '+': return "+";
    case '-': return "-";
    case '/': return "/";
    case '<': return "<";
    case '=': return "=";
    case '>': return ">";
    case '^': return "^";
    case 'i': return "i";
    case '|': return "|";
    case '~': return "~";
    case 191: return "comma on";
    case 192: return "comma off";
    case 193: return "cents on";
    case 194: return "cents off";
    case 195: return "internal 2";
    // Three codes share this name, so it does not tell them apart; brief_command shows their
    // numbers.
    case 196:
    case 197:
    case 198: return "printstr";
    case 199: return "renamef";
    case 200: return "deletef";
    case 201: return "loaddir";
    case 202: return "loadtxt";
    case 203: return "loadbin";
    case 204: return "makepng";
    case 205: return "drawbar";
    case 206: return "drawline";
    case 207: return "drawtxt";
    case 208: return "drawpixel";
    case 209: return "drawarc";
    case 210: return "fillarea";
    case 211: return "insertimage";
    case 219: return "deleteobsolete";
    case 220: return "lsolve";
    case 221: return "invertm";
    // Codes without a name, such as those from 212 to 218, end here, so a caller gets a printable
    // word for any byte.
    default: return "unknown";
  }
}

}  // namespace tov::compunit
