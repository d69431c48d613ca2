# The ANOVA window's post-hoc figures where quantile accuracy shows: the
# effects' Bonferroni limits for 8 groups and 8 residual degrees of freedom,
# and the studentized-range p above 120 degrees of freedom. Run by hand from
# the repository root:
#   Rscript tests/reference/anova_posthoc_limits.R
# Needs the Debian package r-base-core. Writes
# tests/data/univariate/anova_posthoc_limits_r.csv (kind 1: group pair i, j
# and the limits (m_i - m_j) -/+ qt(1 - 0.05 / (k (k - 1)), N - k)
# sqrt(MSW (1/n_i + 1/n_j)); kind 2: Q, k, df and ptukey's upper tail).

out <- "tests/data/univariate"
num <- function(x) sprintf("%.17g", x)
groups <- list(c(1, 2), c(3, 5), c(2, 4), c(6, 7), c(1, 3), c(4, 4.5), c(8, 9), c(5, 6.5))
y <- unlist(groups)
g <- factor(rep(seq_along(groups), lengths(groups)))
k <- length(groups); N <- length(y)
msw <- sum(resid(aov(y ~ g))^2) / (N - k)
tq <- qt(1 - 0.05 / (k * (k - 1)), N - k)
m <- sapply(groups, mean); n <- lengths(groups)
rows <- NULL
for (i in 1:k) for (j in 1:k) if (i != j) {
  h <- tq * sqrt(msw * (1 / n[i] + 1 / n[j]))
  rows <- rbind(rows, c(1, i, j, m[i] - m[j] - h, m[i] - m[j] + h))
}
tail <- rbind(c(2, 4.5, 10, 150, ptukey(4.5, 10, 150, lower.tail = FALSE)),
              c(2, 3.7, 4, 121, ptukey(3.7, 4, 121, lower.tail = FALSE)))
con <- file(file.path(out, "anova_posthoc_limits_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string),
             paste0("# call: groups ", paste(sapply(groups, function(v) paste(v, collapse = " ")), collapse = " | "),
                    "; kind 1 Bonferroni effect limits (qt = ", num(tq), "), kind 2 ptukey upper tail"),
             "kind,a,b,c,d"), con)
for (r in seq_len(nrow(rows))) writeLines(paste(num(rows[r, ]), collapse = ","), con)
for (r in seq_len(nrow(tail))) writeLines(paste(num(tail[r, ]), collapse = ","), con)
close(con)
