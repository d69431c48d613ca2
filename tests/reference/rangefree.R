# Distribution-free confidence intervals on range ends (Marshall 1994): for N
# gaps and confidence C the lower rank bound is the largest i with
# pbinom(i, N, C) < gamma and the upper the smallest i with
# pbinom(i, N, C) > 1 - gamma, gamma = 0.025; a gap of rank i + 1 (gaps
# sorted ascending) bounds the extension; -1 and N stand for no bound.
#   Rscript tests/reference/rangefree.R
# writes tests/data/stratigraphy/rangefree_ref.txt: 'ranks N C xlow xup' lines,
# then for each example column 'column name' and its twelve table cells
# (C = 0.5, 0.8, 0.95: lower rank, upper rank, lower bound, upper bound; "*"
# for no rank, "0" for no lower bound).
gamma <- (1 - 0.95) * 0.5
ranks <- function(N, C) {
  S <- pbinom(0:N, N, C)
  lo <- which(S < gamma)
  up <- which(S > 1 - gamma)
  c(if (length(lo)) max(lo) - 1 else -1, min(up) - 1)
}
out <- paste0("# rangefree.R (", R.version.string, ")")
for (N in c(10, 20, 50, 1000, 50000))
  for (C in c(0.5, 0.8, 0.95)) {
    r <- ranks(N, C)
    out <- c(out, paste("ranks", N, C, r[1], r[2]))
  }
cells <- function(levels) {
  g <- sort(diff(sort(levels)))
  N <- length(g)
  res <- character(0)
  for (C in c(0.5, 0.8, 0.95)) {
    r <- ranks(N, C)
    lowrank <- if (r[1] == -1) "*" else as.character(r[1] + 1)
    lowbound <- if (r[1] == -1) "0" else format(g[r[1] + 1], digits = 15)
    uprank <- if (r[2] == N) "*" else as.character(r[2] + 1)
    upbound <- if (r[2] == N) "*" else format(g[r[2] + 1], digits = 15)
    res <- c(res, lowrank, uprank, lowbound, upbound)
  }
  res
}
out <- c(out, paste("column gaps1to10", paste(cells(c(0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55)), collapse = " ")))
out <- c(out, paste("column six", paste(cells(c(2.5, 4, 7.25, 8, 12, 20)), collapse = " ")))
writeLines(out, "tests/data/stratigraphy/rangefree_ref.txt")
