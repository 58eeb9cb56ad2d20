// The interpreter's part of COMPUNIT shared by its source files: its messages and the machine
// that makes one run of a command list. The entry points are in compunit.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/cp866.h"
#include "forms/compunit.h"
#include "ui/winmenu.h"

namespace tov::compunit::run {

// ---- The interpreter's own run-time messages ------------------------------------------------


constexpr auto MSG_UNASSIGNED = "Пеpеменная еще не имеет значения"_866;
constexpr auto MSG_TEXT_PLUS_NUMBER = " Сложение стpоки с числом"_866;
constexpr auto MSG_NOT_NUMERIC = " Нечисловое значение в аpифметической опеpации"_866;
constexpr auto MSG_DIVISION_BY_ZERO = "  Деление на 0"_866;
constexpr auto MSG_OUT_OF_INT = " Число выходит за гpаницы -2147483648..2147483647"_866;
constexpr auto MSG_NUMBER_VS_TEXT = " Число сpавнивается со стpокой"_866;
constexpr auto MSG_CALL_OVERFLOW = " Пеpеполнение стека для CALL - RETURN"_866;
constexpr auto MSG_NOWHERE_TO_RETURN = " Уже или еще некуда возвpащаться по RETURN"_866;
constexpr auto MSG_SECTION_ONLY = " Эта констpукция pаботает только в отчетных фоpмах и истоpиях"_866;
constexpr auto MSG_ESC = " Выполнение фоpмы остановлено по ESC"_866;
constexpr auto MSG_NO_LABEL = " Не найдена метка "_866;
constexpr auto MSG_POSTING_ONLY = " Диpектива ▒ пpименима только в файлах-коэффициентах"_866;
constexpr auto MSG_FACT_ONLY = " Диpектива FACT пpименима только в файлах-коэффициентах"_866;
constexpr auto MSG_ERASE_ONLY = " Диpективы ERASE и NERASE пpименимы только в файлах-коэффициентах"_866;
constexpr auto MSG_UNKNOWN_CMD = "Unknown cmd "_866;
constexpr auto MSG_NOT_TEXT = " Это выpажение должно выдавать стpоку, а не число"_866;
constexpr auto MSG_LOOP_MISSING = " Отсутствует упомянутый в цикле счет "_866;
constexpr auto MSG_LOOP_SUBACCOUNT = " В цикле упомянут не счет, а субсчет "_866;
constexpr auto MSG_LOOP_ACCOUNT = " Упомянутый в цикле счет "_866;
constexpr auto MSG_LOOP_NO_SUBS = " не имеет субсчетов"_866;
constexpr auto TITLE_QUESTIONS = "Вопpосы фоpмы"_866;

// The value stack is fixed: a statement that would need more pending values than it holds ends
// the run with this message instead of writing past it.
constexpr auto MSG_STACK_OVERFLOW = " Слишком сложное выражение: переполнение стека значений"_866;
// A list whose commands take more values than were pushed (never produced by the compiler).
constexpr auto MSG_STACK_EMPTY = " Ошибка в списке команд: стек значений пуст"_866;
// A command naming a variable outside the table (never produced by the compiler).
constexpr auto MSG_BAD_VARIABLE = " Ошибка в списке команд: неизвестная переменная"_866;
// Constructs whose run time is not in this version of the program: the run stops rather than
// doing something else. The name of the construct follows.
constexpr auto MSG_NOT_YET = " Эта версия программы еще не выполняет "_866;

// ---- One run --------------------------------------------------------------------------------

// Whether the commands of this code are timed in straight runs rather than one by one.
bool cheap_command(unsigned char code);

// Timing of a run. The current straight run is the commands from run_start on, run_length of
// them; closed runs wait in pending until the clock is read (settle), which shares the time
// since t0 among their commands. Each run's time is kept in a tally of that run, shared out
// among its commands and counted in command_counts when the tally is flushed (at the end, or
// when another run takes its place).
struct RunTally {
  PCMD_TYPE start = nullptr;
  std::uint32_t length = 0;
  std::uint64_t ticks = 0;
  std::uint64_t times = 0;
};
struct Timer {
  struct Run {
    PCMD_TYPE start;
    std::uint32_t length;
  };
  PCMD_TYPE run_start = nullptr;
  std::uint32_t run_length = 0;
  std::uint64_t t0 = 0;
  std::array<Run, 16> pending{};
  std::size_t pending_runs = 0;
  std::uint64_t pending_commands = 0;
  std::array<RunTally, 64> tallies{};
  void start(PCMD_TYPE first);
  void close_run(PCMD_TYPE next);  // the current run ends; a new one begins at next
  void settle();                   // reads the clock and shares the time among the pending runs
  // Drops the time since the pending runs were settled (the user was answering, or commands
  // were skipped); a new run begins at next. The executed command, if any, is counted.
  void skip_to(PCMD_TYPE next, PCMD_TYPE executed = nullptr);
  void flush(RunTally& e);
  void finish();  // the last run closed, every tally shared out
};

// Polls the keyboard once without the idle sleep of the event wait (the form is busy, not
// waiting) and reads a waiting key: true when it was Esc.
bool esc_pending();

struct Machine {
  PCMD_TYPE head = nullptr;     // the list being run: labels are searched in it
  PCMD_TYPE current = nullptr;  // the command being executed
  PCMD_TYPE next = nullptr;     // the command to run after it
  READONLYTYPE readonly = REPORT_FORM;
  bool active = true;           // false while a conditional line is skipped
  bool stopped = false;         // STOP ended the run
  bool comma_at_entry = false, cents_at_entry = false;
  int sp = 0;                                     // entries 1..sp are in use
  std::array<VALUETYPE, STACK_ENTRIES + 1> stack{};
  int depth = 0;                                  // open CALLs
  std::array<PCMD_TYPE, CALL_DEPTH> calls{};
  bool questions_open = false;
  winmenu::WINTYPE questions;                     // the form-questions window

  void run_loop();
  template <bool PROFILING>
  void run_commands();
  bool execute(PCMD_TYPE c);

  // Each of these returns false when the run ends (COMP_ERR set by fail).
  bool fail(std::string_view message);
  bool fail_not_yet(std::string_view what);
  bool need(int n);
  bool push_number(double x);
  bool push_text(std::string_view text);
  bool push_variable(char c1, char c2);
  bool set_variable(char c1, char c2);
  bool pop_number(double& x);
  bool pop_two_numbers(double& a, double& b);
  bool replace_top(double x);

  bool op_plus();
  template <unsigned char OP>
  bool op_arith();
  bool op_unary(unsigned char op);
  bool op_compare(unsigned char op);
  bool op_in_range();

  PCMD_TYPE label_of(PCMD_TYPE c);
  bool jump(PCMD_TYPE c);
  bool cmp_goto(PCMD_TYPE c);
  bool inc_goto(PCMD_TYPE c);
  bool call(PCMD_TYPE c);
  bool ret();
  bool account_loop(PCMD_TYPE c);
  bool function(PCMD_TYPE c);

  bool question(PCMD_TYPE c);
  void open_questions();
  void close_questions();
};

}  // namespace tov::compunit::run
