# Reference values for the count ratio window: the same two simulations of
# r = (a + c) / (b + c), written out here with R's own generators.
# Run by hand from the repository root: Rscript tests/reference/countratio.R
# Needs the Debian package r-base-core.
# Writes tests/data/univariate/countratio_r.csv: per count triple the ratio
# and the parametric, simple bootstrap and percentile bootstrap limits of
# 99,999 replicates (order statistics 2500 and 97500).

out <- "tests/data/univariate"
num <- function(x) sprintf("%.17g", x)
B <- 99999
set.seed(20261214)
limits <- function(a, b, c) {
  N <- a + b + c; r <- (a + c) / (b + c)
  s <- sqrt(1 / (4 * N))
  ya <- rnorm(B, asin(sqrt(a / N)), s); yc <- rnorm(B, asin(sqrt(c / N)), s)
  pa <- sin(ya)^2; pc <- sin(yc)^2
  para <- sort((pa + pc) / (1 - pa))
  # Multinomial resamples as two binomial draws; those without b or c are drawn again.
  boot <- numeric(0)
  while (length(boot) < B) {
    ka <- rbinom(B, N, a / N)
    kb <- rbinom(B, N - ka, (b / N) / (1 - a / N))
    kc <- N - ka - kb
    ok <- kb + kc > 0
    boot <- c(boot, ((ka + kc) / (kb + kc))[ok])
  }
  boot <- sort(boot[1:B])
  c(a = a, b = b, c = c, r = r, paralo = para[2500], parahi = para[97500],
    simplelo = 2 * r - boot[97500], simplehi = 2 * r - boot[2500], perclo = boot[2500], perchi = boot[97500])
}
rows <- rbind(limits(50, 50, 50), limits(50, 40, 30), limits(500, 300, 0))
con <- file(file.path(out, "countratio_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string),
             "# call: rnorm(99999, asin(sqrt(a / N)), sqrt(1 / (4 N))) and rbinom(99999, N, a / N), rbinom(99999, N - ka, (b / N) / (1 - a / N)); sorted values 2500 and 97500"), con)
writeLines(paste(colnames(rows), collapse = ","), con)
for (i in seq_len(nrow(rows))) writeLines(paste(num(rows[i, ]), collapse = ","), con)
close(con)
