#!/usr/bin/env bash
# Runs a command under a virtual display of its own (xvfb-run -a picks a free one); 77 (skipped) without Xvfb.
command -v xvfb-run >/dev/null || { echo "with-display: xvfb-run missing, skipped"; exit 77; }
exec xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" "$@"
