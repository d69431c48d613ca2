# Reference values of the one-way ANOVA where one sample is constant.
# Run by hand from the repository root:
#   Rscript tests/reference/anova_constant.R
# Needs the Debian packages r-base-core and r-cran-car. Writes
# tests/data/univariate/anova_constant_r.csv: samples x1 = 1, 1, 1;
# x2 = 2, 3, 4; x3 = 7, 8, 9.5. One row per figure:
#   kind 1 the ANOVA (i: 1 SSB, 2 SSW, 3 F, 4 p, 5 omega2, 6 Levene p from
#     means, 7 Levene p from medians, 8 Kruskal-Wallis H (tie corrected),
#     9 its p);
#   kind 2 the pair (i, j), i < j: Tukey's p (TukeyHSD), the lower and upper
#     Bonferroni limits of m_i - m_j (qt(1 - 0.05 / (k (k - 1)), N - k)
#     times sqrt(MSW (1/n_i + 1/n_j))) in value, lo, hi.
suppressMessages(library(car))

out <- "tests/data/univariate/anova_constant_r.csv"
y <- c(1, 1, 1, 2, 3, 4, 7, 8, 9.5)
g <- factor(rep(c("x1", "x2", "x3"), each = 3))
k <- 3
N <- length(y)
n <- as.numeric(table(g))
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))

fit <- lm(y ~ g)
a <- anova(fit)
ssb <- a[1, "Sum Sq"]
ssw <- a[2, "Sum Sq"]
msw <- ssw / (N - k)
kw <- kruskal.test(y ~ g)
fig <- c(ssb, ssw, a[1, "F value"], a[1, "Pr(>F)"], (ssb - (k - 1) * msw) / (ssb + ssw + msw),
         leveneTest(y ~ g, center = mean)[1, "Pr(>F)"], leveneTest(y ~ g, center = median)[1, "Pr(>F)"],
         kw$statistic, kw$p.value)

con <- file(out, "w")
cat(sprintf("# source: %s; car %s\n", R.version.string, packageVersion("car")), file = con)
cat("# call: anova(lm(y ~ g)), car::leveneTest, kruskal.test, TukeyHSD(aov(y ~ g)), Bonferroni t limits;",
    "y = 1 1 1 | 2 3 4 | 7 8 9.5\n", file = con)
cat("kind,i,j,value,lo,hi\n", file = con)
for (i in seq_along(fig)) cat(paste(1, i, 0, num(fig[i]), 0, 0, sep = ","), "\n", sep = "", file = con)
tk <- TukeyHSD(aov(y ~ g))$g
m <- tapply(y, g, mean)
tq <- qt(1 - 0.05 / (k * (k - 1)), N - k)
lev <- levels(g)
for (i in 1:(k - 1)) for (j in (i + 1):k) {
  h <- tq * sqrt(msw * (1 / n[i] + 1 / n[j]))
  p <- tk[paste0(lev[j], "-", lev[i]), "p adj"]
  cat(paste(2, i, j, num(p), num(m[i] - m[j] - h), num(m[i] - m[j] + h), sep = ","), "\n", sep = "", file = con)
}
close(con)
