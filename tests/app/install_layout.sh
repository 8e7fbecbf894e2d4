#!/usr/bin/env bash
# cmake --install into a fresh prefix puts in place the program with its add-in folder beside
# it, the help documents in "Help" beside "bin" (where the program looks for them), the icon
# in every size of the hicolor theme and as SVG, a valid desktop entry and the example result
# in "share/velorn/examples".
# Usage: install_layout.sh <cmake> <build folder>
set -euo pipefail

cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" > /dev/null

failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

if ! [ -f "$prefix/bin/velorn" ] || ! [ -x "$prefix/bin/velorn" ]; then
  fail "bin/velorn is not an installed program"
fi
[ -d "$prefix/bin/addin" ] || fail "bin/addin is missing"

documents="$(dirname "$0")/../../help/documents"
for page in "$documents"/*.htm; do
  name=$(basename "$page")
  cmp -s "$page" "$prefix/Help/$name" || fail "Help/$name is not the page $name"
done
[ -f "$prefix/Help/index.htm" ] || fail "Help/index.htm is missing"

example=share/velorn/examples/plate-with-hole.qvd
cmp -s "$(dirname "$0")/../../examples/plate-with-hole.qvd" "$prefix/$example" \
  || fail "$example is not the example result"

# Each PNG is the size its folder says, read from the file's own header; the SVG is an SVG.
python3 - "$prefix/share/icons/hicolor" <<'PY' || failures=$((failures + 1))
import struct, sys, xml.etree.ElementTree as et
theme, bad = sys.argv[1], []
for size in (16, 32, 48, 64, 128, 256):
    name = '%s/%dx%d/apps/velorn.png' % (theme, size, size)
    try:
        with open(name, 'rb') as f:
            head = f.read(24)
    except OSError:
        head = b''
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR' or struct.unpack('>II', head[16:24]) != (size, size):
        bad.append(name + ' is not a %d by %d PNG' % (size, size))
name = theme + '/scalable/apps/velorn.svg'
try:
    if et.parse(name).getroot().tag != '{http://www.w3.org/2000/svg}svg':
        bad.append(name + ' is not an SVG picture')
except (OSError, et.ParseError) as error:
    bad.append('%s: %s' % (name, error))
if bad:
    print('\n'.join(bad))
    sys.exit(1)
PY

desktop="$prefix/share/applications/velorn.desktop"
if [ -f "$desktop" ]; then
  for line in 'Type=Application' 'Name=Velorn' 'Exec=velorn %f' 'Icon=velorn' 'Categories=Science;Engineering;'; do
    grep -qxF "$line" "$desktop" || fail "velorn.desktop lacks the line $line"
  done
  ! grep -q '^MimeType=' "$desktop" || fail "velorn.desktop names MIME types"
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$desktop" || fail "velorn.desktop does not validate"
  fi
else
  fail "share/applications/velorn.desktop is missing"
fi

[ "$failures" -eq 0 ] && echo "passed"
exit $((failures > 0))
