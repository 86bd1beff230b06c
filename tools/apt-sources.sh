# shellcheck shell=bash
# A machine's apt sources read as apt reads them, one-line .list entries and deb822 .sources
# stanzas alike, for the tools that copy entries from them or derive others (check-fresh,
# third-party/fetch-sources). Sourced; it only defines functions.
#
# A record is one enabled deb entry, "options|uri|suite|components", its options as a one-line
# entry has them but without the brackets. A stanza gives one for each of its URIs and suites,
# with its Signed-By file, Architectures and Trusted as options. An inline Signed-By key, or a
# field that no option stands for, cannot go into a record: a tool that must keep them writes
# the stanza out again from apt_stanzas.

# The source files of the apt folder $1 (an /etc/apt) in the order apt reads them: sources.list,
# then the .list and .sources files of sources.list.d by name.
apt_source_files() {
    local file
    if [[ -f $1/sources.list ]]; then echo "$1/sources.list"; fi
    for file in "$1"/sources.list.d/*; do
        case $file in
            *.list | *.sources) if [[ -f $file ]]; then echo "$file"; fi ;;
        esac
    done
}

# The records of source file $1, one-line or deb822 by its name.
apt_records() {
    case $1 in
        *.sources) _apt_deb822 records "$1" ;;
        *) _apt_one_line "$1" ;;
    esac
}

# The records of all the source files of the apt folder $1, in the order apt reads them.
apt_all_records() {
    local file
    while IFS= read -r file; do apt_records "$file"; done < <(apt_source_files "$1")
}

# The enabled deb stanzas of deb822 file $1, for a copy that keeps all they say: for each a line
# "suites|components", then its fields but Types and Suites as written, continuation lines and
# all, then an empty line. Comments are left out.
apt_stanzas() {
    _apt_deb822 stanzas "$1"
}

_apt_one_line() {
    awk '
        { sub(/#.*/, ""); sub(/[ \t]+$/, "") }
        $1 == "deb" {
            line = $0; sub(/^[ \t]*deb[ \t]+/, "", line); opts = ""
            if (substr(line, 1, 1) == "[") {
                end = index(line, "]"); opts = substr(line, 2, end - 2); line = substr(line, end + 1)
            }
            gsub(/[ \t]+/, " ", opts); gsub(/^ | $/, "", opts)
            gsub(/^[ \t]+/, "", line); n = split(line, f, /[ \t]+/)
            comps = ""; for (i = 3; i <= n; i++) comps = comps (i > 3 ? " " : "") f[i]
            if (n >= 2) print opts "|" f[1] "|" f[2] "|" comps
        }' "$1"
}

# $1 is what to print of file $2, records or stanzas.
_apt_deb822() {
    awk -v want="$1" '
        function flush(   opts, a, nu, ns, u, s, U, S) {
            if (F["types"] ~ /(^| )deb( |$)/ && tolower(F["enabled"]) != "no") {
                if (want == "stanzas") {
                    printf "%s|%s\n%s\n", F["suites"], F["components"], text
                } else {
                    opts = ""
                    if (F["signed-by"] != "" && !inline_key) opts = opts " signed-by=" F["signed-by"]
                    if (F["architectures"] != "") {
                        a = F["architectures"]; gsub(/ /, ",", a); opts = opts " arch=" a
                    }
                    if (F["trusted"] != "") opts = opts " trusted=" tolower(F["trusted"])
                    sub(/^ /, "", opts)
                    nu = split(F["uris"], U, " "); ns = split(F["suites"], S, " ")
                    for (u = 1; u <= nu; u++)
                        for (s = 1; s <= ns; s++) print opts "|" U[u] "|" S[s] "|" F["components"]
                }
            }
            delete F; key = ""; inline_key = 0; text = ""
        }
        # The stanza as written, but for the fields a copy writes anew.
        function keep(line) { if (key != "types" && key != "suites") text = text line "\n" }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ {
            # A continued field; an inline key block cannot become a one-line option.
            if (key == "") next
            keep($0)
            if (key == "signed-by") inline_key = 1
            else { v = $0; gsub(/[ \t]+/, " ", v); F[key] = F[key] v; gsub(/^ | $/, "", F[key]) }
            next
        }
        {
            colon = index($0, ":"); if (colon == 0) next
            key = tolower(substr($0, 1, colon - 1)); v = substr($0, colon + 1)
            gsub(/[ \t]+/, " ", v); gsub(/^ | $/, "", v); F[key] = v
            keep($0)
        }
        END { flush() }' "$2"
}
