# Reference values of the several-sample tests from R.
# Run by hand from the repository root:
#   Rscript tests/reference/anova.R
# Needs the Debian packages r-cran-car and r-cran-bayesfactor (and R's own
# datasets). Writes tests/data/univariate/:
#   anova_data.csv    the samples (set, group, value): 1 PlantGrowth, 2 InsectSprays,
#                     3 chickwts, 4 three groups of 1000 normal values (set.seed(1))
#   anova_r.csv       one-way statistics per set
#   anova_pairs_r.csv pairwise statistics per set and pair i < j (groups in order of first appearance)
#   anova_perm_r.csv  a plain R loop of 1e5 relabellings of PlantGrowth
suppressMessages({
  library(car)
  library(BayesFactor)
})

out <- "tests/data/univariate/"
versions <- sprintf("# source: %s; car %s, BayesFactor %s\n", R.version.string,
                    packageVersion("car"), packageVersion("BayesFactor"))
# Values below 1e-300 (set 4's p of F) are written as 0: readers need normal doubles.
num <- function(v) trimws(formatC(ifelse(is.finite(v) & abs(v) < 1e-300, 0, v), digits = 17, format = "g"))

set.seed(1)
large <- data.frame(y = c(rnorm(1000, 0), rnorm(1000, 1), rnorm(1000, 2)),
                    g = rep(c("a", "b", "c"), each = 1000))
sets <- list(
  data.frame(y = PlantGrowth$weight, g = as.character(PlantGrowth$group)),
  data.frame(y = InsectSprays$count, g = as.character(InsectSprays$spray)),
  data.frame(y = chickwts$weight, g = as.character(chickwts$feed)),
  large
)

con <- file(paste0(out, "anova_data.csv"), "w")
cat(versions, file = con)
cat("# data: set 1 datasets::PlantGrowth, 2 datasets::InsectSprays, 3 datasets::chickwts,",
    "4 set.seed(1); rnorm(1000, 0), rnorm(1000, 1), rnorm(1000, 2); group = order of first appearance\n", file = con)
cat("set,group,value\n", file = con)
for (s in seq_along(sets)) {
  d <- sets[[s]]
  lev <- unique(d$g)
  for (r in seq_len(nrow(d))) cat(s, match(d$g[r], lev), num(d$y[r]), "\n", sep = ",", file = con)
}
close(con)

# The Bayes factor of the midpoint rule with 3^12 points on [0, 50000], in logarithms.
lnbf_midpoint <- function(y, g) {
  lev <- unique(g)
  n <- as.numeric(table(factor(g, levels = lev)))
  m <- tapply(y, factor(g, levels = lev), mean)
  N <- sum(n)
  G <- mean(y)
  ssb <- sum(n * (m - G)^2)
  ssw <- sum((y - m[match(g, lev)])^2)
  sst <- ssb + ssw
  h <- 50000 / 3^12
  x <- (seq(0, 3^12 - 1) + 0.5) * h
  lf <- numeric(length(x))
  for (start in seq(1, length(x), by = 50000)) {
    idx <- start:min(length(x), start + 49999)
    gg <- x[idx]
    cc <- outer(gg, n, function(a, b) b / (a * b + 1)) # n_i / (g n_i + 1) = b_i / g
    sg <- as.vector(cc %*% (m^2)) - as.vector(cc %*% m)^2 / rowSums(cc)
    lk <- 0.5 * log(N) + 0.5 * (-rowSums(log(outer(gg, n) + 1)) - log(rowSums(cc)))
    lp <- -0.5 * log(2 * pi) - 1.5 * log(gg) - 1 / (2 * gg)
    lf[idx] <- lk - (N - 1) / 2 * log((ssw + sg) / sst) + lp
  }
  mx <- max(lf)
  log(h) + mx + log(sum(exp(lf - mx)))
}

holm_marks <- function(p) as.integer(p.adjust(p, "holm") < 0.05)

con <- file(paste0(out, "anova_r.csv"), "w")
cat(versions, file = con)
cat("# call: aov(y ~ g) SSB, SSW, F, p; oneway.test(y ~ g) F, denominator df, p; car::leveneTest(center = mean / median) p;",
    "omega2 = (SSB - (k-1) MSW)/(SST + MSW); n_e = (N - sum n^2/N)/(k-1), Var(group) = (MSB - MSW)/n_e, ICC = Var(group)/(Var(group) + MSW);",
    "kruskal.test statistic and p; log Bayes factor by the 3^12-point midpoint rule on [0, 50000] (lnbf_mid) and",
    "BayesFactor::oneWayAOV.Fstat(F, N / k, k, rscale = 1)$bf for the sets of equal group sizes (lnbf_bf, NA otherwise);",
    "shapiro.test(residuals(aov(y ~ g))) W and p\n", file = con)
cat("set,ssb,ssw,F,p,welch_F,welch_df,welch_p,lev_mean_p,lev_median_p,omega2,var_group,icc,kw_H,kw_p,lnbf_mid,lnbf_bf,sw_W,sw_p\n",
    file = con)
