#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows release as a user gets it, under Wine: the zip holds the release folder, and the
# installer, run silently, puts every file of it in the chosen folder with the Start menu folder
# and the "Apps & features" entry, from which the silent uninstall takes everything away again.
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

rm -rf "$installed"
wine "$setup" /S "/D=$folder" || fail "the installer exited with $?"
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
open_with='HKLM\Software\Classes\Applications\ostrel.exe\shell\open\command'
wine reg query "$open_with" /reg:64 | tr -d '\r' | grep -qF "\"$folder\\ostrel.exe\" \"%1\"" ||
  fail "no \"Open with\" command for the window"
wine reg query 'HKLM\Software\Classes\.log\OpenWithList\ostrel.exe' /reg:64 >/dev/null 2>&1 ||
  fail "the window is not in the .log files' \"Open with\" list"

# The uninstaller runs from a copy of itself and returns at once: the folder going away (its
# last step) is the sign that it has finished.
wine "$folder\\uninstall.exe" /S || fail "the uninstaller exited with $?"
# A loaded machine slows Wine down a lot: two minutes at most.
for _ in $(seq 240); do
  [ -e "$installed" ] || break
  sleep 0.5
done
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . -mindepth 1)"
[ ! -e "$menu" ] || fail "the Start menu folder is left"
if wine reg query "$key" /reg:64 >/dev/null 2>&1; then fail "the registry entry is left"; fi
if wine reg query "$open_with" /reg:64 >/dev/null 2>&1; then fail "\"Open with\" is left"; fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "installed and uninstalled Ostrel $version"
