# Reference values for the multiple proportions window: exact binomial 95 %
# intervals.
# Run by hand from the repository root: Rscript tests/reference/multipleprop.R
# Needs the Debian package r-base-core.
# Writes tests/data/univariate/multipleprop_r.csv: the percentage and the
# sample size as typed, the successes x = round(percent / 100 n) (R rounds
# halves to even) and binom.test(x, n)$conf.int.

out <- "tests/data/univariate"
num <- function(x) sprintf("%.17g", x)
cases <- rbind(c(50, 10), c(0, 20), c(100, 20), c(2.5, 20), c(7.5, 20), c(12.5, 20), c(33.3, 17),
               c(1, 1000), c(99.9, 1000), c(40, 2), c(70, 2.9))
rows <- t(apply(cases, 1, function(cs) {
  n <- trunc(cs[2]); x <- round(cs[1] / 100 * n)
  ci <- binom.test(x, n)$conf.int
  c(percent = cs[1], N = cs[2], x = x, lower = ci[1], upper = ci[2])
}))
con <- file(file.path(out, "multipleprop_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string), "# call: binom.test(round(percent / 100 * trunc(N)), trunc(N))$conf.int"), con)
writeLines(paste(colnames(rows), collapse = ","), con)
for (i in seq_len(nrow(rows))) writeLines(paste(num(rows[i, ]), collapse = ","), con)
close(con)
