# Box's M and its F approximation in both of Box's (1949) forms, from base R.
# R has no Box's M F test of its own: M and the F are transcribed from Box,
# G. E. P. (1949), Biometrika 36, 317-346, with pf() for the p values.
# Run by hand from the repository root: Rscript tests/reference/boxm_forms.R
# Prints the values that tests/multivariate/mvt3_test.cpp keeps as constants.
boxf <- function(M, sizes, p) {
  k <- length(sizes); nu <- sizes - 1; N <- sum(nu)
  df1 <- (k - 1) * p * (p + 1) / 2
  c1 <- (2 * p^2 + 3 * p - 1) / (6 * (p + 1) * (k - 1)) * (sum(1 / nu) - 1 / N)
  c2 <- (p - 1) * (p + 2) / (6 * (k - 1)) * (sum(1 / nu^2) - 1 / N^2)
  if (c2 > c1^2) {
    df2 <- (df1 + 2) / (c2 - c1^2)
    F <- M * (1 - c1 - df1 / df2) / df1
  } else {
    df2 <- (df1 + 2) / (c1^2 - c2)
    b <- df2 / (1 - c1 + 2 / df2)
    F <- df2 * M / (df1 * (b - M))
  }
  c(F = F, df1 = df1, df2 = df2, p = pf(F, df1, df2, lower.tail = FALSE), second = c2 <= c1^2)
}
boxm <- function(x, g) {
  sizes <- as.vector(table(g)); k <- length(sizes)
  S <- lapply(split(as.data.frame(x), g), cov)
  P <- Reduce(`+`, Map(function(s, n) (n - 1) * s, S, sizes)) / (sum(sizes) - k)
  (sum(sizes) - k) * log(det(P)) - sum((sizes - 1) * log(sapply(S, det)))
}
fmt <- function(v) trimws(formatC(v, digits = 17, format = "g"))
cat("#", R.version.string, "\n")
# Two groups of three rows and two variables (c2 < c1^2: the second form);
# the second group is the first one times 7, shifted by 100.
a <- matrix(c(1, 2, 2, 5, 3, 2), ncol = 2, byrow = TRUE)
x <- rbind(a, 7 * a + 100)
g <- c(1, 1, 1, 2, 2, 2)
M <- boxm(x, g)
cat("two groups of three: M", fmt(M), "\n")
print(fmt(boxf(M, c(3, 3), 2)))
# M = 10 for the same sizes.
print(fmt(boxf(10, c(3, 3), 2)))
