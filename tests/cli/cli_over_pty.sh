#!/usr/bin/env bash
# orv-cli against orv-sim over a pseudo-terminal: the real serial code path end to end. Each
# case is a CTest case of its own and starts its own simulators, which end with it (also when it
# fails or is stopped).
# Usage: cli_over_pty.sh CASE ORV_SIM ORV_CLI DEMO_ZAR ORV_FOLDER
set -euo pipefail
case_name=$1 sim=$2 cli=$3 demo=$4 orv_folder=$5
serial=$(head -c 5 "$demo")
header_query="0${serial}<STX>"
source "$(dirname "${BASH_SOURCE[0]}")/../support/pty_case.sh"

# Starts a simulator (PROGRAM [OPTIONS... FILE]) on a pseudo-terminal and sets `dev` to its device.
start_sim() {
  local program=$1
  shift
  local n=${#pids[@]}
  mkfifo "$work/sim$n.out"
  "$program" --pty "$@" >"$work/sim$n.out" 2>"$work/sim$n.err" &
  pids+=($!)
  IFS= read -r -t 10 dev <"$work/sim$n.out" || fail "orv-sim printed no device: $(cat "$work/sim$n.err")"
}

# Runs orv-cli with the arguments; its output goes to $work/out and $work/err, its exit status to
# `rc`.
run_cli() {
  set +e
  "$cli" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
}

# How often the --trace of a run (default: the last run_cli) shows the frame of the TEXT sent.
sends_of() {
  local trace=$work/err
  [ $# -lt 2 ] || trace=$work/$2.err
  grep -c "^[0-9]\{4\} > <SOH>y2$1<ETB><ETX>" "$trace" || true
}

# A header query is answered with the module's header.
case_query() {
  start_sim "$sim" "$demo"
  run_cli --device "$dev" query --required "$header_query"
  [ "$rc" -eq 0 ] || fail "exit status $rc: $(cat "$work/err")"
  case "$(cat "$work/out")" in
    "<SOH>y20${serial}<STX>"*"<ETB><ETX>") ;;
    *) fail "header answer: '$(cat "$work/out")'" ;;
  esac
}

# A header write is acknowledged and changes what the module reports.
case_write() {
  start_sim "$sim" "$demo"
  local before after
  before=$("$cli" --device "$dev" query --required "$header_query")
  "$cli" --device "$dev" write "P${serial}<STX>135" || fail "header write not acknowledged"
  after=$("$cli" --device "$dev" query --required "$header_query")
  [ "$after" = "${before:0:19}135<ETB><ETX>" ] || fail "after the write: '$after'"
}

# Damaged answers: the frame goes out five times, then the question is answered by the policy
# (cancel, the only way to give up an OK/Cancel question) and nothing is printed.
case_damaged_answers() {
  start_sim "$sim" --fault "damaged:serial=${serial}" "$demo"
  run_cli --device "$dev" --trace query --required "$header_query"
  [ "$rc" -eq 1 ] || fail "exit status $rc for damaged answers"
  [ "$(cat "$work/out")" = "" ] || fail "printed a damaged answer: '$(cat "$work/out")'"
  [ "$(sends_of "0${serial}<STX>")" -eq 5 ] || fail "sent $(sends_of "0${serial}<STX>") times"
  grep -q "^? .* -> Cancel$" "$work/err" || fail "no question answered Cancel: $(cat "$work/err")"
}

# Starts orv-cli with the arguments in the background as NAME: output in $work/NAME.out and
# $work/NAME.err; `finish NAME` waits for it and sets `rc`.
declare -A running
launch() {
  local name=$1
  shift
  "$cli" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  running[$name]=$!
  pids+=($!)
}
finish() {
  set +e
  wait "${running[$1]}"
  rc=$?
  set -e
}

