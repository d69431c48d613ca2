# Reference values of the repeated-measures, Friedman, Wilcoxon, two-way
# without replication and intraclass correlation analyses from R.
# Run by hand from the repository root:
#   Rscript tests/reference/repmeas.R
# Needs the Debian packages r-cran-car, r-cran-exactranktests and r-cran-psych
# (and R's own datasets). Writes tests/data/univariate/:
#   repmeas_data.csv     the tables (set, row, column, value)
#   repmeas_r.csv        statistics (set, key, value)
#   friedman_exact_r.csv the exact null distribution of the Friedman statistic
#                        by this script's own enumeration (k, n, statistic, p, count)
suppressMessages({
  library(car)
  library(exactRankTests)
  library(psych)
})

out <- "tests/data/univariate/"
versions <- sprintf("# source: %s; car %s, exactRankTests %s, psych %s\n", R.version.string,
                    packageVersion("car"), packageVersion("exactRankTests"), packageVersion("psych"))
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))

RoundingTimes <- matrix(c(5.40, 5.50, 5.55, 5.85, 5.70, 5.75, 5.20, 5.60, 5.50, 5.55, 5.50, 5.40,
                          5.90, 5.85, 5.70, 5.45, 5.55, 5.60, 5.40, 5.40, 5.35, 5.45, 5.50, 5.35,
                          5.25, 5.15, 5.00, 5.85, 5.80, 5.70, 5.25, 5.20, 5.10, 5.65, 5.55, 5.45,
                          5.60, 5.35, 5.45, 5.05, 5.00, 4.95, 5.50, 5.50, 5.40, 5.45, 5.55, 5.50,
                          5.55, 5.55, 5.35, 5.45, 5.50, 5.55, 5.50, 5.45, 5.25, 5.65, 5.60, 5.40,
                          5.70, 5.65, 5.55, 6.30, 6.30, 6.25),
                        nrow = 22, byrow = TRUE,
                        dimnames = list(1:22, c("Round Out", "Narrow Angle", "Wide Angle")))
judges6 <- as.matrix(USJudgeRatings[1:6, 1:4])
judges10 <- as.matrix(USJudgeRatings[1:10, 1:4])
sf <- matrix(c(9, 2, 5, 8, 6, 1, 3, 2, 8, 4, 6, 8, 7, 1, 2, 6, 10, 5, 6, 9, 6, 2, 4, 7),
             ncol = 4, byrow = TRUE)
tables <- list(rounding = RoundingTimes, judges6 = judges6, vadeaths = VADeaths,
               sf = sf, judges10 = judges10)

rows <- c()
add <- function(set, key, v) rows <<- c(rows, sprintf("%s,%s,%s", set, key, num(v)))

