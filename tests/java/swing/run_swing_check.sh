#!/bin/sh
# Runs the Swing dialog check on a virtual display of its own: the server
# number is searched from one of this run's own, so that two checks started
# together do not share a display (and its pointer).
# Usage: run_swing_check.sh JAVA CLASSPATH TRANSCRIPT
n=$((200 + $$ % 700))
exec xvfb-run -a -n "$n" -s "-screen 0 1280x1024x24" "$1" -cp "$2" SwingDialogsCheck "$3"
