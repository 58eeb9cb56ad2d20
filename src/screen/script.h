// Scripts for the headless device (tovrk-headless and the screen tests): UTF-8 text, tokens
// separated by blanks or line ends, '#' starting a comment line.
//   "text"             types the characters one by one (Cyrillic through the program's layouts)
//   <Enter> <Esc> <Tab> <Backspace> <Space> <F1>..<F12> <Up> <Down> <Left> <Right> <Home> <End>
//   <PgUp> <PgDn> <Ins> <Del> <CapsLock> <NumLock> <RightCtrl> <KP-0>..<KP-9> <KP-Enter>
//   <KP-Plus> <KP-Minus> <KP-Star> <KP-Slash> <KP-Dot> <Alt-0>..<Alt-9> <Alt-X> <Alt-LETTER>
//   <Ctrl-LETTER> <Shift-KEY> <key NAME>
//   <click COL ROW> <move COL ROW>   1-based cells
//   <wait MS>                        virtual time passes with no input
//   <snap> <attrs> <png FILE>        print the screen as text / attribute bytes, write a PNG
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "screen/headless.h"

namespace tov::pcrt {

// Queues the script's steps on the device; output of <snap>/<attrs>/<png> goes to out when the
// step runs. False (with the reason in error) for a malformed script; nothing is queued then.
bool queue_script(HeadlessDevice& device, const std::string& script, std::ostream& out,
                  std::string& error);

// The screen memory as 32 lines of UTF-8 text (through the display table), and the attribute
// bytes as 32 lines of 80 two-digit hex numbers.
std::vector<std::string> screen_text_rows();
std::vector<std::string> screen_attr_rows();

}  // namespace tov::pcrt
