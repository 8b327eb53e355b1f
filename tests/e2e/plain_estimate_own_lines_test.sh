#!/usr/bin/env bash
# An estimate file written by hand keeps the estimator's own lines through
# keihi FILE: one amount changed on the input menu rewrites only its value.
# The comments (whole lines and after a value), blank lines, key order,
# spacing and number forms stay; the keys the file lacked are added at the
# end with their comments, then the results, in the file's own line ends.
# Each row compares the saved file byte for byte with the expected text.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
e2e_begin

# The file as the estimator keeps it: no print answers yet, no results.
cat >hand.toml <<'EOF'
# 第1回変更 2026-03-02 設計変更による増額（推進区間 120 m）
# 第2回変更 2026-05-11 二次製品の単価見直し

directCost    = 11_500_000   # 当初 11,500,000 円
projectName = '市道１号線 下水道 第２工区'   # 発注者の呼び方

# 区分
baseCategory = 1.0
transportCategory = 2   # 推進（郊外）
safetyCategory = 1
environmentCategory = 2

secondaryProductsCost = 2_300_000
builtUpTransport = 0
builtUpPreparation = 0
builtUpTechnicalManagement = 0
temporaryWorksCost = 850000.0
servicesCost = 0
builtUpSafety = 0
builtUpEnvironment = 0
EOF

# After the direct cost is changed to 12,000,000.
cat >expected.toml <<'EOF'
# 第1回変更 2026-03-02 設計変更による増額（推進区間 120 m）
# 第2回変更 2026-05-11 二次製品の単価見直し

directCost    = 12000000   # 当初 11,500,000 円
projectName = '市道１号線 下水道 第２工区'   # 発注者の呼び方

# 区分
baseCategory = 1.0
transportCategory = 2   # 推進（郊外）
safetyCategory = 1
environmentCategory = 2

secondaryProductsCost = 2_300_000
builtUpTransport = 0
builtUpPreparation = 0
builtUpTechnicalManagement = 0
temporaryWorksCost = 850000.0
servicesCost = 0
builtUpSafety = 0
builtUpEnvironment = 0
# 印刷の用紙（1 B4縦, 2 A4横）
paperLayout = 1
# 印刷の上余白（1～5）
topMargin = 1

# 計算結果: 保存のたびに計算し直して書く。読み込むときは使わない。
[results]
# 共通運搬費の経費対象額
transportBase = 12850000
# 率による運搬費
transport = { amount = 370000, formulaText = "*Ur  Ur= 60.9 * P ^ -0.1864 =", limitApplied = false }
# 運搬費率（%）
transportRatePercent = 2.88
# 準備費・技術管理費の経費対象額
expenseBase = 12000000
# 率による準備費
preparation = { amount = 133000, formulaText = "    ( 0.0049 * P + 75 ) * 1,000.", limitApplied = false }
# 技術管理費
technicalManagement = { amount = 120000, formulaText = " * 0.01", limitApplied = false }
# 営繕損料・労務者輸送費・安全費の対象額
targetAmount = 13473000
# 営繕損料
siteFacilities = { amount = 202000, formulaText = " * 0.015", limitApplied = false }
# 労務者輸送費
workerTransport = { amount = 269000, formulaText = " * 0.02", limitApplied = false }
# 安全費
safety = { amount = 396000, formulaText = " * 0.0294", limitApplied = false }
# 環境対策費
environment = { amount = 297000, formulaText = "* i  i=111.4*P1^-0.2334=", limitApplied = false }
# 環境対策費率（%）
environmentRatePercent = 2.48
# 純工事費
netConstructionCost = 14637000
# 共通仮設費
commonTemporaryCost = 2637000
# 現場管理費の対象額
siteManagementTarget = 13487000
# 現場管理費
siteManagement = { amount = 2427000, formulaText = " * 0.18", limitApplied = false }
# 工事原価
constructionCost = 17064000
# 一般管理費
generalAdministration = { amount = 2218000, formulaText = " * 0.13", limitApplied = false }
# 工事価格
constructionPrice = 19282000
EOF

crlf() { sed 's/$/\r/' "$1"; }

# run_in DIR LOCALE OUT ANSWER...: keihi est.toml in DIR under LOCALE with
# the answers piped in, the output in OUT and its errors in OUT.err.
run_in() {
  local dir=$1 locale=$2 out=$3
  shift 3
  answers "$@" >"$dir/$out.in"
  (cd "$dir" && LC_ALL=$locale exec timeout "$E2E_TIMEOUT" "$KEIHI" est.toml) \
    <"$dir/$out.in" >"$dir/$out" 2>"$dir/$out.err"
  RC=$?
}

# what | locale | its character map | how the file is written (plain, crlf)
rows=(
  "a hand-written file|C.UTF-8|UTF-8|plain"
  "a hand-written file under ja_JP.eucJP|ja_JP.eucJP|EUC-JP|plain"
  "a hand-written file with CRLF line ends|ja_JP.UTF-8|UTF-8|crlf"
)
n=0
skipped=()
for row in "${rows[@]}"; do
  IFS='|' read -r what locale charmap form <<<"$row"
  if [[ $(LC_ALL=$locale locale charmap 2>/dev/null) != "$charmap" ]]; then
    skipped+=("$what: locale $locale is not installed (scripts/install-deps.sh test generates it)")
    continue
  fi
  dir=row$((++n))
  mkdir "$dir"
  if [[ $form == crlf ]]; then
    crlf hand.toml >"$dir/est.toml"
    crlf expected.toml >"$dir/expected.toml"
  else
    cp hand.toml "$dir/est.toml"
    cp expected.toml "$dir/expected.toml"
  fi
  # To the input menu, the direct cost, back out.
  run_in "$dir" "$locale" out N 2 12000000 0
  expect_status "$what" 0
  if [[ -s $dir/out.err ]]; then fail "$what: standard error: $(head -c 200 "$dir/out.err")"; fi
  if ! cmp -s "$dir/est.toml" "$dir/expected.toml"; then
    fail "$what: the saved file differs from the expected text:
$(diff "$dir/expected.toml" "$dir/est.toml" | head -n 20)"
  fi
  # Reopened and calculated again, the file stays as it is.
  cp "$dir/est.toml" "$dir/saved.toml"
  run_in "$dir" "$locale" again N 計算 Q
  expect_status "$what, reopened" 0
  if ! result_screen "$dir/again" | grep -q '12,000,000'; then
    fail "$what: no result screen of 12,000,000 when reopened"
  fi
  if ! cmp -s "$dir/est.toml" "$dir/saved.toml"; then fail "$what: a calculation again changed the file"; fi
done

if ((${#skipped[@]} > 0 && E2E_FAILURES == 0)); then e2e_skip "${skipped[*]}"; fi
e2e_end
