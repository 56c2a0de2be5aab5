# help2man puts a heading of --help between double quotes without escaping the quotes
# inside it ("... after "="):"): write those as \(dq.
/^\.S[SH] "/ {
    s/^\(\.S[SH] \)"\(.*\)"$/\1\n\2/
    s/"/\\(dq/g
    s/\n/"/
    s/$/"/
}
