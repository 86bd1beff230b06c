#!/usr/bin/env bash
# tools/apt-sources.sh, the reading of apt sources that check-fresh and fetch-sources share,
# against small source files of the test's own.
#
#   AptSourcesTest.sh APT-SOURCES CASE
set -euo pipefail

helper="$1"
case_name="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=tools/apt-sources.sh
. "$helper"

fail() { echo "FAIL $case_name: $*" >&2; exit 1; }

# The command after the first argument, which names it, prints $work/expected exactly.
expect() {
    local what="$1" status=0
    shift
    "$@" > "$work/actual" || status=$?
    [ "$status" -eq 0 ] || fail "$what: exit $status"
    diff -u "$work/expected" "$work/actual" > "$work/diff" ||
        fail "$what printed other lines than expected:"$'\n'"$(cat "$work/diff")"
}

# An inline key as a stanza holds it, its empty line as " .".
key_block() {
    printf ' -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n mDMEZ0000BYJKwYBBAHaRw8BAQdA\n'
    printf ' =abcd\n -----END PGP PUBLIC KEY BLOCK-----\n'
}

case "$case_name" in
    OneLineRecords)
        printf '%s\n' \
            '# deb http://commented.example/debian own main' \
            'deb http://a.example/debian own main contrib non-free-firmware' \
            'deb-src http://a.example/debian own main' \
            '   deb [ arch=amd64,i386   signed-by=/usr/share/keyrings/a.gpg trusted=yes ] http://b.example/debian own-updates main # the updates' \
            'deb [arch=amd64] http://flat.example/repo ./' \
            'deb http://no-suite.example/debian' \
            'debian http://not-a-type.example/debian own main' \
            '' > "$work/machine.list"
        printf 'deb\t[trusted=yes]\thttp://c.example/debian\town\tmain\t\n' >> "$work/machine.list"
        cat > "$work/expected" <<'EOF'
|http://a.example/debian|own|main contrib non-free-firmware
arch=amd64,i386 signed-by=/usr/share/keyrings/a.gpg trusted=yes|http://b.example/debian|own-updates|main
arch=amd64|http://flat.example/repo|./|
trusted=yes|http://c.example/debian|own|main
EOF
        expect "apt_records of a .list" apt_records "$work/machine.list"
        ;;
    Deb822Records)
        {
            echo "# The machine's own."
            echo "Types: deb deb-src"
            echo "URIs: http://a.example/debian"
            echo " http://mirror.example/debian"
            echo "Suites:"
            echo "  own  own-updates"
            echo "# A comment inside the stanza."
            echo "Components: main"
            echo "	contrib"
            echo "signed-by: /usr/share/keyrings/a.gpg"
            echo "Architectures: amd64 i386"
            echo "Trusted: Yes"
            echo
            echo
            echo "Types: deb"
            echo "URIs: http://disabled.example/debian"
            echo "Suites: own"
            echo "Components: main"
            echo "Enabled: NO"
            echo
            echo "Types: deb-src"
            echo "URIs: http://sources-only.example/debian"
            echo "Suites: own"
            echo "Components: main"
            echo "   "
            echo "Types: debian"
            echo "URIs: http://not-a-type.example/debian"
            echo "Suites: own"
            echo
            echo "TYPES: deb"
            echo "URIs: http://inline.example/debian"
            echo "Suites: own-security"
            echo "Components: main"
            echo "Signed-By:"
            key_block
            echo "Enabled: yes"
            echo
            echo "Types: deb"
            echo "URIs: http://inline-on-its-line.example/debian"
            echo "Suites: own"
            echo "Components: main"
            key_block | sed '1s/^ /Signed-By: /'
            echo
            echo "Types: deb"
            echo "URIs: http://last.example/debian"
            printf 'Suites: own\nComponents: main'
        } > "$work/machine.sources"
        cat > "$work/expected" <<'EOF'
signed-by=/usr/share/keyrings/a.gpg arch=amd64,i386 trusted=yes|http://a.example/debian|own|main contrib
signed-by=/usr/share/keyrings/a.gpg arch=amd64,i386 trusted=yes|http://a.example/debian|own-updates|main contrib
signed-by=/usr/share/keyrings/a.gpg arch=amd64,i386 trusted=yes|http://mirror.example/debian|own|main contrib
signed-by=/usr/share/keyrings/a.gpg arch=amd64,i386 trusted=yes|http://mirror.example/debian|own-updates|main contrib
|http://inline.example/debian|own-security|main
|http://inline-on-its-line.example/debian|own|main
|http://last.example/debian|own|main
EOF
        expect "apt_records of a .sources" apt_records "$work/machine.sources"
        ;;
    Deb822Stanzas)
        {
            echo "Types: deb deb-src"
            echo "# Left out: of the copy."
            echo "URIs: http://a.example/debian"
            echo " http://mirror.example/debian"
            echo "Suites: own"
            echo " own-updates"
            echo "Signed-By:"
            key_block
            echo "Components: main contrib"
            echo "Check-Valid-Until: no"
            echo
            echo "Types: deb"
            echo "Enabled: no"
            echo "URIs: http://disabled.example/debian"
            echo "Suites: own"
            echo
            echo "Types: deb-src"
            echo "URIs: http://sources-only.example/debian"
            echo "Suites: own"
            echo
            echo "Types:"
            echo " deb"
            echo "URIs: http://b.example/debian"
            echo "Suites: own-security"
            echo "Components:"
            echo " main"
        } > "$work/machine.sources"
        {
            echo "own own-updates|main contrib"
            echo "URIs: http://a.example/debian"
            echo " http://mirror.example/debian"
            echo "Signed-By:"
            key_block
            echo "Components: main contrib"
            echo "Check-Valid-Until: no"
            echo
            echo "own-security|main"
            echo "URIs: http://b.example/debian"
            echo "Components:"
            echo " main"
            echo
        } > "$work/expected"
        expect "apt_stanzas" apt_stanzas "$work/machine.sources"
        ;;
    FileOrder)
        # apt reads sources.list first, then the folder's .list and .sources files together,
        # by name, and no other file.
        mkdir -p "$work/etc/sources.list.d/d.list"
        for name in sources.list sources.list.d/b.sources sources.list.d/a.list \
            sources.list.d/c.list sources.list.d/e.list.save sources.list.d/f.sources.disabled \
            sources.list.d/g.sources; do
            case "$name" in
                *.sources) printf 'Types: deb\nURIs: http://%s\nSuites: own\n' "$name" ;;
                *) echo "deb http://$name own" ;;
            esac > "$work/etc/$name"
        done
        printf '%s\n' "$work"/etc/sources.list "$work"/etc/sources.list.d/{a.list,b.sources,c.list,g.sources} \
            > "$work/expected"
        expect "apt_source_files" apt_source_files "$work/etc"
        cat > "$work/expected" <<'EOF'
|http://sources.list|own|
|http://sources.list.d/a.list|own|
|http://sources.list.d/b.sources|own|
|http://sources.list.d/c.list|own|
|http://sources.list.d/g.sources|own|
EOF
        expect "apt_all_records" apt_all_records "$work/etc"
        # A folder with no sources.list and nothing in sources.list.d has no records.
        mkdir -p "$work/empty/sources.list.d"
        : > "$work/expected"
        expect "apt_all_records of an empty folder" apt_all_records "$work/empty"
        ;;
    *) fail "no such case" ;;
esac
echo "ok $case_name"
