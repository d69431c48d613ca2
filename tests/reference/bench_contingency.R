# Times inside R the work of bench/univariate_bench.cpp: fisher.test with the
# large workspace on the same three tables, and the Monte Carlo chi-squared
# tests with 9999 replicates. Run by hand: Rscript tests/reference/bench_contingency.R
timeit <- function(label, expr, reps = 3) {
  e <- substitute(expr)
  env <- parent.frame()
  times <- replicate(reps, system.time(eval(e, env))[["elapsed"]])
  cat(sprintf("%-32s median %.4f s (min %.4f)\n", label, median(times), min(times)))
}
t23 <- matrix(c(120, 80, 60, 90, 70, 80), 2, byrow = TRUE)
mt <- table(mtcars$cyl, mtcars$gear)
t410 <- matrix(c(2, 3, 2, 3, 1, 3, 0, 2, 5, 3, 2, 1, 5, 2, 4, 4, 3, 4, 6, 5,
                 1, 3, 1, 2, 5, 3, 4, 2, 1, 3, 5, 4, 4, 4, 3, 3, 2, 3, 3, 4), 4, byrow = TRUE)
timeit("fisher 2x3 total 500", fisher.test(t23, workspace = 2e8), 5)
# The default workspace is the faster call for this table; per call over 2000 calls.
timeit("fisher 2x3 total 500, default x2000", for (i in 1:2000) fisher.test(t23), 3)
timeit("fisher mtcars", fisher.test(mt, workspace = 2e8), 5)
timeit("fisher 4x10 total 120", fisher.test(t410, workspace = 2e8), 1)
pattern <- matrix(c(6, 4, 3, 5, 2, 3, 5, 4, 4, 4, 4, 3, 6, 3, 4, 5, 4, 3, 4, 4, 2, 4, 4, 4, 6), 5, byrow = TRUE)
set.seed(1)
for (total in c(1000, 10000, 200000))
  timeit(paste("chisq MC 5x5 total", total), chisq.test(pattern * total / 100, simulate.p.value = TRUE, B = 9999))
obs <- c(2050, 1980, 3010, 1460, 1500)
e <- c(2000, 2000, 3000, 1500, 1500)
timeit("chisq MC expected n 10000", chisq.test(obs, p = e / sum(e), simulate.p.value = TRUE, B = 9999))
