# Reference values for the summary statistics, one-sample tests, tests from
# typed-in parameters and the single proportion test.
# Run by hand from the repository root: Rscript tests/reference/unisummary.R
# Needs the Debian packages r-base-core, r-cran-e1071 and r-cran-boot.

suppressPackageStartupMessages({
  library(e1071)
  library(boot)
})
out <- "tests/data/univariate"
dir.create(out, showWarnings = FALSE, recursive = TRUE)
ver <- paste0(R.version.string, ", e1071 ", packageVersion("e1071"), ", boot ", packageVersion("boot"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

source("tests/reference/common.R")

# --- The samples the tests type into the sheet (iris and mtcars are read from
# iris.csv and mtcars.csv, written by correlation.R) --------------------------------------
# set 1: precip; set 2: sleep extra, group = sleep group;
# set 3: a small sample with ties, for the bootstrap loop
ties <- c(3.1, 2.4, 3.1, 5.0, 2.4, 3.1, 7.5, 4.2, 2.4, 6.6, 3.1, 0.9)
data <- rbind(
  data.frame(set = 1, group = 0, value = unname(precip)),
  data.frame(set = 2, group = as.integer(sleep$group), value = sleep$extra),
  data.frame(set = 3, group = 0, value = ties))
write_table("samples.csv", "precip; sleep$extra by sleep$group; a sample with ties", data)

# --- Summary statistics ------------------------------------------------------------------
summ <- function(set, group, x) {
  q <- quantile(x, c(0.25, 0.75), type = 6, names = FALSE)
  data.frame(set = set, group = group, n = length(x), min = min(x), max = max(x), sum = sum(x),
    mean = mean(x), se = sd(x) / sqrt(length(x)), var = var(x), sd = sd(x), median = median(x),
    p25 = q[1], p75 = q[2], skew = skewness(x, type = 2), kurt = kurtosis(x, type = 2),
    geomean = exp(mean(log(x))), cv = 100 * sd(x) / mean(x))
}
rows <- list()
for (g in 1:3) rows[[g]] <- summ(1, g, iris$Sepal.Length[as.integer(iris$Species) == g])
rows[[4]] <- summ(2, 0, unname(precip))
write_table("unisummary_r.csv",
  "sum, mean, sd, var, median, quantile(type = 6), e1071::skewness/kurtosis(type = 2), exp(mean(log(x))), 100 * sd / mean",
  do.call(rbind, rows))

# --- BCa acceleration from the jackknife ----------------------------------------------------
# The ten statistics in the order of the replicate arrays.
ten <- function(x) {
  q <- quantile(x, c(0.25, 0.75), type = 6, names = FALSE)
  c(mean(x), sd(x), var(x), median(x), q[1], q[2], skewness(x, type = 2), kurtosis(x, type = 2),
    exp(mean(log(x))), 100 * sd(x) / mean(x))
}
accel <- list()
for (s in c(1, 3)) {
  x <- sort(data$value[data$set == s])
  for (f in 1:10) {
    stat <- function(d, i) ten(d[i])[f]
    L <- empinf(data = x, statistic = stat, stype = "i", type = "jack")
    # The acceleration from the jackknife values' deviations from their own mean.
    L <- L - mean(L)
    accel[[length(accel) + 1]] <- data.frame(set = s, family = f - 1, a = sum(L^3) / (6 * sum(L^2)^1.5))
  }
}
write_table("unisummary_accel_r.csv",
  "L <- boot::empinf(data = x, statistic, stype = \"i\", type = \"jack\"); L <- L - mean(L); sum(L^3) / (6 * sum(L^2)^1.5)",
  do.call(rbind, accel))

# --- Bootstrap intervals of precip ----------------------------------------------------------
set.seed(20240611)
b <- boot(unname(precip), function(d, i) ten(sort(d[i]))[c(1, 2, 4)], R = 9999)
ci <- list()
for (k in 1:3) {
  r <- boot.ci(b, index = k, type = c("basic", "perc"))
  ci[[k]] <- data.frame(family = c(0, 1, 3)[k], basic_lo = r$basic[4], basic_hi = r$basic[5],
    perc_lo = r$percent[4], perc_hi = r$percent[5])
}
write_table("unisummary_bootci_r.csv",
  "set.seed(20240611); boot(precip, mean / sd / median, R = 9999); boot.ci(type = c(\"basic\", \"perc\"))",
  do.call(rbind, ci))

# --- One-sample tests on sleep group 1 and mtcars$am -----------------------------------------
x <- sleep$extra[1:10]
tt <- t.test(x, mu = 0)
h <- (tt$conf.int[2] - tt$conf.int[1]) / 2
d <- abs(mean(x) - 0)
w <- suppressWarnings(wilcox.test(x, mu = 0, exact = FALSE, correct = FALSE))
nz <- x[x != 0]
n <- length(nz)
V <- unname(w$statistic)
W <- max(V, n * (n + 1) / 2 - V)
we <- wilcox.test(nz, exact = TRUE)
y <- 3.5
m <- mean(x); s <- sd(x); N <- length(x)
Z <- (y - m) / s
ts <- (y - m) / (s * sqrt((N + 1) / N))
k <- sum(mtcars$am != 0); Nb <- length(mtcars$am)
bt <- binom.test(k, Nb)
pt2 <- prop.test(k, Nb, p = 0.5, correct = FALSE)
write_table("onesample_r.csv",
  paste("t.test(x, mu = 0); wilcox.test(x, mu = 0, exact = FALSE, correct = FALSE);",
        "wilcox.test(x[x != 0], exact = TRUE); single case 3.5: Z, 2 * pnorm(-|Z|), t, 2 * pt(-|t|, N - 1);",
        "binom.test(k, N); prop.test(k, N, p = 0.5, correct = FALSE) on mtcars$am"),
  data.frame(t = unname(tt$statistic), t_p = tt$p.value, mean = m, mean_lo = tt$conf.int[1],
    mean_hi = tt$conf.int[2], diff_lo = d - h, diff_hi = d + h,
    w_n = n, w_W = W, w_z = unname(qnorm(w$p.value / 2, lower.tail = FALSE)) * sign(W - n * (n + 1) / 4),
    w_p = w$p.value, w_exact = we$p.value, w_median = median(x),
    single_Z = Z, single_pZ = 2 * pnorm(-abs(Z)), single_t = ts, single_pt = 2 * pt(-abs(ts), N - 1),
    binom_k = k, binom_N = Nb, binom_lo = bt$conf.int[1], binom_hi = bt$conf.int[2],
    binom_z2 = unname(pt2$statistic), binom_p = pt2$p.value))

# --- F and t tests from the sleep groups' parameters ----------------------------------------
a <- sleep$extra[sleep$group == 1]
bb <- sleep$extra[sleep$group == 2]
vt <- var.test(a, bb)
te <- t.test(a, bb, var.equal = TRUE)
tw <- t.test(a, bb)
write_table("fandt_r.csv",
  "var.test(a, b); t.test(a, b, var.equal = TRUE); t.test(a, b) on sleep$extra by group",
  data.frame(mean1 = mean(a), var1 = var(a), n1 = length(a), mean2 = mean(bb), var2 = var(bb), n2 = length(bb),
    F = max(var(a), var(bb)) / min(var(a), var(bb)), F_p = vt$p.value, t = unname(te$statistic), t_p = te$p.value,
    tw = unname(tw$statistic), tw_p = tw$p.value))

# --- Single proportion ------------------------------------------------------------------------
b3 <- binom.test(3, 10)
p3 <- prop.test(3, 10, p = 0.5, correct = FALSE)
write_table("proportion_r.csv",
  "binom.test(3, 10); prop.test(3, 10, p = 0.5, correct = FALSE); normal interval 0.3 +- 1.96 sqrt(0.3 0.7 / 10)",
  data.frame(exact_lo = b3$conf.int[1], exact_hi = b3$conf.int[2],
    normal_lo = 0.3 - 1.96 * sqrt(0.3 * 0.7 / 10), normal_hi = 0.3 + 1.96 * sqrt(0.3 * 0.7 / 10),
    z = -sqrt(unname(p3$statistic)), p = p3$p.value))
