# The eleven statistics of one sample for the permutation-test scripts
# (divperm.R, bench_divperm.R): plain versions; Fisher's alpha by bisection on
# [0.0001, 1000], 0 without a root; J = 0 for S <= 1.
fx <- function(a, N, S) a * log(1 + N / a) - S
fisher <- function(N, S) {
  x1 <- 1e-4; x2 <- 1000; f1 <- fx(x1, N, S); f2 <- fx(x2, N, S)
  if (f1 * f2 >= 0) return(0)
  if (f1 < 0) { r <- x1; dx <- x2 - x1 } else { r <- x2; dx <- x1 - x2 }
  for (k in 1:100) { dx <- dx / 2; m <- r + dx; fm <- fx(m, N, S); if (fm < 0) r <- m
    if (abs(dx) < 5e-5 || fm == 0) break }
  r
}
stats <- function(x) {
  N <- sum(x); x <- x[x > 0]; S <- length(x); p <- x / N
  D <- sum(p^2); H <- -sum(p * log(p))
  c(S, N, D, H, exp(H) / S, 1 - D, S / sqrt(N), (S - 1) / log(N), if (S > 1) H / log(S) else 0,
    fisher(N, S), max(x) / N)
}
