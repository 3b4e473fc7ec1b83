#!/bin/sh
# The stand-in Stacker utility for the headless runner: the report line that SysSWAP reads,
# from the same variables as STACKER.COM (STACKER_BOOT, default C; STACKER_HOST, default D,
# "none" for no compressed drive).
boot="${STACKER_BOOT:-C}"
host="${STACKER_HOST:-D}"
echo "Compressed drive report (SysSWAP test stand-in)"
if [ "$host" = none ]; then
  echo "  Drive $boot: is not compressed"
else
  echo "  Drive $boot: was drive $host, compressed volume on the host drive, 2.0 to 1 ratio"
fi
