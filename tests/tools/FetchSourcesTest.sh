#!/usr/bin/env bash
# tools/third-party/fetch-sources against a Debian archive of its own on the local disk.
#
#   FetchSourcesTest.sh FETCH-SOURCES CASE
#
# The archive has one source package, demo, in a version per suite, each unpacking to a README
# that names its version: own 1.0; other 2.0, in the component contrib; gone, whose list names
# 3.0 with its files gone (as testing's can); stale 4.0, whose Release file is past its
# Valid-Until. Beside it a second archive has only own-updates, with demo 9.0. Unsigned, the
# archives are taken only by entries with the option trusted=yes, so an entry that loses its
# options fetches nothing. A third archive, made by the cases that need it, is signed with a key
# of the test's own, so that only an entry that keeps its key fetches from it. apt reads a
# configuration of the test's own (APT_CONFIG), none of the machine's: Release files' dates are
# checked, as on a machine that says nothing of them.
set -euo pipefail

fetch="$1"
case_name="$2"
work="$(mktemp -d)"
# gpg's agent, started for the signed archive, goes with the folder it lives in.
trap '[ ! -d "$work/gnupg" ] || gpgconf --homedir "$work/gnupg" --kill all; rm -rf "$work"' EXIT
archive="$work/archive"
updates="$work/updates"
signed="$work/signed"

fail() { echo "FAIL $case_name: $*" >&2; exit 1; }

# Publishes demo VERSION in COMPONENT of suite SUITE of archive ARCHIVE; a Release file dated
# DAYS days ago and valid for a week (the default: today), the package's files removed after
# listing with "gone".
publish() {
    local root="$1" suite="$2" component="$3" version="$4" days="${5:-0}" files="${6:-}"
    local src="$work/build/demo-$version" now
    now="$(date +%s)"
    mkdir -p "$src/debian/source" "$root/pool/$suite" "$root/dists/$suite/$component/source"
    echo "3.0 (native)" > "$src/debian/source/format"
    printf 'Source: demo\nMaintainer: Nobody <nobody@example.org>\n\nPackage: demo\n' \
        > "$src/debian/control"
    printf 'Architecture: all\nDescription: demo\n demo\n' >> "$src/debian/control"
    printf 'demo (%s) unstable; urgency=low\n\n  * Made.\n\n' "$version" > "$src/debian/changelog"
    printf ' -- Nobody <nobody@example.org>  Mon, 01 Jan 2024 00:00:00 +0000\n' \
        >> "$src/debian/changelog"
    printf '#!/usr/bin/make -f\n' > "$src/debian/rules"
    echo "demo $version" > "$src/README"
    (cd "$work/build" && dpkg-source -b "demo-$version" >/dev/null 2>&1)
    mv "$work/build/demo_$version".* "$root/pool/$suite/"
    local sources="dists/$suite/$component/source/Sources"
    (cd "$root" && dpkg-scansources "pool/$suite" > "$sources" 2>/dev/null)
    [ "$files" != gone ] || rm -f "$root/pool/$suite/"*
    {
        echo "Suite: $suite"
        echo "Codename: $suite"
        echo "Date: $(date -u -R -d "@$((now - days * 86400))")"
        echo "Valid-Until: $(date -u -R -d "@$((now + (7 - days) * 86400))")"
        echo "Components: $component"
        echo "SHA256:"
        echo " $(sha256sum < "$root/$sources" | cut -d' ' -f1) $(stat -c %s "$root/$sources")" \
            "$component/source/Sources"
    } > "$root/dists/$suite/Release"
}

# The signed archive: demo 5.0 in own and 6.0 in other, their Release files signed as InRelease
# with a new key, kept as $work/key.gpg and as $work/key.asc.
signed_archive() {
    local suite
    export GNUPGHOME="$work/gnupg"
    mkdir -m 700 "$GNUPGHOME"
    # gpg makes and uses a secret key only through its agent, a package of its own.
    gpg --batch -q --pinentry-mode loopback --passphrase '' \
        --quick-gen-key 'Kostibal test <test@example.org>' ed25519 sign never 2>"$work/gpg.err" ||
        fail "gpg could not make a key: $(cat "$work/gpg.err")"
    gpg --batch -q --export > "$work/key.gpg"
    gpg --batch -q --armor --export > "$work/key.asc"
    publish "$signed" own main 5.0
    publish "$signed" other main 6.0
    for suite in own other; do
        gpg --batch -q --clearsign -o "$signed/dists/$suite/InRelease" \
            "$signed/dists/$suite/Release"
    done
}