# What waits out the link's 2 s time-out, each on a simulator of its own and side by side: an
# answer lost once, and the commands over the whole bus, whose scan ends when the bus stays
# silent for the time-out. (The link's tests prove every timing rule on the virtual clock; this
# shows the serial port's waits are wired to it.)
case_time_out_and_bus_wide_commands() {
  local unit blank unit_serial rows start elapsed_ms
  start_sim "$sim" --fault "silence:serial=${serial},count=1" "$demo"
  start=$(date +%s%N)
  launch lost --device "$dev" --trace query --required "$header_query"
  start_sim "$sim" "$demo"
  launch scan --device "$dev" scan
  start_sim "$sim" "$demo"
  launch backup --device "$dev" backup "$work/backup.zar"
  # A control unit whose key 1 holds three cue rows.
  unit=$(grep -a "QVE154" "$demo" | tr -d '\r')
  blank=$(printf '%*s' $((8 * 97)) '')
  printf '%s\r\n' "${unit:0:106}${blank}${unit:$((106 + 8 * 97))}" >"$work/unit.zar"
  unit_serial=${unit:0:5}
  start_sim "$sim" "$work/unit.zar"
  launch read --device "$dev" --trace read "$unit_serial"

  # The lost answer: the frame goes out again when the time-out has passed, and the second
  # answer is taken without a question.
  finish lost
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  [ "$rc" -eq 0 ] || fail "lost answer: exit status $rc: $(cat "$work/lost.err")"
  [ "$(sends_of "0${serial}<STX>" lost)" -eq 2 ] ||
    fail "lost answer: sent $(sends_of "0${serial}<STX>" lost) times"
  ! grep -q "^? " "$work/lost.err" || fail "lost answer: asked $(grep "^? " "$work/lost.err")"
  [ "$elapsed_ms" -ge 2000 ] || fail "lost answer: asked again after $elapsed_ms ms"
  case "$(cat "$work/lost.out")" in
    "<SOH>y20${serial}<STX>"*"<ETB><ETX>") ;;
    *) fail "lost answer: answer after the repeat: '$(cat "$work/lost.out")'" ;;
  esac

  # scan lists every module of the installation.
  finish scan
  [ "$rc" -eq 0 ] || fail "scan failed ($rc): $(cat "$work/scan.err")"
  [ "$(wc -l <"$work/scan.out")" -eq "$(grep -c . "$demo")" ] ||
    fail "scan listed $(wc -l <"$work/scan.out")"
  grep -q "^QVR637 ${serial}$" "$work/scan.out" || fail "scan lacks the relay module"

  # backup writes back exactly what the modules hold.
  finish backup
  [ "$rc" -eq 0 ] || fail "backup failed ($rc): $(cat "$work/backup.err")"
  cmp -s "$work/backup.zar" "$demo" || fail "backup differs from the installation"

  # read: exactly four row queries for key 1 (key 13 shares its command character and is told
  # apart by the raised tens digit), and the record printed.
  finish read
  [ "$rc" -eq 0 ] || fail "reading the control unit failed ($rc): $(tail -n 3 "$work/read.err")"
  rows=$(grep -c "^[0-9]\{4\} > <SOH>y21${unit_serial}<STX>[0-9][0-9]<ETB>" "$work/read.err" || true)
  [ "$rows" -eq 4 ] || fail "key 1 took $rows row queries"
  [ "$(head -c 20 "$work/read.out")" = "${unit:0:20}" ] ||
    fail "read printed $(head -c 20 "$work/read.out")"
}

# The installation with other settings in the same modules: bank, filter and long-press digits
# moved on by one, every letter after them in the other case, key 1 of the control unit with a
# row in every place, the IR interface's last entry holding its first entry's code.
other_settings() {
  perl -ne '
    s/\r?\n$//;
    my $r = $_;
    substr($r, 12, 3) =~ tr/0-9/1-90/;
    (my $rest = substr($r, 15)) =~ tr/a-zA-Z/A-Za-z/;
    substr($r, 15) = $rest;
    if (substr($r, 5, 6) eq "QVE154") {
      my $rows = ord(substr($r, 11, 1)) > 63 ? 100 : 42;
      substr($r, 82, 8 * $rows) = "04000025" x $rows;
    }
    substr($r, 63 + 63 * 72, 72) = substr($_, 63, 72) if substr($r, 5, 6) eq "QVW281";
    print "$r\r\n";
  ' "$1"
}

