# Folds the passes' rows (figure, ours, plain, ratio, ours' spread, plain's spread; tab-separated, one file
# per pass) into one table: the median of each figure over the passes, their ratio, the range of the passes'
# ratios, and the widest spread.
BEGIN { FS = "\t"; OFS = "\t" }

function abs(x) { return x < 0 ? -x : x }

function median(list,    values, n, i, j, v) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) { v = values[j]; values[j] = values[j - 1]; values[j - 1] = v }
    return values[int(n / 2) + 1]
}

function range(list,    values, n, i, low, high) {
    n = split(list, values, " ")
    low = high = values[1]
    for (i = 2; i <= n; ++i) {
        if (values[i] + 0 < low + 0) low = values[i]
        if (values[i] + 0 > high + 0) high = values[i]
    }
    return n == 1 ? low : low "-" high
}

function widest(list,    values, n, i, most) {
    n = split(list, values, " ")
    most = "-"
    for (i = 1; i <= n; ++i)
        if (values[i] != "-" && (most == "-" || values[i] + 0 > most + 0)) most = values[i]
    return most == "-" ? "-" : "±" most "%"
}

NF >= 4 {
    # A row's ratio is ours / plain where lower is better and plain / ours for rates: its first pass tells which.
    if (!($1 in ours)) {
        order[++figures] = $1
        lower_is_better[$1] = $3 == 0 || $2 == 0 || abs($4 - $2 / $3) <= abs($4 - $3 / $2)
    }
    ours[$1] = ours[$1] " " $2
    plain[$1] = plain[$1] " " $3
    ratio[$1] = ratio[$1] " " $4
    ours_spread[$1] = ours_spread[$1] " " (NF >= 5 ? $5 : "-")
    plain_spread[$1] = plain_spread[$1] " " (NF >= 6 ? $6 : "-")
}

END {
    print "figure", "OakWebEngine", "plain Qt WebEngine", "ratio", "ratio over passes", "spread ours / plain"
    for (i = 1; i <= figures; ++i) {
        f = order[i]
        o = median(ours[f])
        p = median(plain[f])
        print f, o, p, sprintf("%.3f", lower_is_better[f] ? o / p : p / o), range(ratio[f]),
              widest(ours_spread[f]) " / " widest(plain_spread[f])
    }
}
