# A transcription of the non-metric MDS run from the classical start (run 1)
# on vegan::dune with Bray-Curtis, written from the program's description of
# the rank-image iteration: R eigen for the start, order() with ties kept in
# pair order for the ranks, the moves in the described loop order; a move
# that raised the rank stress is taken back and made again with half the
# step.
# Run by hand from the repository root: Rscript tests/reference/nmds.R
# Needs the Debian packages r-base-core and r-cran-vegan.
#
# nmds_run_r.csv: iterations, row, axis, coordinate after that many
# iterations (1, 10 and the last, where the move fell below the tolerance),
# axes as eigen's signs leave them.

suppressMessages(library(vegan))
out <- "tests/data/multivariate"
num <- function(x) sprintf("%.17g", x)
x <- read.csv(file.path(out, "dune.csv"), comment.char = "#")[, 1:30]
carr <- as.matrix(vegdist(x))
M <- nrow(carr); D <- 2
pairs <- which(upper.tri(carr), arr.ind = TRUE)
pairs <- pairs[order(pairs[, 1], pairs[, 2]), ]   # (1,2), (1,3), ..., (M-1,M)
diss <- carr[pairs]
P <- length(diss)
o <- order(diss, seq_len(P))
first <- last <- integer(P)
f <- 1
while (f <= P) {
  l <- f
  while (l < P && diss[o[l + 1]] == diss[o[f]]) l <- l + 1
  first[o[f:l]] <- f; last[o[f:l]] <- l
  f <- l + 1
}
B <- -0.5 * carr^2
J <- diag(M) - 1 / M
B <- J %*% B %*% J
e <- eigen(B, symmetric = TRUE)
conf <- e$vectors[, 1:D] %*% diag(sqrt(pmax(e$values[1:D], 0)))
s <- 1 / M^3
rankstress <- function(o) sqrt(sum((first[o] - seq_len(P))^2) / sum(as.numeric(seq_len(P))^2))
rows <- list()
for (it in 1:500) {
  conf <- sweep(conf, 2, colMeans(conf))
  root <- sqrt(sum(conf^2)); if (root == 0) root <- 1
  conf <- conf / root
  old <- conf
  dm <- as.matrix(dist(old))
  cd <- dm[pairs]
  o <- order(cd, seq_len(P))
  stress <- rankstress(o)
  if (it > 1 && stress > kept$stress) {
    s <- s / 2
    old <- kept$old; delta0 <- kept$sums
  } else {
    r <- integer(P); r[o] <- seq_len(P)
    disp <- ifelse(r < first, first - r, ifelse(r > last, last - r, 0))
    Dm <- matrix(0, M, M); Dm[pairs] <- disp; Dm <- Dm + t(Dm)
    delta0 <- matrix(0, M, D)
    for (p in 1:M) for (k in 1:D) {
      q <- setdiff(which(dm[p, ] != 0), p)
      delta0[p, k] <- sum(Dm[p, q] * (old[q, k] - old[p, k]) / dm[p, q])
    }
    kept <- list(stress = stress, old = old, sums = delta0)
  }
  delta <- -s * delta0
  conf <- old + delta
  done <- sqrt(sum(delta^2) / M) < 5e-5
  if (it %in% c(1, 10) || done) for (i in 1:M) for (k in 1:D) rows[[length(rows) + 1]] <- c(it, i, k, conf[i, k])
  if (done) break
}
con <- file(file.path(out, "nmds_run_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string, ", vegan ", packageVersion("vegan")),
             "# call: see tests/reference/nmds.R", "iterations,row,axis,value"), con)
for (r in rows) writeLines(paste(r[1], r[2], r[3], num(r[4]), sep = ","), con)
close(con)