# restore writes every module of the file onto modules that hold other settings; a backup then
# gives the file back byte for byte.
case_restore_gives_the_file_back() {
  other_settings "$demo" >"$work/other.zar"
  [ "$(grep -c . "$work/other.zar")" -eq "$(grep -c . "$demo")" ] || fail "other installation"
  ! cmp -s "$work/other.zar" "$demo" || fail "the other installation is the file"
  start_sim "$sim" "$work/other.zar"
  run_cli --device "$dev" restore "$demo"
  [ "$rc" -eq 0 ] || fail "restore failed ($rc): $(cat "$work/out" "$work/err")"
  [ "$(grep -c " written$" "$work/out")" -eq "$(grep -c . "$demo")" ] ||
    fail "restore wrote: $(cat "$work/out")"
  run_cli --device "$dev" backup "$work/backup.zar"
  [ "$rc" -eq 0 ] || fail "backup failed ($rc): $(cat "$work/err")"
  cmp "$work/backup.zar" "$demo" >&2 || fail "the backup after the restore differs from the file"
}

# The journal of a restore puts every module back: after a rollback of each, compare finds the
# installation as it was, and history lists the restore and the put back of each module.
case_rollback_after_restore() {
  local serials s
  start_sim "$sim" "$demo"
  run_cli --device "$dev" backup "$work/orig.zar"
  [ "$rc" -eq 0 ] || fail "backup failed ($rc): $(cat "$work/err")"
  other_settings "$demo" >"$work/other.zar"
  run_cli --device "$dev" restore "$work/other.zar"
  [ "$rc" -eq 0 ] || fail "restore failed ($rc): $(cat "$work/out" "$work/err")"
  run_cli --device "$dev" compare "$work/orig.zar"
  [ "$rc" -eq 1 ] || fail "compare after the restore: exit status $rc"
  serials=$(cut -c 1-5 "$demo")
  for s in $serials; do
    run_cli --device "$dev" rollback "$s"
    [ "$rc" -eq 0 ] || fail "rollback $s: exit status $rc: $(cat "$work/out" "$work/err")"
    grep -qx "$s [A-Z0-9]* written" "$work/out" || fail "rollback $s printed: $(cat "$work/out")"
  done
  run_cli --device "$dev" compare "$work/orig.zar"
  [ "$rc" -eq 0 ] || fail "compare after the rollbacks ($rc): $(grep -v " same$" "$work/out")"
  [ "$(grep -c " same$" "$work/out")" -eq "$(grep -c . "$demo")" ] ||
    fail "compare printed: $(cat "$work/out")"
  run_cli --device "$dev" history
  [ "$rc" -eq 0 ] || fail "history: exit status $rc: $(cat "$work/err")"
  for s in $serials; do
    [ "$(grep -c "^[0-9-]* [0-9:]* $s [A-Z0-9]* restore: " "$work/out")" -eq 1 ] ||
      fail "history of $s: $(grep " $s " "$work/out")"
    [ "$(grep -c "^[0-9-]* [0-9:]* $s [A-Z0-9]* put back: " "$work/out")" -eq 1 ] ||
      fail "history of $s: $(grep " $s " "$work/out")"
  done
  [ "$(grep -c . "$work/out")" -eq $((2 * $(grep -c . "$demo"))) ] ||
    fail "history lists other writes: $(cat "$work/out")"
  run_cli --device "$dev" rollback "${serial}" --before 9
  [ "$rc" -eq 2 ] || fail "rollback of a write the journal does not hold: exit status $rc"
}

