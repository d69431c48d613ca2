# Reference values for the simple smoothers on Nile, written to
# tests/data/timeseries/smooth_r.csv.
# Run from the repository root: Rscript tests/reference/arma_smooth.R
library(zoo)
out <- "tests/data/timeseries/smooth_r.csv"
x <- as.numeric(Nile)
rows <- list()
for (B in c(3, 7, 25)) {
  rows[[length(rows) + 1]] <- data.frame(kind = "mean", B = B, i = seq_along(x),
                                         value = rollapply(x, B, mean, partial = TRUE))
  rows[[length(rows) + 1]] <- data.frame(kind = "median", B = B, i = seq_along(x),
                                         value = rollapply(x, B, median, partial = TRUE))
}
for (a in c(0.3, 0.8)) {
  rows[[length(rows) + 1]] <- data.frame(kind = "ar1", B = a, i = seq_along(x),
                                         value = as.numeric(stats::filter((1 - a) * x, a, method = "recursive",
                                                                          init = x[1])))
}
con <- file(out, "w")
writeLines(sprintf("# source: %s, zoo %s, datasets Nile", R.version.string, packageVersion("zoo")), con)
writeLines(paste("# call: rollapply(x, B, mean / median, partial = TRUE) (kind mean, median);",
                 "stats::filter((1 - a) * x, a, method = \"recursive\", init = x[1]) (kind ar1, B = a)"), con)
write.csv(do.call(rbind, rows), con, row.names = FALSE, quote = FALSE)
close(con)
