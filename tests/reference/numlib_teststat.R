# Reference values for the test statistics (correlation, tests from parameters,
# two-sample distribution tests, permutation tests, random tables, ANOSIM).
# Run by hand from the repository root: Rscript tests/reference/numlib_teststat.R
# then /usr/bin/python3 tests/reference/numlib_teststat.py (reads what this writes).
# Needs the Debian packages r-base-core and r-cran-vegan.

suppressPackageStartupMessages(library(vegan))
out <- "tests/data/numlib"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

source("tests/reference/common.R")

# --- Correlation: paired samples and cor.test results ---------------------------
pairs <- list()
corr <- list()
add_pair <- function(set, x, y, exact) {
  pairs[[length(pairs) + 1]] <<- data.frame(set = set, x = x, y = y)
  s <- suppressWarnings(cor.test(x, y, method = "spearman", exact = FALSE))
  se <- if (exact) cor.test(x, y, method = "spearman", exact = TRUE)$p.value else NA
  k <- suppressWarnings(cor.test(x, y, method = "kendall", exact = FALSE, continuity = FALSE))
  corr[[length(corr) + 1]] <<- data.frame(set = set, n = length(x), rs = unname(s$estimate),
    p_rs = s$p.value, p_exact = se, tau = unname(k$estimate), z = unname(k$statistic),
    p_tau = k$p.value)
}
add_pair(1, iris$Sepal.Length, iris$Petal.Length, FALSE)
add_pair(2, swiss$Fertility, swiss$Agriculture, FALSE)
add_pair(3, longley$GNP, longley$Unemployed, FALSE)
set.seed(20240501)
set <- 10
for (n in 4:9) {
  for (k in 1:4) {
    set <- set + 1
    x <- round(rnorm(n), 6)
    y <- round(x * c(0, 0.5, 1.5, -3)[k] + rnorm(n), 6)
    stopifnot(!anyDuplicated(x), !anyDuplicated(y))
    add_pair(set, x, y, TRUE)
  }
}
write_table("teststat_pairs.csv",
  "set 1 iris Sepal.Length/Petal.Length, 2 swiss Fertility/Agriculture, 3 longley GNP/Unemployed, 11.. rnorm samples n = 4..9 (set.seed(20240501))",
  do.call(rbind, pairs))
write_table("teststat_corr_r.csv",
  "cor.test(x, y, method = 'spearman', exact = FALSE / TRUE); cor.test(x, y, method = 'kendall', exact = FALSE, continuity = FALSE)",
  do.call(rbind, corr))

# --- Two-sample data: ToothGrowth len by supp, sleep extra by group, faithful eruptions by waiting < 70
two <- list(
  list(x = ToothGrowth$len[ToothGrowth$supp == "OJ"], y = ToothGrowth$len[ToothGrowth$supp == "VC"]),
  list(x = sleep$extra[sleep$group == 1], y = sleep$extra[sleep$group == 2]),
  list(x = faithful$eruptions[faithful$waiting < 70], y = faithful$eruptions[faithful$waiting >= 70]))
rows <- list()
res <- list()
for (k in seq_along(two)) {
  x <- two[[k]]$x
  y <- two[[k]]$y
  rows[[k]] <- rbind(data.frame(set = k, group = 1, value = x), data.frame(set = k, group = 2, value = y))
  te <- t.test(x, y, var.equal = TRUE)
  tw <- t.test(x, y, var.equal = FALSE)
  vt <- var.test(x, y)
  ks <- suppressWarnings(ks.test(x, y))
  res[[k]] <- data.frame(set = k, nx = length(x), ny = length(y), mx = mean(x), my = mean(y),
    vx = var(x), vy = var(y), t_eq = unname(te$statistic), p_eq = te$p.value,
    t_welch = unname(tw$statistic), df_welch = unname(tw$parameter), p_welch = tw$p.value,
    f = unname(vt$statistic), p_f = vt$p.value, ks_d = unname(ks$statistic))
}
write_table("teststat_twosample.csv",
  "set 1 ToothGrowth len (group 1 OJ, 2 VC), 2 sleep extra (group 1, 2), 3 faithful eruptions (group 1 waiting < 70, 2 waiting >= 70)",
  do.call(rbind, rows))
write_table("teststat_twosample_r.csv",
  "t.test(x, y, var.equal = TRUE / FALSE); var.test(x, y) (f = var(x) / var(y)); ks.test(x, y)$statistic",
  do.call(rbind, res))

# --- Permutation tests on ToothGrowth: 10^5 permutations with sample() ---------
set.seed(7)
x <- two[[1]]$x
y <- two[[1]]$y
v <- c(x, y)
nx <- length(x)
perms <- 100000
obs_m <- abs(mean(x) - mean(y))
obs_f <- max(var(x), var(y)) / min(var(x), var(y))
cm <- 0
cf <- 0
for (i in seq_len(perms)) {
  w <- sample(v)
  a <- w[1:nx]
  b <- w[-(1:nx)]
  if (abs(mean(a) - mean(b)) >= obs_m) cm <- cm + 1
  va <- var(a)
  vb <- var(b)
  if (max(va, vb) / min(va, vb) >= obs_f) cf <- cf + 1
}
write_table("teststat_perm_r.csv",
  "ToothGrowth len by supp; set.seed(7); 1e5 permutations w <- sample(c(x, y)); p = (count + 1) / (perms + 1) of |mean diff| >= observed and max/min variance ratio >= observed",
  data.frame(perms = perms, obs_means = obs_m, p_means = (cm + 1) / (perms + 1),
             obs_f = obs_f, p_var = (cf + 1) / (perms + 1)))

# --- Random tables: chi-square statistics of 10^4 r2dtable tables -------------
male <- HairEyeColor[, , "Male"]
rt <- rowSums(male)
ct <- colSums(male)
e <- outer(rt, ct) / sum(male)
set.seed(11)
tabs <- r2dtable(10000, rt, ct)
chi <- vapply(tabs, function(m) sum((m - e)^2 / e), 0)
write_table("teststat_r2dtable.csv",
  sprintf("HairEyeColor[, , 'Male'] margins rows %s, columns %s; set.seed(11); r2dtable(10000, ...); chi-square sum((m - e)^2 / e)",
          paste(rt, collapse = " "), paste(ct, collapse = " ")),
  data.frame(chisq = chi))
write_table("teststat_margins.csv", "rowSums / colSums of HairEyeColor[, , 'Male'] (kind 1 rows, 2 columns)",
  rbind(data.frame(kind = 1, total = unname(rt)), data.frame(kind = 2, total = unname(ct))))

# --- ANOSIM: Bray-Curtis of dune with Management ------------------------------
data(dune)
data(dune.env)
d <- as.matrix(vegdist(dune, "bray"))
g <- as.integer(dune.env$Management)
a <- anosim(vegdist(dune, "bray"), dune.env$Management, permutations = 0)
df <- data.frame(group = g, d)
names(df) <- c("group", paste0("d", seq_len(ncol(d))))
write_table("teststat_dune_bray.csv",
  "as.matrix(vegdist(dune, 'bray')) with as.integer(dune.env$Management) in the first column",
  df)
write_table("teststat_anosim_r.csv",
  "anosim(vegdist(dune, 'bray'), dune.env$Management, permutations = 0)$statistic",
  data.frame(R = unname(a$statistic)))