# Repeated-measures ANOVA, sphericity, Levene, Tukey, Friedman and Wilcoxon.
repmeas <- function(set, X) {
  n <- nrow(X); k <- ncol(X)
  long <- data.frame(y = as.vector(X), t = factor(rep(1:k, each = n)), s = factor(rep(1:n, k)))
  a <- summary(aov(y ~ t + Error(s / t), data = long))
  w <- a[["Error: s:t"]][[1]]
  add(set, "F", w[["F value"]][1]); add(set, "p", w[["Pr(>F)"]][1])
  add(set, "ss_error", w[["Sum Sq"]][2]); add(set, "ms_error", w[["Mean Sq"]][2])
  add(set, "ss_groups", w[["Sum Sq"]][1])
  add(set, "ss_subjects", a[["Error: s"]][[1]][["Sum Sq"]][1])
  mod <- lm(X ~ 1)
  av <- Anova(mod, idata = data.frame(t = factor(1:k)), idesign = ~t, type = "III")
  adj <- summary(av, multivariate = FALSE)$pval.adjustments
  add(set, "gg", adj["t", "GG eps"]); add(set, "gg_p", adj["t", "Pr(>F[GG])"])
  # car's Huynh-Feldt value, and the classical one from car's GG epsilon.
  e <- adj["t", "GG eps"]
  hf <- min(1, (n * (k - 1) * e - 2) / ((k - 1) * (n - 1 - (k - 1) * e)))
  add(set, "hf", hf)
  add(set, "hf_p", pf(w[["F value"]][1], hf * (k - 1), hf * (k - 1) * (n - 1), lower.tail = FALSE))
  add(set, "lev_mean_p", leveneTest(y ~ t, data = long, center = mean)[["Pr(>F)"]][1])
  add(set, "lev_median_p", leveneTest(y ~ t, data = long, center = median)[["Pr(>F)"]][1])
  m <- colMeans(X)
  for (i in 1:(k - 1)) for (j in (i + 1):k) {
    Q <- abs(m[i] - m[j]) / sqrt(w[["Mean Sq"]][2] / n)
    add(set, sprintf("tukey_Q_%d_%d", i, j), Q)
    add(set, sprintf("tukey_p_%d_%d", i, j), ptukey(Q, k, w[["Df"]][2], lower.tail = FALSE))
  }
  f <- friedman.test(X)
  add(set, "chi2t", f$statistic)
  # chi2 without the tie correction, and the continuity-corrected one.
  r <- t(apply(X, 1, rank))
  R <- colSums(r); S <- sum((R - n * (k + 1) / 2)^2)
  Tt <- sum(apply(X, 1, function(v) { t <- table(v); sum(t^3 - t) }))
  corr <- 1 - Tt / (n * k * (k^2 - 1))
  add(set, "chi2", 12 * S / (n * k * (k + 1)))
  chi2c <- max(0, (12 * n * (k - 1) * (S - 1) / (n^2 * k * (k^2 - 1) + 24)) / corr)
  add(set, "chi2c", chi2c)
  add(set, "friedman_p", pchisq(chi2c, k - 1, lower.tail = FALSE))
  ps <- c(); names <- c()
  for (a in 2:k) for (b in 1:(a - 1)) {
    d <- X[, a] - X[, b]; d <- d[d != 0]; mm <- length(d)
    if (mm < 20) p <- wilcox.exact(X[, a], X[, b], paired = TRUE)$p.value
    else p <- suppressWarnings(wilcox.test(X[, a], X[, b], paired = TRUE, exact = FALSE,
                                           correct = FALSE)$p.value)
    V <- sum(rank(abs(d))[d > 0])
    add(set, sprintf("wilcox_m_%d_%d", a, b), mm)
    add(set, sprintf("wilcox_W_%d_%d", a, b), max(V, mm * (mm + 1) / 2 - V))
    add(set, sprintf("wilcox_p_%d_%d", a, b), p)
    ps <- c(ps, p); names <- c(names, sprintf("%d_%d", a, b))
  }
  bonf <- p.adjust(ps, "bonferroni"); holm <- p.adjust(ps, "holm")
  for (i in seq_along(ps)) {
    add(set, sprintf("wilcox_bonf_%s", names[i]), bonf[i])
    add(set, sprintf("wilcox_holm_%s", names[i]), holm[i])
  }
}
repmeas("rounding", RoundingTimes)
repmeas("judges6", judges6)

# The permutation p of RoundingTimes: a plain loop of 1e5 within-subject shuffles.
set.seed(1)
Fstat <- function(X) {
  n <- nrow(X); k <- ncol(X); G <- mean(X)
  sst <- n * sum((colMeans(X) - G)^2)
  sss <- k * sum((rowMeans(X) - G)^2)
  sse <- sum((X - G)^2) - sst - sss
  (sst / (k - 1)) / (sse / ((n - 1) * (k - 1)))
}
F0 <- Fstat(RoundingTimes); B <- 100000; count <- 0
for (b in 1:B) {
  Y <- t(apply(RoundingTimes, 1, sample))
  if (Fstat(Y) >= F0 * (1 - 1e-9)) count <- count + 1
}
add("rounding", "perm_p", count / B)
add("rounding", "perm_reps", B)

