# Reference values of the two-sample and paired tests from R.
# Run by hand from the repository root:
#   Rscript tests/reference/twosample.R
# Needs the Debian packages r-cran-exactranktests, r-cran-ksamples,
# r-cran-bayesfactor (and R's own datasets). Writes tests/data/univariate/:
#   twosample_data.csv   the samples (set, group, value)
#   twosample_r.csv      two-sample statistics per set
#   paired_r.csv         paired statistics per set
#   bayes_large_r.csv    the log Bayes factor of two samples of 5000 with t near 50
suppressMessages({
  library(exactRankTests)
  library(kSamples)
  library(BayesFactor)
})

out <- "tests/data/univariate/"
dir.create(out, showWarnings = FALSE, recursive = TRUE)
versions <- sprintf("# source: %s; exactRankTests %s, kSamples %s, BayesFactor %s\n", R.version.string,
                    packageVersion("exactRankTests"), packageVersion("kSamples"), packageVersion("BayesFactor"))
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))

# Set 1: sleep, extra by group. Set 2: ToothGrowth, len by supp (OJ first, as
# in the data). Set 3: paired columns with tied differences (absolute
# differences 0.5 three times, 1.5 twice, one zero difference).
s3x <- c(10.5, 11.0, 12.0, 9.5, 14.0, 13.5, 8.0, 10.0, 12.5, 11.5)
s3y <- c(10.0, 11.5, 10.5, 10.0, 12.5, 13.5, 7.5, 9.0, 11.0, 10.0)
sets <- list(
  list(x = sleep$extra[sleep$group == 1], y = sleep$extra[sleep$group == 2]),
  list(x = ToothGrowth$len[ToothGrowth$supp == "OJ"], y = ToothGrowth$len[ToothGrowth$supp == "VC"]),
  list(x = s3x, y = s3y)
)

con <- file(paste0(out, "twosample_data.csv"), "w")
cat(versions, file = con)
cat("# data: set 1 datasets::sleep extra by group, set 2 datasets::ToothGrowth len by supp (OJ, VC),",
    "set 3 paired columns with tied differences\n", file = con)
cat("set,group,value\n", file = con)
for (s in seq_along(sets)) {
  for (v in sets[[s]]$x) cat(s, 1, num(v), "\n", sep = ",", file = con)
  for (v in sets[[s]]$y) cat(s, 2, num(v), "\n", sep = ",", file = con)
}
close(con)
# The trailing comma above is removed so that every row has three cells.
lines <- readLines(paste0(out, "twosample_data.csv"))
writeLines(sub(",$", "", lines), paste0(out, "twosample_data.csv"))

# Two-sample statistics of sets 1 and 2.
rows <- NULL
for (s in 1:2) {
  x <- sets[[s]]$x
  y <- sets[[s]]$y
  n1 <- length(x)
  n2 <- length(y)
  tt <- t.test(x, y, var.equal = TRUE)
  tw <- t.test(x, y)
  c1 <- t.test(x)$conf.int
  c2 <- t.test(y)$conf.int
  tc <- qt(0.975, n1 + n2 - 2)
  vt <- var.test(x, y)
  f <- max(var(x), var(y)) / min(var(x), var(y))
  df1 <- if (var(x) > var(y)) n1 - 1 else n2 - 1
  df2 <- if (var(x) > var(y)) n2 - 1 else n1 - 1
  fc <- qf(0.975, df1, df2)
  w <- suppressWarnings(wilcox.test(x, y, exact = FALSE, correct = TRUE))
  u1 <- unname(w$statistic)
  u <- min(u1, n1 * n2 - u1)
  m <- median(c(x, y))
  tab <- matrix(c(sum(x > m), sum(y > m), sum(x <= m), sum(y <= m)), nrow = 2, byrow = TRUE)
  mood <- suppressWarnings(chisq.test(tab, correct = FALSE))
  ks <- suppressWarnings(ks.test(x, y))
  adt <- ad.test(x, y, method = "asymptotic")
  ad <- adt$ad
  bf <- extractBF(ttestBF(x, y, rscale = sqrt(2) / 2))$bf
  # Exact tests where the program makes them (sleep: 20 values, tenths).
  mwx <- NA
  permx <- NA
  if (n1 + n2 <= 26) {
    mwx <- wilcox.exact(x, y, exact = TRUE)$p.value
    permx <- perm.test(round(10 * x), round(10 * y), exact = TRUE)$p.value
  }
  rows <- rbind(rows, c(s, abs(tt$statistic), tt$p.value, abs(tw$statistic), tw$p.value, c1, c2, tc,
                        f, vt$p.value, fc, u, w$p.value, mood$statistic, mood$p.value, ks$statistic,
                        ad[1, 1], ad[1, 2], adt$sig, bf, mwx, permx))
}
con <- file(paste0(out, "twosample_r.csv"), "w")
cat(versions, file = con)
cat("# call: t.test(x, y, var.equal = TRUE) |t| and p; t.test(x, y) |t| and p; t.test(x)$conf.int, t.test(y)$conf.int;",
    "qt(0.975, n1 + n2 - 2); var.test(x, y) p with F = larger over smaller variance; qf(0.975, df1, df2);",
    "wilcox.test(exact = FALSE, correct = TRUE) U = min(W, n1 n2 - W) and p; chisq.test(correct = FALSE) of the",
    "counts above / not above the pooled median; ks.test D; kSamples::ad.test(method = 'asymptotic') version 1",
    "AD and T.AD (rounded by kSamples to 4 decimals) and sig (5 digits); BayesFactor::ttestBF(x, y, rscale = sqrt(2)/2) Bayes factor;",
    "for 26 values or fewer exactRankTests::wilcox.exact(x, y, exact = TRUE) p and",
    "exactRankTests::perm.test(round(10 x), round(10 y), exact = TRUE) p (count / C(N, N1))\n", file = con)
