# shellcheck shell=bash
# The program's texts as every end-to-end test looks for them, plain and
# terminal alike: the prompts (each with the "? " of the line input), the
# questions, the notices and the status line of printing. Sourced by
# lib.sh and keihi_tmux_lib.sh; a test names a text by these, never by a
# copy of its own.
# shellcheck disable=SC2034

[[ -n ${E2E_TEXTS:-} ]] && return 0
readonly E2E_TEXTS=1

# The settings screen.
readonly SETTINGS_PROMPT=" 番号を入力してください。次画面は 10 or N、初期設定は C or B、終了 0 or Q ? "
readonly NAME_PROMPT="  １．工事名称　　? "
readonly BASE_PROMPT="  ２．経費対象（直接工事費＋仮設費）？   区分の番号を入力? "
readonly TRANSPORT_PROMPT="  ３．運搬費　　  区分の番号を入力 ? "
readonly SAFETY_PROMPT="  ４．安全費　　  区分の番号を入力 ? "
readonly SETTINGS_LABELS="   名称   対象   運搬   安全   環境          －－   －－   －－   －－   次面"

# The input menu.
readonly MENU_PROMPT="    ﾌｧﾝｸｼｮﾝｷｰまたは、番号を入力してください。? "
readonly DIRECT_COST_PROMPT="    ２．直  接  工  事  費    ? "
# After a direct cost below the lowest, the key that goes back to it.
readonly DIRECT_COST_AGAIN="  直接工事費を再入力　何かキーを ? "
readonly MENU_LABELS="   計算   直工   二次   積運   積準          積技   積仮   積役   積安   積環"

# Refusals and the overflow screen.
readonly REENTRY="再入力してください"
readonly OVERFLOW="計算結果がオーバーフローしました(ERR=6)"

# The result screen's question, the print dialogue and the ends.
readonly PRINT_QUESTION="用紙をプリンターにセットしてください。印刷しますか。Y / N / B / Q ? "
readonly PAPER_PROMPT="    Ｂ４縦 --1,　Ａ４横 --2　選択してください。? "
readonly MARGIN_PROMPT="    上部余白文字数[ 1～5 ] ＝? "
readonly NOTICE_ROW="   ***  印  刷  中  ***   ちょっとお待ちください。"
readonly FINAL_QUESTION="終了しますか。Y / N / B ? "
readonly FINAL_GOODBYE="　　おつかれさま　　　"
readonly QUIT_QUESTION="終了しますか。Y / N ? "
readonly QUIT_GOODBYE="    おつかれさま"

# The estimate file's save failure, before the file and the reason.
readonly SAVE_FAILED="見積ファイルを保存できませんでした: "
# The other notices of the estimate file's saves, before the file's name
# (and the reason in （） after it): the backup a restart made, one that
# could not be made, a save that went beside a file someone else changed,
# an owner that could not be kept.
readonly BACKUP_KEPT="前の見積を残しました: "
readonly BACKUP_FAILED="前の見積を残せないため保存していません: "
readonly SAVED_ELSEWHERE="ほかで変更されたファイルは残し、別名で保存しました: "
readonly OWNER_NOT_KEPT="保存しましたが所有者を保てませんでした: "
# The last line of a run that ended with a change unsaved, after
# "keihi: FILE: " and before the reason in （）.
readonly UNSAVED_AT_END="変更を保存できませんでした"
# Why keihi FILE is refused: a lock that cannot be had (the reason follows
# in （）), a file of two names, a link planted in a shared folder.
readonly LOCK_UNAVAILABLE="ロックファイルを開けません"
readonly HARD_LINKED="ほかの名前（ハードリンク）もあるファイルは開けません"
readonly PLANTED_LINK="共有フォルダにある他人のリンクです"

# The status line below the printing notice: its start, the words before
# why there is no PDF, and the whole line for a report file and its PDF
# (printed_line PRN PDF), or for a report file without a PDF and why
# (no_pdf_line PRN REASON).
readonly PRINTED_TO="    印刷先: "
readonly NO_PDF="PDFなし: "
printed_line() { printf '%s%s、%s' "$PRINTED_TO" "$1" "$2"; }
no_pdf_line() { printf '%s%s（%s%s）' "$PRINTED_TO" "$1" "$NO_PDF" "$2"; }
