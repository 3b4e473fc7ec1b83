"""Drives SYSSWAP.COM on FreeDOS in QEMU and checks its screens against the headless runner."""
import os
import sys

# The parts shared with the other end-to-end suites live beside this suite's folder.
_TESTS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
if _TESTS not in sys.path:
    sys.path.insert(0, _TESTS)
