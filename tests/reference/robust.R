# Reference values of the least trimmed squares line from R.
# Run by hand from the repository root: Rscript tests/reference/robust.R
# Needs the Debian packages r-cran-robustbase and r-cran-mass.
# Writes tests/data/model/:
#   robust_data.csv  starsCYG (log.Te, log.light)
#   robust_r.csv     per case: intercept, slope and the LTS objective (the sum of
#                    the h smallest squared residuals, h = (n + p + 1) div 2):
#     1 starsCYG, robustbase::ltsReg(log.light ~ log.Te, alpha = 0.5, nsamp = "exact")$raw.coefficients
#     2 starsCYG through the origin, ltsReg(x = cbind(x), y, intercept = FALSE, alpha = 0.5, nsamp = "exact")
#     3 starsCYG, MASS::ltsreg(nsamp = "exact") (objective only compared)
#     4, 5 the generated sets of 700 and 20,000 points below, ltsReg(alpha = 0.5) with its defaults
#     6 three points through the origin, x = 1, 2, 3, y = 1.1, 2, 9,
#       ltsReg(x = cbind(x), y, intercept = FALSE, alpha = 0.5, nsamp = "exact")
# The generated sets: s := (s * 69069 + 1) mod 2^32 from s = 12345, u = s / 2^32;
# per point x = 10 u1, then u2, u3: y = 2 + 0.5 x + (u3 - 0.5) / 2, or for u2 < 0.3
# an outlier y = 20 + 10 u3.
suppressMessages({
  library(robustbase)
  library(MASS)
})
out <- "tests/data/model/"
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))
header <- sprintf("# source: %s; robustbase %s, MASS %s\n", R.version.string, packageVersion("robustbase"),
                  packageVersion("MASS"))
data(starsCYG, package = "robustbase")
x <- starsCYG$log.Te
y <- starsCYG$log.light
con <- file(paste0(out, "robust_data.csv"), "w")
cat(header, "# starsCYG from robustbase\nx,y\n", sep = "", file = con)
cat(paste(num(x), num(y), sep = ","), sep = "\n", file = con)
close(con)

objective <- function(x, y, a, b, p) {
  h <- floor((length(x) + p + 1) / 2)
  sum(sort((y - a - b * x)^2)[1:h])
}
generated <- function(n) {
  s <- 12345
  u <- function() { s <<- (s * 69069 + 1) %% 2^32; s / 2^32 }
  x <- numeric(n); y <- numeric(n)
  for (i in 1:n) {
    x[i] <- 10 * u(); u2 <- u(); u3 <- u()
    y[i] <- if (u2 < 0.3) 20 + 10 * u3 else 2 + 0.5 * x[i] + (u3 - 0.5) / 2
  }
  list(x = x, y = y)
}
rows <- list()
f <- ltsReg(log.light ~ log.Te, data = starsCYG, alpha = 0.5, nsamp = "exact")
cf <- f$raw.coefficients
rows[[1]] <- c(1, cf[1], cf[2], objective(x, y, cf[1], cf[2], 2))
f0 <- ltsReg(x = cbind(x), y = y, intercept = FALSE, alpha = 0.5, nsamp = "exact")
b0 <- f0$raw.coefficients[1]
rows[[2]] <- c(2, 0, b0, objective(x, y, 0, b0, 1))
m <- ltsreg(x, y, nsamp = "exact")
rows[[3]] <- c(3, coef(m)[1], coef(m)[2], objective(x, y, coef(m)[1], coef(m)[2], 2))
set.seed(1)
for (k in 1:2) {
  n <- c(700, 20000)[k]
  g <- generated(n)
  f <- ltsReg(g$y ~ g$x, alpha = 0.5)
  cf <- f$raw.coefficients
  rows[[3 + k]] <- c(3 + k, cf[1], cf[2], objective(g$x, g$y, cf[1], cf[2], 2))
}
x3 <- c(1, 2, 3); y3 <- c(1.1, 2, 9)
f3 <- ltsReg(x = cbind(x3), y = y3, intercept = FALSE, alpha = 0.5, nsamp = "exact")
b3 <- f3$raw.coefficients[1]
rows[[6]] <- c(6, 0, b3, objective(x3, y3, 0, b3, 1))
con <- file(paste0(out, "robust_r.csv"), "w")
cat(header, file = con)
cat("case,intercept,slope,objective\n", file = con)
for (r in rows) cat(paste(num(unname(r)), collapse = ","), "\n", sep = "", file = con)
close(con)
