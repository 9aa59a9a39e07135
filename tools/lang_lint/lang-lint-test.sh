#!/usr/bin/env bash
# Runs lang_lint over a planted tree: a prefab and a source that name keys the table lacks fail
# with the file, the place and the key; keys the table has, prefixes completed at run time and
# texts that are no keys pass. Registered as the test lang_lint_unknown_keys.
set -euo pipefail
lint="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefabs" "$work/src/screen"
cat >"$work/language.json" <<'JSON'
{"LocalizationTable": [{"Key": "Code.Common.Ok", "ko-KR": "확인", "en-US": "OK"}]}
JSON
cat >"$work/prefabs/Popup.json" <<'JSON'
{"root": {"components": [{"$type": "Label", "text": "Code.Common.Ok"},
                         {"$type": "Label", "text": "Code.Common.Missing"}]}}
JSON
cat >"$work/src/screen/Screen.cpp" <<'CPP'
const char* ok = "Code.Common.Ok";
const std::string grade = std::string("Code.Grade.") + name;
const char quote = '"'; const char* lost = "Code.Screen.Lost";
CPP
set +e
output=$("$lint" --prefabs "$work/prefabs" --sources "$work/src" "$work/language.json" 2>&1)
status=$?
set -e
fail() { echo "FAIL: $1"; echo "$output"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -qF "$work/prefabs/Popup.json: /root/components/1/text: error: the text key 'Code.Common.Missing' is not in the language table" <<<"$output" ||
  fail "the prefab's unknown key is not named"
grep -qF "$work/src/screen/Screen.cpp:3: error: the text key 'Code.Screen.Lost' is not in the language table" <<<"$output" ||
  fail "the source's unknown key is not named with its line"
[ "$(grep -c "error:" <<<"$output")" -eq 2 ] || fail "expected exactly two errors"
# With both keys in the table the same tree passes.
cat >"$work/language.json" <<'JSON'
{"LocalizationTable": [{"Key": "Code.Common.Ok", "ko-KR": "확인", "en-US": "OK"},
  {"Key": "Code.Common.Missing", "ko-KR": "없음", "en-US": "Missing"},
  {"Key": "Code.Screen.Lost", "ko-KR": "분실", "en-US": "Lost"}]}
JSON
"$lint" --prefabs "$work/prefabs" --sources "$work/src" "$work/language.json" >/dev/null 2>&1 ||
  fail "a tree whose keys are all in the table fails"
echo "lang_lint unknown keys: ok"
