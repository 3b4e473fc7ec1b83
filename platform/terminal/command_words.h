// Implements: SYSSWAP_RESTART_COMMAND as the words of one command, split as a POSIX shell splits
// a simple command, without any expansion: blanks (spaces, tabs, newlines) separate words;
// '...' keeps everything inside as it is; "..." too, but for a backslash before " \ $ ` or a
// newline; outside quotes a backslash keeps the next character as it is. No variables, globs,
// redirections or operators: those characters are plain text.
// Relies on nothing but the standard library.
#pragma once

#include <string>
#include <vector>

// False, with the reason, for an unclosed quote or a backslash at the very end.
bool splitCommandWords(const char* text, std::vector<std::string>& words, std::string& error);
