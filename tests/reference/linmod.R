# Reference values of the bivariate regression (straight-line fits) from R.
# Run by hand from the repository root:
#   Rscript tests/reference/linmod.R
# Needs the Debian packages r-cran-lmtest and r-cran-boot (and R's datasets).
# The RMA and MA fits and the common-slope test have no package in Debian;
# they are transcribed below from their textbook formulas.
# Writes tests/data/model/:
#   linmod_data.csv     the pairs (set, x, y): 1 cars (speed, dist), 2 LakeHuron on
#                       its year, 3 longley (GNP, Employed), 4-6 iris (Sepal.Length,
#                       Sepal.Width) by species
#   linmod_r.csv        per set, method (1 OLS, 2 RMA, 3 MA) and zero intercept
#   linmod_bands_r.csv  OLS band half-widths on cars at x = 4, 14.5, 25
#   linmod_compare_r.csv common slope of the iris species
#   linmod_boot_r.csv   basic bootstrap limits of the cars OLS fit (boot, R = 1999)
suppressMessages({
  library(lmtest)
  library(boot)
})
out <- "tests/data/model/"
versions <- sprintf("# source: %s; lmtest %s, boot %s\n", R.version.string,
                    packageVersion("lmtest"), packageVersion("boot"))
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))

sets <- list(
  data.frame(x = cars$speed, y = cars$dist),
  data.frame(x = as.numeric(time(LakeHuron)), y = as.numeric(LakeHuron)),
  data.frame(x = longley$GNP, y = longley$Employed),
  data.frame(x = iris$Sepal.Length[iris$Species == "setosa"], y = iris$Sepal.Width[iris$Species == "setosa"]),
  data.frame(x = iris$Sepal.Length[iris$Species == "versicolor"], y = iris$Sepal.Width[iris$Species == "versicolor"]),
  data.frame(x = iris$Sepal.Length[iris$Species == "virginica"], y = iris$Sepal.Width[iris$Species == "virginica"])
)

con <- file(paste0(out, "linmod_data.csv"), "w")
cat(versions, file = con)
cat("# data: 1 cars speed, dist; 2 time(LakeHuron), LakeHuron; 3 longley GNP, Employed;",
    "4-6 iris Sepal.Length, Sepal.Width of setosa, versicolor, virginica\n", file = con)
cat("set,x,y\n", file = con)
for (s in seq_along(sets)) for (r in seq_len(nrow(sets[[s]])))
  cat(s, num(sets[[s]]$x[r]), num(sets[[s]]$y[r]), "\n", sep = ",", file = con)
close(con)

# RMA and MA transcribed from the formulas (slope B, intercept A, their errors).
rma <- function(x, y, zero) {
  n <- length(x); r <- cor(x, y)
  if (!zero) {
    B <- sd(y) / sd(x); B <- if (r < 0) -B else B
    A <- mean(y) - B * mean(x); seB <- abs(B) * sqrt((1 - r^2) / (n - 2))
    e <- y - B * x; V <- sum((e - mean(e))^2) / (n - 1); seA <- sqrt(V / n + mean(x)^2 * seB^2)
  } else {
    B <- sqrt(sum(y^2) / sum(x^2)); B <- if (r < 0) -B else B
    A <- 0; K <- sum(x * y)^2 / (sum(y^2) * sum(x^2)); seB <- abs(B) * sqrt((1 - K) / (n - 1)); seA <- 0
  }
  c(A, B, seA, seB)
}
ma <- function(x, y, zero) {
  n <- length(x)
  if (!zero) { Vx <- var(x); Vy <- var(y); C <- cov(x, y) } else {
    Vx <- sum(x^2) / (n - 1); Vy <- sum(y^2) / (n - 1); C <- sum(x * y) / (n - 1) }
  B <- (Vy - Vx + sqrt((Vy - Vx)^2 + 4 * C^2)) / (2 * C)
  A <- if (zero) 0 else mean(y) - B * mean(x)
  u <- y - B * x; v <- B * y + x
  if (!zero) { Vu <- sum((u - mean(u))^2) / (n - 1); Vv <- sum((v - mean(v))^2) / (n - 1); df <- n - 2 } else {
    Vu <- sum(u^2) / (n - 1); Vv <- sum(v^2) / (n - 1); df <- n - 1 }
  M <- Vv / Vu + Vu / Vv - 1
  seB <- sqrt((B^2 + 1)^2 / df / M)
  seA <- if (zero) 0 else sqrt(Vu / n + mean(x)^2 * seB^2)
  c(A, B, seA, seB)
}

