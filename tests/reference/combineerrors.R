# Reference values for the combined errors window: the inverse-variance
# weighted mean and its standard error of the six groups of ToothGrowth.
# Run by hand from the repository root: Rscript tests/reference/combineerrors.R
# Needs the Debian package r-base-core.
# Writes tests/data/univariate/combineerrors_r.csv: one row per group (supp
# 1 = OJ, 2 = VC; dose; mean m and standard deviation s of len) with the
# weighted mean and standard error repeated on every row.

out <- "tests/data/univariate"
num <- function(x) sprintf("%.17g", x)
g <- aggregate(len ~ supp + dose, data = ToothGrowth, FUN = function(v) c(m = mean(v), s = sd(v)))
m <- g$len[, "m"]; s <- g$len[, "s"]
wm <- weighted.mean(m, 1 / s^2); se <- sqrt(1 / sum(1 / s^2))
rows <- cbind(supp = as.integer(g$supp), dose = g$dose, m = m, s = s, wmean = wm, se = se)
con <- file(file.path(out, "combineerrors_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string),
             "# call: aggregate(len ~ supp + dose, ToothGrowth, mean and sd); weighted.mean(m, 1/s^2); sqrt(1/sum(1/s^2))"), con)
writeLines(paste(colnames(rows), collapse = ","), con)
for (i in seq_len(nrow(rows))) writeLines(paste(num(rows[i, ]), collapse = ","), con)
close(con)
