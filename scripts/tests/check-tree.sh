#!/usr/bin/env bash
# Checks of the source tree itself: no file holds the markers of an unfinished merge, and every
# shell script of the project parses. Run by CTest from the repository root.
set -u
cd "$1" || exit 2
status=0
markers=$(git grep -n -I -E '^(<<<<<<< |>>>>>>> |=======$)' -- . ':!*.md' 2>/dev/null)
markers_md=$(git grep -n -I -E '^(<<<<<<< |>>>>>>> )' -- '*.md' 2>/dev/null)
if [ -n "$markers$markers_md" ]; then
  echo "Merge conflict markers left in the tree:"
  printf '%s\n' "$markers" "$markers_md" | sed '/^$/d'
  status=1
fi
while IFS= read -r script; do
  if ! err=$(bash -n "$script" 2>&1); then
    echo "$script does not parse: $err"
    status=1
  fi
done < <(git ls-files '*.sh' '.ci/run')
exit $status
