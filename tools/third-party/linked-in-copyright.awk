# The paragraphs of Debian copyright files (one per library), for a copyright file of a program
# that links those libraries in: each file's header paragraph left out, its Files patterns put
# under the folder named by `dir`, and a stand-alone licence given once however many name it.
BEGIN { RS = ""; ORS = "\n\n" }
FNR == 1 && /^Format:/ { next }
/^Files:/ {
    n = split($0, line, "\n")
    out = ""
    patterns = 1
    for (i = 1; i <= n; i++) {
        text = line[i]
        if (i == 1) {
            sub(/^Files:[ \t]*/, "", text)
            head = "Files:"
        } else if (patterns && text ~ /^[ \t]/) {
            head = ""
        } else {
            patterns = 0
            out = out (out == "" ? "" : "\n") text
            continue
        }
        m = split(text, word, /[ \t]+/)
        for (j = 1; j <= m; j++) {
            if (word[j] != "") {
                head = head " " dir "/" word[j]
            }
        }
        out = out (out == "" ? "" : "\n") head
    }
    print out
    next
}
/^License:/ {
    name = $0
    sub(/\n.*/, "", name)
    if (!(name in seen)) {
        seen[name] = 1
        print
    }
    next
}
{ print }
