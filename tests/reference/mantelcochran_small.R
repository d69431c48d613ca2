# Reference values for the Mantel-Haenszel test when the strata's summed
# deviation |S| is below 0.5: the continuity correction is then left out.
# Run by hand from the repository root: Rscript tests/reference/mantelcochran_small.R
# Needs the Debian package r-base-core.

out <- "tests/data/univariate"
ver <- R.version.string
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
source("tests/reference/common.R")

# Strata a b / c d, each stratum a 2 x 2 table.
strata <- list(c(3, 2, 2, 2), c(2, 3, 3, 2), c(4, 1, 2, 3))
rows <- lapply(list(1:2, 1:3), function(k) {
  s <- strata[k]
  tab <- array(unlist(lapply(s, function(v) c(v[1], v[3], v[2], v[4]))), c(2, 2, length(s)))
  mh <- mantelhaen.test(tab, correct = TRUE)
  cells <- unlist(s)
  c(length(s), c(cells, rep(NA, 12 - length(cells))), unname(mh$statistic), mh$p.value)
})
df <- as.data.frame(do.call(rbind, rows))
names(df) <- c("strata", paste0("x", 1:12), "chisq", "p")
write_table("mantel_small_s.csv", "mantelhaen.test(correct = TRUE) on the first 2 and 3 strata", df)
