# Times R on the work of BM_Expression200k (bench/sheetcommands_bench.cpp):
# the column's 200,000 texts read as numbers, sqrt(x)*2+u with u the value
# above (0 for the first), the results written as text with 15 significant
# digits; empty cells stay as they are and a missing result is "?".
#   (cd <dir> && <build>/bench/shell_bench --benchmark_filter=Expression)
#   Rscript tests/reference/bench_expression.R <dir>
# The benchmark writes sheetcommands_bench_expr.txt, one cell text a line.
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args) > 0) args[1] else "."
reps <- if (length(args) > 1) as.integer(args[2]) else 7
txt <- readLines(file.path(dir, "sheetcommands_bench_expr.txt"))
evaluate <- function(txt) {
  x <- suppressWarnings(as.numeric(txt))
  u <- c(0, x[-length(x)])
  y <- sqrt(x) * 2 + u
  out <- ifelse(is.na(y), "?", sprintf("%.15g", y))
  out[is.na(x)] <- txt[is.na(x)]
  out
}
t <- replicate(reps, system.time(evaluate(txt))[["elapsed"]])
cat(R.version.string, "\n")
cat(sprintf("sqrt(x)*2+u over %d cells: min %.4f s, median %.4f s\n", length(txt), min(t), median(t)))