# Two-way ANOVA without replication.
twoway <- function(set, X) {
  long <- data.frame(y = as.vector(X), row = factor(rep(1:nrow(X), ncol(X))),
                     col = factor(rep(1:ncol(X), each = nrow(X))))
  s <- summary(aov(y ~ row + col, data = long))[[1]]
  for (i in 1:3) {
    key <- c("rows", "cols", "error")[i]
    add(set, paste0(key, "_ss"), s[["Sum Sq"]][i]); add(set, paste0(key, "_ms"), s[["Mean Sq"]][i])
    if (i < 3) { add(set, paste0(key, "_F"), s[["F value"]][i]); add(set, paste0(key, "_p"), s[["Pr(>F)"]][i]) }
  }
}
twoway("vadeaths", VADeaths)
twoway("sf", sf)
twoway("judges10", judges10)

# Intraclass correlation.
icc <- function(set, X) {
  r <- ICC(X, lmer = FALSE)$results
  for (i in 1:6) {
    key <- c("icc11", "icc21", "icc31", "icc1k", "icc2k", "icc3k")[i]
    add(set, key, r$ICC[i]); add(set, paste0(key, "_lo"), r$"lower bound"[i])
    add(set, paste0(key, "_hi"), r$"upper bound"[i])
  }
}
icc("sf", sf)
icc("judges10", judges10)

data <- c()
for (nm in names(tables)) {
  X <- tables[[nm]]
  for (i in 1:nrow(X)) for (j in 1:ncol(X))
    data <- c(data, sprintf("%s,%d,%d,%s", nm, i, j, num(X[i, j])))
}
writeLines(c(sub("; car.*", "\n", versions, perl = TRUE), "# R's RoundingTimes (?friedman.test), USJudgeRatings[1:6 and 1:10, 1:4], VADeaths, the Shrout-Fleiss ratings of ?psych::ICC",
             "set,row,column,value", data), paste0(out, "repmeas_data.csv"))
writeLines(c(versions,
             "# call: aov(y ~ t + Error(s/t)); car::Anova(lm(X ~ 1), idesign = ~t) GG epsilon, HF = min(1, (n(k-1)e - 2)/((k-1)(n-1-(k-1)e))) with pf; car::leveneTest; ptukey(Q, k, df error); friedman.test; exactRankTests::wilcox.exact(paired = TRUE) for m < 20, else wilcox.test(paired = TRUE, exact = FALSE, correct = FALSE); p.adjust; a loop of 1e5 sample() shuffles per subject (set.seed(1)); aov(y ~ row + col); psych::ICC(x, lmer = FALSE)",
             "set,key,value", rows), paste0(out, "repmeas_r.csv"))

# The Friedman statistic's exact null distribution: a convolution over the
# subjects of the k! rank permutations, keyed by the vector of rank sums.
perms <- function(k) if (k == 1) matrix(1, 1, 1) else {
  p <- perms(k - 1); do.call(rbind, lapply(1:k, function(i) cbind(i, ifelse(p >= i, p + 1, p))))
}
fr <- c()
for (k in 3:4) {
  P <- perms(k)
  for (n in if (k == 3) 3:9 else 3:7) {
    dist <- list("0" = list(R = rep(0, k), c = 1))
    for (s in 1:n) {
      nd <- new.env()
      for (st in dist) for (i in 1:nrow(P)) {
        R <- st$R + P[i, ]; key <- paste(R, collapse = ",")
        cur <- nd[[key]]
        nd[[key]] <- list(R = R, c = if (is.null(cur)) st$c else cur$c + st$c)
      }
      dist <- as.list(nd)
    }
    S <- sapply(dist, function(st) sum(st$R^2)); cnt <- sapply(dist, function(st) st$c)
    agg <- tapply(cnt, S, sum); s2 <- as.numeric(names(agg))
    stat <- 12 * s2 / (n * k * (k + 1)) - 3 * n * (k + 1)
    total <- factorial(k)^n
    stopifnot(sum(agg) == total)
    upper <- rev(cumsum(rev(as.numeric(agg)))) / total
    fr <- c(fr, sprintf("%d,%d,%s,%s,%s", k, n, num(stat), num(upper), num(as.numeric(agg))))
  }
}
writeLines(c(sprintf("# source: %s; this script's enumeration", R.version.string),
             "# the Friedman statistic 12 S/(n k (k + 1)) at every attainable value with P(statistic >= value) and its number of the (k!)^n rank arrangements",
             "k,n,statistic,p,count", fr), paste0(out, "friedman_exact_r.csv"))