# compare after one channel name changed on the bus names exactly that field; restore of listed
# modules writes those only and tells a module that is not on the bus.
case_compare_and_listed_restore() {
  local name dimmer
  start_sim "$sim" "$demo"
  name=$(head -n 1 "$demo" | cut -c 87-108 | sed 's/ *$//')
  "$cli" --device "$dev" write "c${serial}<STX>Sklep" || fail "name write not acknowledged"
  run_cli --device "$dev" compare "$demo"
  [ "$rc" -eq 1 ] || fail "compare: exit status $rc: $(cat "$work/err")"
  [ "$(grep -vc " same$" "$work/out")" -eq 1 ] || fail "compare reported: $(grep -v " same$" "$work/out")"
  grep -qx "${serial} QVR637 differs: channel 3 name file=${name} bus=Sklep" "$work/out" ||
    fail "compare reported: $(grep -v " same$" "$work/out")"

  # The demo and one more dimmer that is not on the bus.
  dimmer=$(grep -a "^20417QVD174" "$demo" | tr -d '\r')
  { cat "$demo"; printf '99999%s\r\n' "${dimmer:5}"; } >"$work/more.zar"
  start_sim "$sim" --verbose "$demo"
  run_cli --device "$dev" restore "$work/more.zar" 99999 "$serial"
  [ "$rc" -eq 1 ] || fail "restore with a module not on the bus: exit status $rc"
  [ "$(cat "$work/out")" = "${serial} QVR637 written
99999 QVD174 not on the bus" ] || fail "restore printed: $(cat "$work/out")"
  ! grep -aq "P20417" "$work/sim1.err" || fail "a module not listed was written"
  grep -aq "P${serial}" "$work/sim1.err" || fail "no header write of the listed module seen"
  run_cli --device "$dev" restore "$demo" 12345
  [ "$rc" -eq 2 ] || fail "restore of a serial the file does not hold: exit status $rc"
}

# Faults never become data, over the real serial path: an answer that names another module is
# no answer; a FIFO named as an installation (in either letter case) is refused at once instead
# of blocking; a backup whose file cannot be written stops before anything is sent.
case_faults_never_become_data() {
  start_sim "$sim" --fault "wrongserial:serial=${serial}" "$demo"
  run_cli --device "$dev" --trace query --required "$header_query"
  [ "$rc" -eq 1 ] || fail "wrong serial echo: exit status $rc"
  [ "$(cat "$work/out")" = "" ] || fail "printed another module's answer: '$(cat "$work/out")'"
  [ "$(sends_of "0${serial}<STX>")" -eq 5 ] || fail "sent $(sends_of "0${serial}<STX>") times"
  grep -q "Not correct answer" "$work/err" || fail "no wrong-answer error: $(cat "$work/err")"

  local fifo
  for fifo in "$work/p.zar" "$work/P.ZAR"; do
    mkfifo "$fifo"
    set +e
    timeout 10 "$cli" --simulate "$fifo" scan >"$work/out" 2>"$work/err"
    rc=$?
    set -e
    [ "$rc" -eq 1 ] || fail "orv-cli --simulate $(basename "$fifo"): exit status $rc: $(cat "$work/err")"
    grep -q "not a regular file" "$work/err" || fail "no reason for a FIFO: $(cat "$work/err")"
  done
  set +e
  timeout 10 "$sim" --pty "$work/p.zar" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "orv-sim --pty on a FIFO: exit status $rc"
  grep -q "not a regular file" "$work/err" || fail "orv-sim gives no reason: $(cat "$work/err")"

  start_sim "$sim" --verbose "$demo"
  run_cli --device "$dev" backup "$work/no-such-folder/house.zar"
  [ "$rc" -eq 1 ] || fail "backup into a missing folder: exit status $rc"
  grep -q "cannot write" "$work/err" || fail "backup gives no reason: $(cat "$work/err")"
  # A query after it: once it is answered, the simulator has logged every frame sent before.
  run_cli --device "$dev" query --required "$header_query"
  [ "$rc" -eq 0 ] || fail "the simulator stopped answering ($rc)"
  [ "$(grep -c . "$work/sim1.err")" -eq 1 ] || fail "frames sent before the check: $(cat "$work/sim1.err")"
}

# Options a command does not take stop orv-cli before anything is sent.
case_options_after_the_command() {
  start_sim "$sim" --verbose "$demo"
  local args
  for args in "query --required --trace $header_query" "query $header_query --trace" \
    "write --required P${serial}<STX>135" "scan --bogus"; do
    # shellcheck disable=SC2086 # the words are the command line
    run_cli --device "$dev" $args
    [ "$rc" -eq 2 ] || fail "exit status $rc for: $args"
    grep -q "does not take the option" "$work/err" || fail "no reason for: $args: $(cat "$work/err")"
  done
  run_cli --device "$dev" query -- "$header_query"
  [ "$rc" -eq 0 ] || fail "a TEXT after -- was not sent ($rc): $(cat "$work/err")"
  # The simulator saw only the frame of the last command.
  [ "$(grep -c . "$work/sim0.err")" -eq 1 ] || fail "frames sent: $(cat "$work/sim0.err")"
}

# The build puts the demo installation beside each program, and a program takes the one beside
# it before the source tree's.
case_demo_beside_the_program() {
  local folder
  for folder in "$orv_folder" "$(dirname "$sim")" "$(dirname "$cli")"; do
    cmp -s "$folder/demo.zar" "$demo" || fail "no demo installation beside the program in $folder"
  done
  # Copies of the programs beside an installation of their own: one module, serial 99999.
  mkdir "$work/elsewhere"
  cp "$sim" "$cli" "$work/elsewhere/"
  printf '99999%s\r\n' "$(head -n 1 "$demo" | tr -d '\r' | cut -c 6-)" >"$work/elsewhere/demo.zar"
  start_sim "$work/elsewhere/$(basename "$sim")"
  run_cli --device "$dev" query --required "099999<STX>"
  [ "$rc" -eq 0 ] || fail "orv-sim did not load the installation beside it ($rc)"
  cli="$work/elsewhere/$(basename "$cli")"
  run_cli --simulate query --required "099999<STX>"
  [ "$rc" -eq 0 ] || fail "orv-cli --simulate did not load the installation beside it ($rc)"
}

# locate finds the module whose test button the simulator holds: a dimmer (its level answer) and
# a relay module (its state answer); a lit dimmer elsewhere is no press.
case_locate() {
  local dimmer=20533 relay=10231
  start_sim "$sim" --press "$dimmer" "$demo"
  run_cli --device "$dev" locate --timeout 20
  [ "$rc" -eq 0 ] || fail "locate failed ($rc): $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$dimmer QVD259 channel 1" ] || fail "locate printed '$(cat "$work/out")'"
  start_sim "$sim" --press "$relay" "$demo"
  run_cli --device "$dev" locate --timeout 20
  [ "$rc" -eq 0 ] || fail "locate failed ($rc): $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$relay QVR637 channel 1" ] || fail "locate printed '$(cat "$work/out")'"
  # Nobody presses: the time-out ends it with exit 1 and nothing on the output.
  start_sim "$sim" "$demo"
  run_cli --device "$dev" locate --timeout 1
  [ "$rc" -eq 1 ] || fail "locate without a press: exit $rc"
  [ ! -s "$work/out" ] || fail "locate without a press printed '$(cat "$work/out")'"
}

