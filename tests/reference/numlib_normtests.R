# Reference values for the normality tests.
# Run by hand from the repository root: Rscript tests/reference/numlib_normtests.R
# Needs the Debian packages r-base-core, r-cran-nortest and r-cran-tseries.
# Writes tests/data/numlib/normtests_samples.csv and normtests_r.csv.

suppressPackageStartupMessages({ library(nortest); library(tseries) })
out <- "tests/data/numlib"
ver <- sprintf("%s, nortest %s, tseries %s", R.version.string, packageVersion("nortest"), packageVersion("tseries"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

source("tests/reference/common.R")

# The Lilliefors p of the published polynomial in A(n, D), evaluated here
# independently of the program.
lillie_poly <- function(n, d) {
  b <- 1.3074818507879 + n
  A <- (sqrt(b^2 - 0.35447135397384 * (0.37872256037043 - 1 / d^2)) - b) / 0.17723567698692
  co <- c(-0.37782822932809, 1.67819837908004, -3.02959249450445, 2.80015798142101,
          -1.39874347510845, 0.40466213484419, -0.06353440854207, 0.00287462087623,
          0.0006965001311, -0.00011872227037, 0.00000575586834)
  p <- sum(co * A^(0:10))
  if (p < 0) 0.0001 else if (p > 1) 1 else p
}

set.seed(31)
samples <- list(iris$Sepal.Length, faithful$eruptions)
for (n in 3:11) for (k in 1:2) samples[[length(samples) + 1]] <- round(if (k == 1) rnorm(n) else rexp(n), 4)
samples[[length(samples) + 1]] <- round(rnorm(12), 4)
samples[[length(samples) + 1]] <- round(rgamma(40, 2), 4)
samples[[length(samples) + 1]] <- round(rnorm(500, 10, 3), 4)
samples[[length(samples) + 1]] <- round(rlnorm(2000), 4)
# Lilliefors polynomial clamps: a far from normal sample (p below 0 -> 0.0001)
# and normal scores (p above 1 -> 1).
samples[[length(samples) + 1]] <- c(rep(0, 90), 1:10)
samples[[length(samples) + 1]] <- qnorm(ppoints(60))

rows <- list()
res <- list()
for (s in seq_along(samples)) {
  x <- samples[[s]]
  n <- length(x)
  rows[[s]] <- data.frame(set = s, value = x)
  sw <- if (n >= 3 && n <= 5000) shapiro.test(x) else list(statistic = NA, p.value = NA)
  ad <- if (n >= 8) ad.test(x) else list(statistic = NA, p.value = NA)
  li <- if (n >= 5) lillie.test(x) else list(statistic = NA)
  jb <- jarque.bera.test(x)
  res[[s]] <- data.frame(set = s, n = n, sw_w = unname(sw$statistic), sw_p = sw$p.value,
    ad_a2 = unname(ad$statistic), ad_p = ad$p.value, lillie_d = unname(li$statistic),
    lillie_poly_p = if (n >= 5) lillie_poly(n, unname(li$statistic)) else NA,
    jb = unname(jb$statistic), jb_p = jb$p.value)
}
write_table("normtests_samples.csv",
  "set 1 iris$Sepal.Length, 2 faithful$eruptions, then set.seed(31) samples: n = 3..11 rnorm and rexp (rounded to 4 digits), rnorm(12), rgamma(40, 2), rnorm(500, 10, 3), rlnorm(2000), c(rep(0, 90), 1:10), qnorm(ppoints(60))",
  do.call(rbind, rows))
write_table("normtests_r.csv",
  "shapiro.test(x); nortest::ad.test(x); nortest::lillie.test(x)$statistic; lillie_poly_p: the polynomial p of A(n, D) evaluated in R; tseries::jarque.bera.test(x)",
  do.call(rbind, res))
