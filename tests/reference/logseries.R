# Reference values of the log series of the abundance models: Fisher's alpha
# as the root of S = alpha ln(1 + N/alpha), found by uniroot on ln(alpha) to
# a tolerance of 1e-14, with x = N/(N + alpha); and vegan's fisherfit on the
# sample 1,1,1,1,1,1,1,2,2,3 (mostly singletons, N/S below 1/ln 2) as a check
# of the equation itself. Prints the lines pasted into
# tests/diversity/abundance_test.cpp (AbundanceModels.LogSeries).
#   Rscript tests/reference/logseries.R
suppressMessages(library(vegan))
cat(sprintf("// %s, vegan %s: tests/reference/logseries.R\n", R.version.string, packageVersion("vegan")))
alpha <- function(N, S) {
  f <- function(u) exp(u) * log1p(N / exp(u)) - S
  exp(uniroot(f, c(-60, 60), tol = 1e-14, maxiter = 10000)$root)
}
cases <- list(c(14, 10), c(5, 4), c(11, 10), c(4.5, 3), c(21457, 225), c(4001 * 30, 4001), c(1e5, 1),
              c(1e6, 999000))
for (k in cases) {
  a <- alpha(k[1], k[2])
  cat(sprintf("{%.17g, %.17g, %.17g, %.17g},\n", k[1], k[2], a, k[1] / (k[1] + a)))
}
ff <- fisherfit(c(1, 1, 1, 1, 1, 1, 1, 2, 2, 3))
cat(sprintf("// fisherfit: alpha %.17g\n", ff$estimate))