# keys prints the unit's scenes with the names of their targets; after key 2 got another name and
# other rows through restore, keys prints the new scene and a backup holds exactly the new area.
case_key_scenes() {
  start_sim "$sim" "$demo"
  run_cli --device "$dev" keys 95001
  [ "$rc" -eq 0 ] || fail "keys failed ($rc): $(cat "$work/err")"
  [ "$(grep -c '^Key ' "$work/out")" -eq 24 ] || fail "keys printed: $(cat "$work/out")"
  grep -q '^Key 3 "Kino" long 1.0 s, short 0.5 s, LEDs 000000000000, start "??????????"$' \
    "$work/out" || fail "key 3: $(cat "$work/out")"
  grep -q '^    1  IR      B 2  Adr  3  01          TV obývák (TV zapnout)$' "$work/out" ||
    fail "IR row: $(cat "$work/out")"
  perl -ne '
    s/\r?\n$//;
    my $r = $_;
    if (substr($r, 5, 6) eq "QVE154") {
      substr($r, 882, 21) = sprintf("%-21s", "Noc");
      substr($r, 945, 800) = sprintf("%-800s", "02030:000400001501011500");
    }
    print "$r\r\n";
  ' "$demo" >"$work/scene.zar"
  run_cli --device "$dev" restore "$work/scene.zar" 95001
  [ "$rc" -eq 0 ] || fail "restore failed ($rc): $(cat "$work/out" "$work/err")"
  run_cli --device "$dev" keys 95001 2
  [ "$rc" -eq 0 ] || fail "keys 2 failed ($rc): $(cat "$work/err")"
  printf '%s\n' 'Key 2 "Noc" long 1.0 s, short 0.5 s, LEDs 000000000000, start "??????????"' \
    '    1  relay   B 0  Adr  3  On          Chodba' \
    '    2  wait    B    Adr     1.5 s' \
    '    3  dimmer  B 1  Adr  1  50 %        Ložnice strop' >"$work/expected"
  diff "$work/expected" "$work/out" >&2 || fail "keys 2 after the restore"
  run_cli --device "$dev" backup "$work/backup.zar"
  [ "$rc" -eq 0 ] || fail "backup failed ($rc): $(cat "$work/err")"
  cmp "$work/backup.zar" "$work/scene.zar" >&2 || fail "the unit does not hold the new key area"
  run_cli --device "$dev" keys 95001 25
  [ "$rc" -eq 2 ] || fail "keys 25: exit status $rc"
}

