# Folds the passes' rows (one file per pass, tab-separated) into two tables. "row" lines (figure, ours,
# bare, careful, ours against bare, ours against careful, careful against bare, then the three spreads):
# the median of each figure and each ratio over the passes, the range of the ratio against careful, and
# the widest spread. "aa" lines (figure, A, A', the ratio and its interval): the median figures and
# ratio, the ratio's range over the passes, and the widest interval. -v table=aa prints the second table.
# "pair" lines (figure, then ours/bare, ours/careful and careful/bare as paired ratios, each with its
# interval): the median ratios and their range over the passes; -v table=pair prints them.
BEGIN { FS = "\t"; OFS = "\t" }

function median(list,    values, n, i, j, v) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) { v = values[j]; values[j] = values[j - 1]; values[j - 1] = v }
    return values[int(n / 2) + 1]
}

function extreme(list, lowest,    values, n, i, e) {
    n = split(list, values, " ")
    e = values[1]
    for (i = 2; i <= n; ++i)
        if (lowest ? values[i] + 0 < e + 0 : values[i] + 0 > e + 0) e = values[i]
    return e
}

function range(list,    low, high) {
    low = extreme(list, 1)
    high = extreme(list, 0)
    return low == high ? low : low "-" high
}

function widest(list,    values, n, i, most) {
    n = split(list, values, " ")
    most = "-"
    for (i = 1; i <= n; ++i)
        if (values[i] != "-" && (most == "-" || values[i] + 0 > most + 0)) most = values[i]
    return most == "-" ? "-" : "±" most "%"
}

function add(table, key, value) { table[key] = table[key] " " value }

$1 == "row" {
    f = $2
    if (!(f in rows)) order[++figures] = f
    rows[f] = 1
    for (i = 3; i <= 11; ++i) add(field, f SUBSEP i, $i)
}

$1 == "aa" {
    f = $2
    if (!(f in same)) same_order[++same_figures] = f
    same[f] = 1
    for (i = 3; i <= 7; ++i) add(same_field, f SUBSEP i, $i)
}

$1 == "pair" {
    f = $2
    if (!(f in paired)) pair_order[++pair_figures] = f
    paired[f] = 1
    for (i = 3; i <= 11; ++i) add(pair_field, f SUBSEP i, $i)
}

END {
    if (table == "pair") {
        print "paired ratios (one round's samples)", "ours/bare", "over passes", "ours/careful", "over passes",
              "careful/bare", "over passes"
        for (k = 1; k <= pair_figures; ++k) {
            f = pair_order[k]
            print f, median(pair_field[f, 3]), range(pair_field[f, 3]), median(pair_field[f, 6]),
                  range(pair_field[f, 6]), median(pair_field[f, 9]), range(pair_field[f, 9])
        }
        exit
    }
    if (table == "aa") {
        print "A/A: ours against ours", "A", "A'", "A/A'", "over passes", "95% interval (widest)"
        for (k = 1; k <= same_figures; ++k) {
            f = same_order[k]
            print f, median(same_field[f, 3]), median(same_field[f, 4]), median(same_field[f, 5]),
                  range(same_field[f, 5]), extreme(same_field[f, 6], 1) "-" extreme(same_field[f, 7], 0)
        }
        exit
    }
    print "figure", "ours", "bare", "careful", "ours/bare", "ours/careful", "careful/bare", "ours/careful over passes",
          "spread ours / bare / careful"
    for (k = 1; k <= figures; ++k) {
        f = order[k]
        print f, median(field[f, 3]), median(field[f, 4]), median(field[f, 5]), median(field[f, 6]),
              median(field[f, 7]), median(field[f, 8]), range(field[f, 7]),
              widest(field[f, 9]) " / " widest(field[f, 10]) " / " widest(field[f, 11])
    }
}