con <- file(paste0(out, "linmod_r.csv"), "w")
cat(versions, file = con)
cat("# OLS: lm(y ~ x) or lm(y ~ x - 1), summary() coefficients; anova(); sigma(); cor.test(x, y);",
    "bptest(fit, studentize = TRUE) with intercept only; dwtest(fit, exact = TRUE) of the fit itself\n", file = con)
cat("# RMA, MA: R transcriptions of the formulas (method 2, 3); residual columns NA\n", file = con)
cat("set,method,zero,slope,seslope,tslope,pslope,intercept,seintercept,r,r2,tr,pr,SEE,BP,BPp,DW,DWp,regSS,resSS,F,Fp\n",
    file = con)
for (s in seq_along(sets)) {
  x <- sets[[s]]$x; y <- sets[[s]]$y; n <- length(x)
  ct <- cor.test(x, y)
  for (zero in c(FALSE, TRUE)) {
    fit <- if (zero) lm(y ~ x - 1) else lm(y ~ x)
    co <- summary(fit)$coefficients
    srow <- if (zero) 1 else 2
    A <- if (zero) 0 else co[1, 1]; seA <- if (zero) 0 else co[1, 2]
    bp <- if (zero) list(statistic = NA, p.value = NA) else bptest(fit, studentize = TRUE)
    dw <- dwtest(fit, exact = TRUE)
    av <- anova(fit)
    regSS <- av[1, "Sum Sq"]; resSS <- av[2, "Sum Sq"]
    SEE <- sigma(fit)
    cat(s, 1, as.integer(zero), num(c(co[srow, 1], co[srow, 2], co[srow, 3], co[srow, 4], A, seA,
        ct$estimate, ct$estimate^2, ct$statistic, ct$p.value, SEE, bp$statistic, bp$p.value,
        dw$statistic, dw$p.value, regSS, resSS, av[1, "F value"], av[1, "Pr(>F)"])), "\n", sep = ",", file = con)
    for (m in 2:3) {
      f <- if (m == 2) rma(x, y, zero) else ma(x, y, zero)
      cat(s, m, as.integer(zero), num(c(f[2], f[4], NA, NA, f[1], f[3], ct$estimate, ct$estimate^2,
          ct$statistic, ct$p.value, rep(NA, 10))), "\n", sep = ",", file = con)
    }
  }
}
close(con)

con <- file(paste0(out, "linmod_bands_r.csv"), "w")
cat(versions, file = con)
cat("# half-widths (upr - fit) of predict(lm(dist ~ speed[ - 1], cars), data.frame(speed = x),",
    "interval = \"confidence\" / \"prediction\")\n", file = con)
cat("zero,x,confidence,prediction\n", file = con)
for (zero in c(FALSE, TRUE)) {
  fit <- if (zero) lm(dist ~ speed - 1, cars) else lm(dist ~ speed, cars)
  for (x in c(4, 14.5, 25)) {
    pc <- predict(fit, data.frame(speed = x), interval = "confidence")
    pp <- predict(fit, data.frame(speed = x), interval = "prediction")
    cat(as.integer(zero), num(x), num(pc[1, "upr"] - pc[1, "fit"]), num(pp[1, "upr"] - pp[1, "fit"]), "\n",
        sep = ",", file = con)
  }
}
close(con)

