# Reference values for the contingency table, Fisher's exact test,
# Mantel-Haenszel and risk/odds windows.
# Run by hand from the repository root: Rscript tests/reference/contingency.R
# Needs the Debian packages r-base-core, r-cran-vcd, r-cran-epitools, r-cran-mass.

suppressPackageStartupMessages({ library(vcd); library(epitools); library(MASS) })
out <- "tests/data/univariate"
ver <- paste0(R.version.string, ", vcd ", packageVersion("vcd"), ", epitools ", packageVersion("epitools"),
              ", MASS ", packageVersion("MASS"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

source("tests/reference/common.R")

# Tables as rows: nrow, ncol, then the cells row by row, padded with NA to 40.
cells40 <- function(x) { v <- as.vector(t(x)); c(v, rep(NA, 40 - length(v))) }

mtcars_tab <- unclass(table(mtcars$cyl, mtcars$gear))

# --- Fisher's exact test ------------------------------------------------------------------
fisher_cases <- list(
  matrix(c(3, 1, 1, 3), 2, byrow = TRUE),
  matrix(c(0, 5, 5, 0), 2, byrow = TRUE),
  matrix(c(10, 0, 3, 7), 2, byrow = TRUE),
  matrix(c(0, 0, 3, 7), 2, byrow = TRUE),
  matrix(c(12, 5, 4, 19), 2, byrow = TRUE),
  matrix(c(120, 80, 60, 90, 70, 80), 2, byrow = TRUE),                 # 2 x 3, total 500
  mtcars_tab,
  matrix(c(10, 7, 5, 8, 6, 12, 9, 4, 11, 8, 15, 25), 3, byrow = TRUE), # 3 x 4, total 120
  matrix(c(2, 0, 0, 0, 4, 0, 1, 0, 8), 3, byrow = TRUE),
  matrix(c(3, 4, 2, 5, 3, 1, 4, 2, 3, 2, 3, 4, 1, 2, 4, 4, 2, 3, 3, 4, 2, 1, 3, 3, 1, 3, 3, 3, 2, 4), 5, byrow = TRUE),
  # Row totals whose (r1 + 1)(r2 + 1) is 100000: the first node's hash key
  # falls in the last slot of the node table.
  matrix(c(50, 20, 29, 300, 400, 299), 2, byrow = TRUE),
  matrix(c(10, 20, 19, 600, 700, 699), 2, byrow = TRUE)
)
rows <- lapply(fisher_cases, function(x)
  c(nrow(x), ncol(x), fisher.test(x, workspace = 2e8)$p.value, cells40(x)))
df <- as.data.frame(do.call(rbind, rows))
names(df) <- c("nrow", "ncol", "p", paste0("c", 1:40))
write_table("fisher.csv", "fisher.test(x, workspace = 2e8)$p.value", df)

# Larger 4 x 10 tables of total 120: fisher.test of this R version disagrees with
# its own Monte Carlo estimate on these, so the reference is the Monte Carlo p
# with its standard error (fisher.test's exact value is kept for the record).
set.seed(20261214)
mc_cases <- list(
  matrix(c(2, 3, 2, 3, 1, 3, 0, 2, 5, 3, 2, 1, 5, 2, 4, 4, 3, 4, 6, 5, 1, 3, 1, 2, 5, 3, 4, 2, 1, 3,
           5, 4, 4, 4, 3, 3, 2, 3, 3, 4), 4, byrow = TRUE),
  matrix(c(3, 4, 2, 5, 3, 1, 4, 2, 3, 3, 2, 3, 4, 1, 2, 5, 3, 4, 2, 4, 4, 2, 3, 3, 4, 2, 1, 3, 5, 3,
           1, 3, 3, 3, 2, 4, 4, 3, 2, 5), 4, byrow = TRUE)
)
B <- 1e6
rows <- lapply(mc_cases, function(x) {
  pm <- fisher.test(x, simulate.p.value = TRUE, B = B)$p.value
  c(nrow(x), ncol(x), pm, sqrt(pm * (1 - pm) / B), fisher.test(x, workspace = 2e8)$p.value, cells40(x))
})
df <- as.data.frame(do.call(rbind, rows))
names(df) <- c("nrow", "ncol", "pmc", "se", "pexact_r", paste0("c", 1:40))
write_table("fisher_mc.csv", "fisher.test(x, simulate.p.value = TRUE, B = 1e6) (and workspace = 2e8)", df)

# --- Chi-squared, Cramer's V, contingency coefficient ---------------------------------------
chi_cases <- list(matrix(c(3, 1, 1, 3), 2, byrow = TRUE), mtcars_tab)
rows <- lapply(chi_cases, function(x) {
  ct <- suppressWarnings(chisq.test(x, correct = FALSE))
  as <- assocstats(x)
  c(nrow(x), ncol(x), ct$statistic, ct$parameter, ct$p.value, as$cramer, as$contingency, cells40(x))
})
df <- as.data.frame(do.call(rbind, rows))
names(df) <- c("nrow", "ncol", "chisq", "df", "p", "V", "C", paste0("c", 1:40))
write_table("chisq.csv", "chisq.test(x, correct = FALSE); vcd::assocstats(x)", df)

# --- Residuals of the mtcars table ------------------------------------------------------------
ct <- suppressWarnings(chisq.test(mtcars_tab))
p <- 2 * pnorm(-abs(ct$stdres))
df <- data.frame(i = as.vector(row(mtcars_tab)), j = as.vector(col(mtcars_tab)),
                 raw = as.vector(mtcars_tab - ct$expected), standardized = as.vector(ct$residuals),
                 adjusted = as.vector(ct$stdres), p = as.vector(p),
                 bonferroni = as.vector(pmin(1, p * length(mtcars_tab))), expected = as.vector(ct$expected))
write_table("residuals_mtcars.csv", "chisq.test(table(mtcars$cyl, mtcars$gear)): observed - expected, residuals, stdres, 2 pnorm(-|stdres|), Bonferroni, expected", df)

# --- Monte Carlo --------------------------------------------------------------------------
x45 <- matrix(c(8, 3, 5, 2, 6, 4, 9, 3, 7, 2, 2, 5, 11, 4, 3, 6, 2, 4, 9, 5), 4, byrow = TRUE)
B <- 99999
pm <- chisq.test(x45, simulate.p.value = TRUE, B = B)$p.value
df <- data.frame(nrow = 4, ncol = 5, pmc = pm, se = sqrt(pm * (1 - pm) / B), t(cells40(x45)))
names(df) <- c("nrow", "ncol", "pmc", "se", paste0("c", 1:40))
write_table("montecarlo_table.csv", "chisq.test(x, simulate.p.value = TRUE, B = 99999)$p.value", df)

obs <- c(12, 30, 0, 18, 40, 25)
expct <- c(10, 25, 0, 25, 40, 25)
keep <- expct > 0
ct <- chisq.test(obs[keep], p = expct[keep] / sum(expct[keep]))
pm <- chisq.test(obs[keep], p = expct[keep] / sum(expct[keep]), simulate.p.value = TRUE, B = B)$p.value
df <- data.frame(observed = obs, expected = expct, chisq = unname(ct$statistic), p = ct$p.value, pmc = pm,
                 se = sqrt(pm * (1 - pm) / B))
write_table("expected.csv", "chisq.test(x, p = e / sum(e)) on the rows with e > 0 (and simulate.p.value = TRUE, B = 99999)", df)

# --- Mantel-Haenszel ----------------------------------------------------------------------
mh <- mantelhaen.test(UCBAdmissions)
stack <- do.call(rbind, lapply(1:6, function(k) t(UCBAdmissions[, , k])))  # Male, Female x Admitted, Rejected
df <- data.frame(a = stack[seq(1, 12, 2), 1], b = stack[seq(1, 12, 2), 2], c = stack[seq(2, 12, 2), 1],
                 d = stack[seq(2, 12, 2), 2], chisq = unname(mh$statistic), p = mh$p.value,
                 odds = unname(mh$estimate))
write_table("mantel_ucb.csv", "mantelhaen.test(UCBAdmissions), strata a b / c d = Male, Female x Admitted, Rejected", df)

# One stratum by the formula (mantelhaen.test wants two), two identical strata by the test.
one <- c(a = 12, b = 5, c = 4, d = 19)
n <- sum(one)
s1 <- one[["a"]] - (one[["a"]] + one[["b"]]) * (one[["a"]] + one[["c"]]) / n
v1 <- (one[["a"]] + one[["b"]]) * (one[["a"]] + one[["c"]]) * (one[["b"]] + one[["d"]]) * (one[["c"]] + one[["d"]]) /
  (n^2 * (n - 1))
chi1 <- (abs(s1) - 0.5)^2 / v1
mh2 <- mantelhaen.test(array(rep(c(12, 4, 5, 19), 2), c(2, 2, 2)))
df <- data.frame(a = 12, b = 5, c = 4, d = 19, chisq1 = chi1, p1 = pchisq(chi1, 1, lower.tail = FALSE),
                 chisq2 = unname(mh2$statistic), p2 = mh2$p.value, odds = unname(mh2$estimate))
write_table("mantel_strata.csv", "one stratum: (|a - E| - 0.5)^2 / V, pchisq; two identical strata: mantelhaen.test", df)

# --- Risk and odds ------------------------------------------------------------------------
z <- qnorm(0.975)
level <- 2 * pnorm(1.96) - 1  # intervals with 1.96 standard errors
risk_row <- function(a, b, c, d) {
  ep <- matrix(c(d, c, b, a), 2, byrow = TRUE)  # reference group 2 first; non-events, events
  rr <- riskratio.wald(ep, conf.level = level)$measure[2, ]
  or <- oddsratio.wald(ep, conf.level = level)$measure[2, ]
  pt <- suppressWarnings(prop.test(c(a, c), c(a + b, c + d), correct = FALSE, conf.level = level))
  p1 <- a / (a + b); p2 <- c / (c + d)
  se <- sqrt(p1 * (1 - p1) / (a + b) + p2 * (1 - p2) / (c + d))
  zrr <- log(rr[1]) / ((log(rr[3]) - log(rr[2])) / (2 * 1.96))
  zor <- log(or[1]) / ((log(or[3]) - log(or[2])) / (2 * 1.96))
  c(a, b, c, d, p1 - p2, pt$conf.int, pt$statistic, (p1 - p2) / se, rr, zrr, 2 * pnorm(-abs(zrr)), or, zor,
    2 * pnorm(-abs(zor)))
}
tb <- table(birthwt$smoke, birthwt$low)  # rows smoke 0, 1; columns low 0, 1
rows <- list(risk_row(10, 90, 20, 80), risk_row(20, 80, 10, 90),
             risk_row(tb[2, 2], tb[2, 1], tb[1, 2], tb[1, 1]))
df <- as.data.frame(do.call(rbind, rows))
names(df) <- c("a", "b", "c", "d", "rd", "rdlow", "rdhigh", "zpooled2", "zunpooled", "rr", "rrlow", "rrhigh",
               "zrr", "prr", "or", "orlow", "orhigh", "zor", "por")
write_table("riskodds.csv", "epitools::riskratio.wald, oddsratio.wald (conf.level 2 pnorm(1.96) - 1); prop.test(correct = FALSE); rows a b / c d: events, non-events; birthwt: smokers first, low = 1 the event", df)
