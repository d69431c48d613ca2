# Peer of bench/model_bench's mixture case: mixtools::normalmixEM(k = 4) on
# 100,000 values, value i = 6 (i mod 4) + the sum of 12 uniforms - 6 from a
# Park-Miller generator (seed 12345), as the benchmark makes them. Prints the
# call's elapsed seconds, its iterations and the time per iteration.
# With the argument "breakpoints": strucchange::breakpoints(y ~ 1) on the
# first variable of the change-point benchmark (N = 1000, steps at 400 and
# 700 plus sin(1.3 p + 1)), for orientation.
# Run: Rscript tests/reference/bench_mixture_changepoint.R [breakpoints]
if (identical(commandArgs(TRUE)[1], "breakpoints")) {
  suppressMessages(library(strucchange))
  p <- 1:1000
  y <- ifelse(p > 400, 2, 0) - ifelse(p > 700, 1, 0) + sin(1.3 * p + 1)
  t <- system.time(b <- breakpoints(y ~ 1))
  cat(t[["elapsed"]], b$breakpoints, "\n")
  quit(save = "no")
}
suppressMessages(library(mixtools))
N <- 100000
s <- 12345
u <- numeric(12 * N)
for (k in seq_along(u)) { s <- (s * 16807) %% 2147483647; u[k] <- s / 2147483647 }
x <- 6 * ((1:N) %% 4) + colSums(matrix(u, 12)) - 6
set.seed(1)
t <- system.time(f <- normalmixEM(x, k = 4, epsilon = 1e-5, maxit = 100000))
it <- length(f$all.loglik) - 1
cat(t[["elapsed"]], it, t[["elapsed"]] / it, "\n")