# Common slope of several pairs (maximum likelihood with 500 fixed iterations),
# transcribed from the procedure.
commonslope <- function(pairs, method) {
  nn <- sapply(pairs, nrow)
  vx <- sapply(pairs, function(d) var(d$x)); vy <- sapply(pairs, function(d) var(d$y))
  cc <- sapply(pairs, function(d) cov(d$x, d$y))
  Sx <- sum((nn - 1) * vx); Sy <- sum((nn - 1) * vy); Sc <- sum((nn - 1) * cc)
  slope <- function(X, Y, C) if (method == "RMA") (if (C <= 0) -1 else 1) * sqrt(Y / X) else
    (Y - X + sqrt((Y - X)^2 + 4 * C^2)) / (2 * C)
  b0 <- slope(Sx, Sy, Sc); b <- b0; change <- 0
  k <- (nn - 1) / (nn - 2)
  for (it in 1:500) {
    R <- (vy - 2 * b * cc + b^2 * vx) * k
    F <- if (method == "RMA") (vy + 2 * b * cc + b^2 * vx) * k else (b^2 * vy + 2 * b * cc + vx) * k
    w <- if (method == "RMA") nn * (1 / R + 1 / F) else nn * (1 / R - 1 / F)
    nb <- slope(sum(w * vx), sum(w * vy), sum(w * cc))
    change <- abs(b - nb); b <- nb
  }
  m <- if (change <= 1e-4) b else b0
  R <- (vy - 2 * m * cc + m^2 * vx) * k
  if (method == "RMA") { D <- (vy - m^2 * vx) * k; F <- (vy + 2 * m * cc + m^2 * vx) * k } else {
    D <- (cc + m * vy - m * vx - m^2 * cc) * k; F <- (m^2 * vy + 2 * m * cc + vx) * k }
  r2 <- pmin(D^2 / (R * F), 0.999999999999999)
  chi2 <- -sum((nn - 2.5) * log(1 - r2))
  p <- if (chi2 < 0) 1 else pchisq(chi2, length(pairs) - 1, lower.tail = FALSE)
  c(b0, m, as.numeric(change <= 1e-4), chi2, p)
}
con <- file(paste0(out, "linmod_compare_r.csv"), "w")
cat(versions, file = con)
cat("# sets 4-6 (iris species): method 2 RMA, 3 MA from an R transcription of the common-slope procedure;",
    "method 1 OLS: anova(lm(y ~ x + g), lm(y ~ x * g)) F and p in chi2, p\n", file = con)
cat("method,b0,m,converged,chi2,p\n", file = con)
pairs <- sets[4:6]
for (m in c("RMA", "MA")) cat(if (m == "RMA") 2 else 3, num(commonslope(pairs, m)), "\n", sep = ",", file = con)
d <- do.call(rbind, lapply(1:3, function(i) cbind(pairs[[i]], g = factor(i))))
a <- anova(lm(y ~ x + g, d), lm(y ~ x * g, d))
cat(1, "NA", "NA", "NA", num(a$F[2]), num(a[2, "Pr(>F)"]), "\n", sep = ",", file = con)
close(con)

set.seed(1)
bt <- boot(cars, function(d, i) coef(lm(dist ~ speed, d[i, ])), R = 1999)
ci1 <- boot.ci(bt, type = "basic", index = 1); ci2 <- boot.ci(bt, type = "basic", index = 2)
con <- file(paste0(out, "linmod_boot_r.csv"), "w")
cat(versions, file = con)
cat("# set.seed(1); boot(cars, coef(lm(dist ~ speed, d[i, ])), R = 1999); boot.ci(type = \"basic\");",
    "sd of the replicates\n", file = con)
cat("alo,ahi,blo,bhi,asd,bsd\n", file = con)
cat(num(c(ci1$basic[4:5], ci2$basic[4:5], sd(bt$t[, 1]), sd(bt$t[, 2]))), "\n", sep = ",", file = con)
close(con)
