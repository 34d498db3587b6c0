# Self cost by object file of a callgrind profile, one "cost object" line each.
# Call lines carry the callee's inclusive cost and are skipped.
function id_of(s,   r) {
    if (match(s, /^\([0-9]+\)/)) { r = substr(s, RSTART, RLENGTH); if (length(s) > RLENGTH) name[r] = substr(s, RLENGTH + 2); return r }
    return s
}
/^ob=/  { ob = id_of(substr($0, 4)); next }
/^cob=/ { id_of(substr($0, 5)); next }
/^calls=/ { skip = 1; next }
/^[+*0-9-]/ { if (skip) { skip = 0; next } n = split($0, f, " "); cost[ob] += f[n]; next }
END { for (o in cost) print cost[o], ((o in name) ? name[o] : o) }