pairs <- list()
for (s in seq_along(sets)) {
  d <- sets[[s]]
  lev <- unique(d$g)
  f <- factor(d$g, levels = lev)
  k <- length(lev)
  N <- nrow(d)
  n <- as.numeric(table(f))
  fit <- aov(d$y ~ f)
  tab <- summary(fit)[[1]]
  ssb <- tab[1, "Sum Sq"]; ssw <- tab[2, "Sum Sq"]
  msb <- ssb / (k - 1); msw <- ssw / (N - k)
  w <- oneway.test(d$y ~ f)
  lm_ <- leveneTest(d$y ~ f, center = mean)
  lmd <- leveneTest(d$y ~ f, center = median)
  ne <- (N - sum(n^2) / N) / (k - 1)
  vg <- (msb - msw) / ne
  kw <- kruskal.test(d$y ~ f)
  sw <- shapiro.test(residuals(fit))
  Fv <- tab[1, "F value"]
  lnbf_bf <- if (all(n == n[1])) oneWayAOV.Fstat(Fv, n[1], k, rscale = 1, simple = FALSE)$bf else NA_real_
  cat(paste(s, num(ssb), num(ssw), num(Fv), num(tab[1, "Pr(>F)"]), num(w$statistic), num(w$parameter[2]), num(w$p.value),
      num(lm_[1, "Pr(>F)"]), num(lmd[1, "Pr(>F)"]), num((ssb - (k - 1) * msw) / (ssb + ssw + msw)), num(vg),
      num(vg / (vg + msw)), num(kw$statistic), num(kw$p.value), num(lnbf_midpoint(d$y, d$g)),
      num(lnbf_bf), num(sw$statistic), num(sw$p.value), sep = ","), "\n", sep = "", file = con)

  # Pairs i < j in order of first appearance.
  m <- tapply(d$y, f, mean)
  tk <- TukeyHSD(fit)$f
  r <- rank(d$y)
  rbar <- tapply(r, f, mean)
  ties <- table(d$y)
  T <- sum(ties^3 - ties)
  tq <- qt(1 - 0.05 / (k * (k - 1)), N - k)
  ps <- c(); dz <- c(); dp <- c(); rows <- list()
  for (i in 1:(k - 1)) for (j in (i + 1):k) {
    key <- paste0(lev[j], "-", lev[i])
    tp <- if (key %in% rownames(tk)) tk[key, "p adj"] else tk[paste0(lev[i], "-", lev[j]), "p adj"]
    z <- abs(rbar[i] - rbar[j]) / sqrt((N * (N + 1) / 12 - T / (12 * (N - 1))) * (1 / n[i] + 1 / n[j]))
    mw <- wilcox.test(d$y[f == lev[i]], d$y[f == lev[j]], exact = FALSE, correct = TRUE)$p.value
    h <- tq * sqrt(msw * (1 / n[i] + 1 / n[j]))
    rows[[length(rows) + 1]] <- c(s, i, j, tp, m[i] - m[j] - h, m[i] - m[j] + h, z, 2 * pnorm(-z), mw)
  }
  M <- do.call(rbind, rows)
  M <- cbind(M, holm_marks(M[, 9]), holm_marks(M[, 8]))
  pairs[[s]] <- M
}
close(con)

# pairwise.wilcox.test gives the same p as the loop above; checked here.
for (s in 1:3) {
  d <- sets[[s]]
  f <- factor(d$g, levels = unique(d$g))
  pw <- suppressWarnings(pairwise.wilcox.test(d$y, f, p.adjust.method = "none", exact = FALSE, correct = TRUE))$p.value
  M <- pairs[[s]]
  for (r in seq_len(nrow(M))) stopifnot(abs(pw[M[r, 3] - 1, M[r, 2]] - M[r, 9]) < 1e-12)
}

con <- file(paste0(out, "anova_pairs_r.csv"), "w")
cat(versions, file = con)
cat("# call: TukeyHSD(aov(y ~ g)) p adj; effects limits (m_i - m_j) -/+ qt(1 - 0.05/(k(k-1)), N - k) sqrt(MSW (1/n_i + 1/n_j));",
    "Dunn z = |rbar_i - rbar_j| / sqrt((N(N+1)/12 - T/(12(N-1))) (1/n_i + 1/n_j)) on rank(), p = 2 pnorm(-z);",
    "pairwise.wilcox.test(p.adjust.method = 'none', exact = FALSE, correct = TRUE) p;",
    "holm = p.adjust(p, 'holm') < 0.05 for the Mann-Whitney and Dunn p\n", file = con)
cat("set,i,j,tukey_p,eff_lo,eff_hi,dunn_z,dunn_p,mw_p,mw_holm,dunn_holm\n", file = con)
for (s in 1:3) {
  M <- pairs[[s]]
  for (r in seq_len(nrow(M))) cat(paste(sapply(M[r, ], num), collapse = ","), "\n", sep = "", file = con)
}
close(con)

# A plain loop of 1e5 relabellings of PlantGrowth.
d <- sets[[1]]
f <- factor(d$g, levels = unique(d$g))
F0 <- summary(aov(d$y ~ f))[[1]][1, "F value"]
set.seed(2)
count <- 0
reps <- 100000
for (r in 1:reps) {
  fs <- sample(f)
  if (oneway.test(d$y ~ fs, var.equal = TRUE)$statistic >= F0 * (1 - 1e-9)) count <- count + 1
}
con <- file(paste0(out, "anova_perm_r.csv"), "w")
cat(versions, file = con)
cat("# call: set.seed(2); count of oneway.test(weight ~ sample(group), var.equal = TRUE)$statistic >= F (1 - 1e-9) over 1e5 relabellings of PlantGrowth\n",
    file = con)
cat("reps,count\n", file = con)
cat(format(reps, scientific = FALSE), ",", count, "\n", sep = "", file = con)
close(con)
