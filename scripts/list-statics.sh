#!/usr/bin/env bash
# Lists the mutable process-wide statics and thread-locals of a source tree, one "path name" line
# each: every variable declared static, thread_local or at namespace scope that is neither const
# nor constexpr (a static member is listed where its class declares it). The slot of the static
# access point template is one line, however many points there are; --points lists the points'
# names instead.
#
#   scripts/list-statics.sh [--root DIR]                 # the statics under DIR/src (default: .)
#   scripts/list-statics.sh [--root DIR] --points        # the access points' names
#   scripts/list-statics.sh [--root DIR] --check DOC     # fails naming each static DOC does not list
#
# DOC lists a static in a table row that holds both `path` and `name` in backticks; the check is
# how the inventory in ARCHITECTURE.md stays the whole list.
set -euo pipefail

root=.
mode=list
doc=
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root=$2; shift 2 ;;
    --points) mode=points; shift ;;
    --check) mode=check; doc=$2; shift 2 ;;
    *) echo "list-statics: unknown argument '$1' (expected --root DIR, --points or --check DOC)" >&2; exit 2 ;;
  esac
done
if [ ! -d "$root/src" ]; then
  echo "list-statics: no src folder under '$root'" >&2
  exit 2
fi

statics() {
  (cd "$root" && find src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 awk '
      function strip_templates(text,   before) {
        do { before = text; gsub(/<[^<>]*>/, "", text) } while (text != before)
        return text
      }
      function report(text,   head, name) {
        text = strip_templates(text)
        sub(/\/\/.*/, "", text)
        if (text ~ /(^|[^A-Za-z_0-9])(const|constexpr|using|typedef|friend|class|struct|enum|operator|return|extern|template|namespace)([^A-Za-z_0-9]|$)/) return
        head = text
        sub(/[={;[].*/, "", head)
        # Initialised in parentheses: a thread-local (never a function), or arguments that begin
        # with a literal. Otherwise parentheses make it a function.
        if (head ~ /[A-Za-z_][A-Za-z_0-9]*[ \t]*\(/ && (head ~ /thread_local/ || head ~ /\([ \t]*["0-9-]/)) sub(/[ \t]*\(.*/, "", head)
        if (head ~ /\(/ || head ~ /::[ \t]*[A-Za-z_][A-Za-z_0-9]*[ \t]*$/) return  # a function, or a member defined out of its class
        if (!match(head, /[A-Za-z_][A-Za-z_0-9]*[ \t]*$/)) return
        name = substr(head, RSTART, RLENGTH)
        gsub(/[ \t]/, "", name)
        print FILENAME " " name
      }
      /^[ \t]*((static|inline|thread_local)[ \t]+)+[A-Za-z_]/ { report($0); next }
      FILENAME ~ /\.cpp$/ && /^[A-Za-z_][A-Za-z_0-9:<>, *&]*[ *&]+[A-Za-z_][A-Za-z_0-9]*[ \t]*(=[^=]|\{|;)/ { report($0) }
    ')
}

case "$mode" in
  list) statics ;;
  points)
    (cd "$root" && grep -rhoE '(StaticAccessPoint|PortsAccessPoint|ServicePoint)<"[^"]+"' src |
      sed -E 's/.*<"([^"]+)"/\1/' | sort -u) ;;
  check)
    missing=0
    while read -r path name; do
      if ! grep -F "\`$path\`" "$doc" | grep -qF "\`$name\`"; then
        echo "list-statics: $path declares the mutable static '$name', which $doc does not list" >&2
        missing=$((missing + 1))
      fi
    done < <(statics)
    if [ "$missing" -gt 0 ]; then
      echo "list-statics: $missing unlisted; list each with why it is one, or reach it another way" >&2
      exit 1
    fi ;;
esac
