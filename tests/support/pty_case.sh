# Sourced by the pseudo-terminal test scripts after they set `case_name`: a work folder `work`,
# the list `pids` of the processes the case starts, and a clean-up that ends them and removes the
# folder when the case ends in any way (also when it fails or is stopped). `fail` reports and
# ends the case; a script may define its own after sourcing this.
work=$(mktemp -d)
pids=()
# The programs keep their write journal in the case's folder, never in the user's.
export XDG_DATA_HOME=$work/data

# The direct children of a process (PHP's web server forks its workers, which outlive it).
children_of() {
  local status line
  for status in /proc/[0-9]*/status; do
    while IFS= read -r line; do
      case $line in
        PPid:*)
          [ "${line##*[[:space:]]}" = "$1" ] && { status=${status#/proc/}; echo "${status%/status}"; }
          break
          ;;
      esac
    done 2>/dev/null <"$status"
  done
  return 0
}

# Ends the processes and their children (noted before, as they are orphaned when it ends).
end_processes() {
  local p all=()
  for p in "$@"; do all+=("$p" $(children_of "$p")); done
  for p in "${all[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}

cleanup() {
  end_processes "${pids[@]}"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}
