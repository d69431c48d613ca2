# Reference values of the diversity t tests: a hand transcription in R of
# Hutcheson's (1970) t test for Shannon H and the matching test for Simpson
# dominance D, Welch-form degrees of freedom, on BCI plots 1 and 2.
#   Rscript tests/reference/divttest.R   (from the repository root)
suppressMessages(library(vegan))
data(BCI)
x1 <- as.numeric(BCI[1, ]); x2 <- as.numeric(BCI[2, ])
one <- function(x) {
  N <- sum(x); p <- x[x > 0] / N; xx <- x[x > 0]; S <- length(xx)
  H <- -sum(p * log(p))
  vH <- (sum(xx * log(xx)^2) - sum(xx * log(xx))^2 / N) / N^2 + (S - 1) / (2 * N^2)
  D <- sum(p^2)
  vD <- (4 * N * (N - 1) * (N - 2) * sum(p^3) + 2 * N * (N - 1) * sum(p^2) -
    2 * N * (N - 1) * (2 * N - 3) * sum(p^2)^2) / (N^2 * (N - 1)^2)
  c(N = N, H = H, vH = vH, D = D, vD = vD)
}
test <- function(i1, v1, n1, i2, v2, n2) {
  t <- (i1 - i2) / sqrt(v1 + v2); df <- (v1 + v2)^2 / (v1^2 / n1 + v2^2 / n2)
  c(t = t, df = df, p = 2 * pt(-abs(t), df))
}
a <- one(x1); b <- one(x2)
h <- test(a[["H"]], a[["vH"]], a[["N"]], b[["H"]], b[["vH"]], b[["N"]])
d <- test(a[["D"]], a[["vD"]], a[["N"]], b[["D"]], b[["vD"]], b[["N"]])
v <- c(H1 = a[["H"]], H2 = b[["H"]], VH1 = a[["vH"]], VH2 = b[["vH"]], tH = h[["t"]], dfH = h[["df"]], pH = h[["p"]],
       D1 = a[["D"]], D2 = b[["D"]], VD1 = a[["vD"]], VD2 = b[["vD"]], tD = d[["t"]], dfD = d[["df"]], pD = d[["p"]])
con <- file("tests/data/diversity/divttest.csv", "w")
writeLines(c(sprintf("# %s: tests/reference/divttest.R (BCI plots 1 and 2)", R.version.string), "# name,value"), con)
writeLines(sprintf("%s,%.17g", names(v), v), con)
close(con)