cat("set,t,p,welch_t,welch_p,ci1_lo,ci1_hi,ci2_lo,ci2_hi,tcrit,F,F_p,Fcrit,U,U_p,mood_chi2,mood_p,ks_d,ad,tad,ad_sigma,bf,mw_exact_p,perm_exact_p\n",
    file = con)
for (i in seq_len(nrow(rows))) cat(paste(num(rows[i, ]), collapse = ","), "\n", sep = "", file = con)
close(con)

# Paired statistics of sets 1 and 3.
rows <- NULL
for (s in c(1, 3)) {
  x <- sets[[s]]$x
  y <- sets[[s]]$y
  d <- x - y
  d0 <- d[d != 0]
  tt <- t.test(x, y, paired = TRUE)
  r <- max(sum(d0 > 0), sum(d0 < 0))
  bt <- binom.test(r, length(d0))
  # perm.test maps differences that are not whole numbers to rank scores; in
  # tenths (sleep) and halves (set 3) they are whole, and the sign-flip test
  # does not depend on the scale.
  scale <- if (s == 1) 10 else 2
  pt <- perm.test(round(scale * x), round(scale * y), paired = TRUE, exact = TRUE)
  we <- wilcox.exact(x, y, paired = TRUE, exact = TRUE)
  bf <- extractBF(ttestBF(x, y, paired = TRUE, rscale = sqrt(2) / 2))$bf
  rows <- rbind(rows, c(s, tt$statistic, tt$p.value, tt$conf.int, r, bt$p.value, pt$p.value, we$p.value, bf))
}
con <- file(paste0(out, "paired_r.csv"), "w")
cat(versions, file = con)
cat("# call: t.test(x, y, paired = TRUE) t, p and conf.int; binom.test(r, N0) with r the larger sign count;",
    "exactRankTests::perm.test(round(k x), round(k y), paired = TRUE, exact = TRUE) p with k = 10 for set 1 and 2 for set 3",
    "(whole-number differences: perm.test maps others to rank scores); exactRankTests::wilcox.exact(x, y,",
    "paired = TRUE, exact = TRUE) p; BayesFactor::ttestBF(x, y, paired = TRUE, rscale = sqrt(2)/2)\n", file = con)
cat("set,t,p,ci_lo,ci_hi,sign_r,sign_p,perm_p,wilcox_p,bf\n", file = con)
for (i in seq_len(nrow(rows))) cat(paste(num(rows[i, ]), collapse = ","), "\n", sep = "", file = con)
close(con)

# Two samples of 5000 given by a formula (no data file): t near 50.
i <- 1:5000
x <- ((i * 37) %% 101) / 10
y <- ((i * 53) %% 103) / 10 + 2.8
tt <- t.test(x, y, var.equal = TRUE)
lbf <- ttestBF(x, y, rscale = sqrt(2) / 2)@bayesFactor$bf
con <- file(paste0(out, "bayes_large_r.csv"), "w")
cat(versions, file = con)
cat("# data: i = 1 .. 5000, x = ((37 i) mod 101) / 10, y = ((53 i) mod 103) / 10 + 2.8\n", file = con)
cat("# call: t.test(x, y, var.equal = TRUE) t; BayesFactor::ttestBF(x, y, rscale = sqrt(2)/2)@bayesFactor$bf",
    "(the natural logarithm)\n", file = con)
cat("t,lnbf\n", file = con)
cat(num(tt$statistic), ",", num(lbf), "\n", sep = "", file = con)
close(con)
