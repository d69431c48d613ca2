# Times R on the matrices of the numlib benchmark, for comparison with
# BM_eigensym500 and BM_svdecomp500 on the same machine:
#   (cd <dir> && <build>/bench/numlib_bench --benchmark_filter='eigen|svd')
#   Rscript tests/reference/bench_eigen_svd.R <dir>
# The benchmark writes numlib_bench_S.bin (S = X'X / n) and numlib_bench_X.bin
# (X normal), 500 x 500 doubles column by column, and numlib_bench_S1000.bin
# (the same at 1000 x 1000, for BM_eigensym1000). When numlib_bench_S2000.bin
# is there (BM_eigensym2000 writes it), it also times the 2000 x 2000 matrix.
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args) > 0) args[1] else "."
n <- 500
read_matrix <- function(name, n = 500) {
  f <- file.path(dir, name)
  matrix(readBin(f, "double", n * n, size = 8, endian = "little"), n, n)
}
S <- read_matrix("numlib_bench_S.bin")
X <- read_matrix("numlib_bench_X.bin")
stopifnot(isSymmetric(S))
S1000 <- read_matrix("numlib_bench_S1000.bin", 1000)

time_of <- function(f, reps = 7) {
  t <- replicate(reps, system.time(f())[["elapsed"]])
  c(min = min(t), median = median(t))
}
cat(R.version.string, "\n")
cat("BLAS:", extSoftVersion()[["BLAS"]], " LAPACK:", La_library(), "\n")
e <- time_of(function() eigen(S, symmetric = TRUE))
s <- time_of(function() svd(X))
e1000 <- time_of(function() eigen(S1000, symmetric = TRUE), 5)
cat(sprintf("eigen(S, symmetric = TRUE): min %.3f s, median %.3f s\n", e[["min"]], e[["median"]]))
cat(sprintf("svd(X):                     min %.3f s, median %.3f s\n", s[["min"]], s[["median"]]))
cat(sprintf("eigen(S1000, symmetric = TRUE): min %.3f s, median %.3f s\n", e1000[["min"]], e1000[["median"]]))
if (file.exists(file.path(dir, "numlib_bench_S2000.bin"))) {
  S2000 <- read_matrix("numlib_bench_S2000.bin", 2000)
  e2000 <- time_of(function() eigen(S2000, symmetric = TRUE), 3)
  cat(sprintf("eigen(S2000, symmetric = TRUE): min %.3f s, median %.3f s\n", e2000[["min"]], e2000[["median"]]))
}
