# Times R's wilcox.test(exact = TRUE) on the 13 + 13 values of
# BM_ExactMannWhitney13 (bench/twosample_bench.cpp): the same samples. With
# their ties R falls back to the normal approximation, so the untied case
# (the same values with a small distinct offset each) is timed too: there R
# computes the exact distribution.
#   Rscript tests/reference/bench_mannwhitney.R [calls]
args <- commandArgs(trailingOnly = TRUE)
calls <- if (length(args) > 0) as.integer(args[1]) else 2000
i <- 1:13
x <- 10 + round(10 * sin(i * 0.7) * 3) / 10
y <- 10.2 + round(10 * cos(i * 1.3) * 3) / 10
xu <- x + i * 1e-6
yu <- y - i * 1e-6
per_call <- function(a, b) {
  t <- replicate(5, system.time(for (k in seq_len(calls))
    suppressWarnings(wilcox.test(a, b, exact = TRUE)))[["elapsed"]])
  1000 * median(t) / calls
}
cat(R.version.string, "\n")
cat(sprintf("wilcox.test exact, tied 13 + 13:   %.4f ms a call (median of 5)\n", per_call(x, y)))
cat(sprintf("wilcox.test exact, untied 13 + 13: %.4f ms a call (median of 5)\n", per_call(xu, yu)))
