# shellcheck shell=bash
# Helpers of the end-to-end tests of estimate files and the batch commands,
# sourced after lib.sh: runs of keihi with arguments, and a run fed through
# a FIFO that may start under another user.

# Texts the tests that source this file look for.
# shellcheck disable=SC2034
readonly SETTINGS_PROMPT=" 番号を入力してください。次画面は 10 or N、初期設定は C or B、終了 0 or Q ? "
# shellcheck disable=SC2034
readonly MENU_PROMPT="    ﾌｧﾝｸｼｮﾝｷｰまたは、番号を入力してください。? "
# shellcheck disable=SC2034
readonly SAVE_FAILED="見積ファイルを保存できませんでした: "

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

# start_fed_args DIR OUT COMMAND...: start_fed of lib.sh for any command
# (keihi with arguments, or under setpriv), started in DIR.
start_fed_args() {
  local dir=$1
  E2E_FED_OUT=$2
  shift 2
  mkfifo answers.fifo
  # The output files are made before this returns: the child may not have
  # run its own redirections yet when the first wait reads them.
  : >"$E2E_FED_OUT"
  : >"$E2E_FED_OUT.err"
  (cd "$dir" && exec timeout "$E2E_TIMEOUT" "$@") >>"$E2E_FED_OUT" 2>>"$E2E_FED_OUT.err" <answers.fifo &
  E2E_FED_PID=$!
  on_exit "kill $E2E_FED_PID 2>/dev/null"
  trap '' PIPE
  exec 3>answers.fifo
}

# toml_value FILE KEY: the value of a top-level key of an estimate file.
toml_value() { awk -v key="$2" '/^\[/ { exit } $1 == key && $2 == "=" { sub(/^[^=]*= */, ""); print; exit }' "$1"; }

# expect_value WHAT FILE KEY VALUE: the estimate file holds KEY = VALUE.
expect_value() {
  local what=$1 file=$2 key=$3 expected=$4 actual
  actual=$(toml_value "$file" "$key")
  if [[ $actual != "$expected" ]]; then fail "$what: $key = '$actual' in $file, expected '$expected'"; fi
}
