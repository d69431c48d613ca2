# Timings of least trimmed squares in R, beside bench/model_bench.cpp on the
# same points (the generator of tests/reference/robust.R): one ltsReg fit
# (nsamp = 500) at n = 5,000 and 50,000, and a case bootstrap of 1999 fits at
# n = 500.
# Run by hand: Rscript tests/reference/bench_robust.R [5000|50000|boot]
# Needs r-cran-robustbase.
suppressMessages(library(robustbase))
which <- commandArgs(trailingOnly = TRUE)
if (length(which) == 0) which <- c("5000", "50000", "boot")
generated <- function(n) {
  s <- 12345
  u <- function() { s <<- (s * 69069 + 1) %% 2^32; s / 2^32 }
  x <- numeric(n); y <- numeric(n)
  for (i in 1:n) {
    x[i] <- 10 * u(); u2 <- u(); u3 <- u()
    y[i] <- if (u2 < 0.3) 20 + 10 * u3 else 2 + 0.5 * x[i] + (u3 - 0.5) / 2
  }
  data.frame(x = x, y = y)
}
time <- function(label, expr) {
  t <- system.time(expr)[["elapsed"]]
  cat(sprintf("%-32s %9.0f ms\n", label, 1000 * t))
  invisible(t)
}
set.seed(1)
for (n in c("5000", "50000")) if (n %in% which) {
  d <- generated(as.integer(n))
  time(paste("ltsReg, n =", n), ltsReg(y ~ x, data = d, nsamp = 500, alpha = 0.5))
}
if ("boot" %in% which) {
  d <- generated(500)
  time("1999 ltsReg fits, n = 500", for (k in 1:1999) {
    i <- sample.int(500, replace = TRUE)
    ltsReg(d$x[i], d$y[i], nsamp = 500, alpha = 0.5)
  })
}
