# Exact permutation p values of the distance-based tests on small designs:
# every distinct arrangement of the labels (or of the level orders) is
# enumerated and the share whose statistic is at least the observed one
# (within a relative 1e-9) is the exact p that a test drawing uniform,
# independent permutations estimates.
# Run by hand from the repository root: Rscript tests/reference/permutation_exact.R
# Needs the Debian packages r-base-core and r-cran-vegan.
#
# permexact.csv: the designs, Euclidean distances on x1, x2:
#   design 1: 12 rows, groups of 3, 4 and 5 (g1), one-way tests;
#   design 2: 2 x 3 crossed, two rows per cell (g1 = A, g2 = B);
#   design 3: 4 x 4 without replication (g1 = A, g2 = B);
#   design 4: 5 x 3 without replication (g1 = A, g2 = B).
# permexact_r.csv: design, test, i, j, statistic, exact p, arrangements:
#   test 1 one-way ANOSIM R (vegan::anosim), 2 its pair (i, j) on the pair's
#   rows; test 3 one-way PERMANOVA pseudo-F (vegan::adonis2), 4 its pair;
#   test 5 factor A, 6 factor B of two-way ANOSIM (mean of the levels'
#   vegan::anosim R, permuted within the levels of the other factor);
#   test 7 factor A, 8 factor B of the design without replication (mean
#   Spearman agreement of the blocks' rank patterns, level orders permuted
#   independently within each block).

suppressMessages(library(vegan))
out <- "tests/data/multivariate/"
ver <- sprintf("%s, vegan %s", R.version.string, packageVersion("vegan"))
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
atleast <- function(s, obs) sum(s >= obs - 1e-9 * abs(obs))

# All distinct assignments of the labels `lab` (a vector) to its positions,
# one per row.
arrangements <- function(lab) {
  if (length(unique(lab)) == 1) return(matrix(lab, 1))
  g <- lab[1]; k <- sum(lab == g); n <- length(lab)
  rest <- arrangements(lab[lab != g])
  pos <- combn(n, k)
  out <- matrix(0L, ncol(pos) * nrow(rest), n); r <- 0
  for (p in seq_len(ncol(pos))) for (q in seq_len(nrow(rest))) {
    r <- r + 1
    out[r, pos[, p]] <- g
    out[r, -pos[, p]] <- rest[q, ]
  }
  out
}
# Within-label indicator of each arrangement over the lower triangle of dist().
within <- function(A) {
  n <- ncol(A); i <- unlist(lapply(1:(n - 1), function(j) (j + 1):n)); j <- rep(1:(n - 1), (n - 1):1)
  A[, i, drop = FALSE] == A[, j, drop = FALSE]
}
# ANOSIM R (Clarke 1993) of every arrangement from the ranked distances.
anosimR <- function(d, A) {
  r <- rank(as.vector(d)); W <- within(A); n <- ncol(A)
  sw <- W %*% r; nw <- rowSums(W)
  ((sum(r) - sw) / (length(r) - nw) - sw / nw) / (n * (n - 1) / 4)
}
# Pseudo-F (Anderson 2001) of every arrangement.
pseudoF <- function(d, A) {
  d2 <- as.vector(d)^2; n <- ncol(A); labs <- sort(unique(A[1, ])); k <- length(labs)
  i <- unlist(lapply(1:(n - 1), function(j) (j + 1):n)); j <- rep(1:(n - 1), (n - 1):1)
  sst <- sum(d2) / n
  ssw <- 0
  for (g in labs) {
    W <- A[, i, drop = FALSE] == g & A[, j, drop = FALSE] == g
    ssw <- ssw + (W %*% d2) / sum(A[1, ] == g)
  }
  ((sst - ssw) / (k - 1)) / (ssw / (n - k))
}

rows <- list()
res <- function(design, test, i, j, stat, perm)
  rows[[length(rows) + 1]] <<- data.frame(design = design, test = test, i = i, j = j, statistic = fmt(stat),
                                          p = fmt(atleast(perm, stat) / length(perm)), arrangements = length(perm))
data <- NULL
keep <- function(design, x, g1, g2 = 0)
  data <<- rbind(data, data.frame(design = design, x1 = fmt(x[, 1]), x2 = fmt(x[, 2]), g1 = g1, g2 = g2))

# Design 1: one-way, groups of 3, 4 and 5, a moderate shift.
set.seed(4)
g <- rep(1:3, c(3, 4, 5))
x <- matrix(round(rnorm(24), 4), 12, 2) + outer(g, c(0.7, -0.4))
keep(1, x, g)
d <- dist(x); A <- arrangements(g)
R <- suppressMessages(anosim(d, g, permutations = 0))$statistic
stopifnot(all.equal(R, anosimR(d, matrix(g, 1))[1]))
res(1, 1, 0, 0, R, anosimR(d, A))
F <- suppressMessages(adonis2(d ~ factor(g), permutations = 0))$F[1]
stopifnot(all.equal(F, pseudoF(d, matrix(g, 1))[1]))
res(1, 3, 0, 0, F, pseudoF(d, A))
for (a in 2:3) for (b in 1:(a - 1)) {
  s <- g == a | g == b; ds <- dist(x[s, ]); Ap <- arrangements(g[s])
  Rp <- suppressMessages(anosim(ds, g[s], permutations = 0))$statistic
  res(1, 2, a, b, Rp, anosimR(ds, Ap))
  Fp <- suppressMessages(adonis2(ds ~ factor(g[s]), permutations = 0))$F[1]
  res(1, 4, a, b, Fp, pseudoF(ds, Ap))
}

