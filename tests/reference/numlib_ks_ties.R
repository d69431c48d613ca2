# Reference values for the two-sample Kolmogorov-Smirnov D on samples of
# unequal size whose values tie across the samples (counts and codes).
# Run by hand from the repository root: Rscript tests/reference/numlib_ks_ties.R
# Needs the Debian package r-base-core.

out <- "tests/data/numlib"
ver <- R.version.string
num <- function(x) sprintf("%.17g", x)

two <- list(
  list(x = mtcars$carb[mtcars$am == 0], y = mtcars$carb[mtcars$am == 1]),
  list(x = mtcars$cyl[mtcars$am == 0], y = mtcars$cyl[mtcars$am == 1]),
  list(x = c(1, 1, 1), y = c(1)))
con <- file(file.path(out, "teststat_ks_ties.csv"), "w")
writeLines(c(paste0("# source: ", ver),
  "# call: suppressWarnings(ks.test(x, y))$statistic; set 1 mtcars carb (x am == 0, y am == 1), 2 mtcars cyl (same split), 3 x = 1, 1, 1 and y = 1",
  "# one row per value (group 1 x, 2 y); ks_d repeats the set's D on every row",
  "set,group,value,ks_d"), con)
for (k in seq_along(two)) {
  x <- two[[k]]$x
  y <- two[[k]]$y
  d <- unname(suppressWarnings(ks.test(x, y))$statistic)
  for (v in x) writeLines(paste(k, 1, num(v), num(d), sep = ","), con)
  for (v in y) writeLines(paste(k, 2, num(v), num(d), sep = ","), con)
}
close(con)
