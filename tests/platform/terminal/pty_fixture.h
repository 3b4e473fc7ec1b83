// Test fixture for the terminal platform: a pseudo-terminal pair whose slave side the code under
// test takes over, and helpers to read what it sent and to type at it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave, &original), 0);
  }
  void TearDown() override {
    if (master >= 0) close(master);
    close(slave);
  }
  // Everything the slave side has sent so far.
  std::string sent(int waitMs = 50) {
    std::string out;
    char buffer[4096];
    pollfd fd{master, POLLIN, 0};
    while (poll(&fd, 1, waitMs) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
      waitMs = 10;
    }
    return out;
  }
  void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &size);
  }
  bool termiosAsAtStart() {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_iflag == original.c_iflag && now.c_oflag == original.c_oflag &&
           now.c_lflag == original.c_lflag && now.c_cflag == original.c_cflag &&
           now.c_cc[VMIN] == original.c_cc[VMIN] && now.c_cc[VTIME] == original.c_cc[VTIME];
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  int master = -1, slave = -1;
  termios original{};
};
