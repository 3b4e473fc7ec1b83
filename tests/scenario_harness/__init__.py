"""What the end-to-end suites of SYSSWAP.COM share (DOSBox, FreeDOS in QEMU): the text screen,
the headless runner's script and transcript, scenario files, the checks on the drives after a
run, and the cell-for-cell comparison of screens."""
