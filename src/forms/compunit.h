// The forms language: values, the variable table and its two contexts; the compiler's lexer and
// expressions, the command list it builds, and its entry points.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/shortstring.h"

namespace tov::account {
struct ACNTTYPE;  // a node of the chart of accounts
}

namespace tov::compunit {

// A text value carries this number; any number strictly between 3.14e27 and 3.15e27 marks a
// value as text.
constexpr double TEXT_MARKER = 3.14159265358e27;
bool ISSUPERVALUE(double x);

// One variable of a form: a number or a text, and whether it has a value (265 bytes).
struct VARTYPE {
  double NUMBER = 0;
  ShortString<255> TEXT;
  bool ASSIGNED = false;
};
constexpr int TOTALVARSIZE() { return 8 + 256 + 1; }

// Variables are named by two characters: 'A'..'Z', then '0'..'Z'; a one-letter variable uses
// '?' as its second character.
constexpr int VAR_FIRSTS = 26;
constexpr int VAR_SECONDS = 43;
using VARTABLE = std::array<std::array<VARTYPE, VAR_SECONDS>, VAR_FIRSTS>;

extern VARTABLE V;     // the working table
extern VARTABLE VAR1;  // saved context 1
extern VARTABLE VAR2;  // saved context 2
extern VARTYPE DOLLAR; // the $ variable
extern std::int16_t TRUEDAY_;

// True when c1 c2 names a variable of the table ('?' as c2 for one letter).
bool VALIDVARNAME(char c1, char c2);
// The variable c1 c2 of the working table; the name must be valid.
VARTYPE& VARREF(char c1, char c2);
void SETVARNUMBER(char c1, char c2, double value);
void SETVARTEXT(char c1, char c2, std::string_view text);

// Clears the working table and $, then sets the predefined variables MF, ML, DF, DL, DC, MC,
// YC, DR, MR, YR, WR.
void INIT_VAR();
void SAVE_VAR();      // keeps V and $ aside and clears them
void RESTORE_VAR();   // puts them back
void SELECTVAR1();    // V into VAR2, VAR1 into V
void SELECTVAR2();    // V into VAR1, VAR2 into V
// The variable part of the forms language's start: both contexts initialised, VAR1 loaded.
void INIT_COMP_VARS();

// ---------------------------------------------------------------------------------------------
// Command lists

// Kinds of form: a report form prints its text lines; a coefficient file (run while posting)
// does not.
using READONLYTYPE = int;
constexpr READONLYTYPE COEFFICIENT_FILE = 0;
constexpr READONLYTYPE REPORT_FORM = 1;
// Whether a run reinitialises the variables (0) or keeps them (1).
using INITVARTYPE = int;
constexpr INITVARTYPE REINIT_VARS = 0;
constexpr INITVARTYPE KEEP_VARS = 1;

// Command codes.
namespace cmd {
constexpr unsigned char IF = '!';          // start of a conditional line
constexpr unsigned char NEXTIF = '"';      // pop; when false skip to the next '!'
constexpr unsigned char LOOP = '#';        // account loop: NAME code (empty ends), MODE 0 / 1
constexpr unsigned char POSTING = '(';     // pop amount, credit, debit; post
constexpr unsigned char PROC_ARRAY = ')';  // C1, C2 arrays; MODE 0 clear, 1 sort, 2 order, 3 extra
constexpr unsigned char NOP = ':';         // label NAME
constexpr unsigned char INC_GOTO = ';';    // ENDFOR: C1 C2 variable, NAME head, MODE 1 / 2
constexpr unsigned char QUESTION = '?';    // C1 C2 variable, TEXT prompt
constexpr unsigned char CMP_GOTO = '@';    // C1 C2 variable or blanks, NAME label, MODE 1, 2, 4
constexpr unsigned char REWIND_BUFFER = 'B';
constexpr unsigned char ERROR = 'E';       // TEXT message
constexpr unsigned char FACT = 'F';
constexpr unsigned char REWIND_RANGE = 'G';
constexpr unsigned char SELECT = 'K';
constexpr unsigned char NEWS = 'N';
constexpr unsigned char SEARCH = 'S';
constexpr unsigned char TOTAL = 'T';
constexpr unsigned char ERASE = 'e';
constexpr unsigned char NERASE = 'n';
constexpr unsigned char PUSH_STRING = 'L';  // TEXT
constexpr unsigned char REWIND_FACTS = 'R';
constexpr unsigned char PUSH_ACCOUNT = 'a'; // NAME code, ACCOUNT record or nil
constexpr unsigned char CALL = 'c';         // NAME label
constexpr unsigned char FUNCTION = 'f';     // C1 C2 code, MODE function number
constexpr unsigned char GOTO = 'g';         // NAME label
constexpr unsigned char PRINT = 'p';        // TEXT line
constexpr unsigned char PUSH_DOUBLE = 'r';  // NUMBER
constexpr unsigned char SET_VAR = 's';      // C1 C2
constexpr unsigned char SORT_BUFFER = 't';
constexpr unsigned char RETURN = 'u';
constexpr unsigned char PUSH_VAR = 'v';     // C1 C2
constexpr unsigned char SECTION = 'w';
constexpr unsigned char STOP = 'x';
constexpr unsigned char POP_STACK = 'y';
constexpr unsigned char GET_ARRAY = '{';    // C1 array
constexpr unsigned char SET_ARRAY = '}';    // C1 array
constexpr unsigned char NEGATE = '^';
constexpr unsigned char IN_RANGE = 'i';
constexpr unsigned char COMMA_ON = 191, COMMA_OFF = 192, CENTS_ON = 193, CENTS_OFF = 194,
                        INTERNAL2 = 195;
constexpr unsigned char PRINTSTR = 196, PRINTSTR_REWRITE = 197, PRINTSTR_APPEND = 198;
constexpr unsigned char RENAMEF = 199, DELETEF = 200, LOADDIR = 201, LOADTXT = 202, LOADBIN = 203;
constexpr unsigned char MAKEPNG = 204, DRAWBAR = 205, DRAWLINE = 206, DRAWTXT = 207,
                        DRAWPIXEL = 208, DRAWARC = 209, FILLAREA = 210, INSERTIMAGE = 211;
constexpr unsigned char DELETEOBSOLETE = 219, LSOLVE = 220, INVERTM = 221;
}  // namespace cmd

// One compiled command. Commands are allocated one by one and linked into a list that the
// compiler's caller owns and frees with ERASE_PROG.
struct CMD_TYPE;
using PCMD_TYPE = CMD_TYPE*;
struct CMD_TYPE {
  unsigned char CODE = 0;
  std::uint64_t TICKS = 0;   // time spent running this command, summed (profiles)
  std::int16_t LINE = 0;     // source line
  std::uint8_t COLUMN = 0;   // source column, low 8 bits
  std::uint8_t FILE = 0;     // 1 first.rpt, 2 the form itself
  PCMD_TYPE NEXT = nullptr;
  double NUMBER = 0;         // push-number
  char C1 = ' ';
  char C2 = ' ';
  std::uint8_t MODE = 0;     // mode; for commands with a text, the text's length
  std::unique_ptr<std::string> TEXT;    // print, question, push-string and error texts
  account::ACNTTYPE* ACCOUNT = nullptr;  // push-account and loop: the record found when compiled
  PCMD_TYPE TARGET = nullptr;           // jumps: the label's command, cached by the interpreter
  STR10 NAME;                           // label or account code
};
constexpr int SIZE_CMD() { return 35; }  // the size a command counts for in SIZE_OF_PROG
PCMD_TYPE ALLOC_CMD();
void FREE_CMD(PCMD_TYPE p);
// Frees every command of the list and the texts they own; the list becomes nil.
void ERASE_PROG(PCMD_TYPE& list);
// 35 per command plus length + 2 for each print and question text.
std::int32_t SIZE_OF_PROG(PCMD_TYPE list);

// The sections after the main part of a report form: each its own list, nil when absent. Their
// owner (the forms menu) clears them before a compilation and frees them afterwards.
extern PCMD_TYPE EVERYDAY_PROG;
extern PCMD_TYPE EVERY_DEBET_PROG;
extern PCMD_TYPE EVERY_OP_PROG;
extern PCMD_TYPE EPILOG_PROG;
void erase_sections();  // ERASE_PROG of the four section lists

// ---------------------------------------------------------------------------------------------
// Compile state (one compilation at a time)

extern ShortString<255> SOURCE;       // the line being compiled
extern std::int16_t COMP_POS;         // 1-based position of CH in SOURCE
extern std::int16_t PREV_COMP_POS;    // COMP_POS before the last character step
extern char CH;                       // current character; 13 past the end of SOURCE
extern char CHN;                      // the character after CH, or 0
extern bool DIGIT;                    // CH is '0'..'9'
extern std::int16_t DIGITVAL;         // its value
extern char CH1, CH2, CH3;            // the first three non-blank characters of the line
extern std::int16_t POS1;             // position of the first non-blank character
extern ShortString<40> LEXEM;         // the last word read by GETLEXEM or GET_WORD_LEXEM
extern ShortString<255> COMP_ERR;     // the error message; empty means no error
extern std::int16_t COMP_ERR_POS;     // its column
extern std::int16_t COMP_ERR_LINE_NUM;  // its line
extern std::uint8_t COMP_ERR_FILE;    // 1 the line came from first.rpt, 2 from the form
extern std::int16_t COMP_LINE_NUM;    // the line being compiled, 1-based within its file
extern PCMD_TYPE LCP;                 // the last command of the list being built
extern bool XSTM_FLAG;                // a statement (not a text line) was compiled in this form
extern bool COMP_CONST_FLAG;          // the expression so far is constant
extern bool COMP_USEDSUMMA_FLAG;      // $ was read
extern bool COMP_OUTSUMMA_FLAG;       // $ was assigned
extern bool PROLOG_FLAG;              // the PROLOG section has begun
extern bool NOT_FOR_COLOR;            // false while the editor compiles a line to colour it
extern ShortString<40> COMP_EMG_FILE; // the form file being compiled
extern double CONST_VALUE;            // value of a constant expression (COMPILE_EXPR)

constexpr char END_OF_LINE = 13;

// Lexer.
void GET_SOURCE();
void GETCH();
void GETNONBLANK();
void NEXTCH();
void NEXTCHN(int n);
char WHICH_CH();
void GETLEXEM();
void GET_WORD_LEXEM();
bool ISKEYWORD(std::string_view word);
bool ISLETTER(char c);
bool ISDIGIT(char c);
bool IN_INTERVAL(int x, int a, int b);
char upcase_latin(char c);  // Latin letters only

// Operands and expressions.
void CONSTANT();
void LITERAL();
void VARIABLE();
void QUESTION();
void FACTOR();
void TERM();
void SIMPLE_EXPRESSION();
void EXPRESSION();
void GETACCOUNT();
void GETACC(STR10& code, bool must_exist);
bool EXISTACNTNONSTRICKLY(std::string_view code);

// Emitters: each appends one command behind LCP, stamped with line, column and file.
PCMD_TYPE emit(unsigned char code);
void STORE_LINE(PCMD_TYPE p);
void PUSH_REAL(double x);
void PUSH_LITERAL(std::string_view text);
void PUSH_VAR(char c1, char c2);
void SET_VAR(char c1, char c2);
void PUSH_ACNT(std::string_view code, account::ACNTTYPE* record);
void PUSH_FUN(char c1, char c2, int number);
void ALLOC_GETARR(char name);
void ALLOC_PUTARR(char name);
void DO_OP(unsigned char code);
void emit_text(unsigned char code, std::string_view text);   // print, error, push-string
void emit_named(unsigned char code, std::string_view name);  // labels, jumps, loops

// Shared by the statement compilers; each returns false after an error.
bool expr_ok();   // EXPRESSION
bool comma_ok();  // a comma and the blanks after it; otherwise the missing-comma error
// The message for a missing array or image letter.
std::string_view array_letter_expected();

void COMPILER_ERR(std::string_view message);
bool CHECK_PREDEF_VAR(char c1, char c2);
inline bool failed() { return !COMP_ERR.empty(); }

// Chart lookups the compiler checks account references with.
account::ACNTTYPE* find_account(std::string_view code);
bool is_subaccount(const account::ACNTTYPE* a);
std::int32_t subaccount_count(const account::ACNTTYPE* a);

// Statements and program compilation.
void COMPILE_SOURCE(READONLYTYPE readonly, int index);
// Compiles a form file of the work directory (first.rpt in front of a report form) into list.
// On an error in first.rpt, name becomes "first.rpt".
void COMPILE_FILE(std::string& name, PCMD_TYPE& list, READONLYTYPE readonly);
void COMP_FILE(std::string_view name, READONLYTYPE readonly);
void COMPILE_STRING(std::string_view line, PCMD_TYPE& list, READONLYTYPE readonly);
void COMPILE_EXPR(std::string_view text, PCMD_TYPE& list);
// Whether a text line ends in a redirection ("> FILE XY", ">> FILE XY"): the check that
// keeps such lines in coefficient files; the report output reopens the channel on it.
bool is_redirection_line(std::string_view line);

// Enciphered forms. The key is the program's own table, or the key file of the work directory.
constexpr std::size_t KEY_TABLE_SIZE = 30000;
constexpr const char* KEY_FILE_NAME = "forms.key";   // table, then the one-byte constant
struct FormKey {
  std::string table;  // KEY_TABLE_SIZE bytes
  unsigned char constant_byte = 0;
};
// The key in force: false (with COMP_ERR set) when the work directory's key file is damaged.
bool load_form_key(FormKey& key);
// Deciphers an enciphered form file into its lines; false with COMP_ERR set when damaged.
bool decipher_form(std::string_view bytes, const FormKey& key, std::string& text);
// Enciphers a plain form text (lines ended by LF) starting at table position start (0-based).
std::string encipher_form(std::string_view text, const FormKey& key, std::size_t start);

// Evaluates one expression text (the calculator, the account filter): compiled, run keeping the
// variables and the arrays, and erased. The number goes to EXPR_VALUE; a text result is reported
// through COMP_ERR as the text in double quotes, with EXPR_VALUE 0.
void EVAL_EXPR(std::string_view text);

// ---------------------------------------------------------------------------------------------
// The interpreter

// One entry of the value stack: a value ('r') with the variable it came from, or an account
// reference ('a') with its code as written and the record found when compiled.
struct VALUETYPE {
  char KIND = 'r';
  char N1 = ' ', N2 = ' ';   // the variable the value came from ('$' ' ' for $)
  double NUMBER = 0;         // the number, or TEXT_MARKER for a text
  account::ACNTTYPE* ACCOUNT = nullptr;
  STR10 CODE;
  ShortString<255> TEXT;
};
constexpr int STACK_ENTRIES = 72;  // values a statement may have pending at once
constexpr int CALL_DEPTH = 20;     // CALLs that may be open at once
constexpr int POLL_JUMPS = 32000;  // every so many jumps the keyboard is polled for Esc

extern double COMPUTER_DOUBLE_VALUE;      // number of the top entry when a list ran to its end
extern ShortString<255> COMPUTER_STRING_VALUE;
extern double EXPR_VALUE;                 // number of stack entry 1 after every run
extern bool EVERYF_ENABLED;               // section headings may run (forms menu, balancing)
extern bool DO_NOT_FREE_ARRAYS;           // the next run keeps the arrays (EVAL_EXPR)
extern std::uint32_t GOTOCOUNT;           // jumps made, for the Esc poll
extern bool RDTF;                         // the running command is timed
extern ShortString<80> posting_message;      // the posting message buffer
// Executions per command code (0..255) and per built-in function (256 + its number), counted
// while profiling is on; the command profile of coefficient files reads it.
extern std::array<std::uint64_t, 512> command_counts;

// Runs a command list. INITVARTYPE 0 reinitialises the variables first (report forms only);
// file_name becomes "first.rpt" when a run-time error lies in a command compiled from it.
// COMP_ERR is empty after a normal end or STOP.
void COMPUTER(PCMD_TYPE list, INITVARTYPE initvar, READONLYTYPE readonly, std::string& file_name);
// Ends the run with a message placed at the command's line, column and file.
void COMPUTER_ERR(PCMD_TYPE c, std::string_view message);
// The subaccount the account reference # denotes: that of the account loop in progress, or nil.
account::ACNTTYPE* loop_subaccount();
// The forms language's start in the main body: both variable contexts initialised, VAR1
// loaded, the command counts cleared.
void INIT_COMP_UNIT();

// Phase-1 start: no compiler error, no PROLOG.
void START_UNIT();

}  // namespace tov::compunit

namespace tov::compunit {
// A command in one short word for listings and tests: "r2", "L'text'", "vA?", "sA?", "aCODE",
// "fEK:1", ":\"name\"", "g\"name\"", "@4\"name\"", ";1I?\"name\"", ")1>@", "#0\"60\"", "{X",
// "}X", "?A?\"prompt\"", "p\"line\"", "E\"text\"", "<196>", or the operator's character.
std::string brief_command(const CMD_TYPE& c);
// The list in brief form, commands separated by blanks.
std::string brief_list(PCMD_TYPE list);
// The command's name in listings ("push double", "goto", ...).
std::string_view listing_name(unsigned char code);
}  // namespace tov::compunit
