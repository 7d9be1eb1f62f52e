#!/usr/bin/env bash
# The tools as a user gets them: `cmake --install` of the build into a fresh
# prefix, then only what was installed there is run. The installed tefpack
# builds a package over the installed release image (found with no
# --image), verifies and lists it,
# and the package verifies itself alike;
# the installed tefrec checks an archive; each tool's man page is there
# (tefverify's, the verifier's, too).
#
#   installed_tools_test.sh CMAKE BUILD_DIR RELEASE_IMAGE
set -euo pipefail
cmake=$1
build=$2
release_image=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "InstalledToolsTest: $*" >&2
  exit 1
}

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
installed=$(cd "$prefix" && find . ! -type d | sort | tr '\n' ' ')
doc=./share/doc/tef5-update-tools
expected="./bin/tefpack ./bin/tefrec ./bin/tefverify ./lib/tef/tef5_291 $doc/README.md $doc/changelog.gz $doc/copyright ./share/lintian/overrides/tef5-update-tools ./share/man/man1/tefpack.1.gz ./share/man/man1/tefrec.1.gz ./share/man/man1/tefverify.1.gz "
[[ $installed == "$expected" ]] || fail "installed: $installed; expected: $expected"
cmp -s "$prefix/lib/tef/tef5_291" "$release_image" || fail "lib/tef/tef5_291 is not the release image"

mkdir -p "$work/tree/set1/EXE" "$work/tree/set4/LBN"
printf 'TEF-5 2.9.2 program\n' >"$work/tree/set1/EXE/tef.exe"
printf 'library form\n' >"$work/tree/set4/LBN/form001.lbn"
tefpack=$prefix/bin/tefpack
"$tefpack" build "$work/tree" -o "$work/tef5_291.exe" \
  >"$work/build.log" 2>&1 || fail "tefpack build failed: $(cat "$work/build.log")"
if grep -q warning "$work/build.log"; then fail "tefpack build warned: $(cat "$work/build.log")"; fi
"$tefpack" verify "$work/tef5_291.exe" >"$work/verify.log" || fail "tefpack verify: $(cat "$work/verify.log")"
"$tefpack" list "$work/tef5_291.exe" >"$work/list.log" || fail "tefpack list failed"
grep -qF 'LBN\form001.lbn  13' "$work/list.log" || fail "tefpack list: $(cat "$work/list.log")"

# The package made from the installed image answers for itself as tefpack
# does.
chmod +x "$work/tef5_291.exe"
"$work/tef5_291.exe" --verify >"$work/self-verify.log" ||
  fail "tef5_291.exe --verify: $(cat "$work/self-verify.log")"
cmp -s "$work/verify.log" "$work/self-verify.log" ||
  fail "tef5_291.exe --verify says $(cat "$work/self-verify.log"); tefpack says $(cat "$work/verify.log")"
"$work/tef5_291.exe" --version | grep -q '5-2.9.2' || fail "tef5_291.exe --version"

"$tefpack" archive "$work/tree" -o "$work/archive" >/dev/null 2>&1 || fail "tefpack archive failed"
"$prefix/bin/tefrec" check "$work/archive" >"$work/check.log" 2>&1 ||
  fail "tefrec check: $(cat "$work/check.log")"

for tool in tefpack tefrec tefverify; do
  [[ $("$prefix/bin/$tool" --version) == "$tool "* ]] || fail "$tool --version"
  page=$prefix/share/man/man1/$tool.1.gz
  text=$(gzip -dc "$page") || fail "$page does not unpack"
  grep -q "^\.TH ${tool^^} \"1\"" <<<"$text" || fail "$page is no man page of $tool"
done
echo "InstalledToolsTest: passed"
