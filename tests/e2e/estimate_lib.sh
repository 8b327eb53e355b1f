# shellcheck shell=bash
# Helpers of the end-to-end tests of estimate files and the batch commands,
# sourced after lib.sh: runs of keihi with arguments.

# run_args OUT INPUT ARG...: the program with the arguments, INPUT as its
# standard input, its output in OUT and its errors in OUT.err; RC as
# run_keihi leaves it.
run_args() {
  local out=$1 input=$2
  shift 2
  timeout "$E2E_TIMEOUT" "$KEIHI" "$@" <"$input" >"$out" 2>"$out.err"
  RC=$?
}

# run_file OUT FILE ANSWER...: keihi FILE with the answers piped in.
run_file() {
  local out=$1 file=$2
  shift 2
  answers "$@" >"$out.in"
  run_args "$out" "$out.in" "$file"
}

# toml_value FILE KEY: the value of a top-level key of an estimate file.
toml_value() { awk -v key="$2" '/^\[/ { exit } $1 == key && $2 == "=" { sub(/^[^=]*= */, ""); print; exit }' "$1"; }

# expect_value WHAT FILE KEY VALUE: the estimate file holds KEY = VALUE.
expect_value() {
  local what=$1 file=$2 key=$3 expected=$4 actual
  actual=$(toml_value "$file" "$key")
  if [[ $actual != "$expected" ]]; then fail "$what: $key = '$actual' in $file, expected '$expected'"; fi
}