publish "$archive" own main 1.0
publish "$archive" other contrib 2.0
publish "$archive" gone main 3.0 0 gone
publish "$archive" stale main 4.0 30
publish "$updates" own-updates main 9.0

mkdir -p "$work/apt-parts"
printf 'Dir::Etc::parts "%s";\nAcquire::Check-Valid-Until "true";\n' "$work/apt-parts" \
    > "$work/apt.conf"
export APT_CONFIG="$work/apt.conf"
export KOSTIBAL_CACHE="$work/cache"
export KOSTIBAL_APT_ETC="$work/etc"
mkdir -p "$KOSTIBAL_APT_ETC/sources.list.d"

# Runs fetch-sources with the arguments; its output in $out, its messages in $err, its status in
# $status.
run() {
    status=0
    "$fetch" "$@" > "$work/out" 2> "$work/err" || status=$?
    out="$(cat "$work/out")"
    err="$(cat "$work/err")"
}

# The fetch succeeded and gave VERSION's unpacked source.
expect_fetched() {
    local version="$1" dir
    [ "$status" -eq 0 ] || fail "exit $status: $err"
    [ "$(echo "$out" | cut -d' ' -f1-2)" = "demo $version" ] ||
        fail "printed '$out', not demo $version"
    dir="$(echo "$out" | cut -d' ' -f3-)"
    [ "$(cat "$dir/README" 2>/dev/null)" = "demo $version" ] ||
        fail "no source of $version in '$dir'"
}

# The run failed with the one-line message MESSAGE last.
expect_error() {
    [ "$status" -eq 1 ] || fail "exit $status, expected 1 (stderr: $err)"
    [ -z "$out" ] || fail "printed '$out' on a failure"
    [ "$(echo "$err" | tail -n1)" = "fetch-sources: $1" ] || fail "said '$err', expected '$1'"
}

# One-line entries whose first is the second archive's updates and whose main is own's; a
# deb-src line and one without main beside them.
one_line_entries() {
    cat > "$KOSTIBAL_APT_ETC/sources.list" <<EOF
# The machine's own.
deb [trusted=yes] file:$updates own-updates main
deb-src [trusted=yes] file:$updates own main
deb [trusted=yes] file:$updates own contrib
deb [ trusted=yes ] file:$archive own main contrib # the main entry
EOF
}

case "$case_name" in
    OwnRelease)
        # The newest of all the machine's entries, as apt itself takes.
        one_line_entries
        run demo
        expect_fetched 9.0
        ;;
    OtherReleaseFromOneLineEntries)
        one_line_entries
        run --release other demo
        expect_fetched 2.0
        # The machine's own set-up is left as it was: its lists still give its own version.
        run demo
        expect_fetched 9.0
        ;;
    OtherReleaseFromDeb822Entries)
        # A disabled stanza and the updates' first, then the main stanza with two suites and
        # a continued field.
        cat > "$KOSTIBAL_APT_ETC/sources.list.d/a.sources" <<EOF
Types: deb
URIs: file:$updates
Suites: own
Components: main
Trusted: yes
Enabled: no

Types: deb deb-src
URIs: file:$updates
Suites: own-updates
Components: main
Trusted: yes
EOF
        cat > "$KOSTIBAL_APT_ETC/sources.list.d/b.sources" <<EOF
Types: deb
# A comment inside the stanza.
URIs: file:$archive
Suites: own
 own-updates
Components: main contrib
Trusted: yes
EOF
        run --release=other demo
        expect_fetched 2.0
        ;;
    OwnReleaseFromDeb822Entries)
        # Stanzas that are no deb entries of the machine's: a disabled one and a deb-src one, of
        # the updates' own and own-updates; either would give 9.0 or, with --release, nothing.
        # Then the main stanza, its two addresses and its suite on continuation lines.
        cat > "$KOSTIBAL_APT_ETC/sources.list.d/a.sources" <<EOF
