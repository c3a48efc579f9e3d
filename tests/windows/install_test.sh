#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows release as a user gets it, under Wine: the zip holds the release folder, and the
# installer, run silently, puts every file of it in the chosen folder with the Start menu folder,
# "Open with" for .log files and the "Apps & features" entry, from which the silent uninstall
# takes everything away again: every file and registry key it made, and nothing else.
#   install_test.sh ZIP SETUP
# Runs in a Wine prefix whose server is up (scripts/test --windows).
set -euo pipefail

zip=$1
setup=$2
release=${zip%.zip}
version=$(basename "$release" | sed 's/^Ostrel-\(.*\)-windows-x64$/\1/')
folder='C:\OstrelInstallTest'
installed=$WINEPREFIX/drive_c/OstrelInstallTest
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ostrel"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel'
classes='HKLM\Software\Classes'
open_with="$classes\Applications\ostrel.exe\shell\open\command"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The release folder: the program, the papers, the version filled in.
for file in ostrel.exe ostrel-report.exe README.txt LICENSE.txt; do
  [ -s "$release/$file" ] || fail "no $file in the release"
done
[ "$(find "$release/notices" -type f -size +0 | wc -l)" -ge 3 ] || fail "the notices are missing"
grep -q "version $version" "$release/README.txt" || fail "README.txt does not name $version"

# The zip: exactly the release folder.
unzipped=$(mktemp -d)
trap 'rm -rf "$unzipped"' EXIT
unzip -q "$zip" -d "$unzipped"
diff -r "$release" "$unzipped/$(basename "$release")" >&2 || fail "the zip differs from $release"

has_key() { wine reg query "$1" /reg:64 >/dev/null 2>&1; }
# The uninstaller runs from a copy of itself and returns at once: the folder going away (its
# last step) is the sign that it has finished.
uninstall() {
  wine "$folder\uninstall.exe" /S || fail "the uninstaller exited with $?"
  # A loaded machine slows Wine down a lot: two minutes at most.
  for _ in $(seq 240); do
    [ -e "$installed" ] || break
    sleep 0.5
  done
}

# Wine has no .log key of its own: one left by an earlier run would hide what this one leaves.
wine reg delete "$classes\.log" /f /reg:64 >/dev/null 2>&1 || true
rm -rf "$installed"
wine "$setup" /S "/D=$folder" || fail "the installer exited with $?"
# An update installs over it.
wine "$setup" /S "/D=$folder" || fail "the installer exited with $? the second time"
(cd "$release" && find . -type f | sed 's|^\./||') | while IFS= read -r file; do
  cmp -s "$release/$file" "$installed/$file" || echo "$file"
done >"$unzipped/missing"
[ ! -s "$unzipped/missing" ] || fail "not installed as released: $(cat "$unzipped/missing")"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
for link in "Ostrel.lnk" "Ostrel command prompt.lnk" "Read me.lnk"; do
  [ -f "$menu/$link" ] || fail "no Start menu entry $link"
done
got=$(wine "$folder\\ostrel-report.exe" --version) || fail "the installed program failed"
[ "$got" = "ostrel-report $version" ] || fail "the installed program says: $got"

# The entry, value by value, as reg.exe prints it: name, type, data.
entry=$(wine reg query "$key" /reg:64 | tr -d '\r') || fail "no registry entry"
while IFS='|' read -r name data; do
  grep -qxF "    $name    REG_SZ    $data" <<<"$entry" || fail "registry: $name is not $data"
done <<EOF2
DisplayName|Ostrel
DisplayVersion|$version
Publisher|The Ostrel maintainers
InstallLocation|$folder
DisplayIcon|$folder\\ostrel.exe
UninstallString|"$folder\\uninstall.exe"
EOF2

# "Open with" offers the window for logs.
wine reg query "$open_with" /reg:64 | tr -d '\r' | grep -qF "\"$folder\\ostrel.exe\" \"%1\"" ||
  fail "no \"Open with\" command for the window"
has_key "$classes\.log\OpenWithList\ostrel.exe" ||
  fail "the window is not in the .log files' \"Open with\" list"

uninstall
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . -mindepth 1)"
[ ! -e "$menu" ] || fail "the Start menu folder is left"
# Every key the installer made, down to the .log key that was not there before.
for made in "$key" "$classes\Applications\ostrel.exe" "$classes\.log\OpenWithList" \
  "$classes\.log"; do
  if has_key "$made"; then fail "the registry key $made is left"; fi
done

# Where .log files had their own type and "Open with" list before, both stay as they were.
wine reg add "$classes\.log" /ve /d txtfile /f /reg:64 >/dev/null
wine reg add "$classes\.log\OpenWithList\notepad.exe" /f /reg:64 >/dev/null
wine "$setup" /S "/D=$folder" || fail "the installer exited with $? over a .log type"
uninstall
wine reg query "$classes\.log" /ve /reg:64 | tr -d '\r' | grep -q 'REG_SZ *txtfile$' ||
  fail "the .log files' type is gone"
has_key "$classes\.log\OpenWithList\notepad.exe" || fail "the other program left \"Open with\""
if has_key "$classes\.log\OpenWithList\ostrel.exe"; then fail "the window is left in the list"; fi
if has_key "$key"; then fail "the registry entry is left after the second install"; fi
wine reg delete "$classes\.log" /f /reg:64 >/dev/null 2>&1 || true

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "installed and uninstalled Ostrel $version"
