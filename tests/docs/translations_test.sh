#!/usr/bin/env bash
# Every message of the command line (po/ja.po) and every paragraph of the
# manual (po/man/ja.po) has its Japanese translation, up to date with the
# sources: a new or changed text shows here, named, until it is translated.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in xgettext msgmerge msgattrib po4a-updatepo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
exec bash "$source_dir/scripts/translations.sh" check