# Design 2: 2 x 3 crossed, two rows per cell; each factor is tested within the
# levels of the other, every level's labels arranged independently.
set.seed(7)
A2 <- rep(rep(1:2, each = 2), 3); B2 <- rep(1:3, each = 4)
x <- matrix(round(rnorm(24), 4), 12, 2) + outer(A2, c(0.8, 0)) + outer(B2, c(0, 0.5))
keep(2, x, A2, B2)
twoway <- function(X, Y) {
  per <- lapply(sort(unique(Y)), function(y) {
    s <- Y == y; ds <- dist(x[s, ])
    list(R = suppressMessages(anosim(ds, X[s], permutations = 0))$statistic, perm = as.vector(anosimR(ds, arrangements(X[s]))))
  })
  obs <- min(1, mean(sapply(per, `[[`, "R")))
  total <- 0
  for (p in per) total <- outer(total, p$perm, `+`)
  list(R = obs, perm = pmin(1, as.vector(total) / length(per)))
}
t <- twoway(A2, B2); res(2, 5, 0, 0, t$R, t$perm)
t <- twoway(B2, A2); res(2, 6, 0, 0, t$R, t$perm)

# Designs 3 and 4 without replication: the levels of X ordered within each
# level of Y; the agreement is the same when every block takes one common
# order, so the first block is held and the others take every order.
perms <- function(n) if (n == 1) matrix(1L, 1) else
  do.call(rbind, lapply(1:n, function(f) cbind(f, matrix(setdiff(1:n, f)[perms(n - 1)], ncol = n - 1))))
norep <- function(x, X, Y) {
  LX <- max(X); LY <- max(Y); K <- LX * (LX - 1) / 2; P <- perms(LX)
  # Ranked lower triangle of block y with position pi[x] holding level x.
  ranks <- function(y, pi) {
    rows <- integer(LX); rows[pi] <- sapply(1:LX, function(l) which(X == l & Y == y))
    dm <- as.matrix(dist(x[rows, ]))
    rank(unlist(lapply(2:LX, function(i) dm[i, 1:(i - 1)])))
  }
  Q <- lapply(1:LY, function(y) t(apply(P, 1, function(pi) ranks(y, pi))))
  n <- nrow(P); ident <- which(apply(P, 1, function(p) all(p == 1:LX)))
  # Order of each block in every arrangement, block 1 held in its own order.
  idx <- cbind(ident, as.matrix(expand.grid(rep(list(seq_len(n)), LY - 1))))
  total <- 0; pairs <- 0
  for (y1 in 2:LY) for (y2 in 1:(y1 - 1)) {
    S <- outer(seq_len(n), seq_len(n), Vectorize(function(a, b) sum((Q[[y1]][a, ] - Q[[y2]][b, ])^2)))
    total <- total + S[cbind(idx[, y1], idx[, y2])]
    pairs <- pairs + 1
  }
  stat <- (pairs - 6 * total / (K * (K^2 - 1))) / pairs
  obs <- stat[which(apply(idx == ident, 1, all))]
  list(R = obs, perm = stat)
}
set.seed(10)
A3 <- rep(1:4, times = 4); B3 <- rep(1:4, each = 4)
x <- matrix(round(rnorm(32), 4), 16, 2) + outer(A3, c(0.5, 0))
keep(3, x, A3, B3)
t <- norep(x, A3, B3); res(3, 7, 0, 0, t$R, t$perm)
t <- norep(x, B3, A3); res(3, 8, 0, 0, t$R, t$perm)
set.seed(13)
A4 <- rep(1:5, times = 3); B4 <- rep(1:3, each = 5)
x <- matrix(round(rnorm(30), 4), 15, 2) + outer(A4, c(0.2, -0.1))
keep(4, x, A4, B4)
t <- norep(x, A4, B4); res(4, 7, 0, 0, t$R, t$perm)
t <- norep(x, B4, A4); res(4, 8, 0, 0, t$R, t$perm)

hdr <- c(paste("# source:", ver), "# call: see tests/reference/permutation_exact.R")
writeLines(hdr, paste0(out, "permexact.csv"))
suppressWarnings(write.table(data, paste0(out, "permexact.csv"), append = TRUE, sep = ",", row.names = FALSE,
                             quote = FALSE))
writeLines(hdr, paste0(out, "permexact_r.csv"))
suppressWarnings(write.table(do.call(rbind, rows), paste0(out, "permexact_r.csv"), append = TRUE, sep = ",",
                             row.names = FALSE, quote = FALSE))
