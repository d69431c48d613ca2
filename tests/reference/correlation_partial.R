# Partial linear correlations of every pair of longley, controlling for the
# other five columns: r of the residuals of lm(x ~ Z) and lm(y ~ Z), and its
# two-sided t test on n - p - 2 degrees of freedom.
# Run from the repository root: Rscript tests/reference/correlation_partial.R
# Writes tests/data/univariate/corr_longley_partial_r.csv.

out <- "tests/data/univariate"
num <- function(x) sprintf("%.17g", x)
x <- longley
n <- nrow(x)
k <- ncol(x)
rows <- list()
for (i in 2:k) for (j in 1:(i - 1)) {
  z <- as.matrix(x[, -c(i, j)])
  r <- cor(resid(lm(x[[i]] ~ z)), resid(lm(x[[j]] ~ z)))
  df <- n - ncol(z) - 2
  t <- r * sqrt(df / (1 - r^2))
  rows[[length(rows) + 1]] <- c(i, j, num(r), num(2 * pt(-abs(t), df)))
}
con <- file(file.path(out, "corr_longley_partial_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string),
             "# call: cor(resid(lm(x ~ Z)), resid(lm(y ~ Z))), 2 * pt(-|t|, n - p - 2) on datasets::longley"), con)
writeLines("i,j,partial_r,partial_p", con)
for (r in rows) writeLines(paste(r, collapse = ","), con)
close(con)
