@ECHO OFF
REM The AUTOEXEC.BAT of the configuration WORK (SysSWAP! example)
PROMPT $P$G
PATH C:\DOS;C:\BIN
SET SYSSWAP=C:\BOOT