# The control unit's clock: a skew set on the simulator shows as the difference; --set now brings
# it under 2 s and a later read agrees.
case_clock_skew_and_set_now() {
  local unit=95001 d
  start_sim "$sim" --clock-skew -3600 "$demo"
  run_cli --device "$dev" clock "$unit"
  [ "$rc" -eq 0 ] || fail "clock: exit status $rc: $(cat "$work/err")"
  d=$(sed -n 's/^difference \(-\{0,1\}[0-9]*\) s.*/\1/p' "$work/out")
  [ -n "$d" ] && [ "$d" -ge -3601 ] && [ "$d" -le -3599 ] || fail "skew -3600 read as '$(cat "$work/out")'"
  grep -q "set the time" "$work/out" || fail "an hour behind is not marked: $(cat "$work/out")"
  run_cli --device "$dev" clock "$unit" --set now
  [ "$rc" -eq 0 ] || fail "clock --set now: exit status $rc: $(cat "$work/err")"
  for run in set later; do
    [ "$run" = set ] || run_cli --device "$dev" clock "$unit"
    d=$(sed -n 's/^difference \(-\{0,1\}[0-9]*\) s.*/\1/p' "$work/out")
    [ -n "$d" ] && [ "$d" -gt -2 ] && [ "$d" -lt 2 ] || fail "after --set now ($run): '$(cat "$work/out")'"
  done
  run_cli --device "$dev" clock "$unit" --set "15.03.09 18:30:00"
  grep -q "^unit   15.03.09 18:30:0[01]$" "$work/out" || fail "typed time not read back: $(cat "$work/out")"
}

# run-key starts key 2 of the demo unit (bank 4, unit address 01), whose scene sets bank 1
# address 04 to 30 %: the level query reports it afterwards.
case_run_key_changes_a_level() {
  start_sim "$sim" "$demo"
  local level_query="JINA?f104<STX>"
  run_cli --device "$dev" query --required "$level_query"
  case "$(cat "$work/out")" in *30"<ETB><ETX>") fail "level already 30 before the key" ;; esac
  run_cli --device "$dev" run-key 95001 2
  [ "$rc" -eq 0 ] || fail "run-key: exit status $rc: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "sent <SOH>fP401<STX>02B<ETB><ETX>" ] || fail "run-key sent '$(cat "$work/out")'"
  run_cli --device "$dev" query --required "$level_query"
  case "$(cat "$work/out")" in
    "<SOH>?f104<STX>"*30"<ETB><ETX>") ;;
    *) fail "level after run-key: '$(cat "$work/out")'" ;;
  esac
}

case "$case_name" in
  Locate) case_locate ;;
  Query) case_query ;;
  Write) case_write ;;
  DamagedAnswers) case_damaged_answers ;;
  TimeOutAndBusWideCommands) case_time_out_and_bus_wide_commands ;;
  OptionsAfterTheCommand) case_options_after_the_command ;;
  FaultsNeverBecomeData) case_faults_never_become_data ;;
  DemoBesideTheProgram) case_demo_beside_the_program ;;
  RestoreGivesTheFileBack) case_restore_gives_the_file_back ;;
  CompareAndListedRestore) case_compare_and_listed_restore ;;
  RollbackAfterRestore) case_rollback_after_restore ;;
  KeyScenes) case_key_scenes ;;
  ClockSkewAndSetNow) case_clock_skew_and_set_now ;;
  RunKeyChangesALevel) case_run_key_changes_a_level ;;
  *) fail "no such case" ;;
esac
