# Sourced by the pseudo-terminal test scripts after they set `case_name`: a work folder `work`,
# the list `pids` of the processes the case starts, and a clean-up that ends them and removes the
# folder when the case ends in any way (also when it fails or is stopped). `fail` reports and
# ends the case; a script may define its own after sourcing this.
work=$(mktemp -d)
pids=()

cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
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
