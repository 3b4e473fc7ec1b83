"""Drives SYSSWAP.COM in DOSBox and checks its screens against the headless runner."""
