// Fixed-capacity text, the one string type of the program.
// Relies on nothing but the compiler: it must build freestanding for DOS.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Longest text the program holds; longer input is cut at this length.
constexpr unsigned kTextCapacity = 255;

// Letters as DOS names have them: ASCII a-z and A-Z only (code page 437's upper half is none).
// (A letter with its bit 20h set is its lower case; no other byte lands in a-z so.)
constexpr bool isAsciiLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

class Text {
 public:
  Text() { buf_[0] = 0; }
  Text(const char* s) { assign(s); }  // NOLINT: texts are built from literals everywhere

  unsigned length() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* c_str() const { return buf_; }
  char operator[](unsigned i) const { return i < len_ ? buf_[i] : 0; }
  char last() const { return len_ ? buf_[len_ - 1] : 0; }

  void clear() {
    len_ = 0;
    buf_[0] = 0;
  }
  // Each append keeps what fits and reports whether all of it did.
  bool append(char c) {
    if (len_ >= kTextCapacity) return false;
    buf_[len_++] = c;
    buf_[len_] = 0;
    return true;
  }
  bool append(const char* s, unsigned n) {
    for (unsigned i = 0; i < n; ++i)
      if (!append(s[i])) return false;
    return true;
  }
  bool append(const char* s) {
    while (*s)
      if (!append(*s++)) return false;
    return true;
  }
  bool append(const Text& t) { return append(t.buf_, t.len_); }
  // The value in decimal digits.
  bool appendNumber(uint32_t value) {
    char digits[10];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value);
    while (n)
      if (!append(digits[--n])) return false;
    return true;
  }
  void assign(const char* s) {
    clear();
    append(s);
  }
  // `count` characters of `t` from 0-based `start`, all within it. `t` may be this text: the
  // characters move down in place.
  void assignPiece(const Text& t, unsigned start, unsigned count) {
    for (unsigned i = 0; i < count; ++i) buf_[i] = t.buf_[start + i];
    len_ = static_cast<uint16_t>(count);
    buf_[len_] = 0;
  }
  void truncate(unsigned n) {
    if (n < len_) {
      len_ = static_cast<uint16_t>(n);
      buf_[len_] = 0;
    }
  }

  // Exact and case-sensitive. A 00h byte in the text is a character like any other: it does not
  // match the literal's end, and the literal is never read past its terminating 00h.
  bool equals(const char* s) const {
    for (unsigned i = 0; i < len_; ++i)
      if (s[i] == 0 || s[i] != buf_[i]) return false;
    return s[len_] == 0;
  }
  bool operator==(const char* s) const { return equals(s); }
  bool operator!=(const char* s) const { return !equals(s); }
  bool operator==(const Text& t) const {
    if (t.len_ != len_) return false;
    for (unsigned i = 0; i < len_; ++i)
      if (t.buf_[i] != buf_[i]) return false;
    return true;
  }
  bool operator!=(const Text& t) const { return !(*this == t); }

  bool contains(char c) const {
    for (unsigned i = 0; i < len_; ++i)
      if (buf_[i] == c) return true;
    return false;
  }

  // 1-based position of the first occurrence of `needle`, 0 when absent.
  unsigned find(const Text& needle) const {
    if (needle.len_ == 0 || needle.len_ > len_) return 0;
    for (unsigned i = 0; i + needle.len_ <= len_; ++i) {
      unsigned k = 0;
      while (k < needle.len_ && buf_[i + k] == needle.buf_[k]) ++k;
      if (k == needle.len_) return i + 1;
    }
    return 0;
  }

  // The characters from 0-based `start`, at most `count` of them.
  Text slice(unsigned start, unsigned count) const {
    Text out;
    for (unsigned i = start; i < len_ && i - start < count; ++i) out.append(buf_[i]);
    return out;
  }

  // Blanks (20h only) removed at both ends.
  Text trimmed() const {
    unsigned b = 0, e = len_;
    while (b < e && buf_[b] == ' ') ++b;
    while (e > b && buf_[e - 1] == ' ') --e;
    return slice(b, e - b);
  }
  // Letters a-z upper-cased, nothing else changed.
  Text upper() const {
    Text out(*this);
    out.makeUpper();
    return out;
  }
  // The same in place: no second text on the stack.
  void makeUpper() {
    for (unsigned i = 0; i < len_; ++i) buf_[i] = asciiUpper(buf_[i]);
  }

 private:
  // The length first: it is read far more often than any one character, and at offset 0 it
  // takes no displacement.
  uint16_t len_ = 0;
  char buf_[kTextCapacity + 1];
};
