# Reference values for the Mantel test, the two two-way ANOSIMs and the
# indicator species.
# Run by hand from the repository root: Rscript tests/reference/mvt2.R
# Needs the Debian packages r-base-core, r-cran-mass, r-cran-vegan and
# r-cran-labdsv.
#
# varechem_all.csv: vegan::varechem, all 14 columns.
# mantel_r.csv: vegan::mantel(vegdist(varespec), dist(varechem)) and
#   vegan::mantel.partial(vegdist(varespec), dist(varechem), dist(varechem$pH)),
#   statistic and p with 99,999 permutations (kind 1 plain, 2 partial).
# anosim2_r.csv: MASS::crabs, "Euclidean" on the five measurements: the
#   vegan::anosim R of sp within each sex (factor 1) and of sex within each sp
#   (factor 2), level by level, and their means (level 0): R on dist(), and
#   Rindex on the Euclidean index as the program defines it, sqrt(m S / k)
#   with k = m common columns, whose extra rounding makes a few distances
#   that dist() keeps apart equal (and so ranked as ties).
# dune_use.csv: dune.env$Use as 1..3 by first appearance (Haypastu Hayfield Pasture).
# indval_dune_r.csv: 100 * labdsv::indval(dune, Management)$indval with the
#   groups in the order of first appearance (SF BF HF NM) as in dune.csv.
# norep_r.csv: a 5 x 4 design without replication (three normal columns,
#   set.seed(7)) and a plain R transcription of its test: the mean Spearman
#   agreement of the rank patterns of one factor across the levels of the
#   other, and its p with 99,999 permutations of the levels (each block's
#   order drawn afresh by sample.int, independently of the others).
suppressMessages({library(MASS); library(vegan); library(labdsv)})
out <- "tests/data/multivariate/"
ver <- sprintf("%s, vegan %s, MASS %s, labdsv %s", R.version.string, packageVersion("vegan"),
               packageVersion("MASS"), packageVersion("labdsv"))
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
put <- function(name, call, df) {
  f <- paste0(out, name)
  writeLines(c(paste("# source:", ver), paste("# call:", call)), f)
  suppressWarnings(write.table(df, f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
}
data(varespec); data(varechem); data(dune); data(dune.env); data(crabs)

put("varechem_all.csv", "as.matrix(vegan::varechem)", as.data.frame(lapply(varechem, fmt)))

set.seed(1)
m <- mantel(vegdist(varespec), dist(varechem), permutations = 99999)
mp <- mantel.partial(vegdist(varespec), dist(varechem), dist(varechem$pH), permutations = 99999)
put("mantel_r.csv", "kind 1: mantel(vegdist(varespec), dist(varechem), permutations = 99999); kind 2: mantel.partial(..., dist(varechem$pH))",
    data.frame(kind = 1:2, r = fmt(c(m$statistic, mp$statistic)), p = fmt(c(m$signif, mp$signif))))

x <- as.matrix(crabs[, 4:8])
indexdist <- function(x) {  # sqrt(m S / k), S summed over the columns in order
  n <- nrow(x); m <- ncol(x); d <- matrix(0, n, n)
  for (i in 2:n) for (j in 1:(i - 1)) {
    s <- 0
    for (c in 1:m) { e <- x[i, c] - x[j, c]; s <- s + e * e }
    d[i, j] <- d[j, i] <- sqrt(m * s / m)
  }
  as.dist(d)
}
rows <- NULL
for (f in 1:2) {
  by <- if (f == 1) crabs$sex else crabs$sp
  g <- if (f == 1) crabs$sp else crabs$sex
  rs <- sapply(levels(by), function(l) anosim(dist(x[by == l, ]), g[by == l], permutations = 9)$statistic)
  ri <- sapply(levels(by), function(l) anosim(indexdist(x[by == l, ]), g[by == l], permutations = 9)$statistic)
  rows <- rbind(rows, data.frame(factor = f, level = c(0, seq_along(rs)), R = fmt(c(mean(rs), rs)),
                                 Rindex = fmt(c(mean(ri), ri))))
}
put("anosim2_r.csv", "anosim(dist(crabs[by == level, 4:8]), other factor)$statistic (Rindex: on sqrt(m S / k)); factor 1 sp within sex, 2 sex within sp; level 0 the mean", rows)

use <- match(dune.env$Use, unique(dune.env$Use))
put("dune_use.csv", "match(dune.env$Use, unique(dune.env$Use)): Haypastu Hayfield Pasture", data.frame(Use = use))

iv <- indval(dune, dune.env$Management)
order <- unique(as.character(dune.env$Management))
tab <- 100 * iv$indval[, order]
put("indval_dune_r.csv", "100 * labdsv::indval(dune, dune.env$Management)$indval[, c('SF', 'BF', 'HF', 'NM')], species in rows",
    as.data.frame(lapply(as.data.frame(tab), fmt)))

# The design without replication: rows in the order A 1..5 within B 1..4.
set.seed(7)
a <- rep(1:5, times = 4); b <- rep(1:4, each = 5)
v <- matrix(round(rnorm(60), 6), 20, 3) + outer(a, c(0.4, 0, -0.3))
ranktri <- function(rows) {  # lower triangle of the ranked distances, row by row
  d <- as.matrix(dist(v[rows, ]))
  t <- unlist(lapply(2:length(rows), function(i) d[i, 1:(i - 1)]))
  rank(t)
}
agree <- function(Q) {
  K <- nrow(Q); s <- 0; n <- 0
  for (y1 in 2:ncol(Q)) for (y2 in 1:(y1 - 1)) {
    s <- s + 1 - 6 * sum((Q[, y1] - Q[, y2])^2) / (K * (K^2 - 1)); n <- n + 1
  }
  s / n
}
test <- function(X, Y, N) {
  LX <- max(X); LY <- max(Y)
  rowof <- function(x, y) which(X == x & Y == y)
  Q <- sapply(1:LY, function(y) ranktri(sapply(1:LX, rowof, y = y)))
  r0 <- agree(Q)
  c <- 0
  for (i in 1:N) {
    for (y in 1:LY) {
      pi <- sample.int(LX)
      rows <- integer(LX); rows[pi] <- sapply(1:LX, rowof, y = y)
      Q[, y] <- ranktri(rows)
    }
    if (agree(Q) >= r0 - 1e-9 * abs(r0)) c <- c + 1
  }
  c(r0, (c + 1) / (N + 1))
}
set.seed(11)
tA <- test(a, b, 99999)
tB <- test(b, a, 99999)
put("norep_r.csv", "rows: A, B, x1, x2, x3; last rows: factor (-1 A, -2 B), rho-bar, p with 99,999 permutations",
    rbind(data.frame(A = a, B = b, x1 = fmt(v[, 1]), x2 = fmt(v[, 2]), x3 = fmt(v[, 3])),
          data.frame(A = c(-1, -2), B = 0, x1 = fmt(c(tA[1], tB[1])), x2 = fmt(c(tA[2], tB[2])), x3 = 0)))