Types: deb
URIs: file:$updates
Suites: own own-updates
Components: main
Trusted: yes
Enabled: no

Types: deb-src
URIs: file:$updates
Suites: own own-updates
Components: main
Trusted: yes


types: deb deb-src
URIs: file:$work/nowhere
 file:$archive
Suites:
 own
Components: main contrib
trusted: yes
EOF
        run demo
        expect_fetched 1.0
        run --release other demo
        expect_fetched 2.0
        ;;
    KeyKeptFromOneLineEntries)
        signed_archive
        # Without its key the archive gives nothing.
        echo "deb file:$signed own main" > "$KOSTIBAL_APT_ETC/sources.list"
        run demo
        expect_error "no source package 'demo' in the machine's Debian archives"
        # The key among other options, spaced out by blanks and tabs, with a commented-out entry
        # of the updates' above it and a comment after it.
        {
            echo "# deb [trusted=yes] file:$updates own-updates main"
            printf 'deb\t[ arch=%s   signed-by=%s ]\tfile:%s own main # ours\n' \
                "$(dpkg --print-architecture)" "$work/key.gpg" "$signed"
        } > "$KOSTIBAL_APT_ETC/sources.list"
        run demo
        expect_fetched 5.0
        run --release other demo
        expect_fetched 6.0
        ;;
    KeyKeptFromDeb822Entries)
        # The key inline, its empty lines as " .", and Components after it.
        signed_archive
        {
            echo "Types: deb"
            echo "URIs: file:$signed"
            echo "Suites: own"
            echo "Signed-By:"
            sed -e 's/^$/./' -e 's/^/ /' "$work/key.asc"
            echo "Components: main"
        } > "$KOSTIBAL_APT_ETC/sources.list.d/signed.sources"
        run demo
        expect_fetched 5.0
        run --release other demo
        expect_fetched 6.0
        ;;
    ListedButGoneThenAnotherRelease)
        echo "deb [trusted=yes] file:$archive gone main contrib" > "$KOSTIBAL_APT_ETC/sources.list"
        run demo
        expect_error \
            "demo 3.0 is listed in the machine's Debian archives but could not be downloaded"
        run --release other demo
        expect_fetched 2.0
        ;;
    ReleasePastItsValidUntil)
        one_line_entries
        run --release stale demo
        expect_fetched 4.0
        grep -q "past its Valid-Until" <<< "$err" || fail "said nothing of the Release's date: $err"
        # The date is still checked, from the served Release file's on; nothing turned off.
        entry="$(cat "$KOSTIBAL_CACHE/apt-release/stale/sources.list")"
        [[ "$entry" =~ valid-until-min=[0-9]+ ]] || fail "entry '$entry' sets no valid-until-min"
        [[ "$entry" != *check-valid-until* ]] || fail "entry '$entry' checks no date"
        ;;
    NoMainEntry)
        echo "deb [trusted=yes] file:$updates own-updates main" > "$KOSTIBAL_APT_ETC/sources.list"
        run --release other demo
        expect_error \
            "no main deb entry of a release under $KOSTIBAL_APT_ETC to take other's sources from"
        ;;
    AbsentPackage)
        one_line_entries
        run --release other absent
        expect_error "no source package 'absent' in other's sources"
        ;;
    BadArguments)
        one_line_entries
        usage="usage: fetch-sources [--refresh] [--release SUITE] SOURCE-PACKAGE..."
        while IFS='|' read -r args message; do
            eval "run $args"
            expect_error "$message"
            [ "$(echo "$err" | wc -l)" -eq 1 ] || fail "'$args' said more than one line: $err"
        done <<EOF
|$usage
--refresh|$usage
--release|--release needs a suite
--release=|--release needs a suite
--release '' demo|--release needs a suite
--release other|$usage
--release 'a/b' demo|not a Debian suite: 'a/b'
--release Other demo|not a Debian suite: 'Other'
--bogus demo|unknown option: --bogus ($usage)
'Demo' demo|not a source package name: 'Demo'
'demo;x'|not a source package name: 'demo;x'
EOF
        ;;
    *) fail "no such case" ;;
esac
echo "ok $case_name"
