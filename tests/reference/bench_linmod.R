# Timings of the bivariate regression's resampling and exact Durbin-Watson p
# in R, beside bench/model_bench.cpp: the same data and counts.
# Run by hand: Rscript tests/reference/bench_linmod.R
# Needs r-cran-boot and r-cran-lmtest.
suppressMessages({
  library(boot)
  library(lmtest)
})
set.seed(1)
pairOf <- function(n) {
  i <- 1:n
  x <- sin(i * 0.37) * 10 + i * 0.001
  data.frame(x = x, y = 2 * x + cos(i * 1.3) * 5)
}
time <- function(label, expr) {
  t <- system.time(expr)[["elapsed"]]
  cat(sprintf("%-28s %9.0f ms\n", label, 1000 * t))
  t
}
d <- pairOf(10000)
time("permutations (9999 cov)", for (k in 1:9999) cov(d$x, sample(d$y)))
X <- cbind(1, d$x)
time("bootstrap (boot, lm.fit)", boot(d, function(dd, i) lm.fit(X[i, ], dd$y[i])$coefficients, R = 1999))
# Residuals without autocorrelation, so that the exact p is computed.
i <- 1:400
d4 <- data.frame(x = sin(i * 0.37) * 10 + i * 0.001)
d4$y <- 2 * d4$x + sin(i^2 * 0.7) * 5
fit <- lm(y ~ x, d4)
time("dwtest exact, n = 400 (x5)", for (k in 1:5) dwtest(fit, exact = TRUE))
