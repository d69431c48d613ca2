# Reference values of the Prais-Winsten regression: an R transcription of the
# iteration (OLS start; rho from the residuals' autoregression through the
# origin; the transformation from the data as given; generalised least
# squares by lm on the transformed constant and x; at most 10 iterations
# while rho moves by more than 0.001).
# Run by hand from the repository root: Rscript tests/reference/praiswinsten.R
# Writes tests/data/model/praiswinsten_r.csv: set (1 LakeHuron on its year,
# 2 longley Employed on GNP, 3 LakeHuron on its year + 1e6), zero intercept,
# rho, intercept and its error, slope and its error, the slope's two-sided p
# with n - 3 degrees of freedom (n - 2 through the origin), iterations.
out <- "tests/data/model/"
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))
prais <- function(x, y, zero) {
  n <- length(x)
  fit <- if (zero) lm(y ~ x - 1) else lm(y ~ x)
  A <- if (zero) 0 else coef(fit)[[1]]
  B <- coef(fit)[["x"]]
  rho <- 0; prev <- 2147483647; it <- 0
  while (abs(rho - prev) > 0.001 && it < 10) {
    it <- it + 1; prev <- rho
    e <- y - B * x - A
    rho <- sum(e[-1] * e[-n]) / sum(e[-n]^2)
    s <- sqrt(1 - rho^2)
    xs <- c(s * x[1], x[-1] - rho * x[-n])
    ys <- c(s * y[1], y[-1] - rho * y[-n])
    if (zero) {
      g <- lm(ys ~ xs - 1)
      B <- coef(g)[[1]]; A <- 0
      seB <- summary(g)$coefficients[1, 2] * sqrt((n - 1) / (n - 1)); seA <- 0
    } else {
      cc <- c(s, rep(1 - rho, n - 1))
      g <- lm(ys ~ cc + xs - 1)
      A <- coef(g)[[1]]; B <- coef(g)[[2]]
      seA <- summary(g)$coefficients[1, 2]; seB <- summary(g)$coefficients[2, 2]
    }
  }
  df <- if (zero) n - 2 else n - 3
  p <- 2 * pt(abs(B) / seB, df, lower.tail = FALSE)
  c(rho, A, seA, B, seB, p, it)
}
sets <- list(
  list(x = as.numeric(time(LakeHuron)), y = as.numeric(LakeHuron)),
  list(x = longley$GNP, y = longley$Employed),
  list(x = as.numeric(time(LakeHuron)) + 1e6, y = as.numeric(LakeHuron))
)
con <- file(paste0(out, "praiswinsten_r.csv"), "w")
cat(sprintf("# source: %s; the transcription above (lm for each least-squares step)\n", R.version.string),
    file = con)
cat("# the zero-intercept error is lm's error of the regression through the origin, sqrt((sum y*^2 - (sum x*y*)^2/sum x*^2) / ((n - 1) sum x*^2))\n", file = con)
cat("set,zero,rho,A,seA,B,seB,pB,iterations\n", file = con)
for (s in seq_along(sets))
  for (zero in c(FALSE, TRUE)) {
    r <- prais(sets[[s]]$x, sets[[s]]$y, zero)
    cat(paste(s, as.integer(zero), paste(num(r), collapse = ","), sep = ","), "\n", sep = "", file = con)
  }
close(con)
