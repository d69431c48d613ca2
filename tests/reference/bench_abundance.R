# The log series in R, for the timing beside bench/diversity_bench
# (BM_LogSeries*): vegan::fisherfit on a 4000-species sample drawn with rlnorm
# (written once to tests/data/diversity/lognormal4000.csv with --write) and on
# all plots of BCI pooled.
#   Rscript tests/reference/bench_abundance.R [--write]
suppressMessages(library(vegan))
data(BCI)
file <- "tests/data/diversity/lognormal4000.csv"
if ("--write" %in% commandArgs(TRUE)) {
  set.seed(7)
  x <- ceiling(rlnorm(4000, meanlog = 2, sdlog = 1.5))
  writeLines(c(sprintf("# ceiling(rlnorm(4000, 2, 1.5)), set.seed(7); %s", R.version.string), x), file)
}
x <- scan(file, comment.char = "#", quiet = TRUE)
f1 <- fisherfit(x)
f2 <- fisherfit(colSums(BCI))
cat(f1$estimate, f2$estimate, "\n")
