// Interface: where the host command interpreter shows what a command prints (the screen).
// Relies on nothing; the virtual PC and the terminal console implement it on their screens.
#pragma once

class InterpreterOutput {
 public:
  // Text as the program writes it; lines end in "\r\n".
  virtual void print(const char* text, unsigned length) = 0;
  // CLS: the whole screen blank, cursor home.
  virtual void clearAll() = 0;

 protected:
  ~InterpreterOutput() = default;
};
