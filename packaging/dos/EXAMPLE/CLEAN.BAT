@ECHO OFF
REM The AUTOEXEC.BAT of the configuration CLEAN (SysSWAP! example)
PATH C:\DOS;C:\BIN
SET SYSSWAP=C:\BOOT
