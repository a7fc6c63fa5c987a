#!/usr/bin/env bash
# What a game's event log says happened, in a few lines: the outcome and
# when, the attacks tried and those that succeeded, the goal failures, the
# cash at the end, and where the full log is.
#   scripts/log_summary.sh <event log>
set -euo pipefail
log=${1:?usage: log_summary.sh <event log>}
[ -r "$log" ] || { echo "  no event log at $log"; exit 1; }

count() { grep -c -- "$1" "$log" || true; }

# The game time of an entry, "20YYMMDDhhmmss", as seconds.
stamp_seconds() {
  local s=$1
  date -u -d "${s:0:4}-${s:4:2}-${s:6:2} ${s:8:2}:${s:10:2}:${s:12:2}" +%s 2>/dev/null || echo ""
}

# The game time of the gameEvent holding the given line.
entry_time() {
  awk -v want="$1" '
    /<gameEvent>/ { stamp = "" }
    /<dtimeGame>/ { s = $0; sub(/.*<dtimeGame>/, "", s); sub(/<\/dtimeGame>.*/, "", s); stamp = s }
    index($0, want) { print stamp; exit }' "$log"
}

# A win or a loss is the outcome even when the player closed the game
# after it (the quit comes last); otherwise the last end recorded.
end=$(grep -o '<end>\(win\|lose\)</end>' "$log" | head -n 1 | sed 's/<[^>]*>//g' || true)
[ -n "$end" ] || end=$(grep -o '<end>[a-z]*</end>' "$log" | tail -n 1 | sed 's/<[^>]*>//g' || true)
case "$end" in
  win) outcome="win" ;;
  lose) outcome="loss" ;;
  quit) outcome="quit (the game was closed before its end)" ;;
  *) outcome="" ;;
esac

if [ -n "$outcome" ]; then
  when=$(entry_time "<end>$end</end>")
  start=$(entry_time "<start>")
  line="Outcome: $outcome"
  if [ -n "$when" ]; then
    line="$line at game time ${when:4:2}-${when:6:2} ${when:8:2}:${when:10:2}"
    a=$(stamp_seconds "$start"); b=$(stamp_seconds "$when")
    if [ -n "$a" ] && [ -n "$b" ] && [ "$b" -ge "$a" ]; then
      minutes=$(( (b - a) / 60 ))
      line="$line ($((minutes / 60)) h $((minutes % 60)) min of play)"
    fi
  fi
  echo "  $line"
else
  echo "  Outcome: none recorded (the game did not reach its end)"
fi

tried=$(count '<triggerType>ATTACK_TRIGGER</triggerType>')
succeeded=$(count '<assetAttacked>')
echo "  Attacks: $tried tried, $succeeded succeeded"
echo "  Goal failures: $(count '<goalFailure>')"
cash=$(grep -o '<cash>-\{0,1\}[0-9]*</cash>' "$log" | tail -n 1 | sed 's/<[^>]*>//g' || true)
echo "  Cash at the end: ${cash:-not recorded}"
echo "  Full event log: $log"
