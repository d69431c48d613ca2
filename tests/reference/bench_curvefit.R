# Timings of the curve fits' bootstraps in R, beside bench/model_bench.cpp on
# the same data: boot(R = 1999) over lm.fit of a raw polynomial of order 5 at
# N = 1,000, and 1999 nls refits of the logistic model on case resamples at
# N = 500 (a failed refit is drawn again).
# Run by hand: Rscript tests/reference/bench_curvefit.R [poly|logistic]
# Needs r-cran-boot.
suppressMessages(library(boot))
set.seed(1)
which <- commandArgs(trailingOnly = TRUE)
if (length(which) == 0) which <- c("poly", "logistic")
time <- function(label, expr) {
  t <- system.time(expr)[["elapsed"]]
  cat(sprintf("%-32s %9.0f ms\n", label, 1000 * t))
  t
}
if ("poly" %in% which) {
  i <- 1:1000
  x <- i / 100
  d <- data.frame(x = x, y = 1 + 2 * x - 0.5 * x^2 + 0.05 * x^3 + 2 * sin(i * 1.7))
  X <- cbind(1, poly(d$x, 5, raw = TRUE))
  time("polynomial bootstrap (boot)", boot(d, function(dd, k) lm.fit(X[k, ], dd$y[k])$coefficients, R = 1999))
}
if ("logistic" %in% which) {
  i <- 1:500
  x <- i * 0.05
  d <- data.frame(x = x, y = 60 / (1 + 15 * exp(-0.25 * x)) + 2 * sin(i * 1.7))
  fit <- nls(y ~ a / (b * exp(-c * x) + 1), d, start = c(a = 60, b = 15, c = 0.25))
  st <- coef(fit)
  time("logistic bootstrap (nls loop)", {
    done <- 0
    while (done < 1999) {
      k <- sample.int(500, replace = TRUE)
      r <- tryCatch(coef(nls(y ~ a / (b * exp(-c * x) + 1), d[k, ], start = st)), error = function(e) NULL)
      if (!is.null(r)) done <- done + 1
    }
  })
}
