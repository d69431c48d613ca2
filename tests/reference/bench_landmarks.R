# Times R's procGPA at the sizes of bench/landmarks_bench.cpp, for comparison
# with BM_procrustes2d_500x40 and BM_procrustes3d_200x30 on the same machine:
#   build/bench/shell_bench --benchmark_filter=procrustes
#   Rscript tests/reference/bench_landmarks.R
# Needs the Debian packages r-base-core and r-cran-shapes.
suppressPackageStartupMessages(library(shapes))
make <- function(n, k, d) {
  set.seed(20261214)
  base <- matrix(rnorm(k * d), k, d)
  a <- array(0, c(k, d, n))
  for (i in seq_len(n)) {
    q <- qr.Q(qr(matrix(rnorm(d * d), d, d)))
    x <- base %*% q
    if (i %% 3 == 0) x[, 1] <- -x[, 1]
    a[, , i] <- x * runif(1, 1, 3) + matrix(5 * (seq_len(d) - 1), k, d, byrow = TRUE) +
      matrix(rnorm(k * d, sd = 0.05), k, d)
  }
  a
}
for (s in list(c(500, 40, 2), c(200, 30, 3))) {
  a <- make(s[1], s[2], s[3])
  t <- system.time(procGPA(a, reflect = TRUE, pcaoutput = FALSE, distances = FALSE))["elapsed"]
  cat(sprintf("procGPA %d specimens x %d landmarks in %dD: %.3f s\n", s[1], s[2], s[3], t))
}
