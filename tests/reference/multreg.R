# Reference values of the multiple regression windows from R.
# Run by hand from the repository root: Rscript tests/reference/multreg.R
# Writes tests/data/model/:
#   stackloss.csv, swiss.csv   the data sets (column names as in R)
#   multreg_multiple_r.csv     summary(lm(first ~ ., data)) for 1 stackloss
#                              (stack.loss first), 2 swiss (Fertility first),
#                              3 longley (Employed first; tests/data/univariate/longley.csv):
#                              per coefficient (row 0 the constant) estimate,
#                              error, t, p and cor(y, x)^2
#   multreg_multiple_fit_r.csv per set R, R^2, adjusted R^2, F, df1, df2, p
out <- "tests/data/model/"
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))
header <- sprintf("# source: %s\n", R.version.string)
write_data <- function(d, file) {
  con <- file(paste0(out, file), "w")
  cat(header, "# call: datasets::", sub(".csv", "", file), "\n", sep = "", file = con)
  cat(paste(names(d), collapse = ","), "\n", sep = "", file = con)
  for (i in seq_len(nrow(d))) cat(paste(num(unlist(d[i, ])), collapse = ","), "\n", sep = "", file = con)
  close(con)
}
sl <- stackloss[, c("stack.loss", "Air.Flow", "Water.Temp", "Acid.Conc.")]
sw <- swiss
lo <- longley[, c("Employed", "GNP.deflator", "GNP", "Unemployed", "Armed.Forces", "Population", "Year")]
write_data(sl, "stackloss.csv")
write_data(sw, "swiss.csv")
sets <- list(sl, sw, lo)
con <- file(paste0(out, "multreg_multiple_r.csv"), "w")
con2 <- file(paste0(out, "multreg_multiple_fit_r.csv"), "w")
cat(header, "# summary(lm(y ~ ., d))$coefficients; cor(y, x)^2\n", file = con, sep = "")
cat("set,row,coef,se,t,p,r2\n", file = con)
cat(header, "# summary(lm(y ~ ., d)): sqrt(r.squared), r.squared, adj.r.squared, fstatistic, pf(upper)\n",
    file = con2, sep = "")
cat("set,R,R2,adjR2,F,df1,df2,p\n", file = con2)
for (s in seq_along(sets)) {
  d <- sets[[s]]
  names(d)[1] <- "y"
  fit <- lm(y ~ ., data = d)
  sm <- summary(fit)
  cf <- sm$coefficients
  for (k in seq_len(nrow(cf))) {
    r2 <- if (k == 1) NA_real_ else cor(d$y, d[[k]])^2
    cat(paste(s, k - 1, num(cf[k, 1]), num(cf[k, 2]), num(cf[k, 3]), num(cf[k, 4]), num(r2), sep = ","), "\n",
        sep = "", file = con)
  }
  f <- sm$fstatistic
  cat(paste(s, num(sqrt(sm$r.squared)), num(sm$r.squared), num(sm$adj.r.squared), num(f[1]), f[2], f[3],
            num(pf(f[1], f[2], f[3], lower.tail = FALSE)), sep = ","), "\n", sep = "", file = con2)
}
close(con)
close(con2)

# Multivariate regression on one independent variable.
#   mtcars.csv                 mtcars columns wt, mpg, qsec, drat, hp, disp
#   multreg_multivar_r.csv     per set and dependent j: lm(y_j ~ x) slope, its error,
#                              intercept, its error; cor.test(x, y_j) r and p
#   multreg_multivar_fit_r.csv per set: R^2 = tr(H)/(tr(E) + tr(H)), MSE = tr(E)/(p (n - 2))
#                              from the lm fits; summary(manova(Y ~ x), test = "Wilks")
#                              lambda, approximate F, df1, df2, p
# Sets: 1 iris, Sepal.Length on Sepal.Width, Petal.Length, Petal.Width (tests/data/univariate/iris.csv);
#       2 mtcars, wt on mpg, qsec, drat
mt <- mtcars[, c("wt", "mpg", "qsec", "drat", "hp", "disp")]
write_data(mt, "mtcars.csv")
mv <- list(iris[, c("Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width")], mt[, c("wt", "mpg", "qsec", "drat")])
con <- file(paste0(out, "multreg_multivar_r.csv"), "w")
con2 <- file(paste0(out, "multreg_multivar_fit_r.csv"), "w")
cat(header, "# summary(lm(y ~ x))$coefficients; cor.test(x, y)\n", file = con, sep = "")
cat("set,j,slope,seslope,intercept,seintercept,r,p\n", file = con)
cat(header, "# R2, MSE from the lm fits; summary(manova(Y ~ x), test = \"Wilks\")$stats\n", file = con2, sep = "")
cat("set,R2,MSE,wilks,F,df1,df2,p\n", file = con2)
for (s in seq_along(mv)) {
  d <- mv[[s]]
  x <- d[[1]]
  Y <- as.matrix(d[, -1])
  n <- length(x); p <- ncol(Y)
  res <- matrix(0, n, p); fit <- matrix(0, n, p)
  for (j in 1:p) {
    m <- lm(Y[, j] ~ x)
    cf <- summary(m)$coefficients
    ct <- cor.test(x, Y[, j])
    cat(paste(s, j, num(cf[2, 1]), num(cf[2, 2]), num(cf[1, 1]), num(cf[1, 2]), num(ct$estimate), num(ct$p.value),
              sep = ","), "\n", sep = "", file = con)
    res[, j] <- resid(m); fit[, j] <- fitted(m) - mean(Y[, j])
  }
  E <- crossprod(res); H <- crossprod(fit)
  st <- summary(manova(Y ~ x), test = "Wilks")$stats
  cat(paste(s, num(sum(diag(H)) / (sum(diag(E)) + sum(diag(H)))), num(sum(diag(E)) / (p * (n - 2))),
            num(st[1, 2]), num(st[1, 3]), st[1, 4], st[1, 5], num(st[1, 6]), sep = ","), "\n", sep = "", file = con2)
}
close(con)
close(con2)

# Multivariate allometry.
#   crabs.csv             MASS::crabs columns FL, RW, CL, CW, BD
#   multreg_allom_r.csv   PC1 of prcomp(log(X)) divided by its mean, per variable, and
#                         the percentage of variance on PC1, 100 sdev[1]^2 / sum(sdev^2)
suppressMessages(library(MASS))
cr <- crabs[, c("FL", "RW", "CL", "CW", "BD")]
write_data(cr, "crabs.csv")
pc <- prcomp(log(cr))
v <- pc$rotation[, 1]
con <- file(paste0(out, "multreg_allom_r.csv"), "w")
cat(header, "# prcomp(log(MASS::crabs[, c(\"FL\", \"RW\", \"CL\", \"CW\", \"BD\")]))\n", file = con, sep = "")
cat("variable,coefficient\n", file = con)
cf <- v / mean(v)
for (i in seq_along(cf)) cat(i, ",", num(cf[i]), "\n", sep = "", file = con)
cat(0, ",", num(100 * pc$sdev[1]^2 / sum(pc$sdev^2)), "\n", sep = "", file = con)
close(con)

# Multivariate multiple regression: mtcars mpg, qsec on wt, hp, disp (2 dependent).
#   multreg_multimulti_r.csv  kind, index, values:
#     overall, 0: Wilks, approx F, df1, df2, p of anova(mlm, update(mlm, . ~ 1), test = "Wilks")
#     indep, k: the same of anova(mlm, update(mlm, . ~ . - x_k), test = "Wilks")
#     dep, i: summary(mlm)[[i]] r.squared, fstatistic (F, df1, df2) and its p
#     coef, (i - 1) * 4 + k: coefficient k (0 the constant) of response i, its error, t, p, cor(y, x)^2
mlm <- lm(cbind(mpg, qsec) ~ wt + hp + disp, data = mtcars)
con <- file(paste0(out, "multreg_multimulti_r.csv"), "w")
cat(header, "# mlm <- lm(cbind(mpg, qsec) ~ wt + hp + disp, data = mtcars)\n", file = con, sep = "")
cat("kind,index,v1,v2,v3,v4,v5\n", file = con)
line <- function(kind, k, v) cat(kind, ",", k, ",", paste(num(v), collapse = ","), "\n", sep = "", file = con)
wrow <- function(a) unlist(a[2, c("Wilks", "approx F", "num Df", "den Df", "Pr(>F)")])
line(1, 0, wrow(anova(mlm, update(mlm, . ~ 1), test = "Wilks")))
for (k in 1:3) {
  v <- c("wt", "hp", "disp")[k]
  line(2, k, wrow(anova(mlm, update(mlm, as.formula(paste(". ~ . -", v))), test = "Wilks")))
}
sm <- summary(mlm)
for (i in 1:2) {
  f <- sm[[i]]$fstatistic
  line(3, i, c(sm[[i]]$r.squared, f[1], f[2], f[3], pf(f[1], f[2], f[3], lower.tail = FALSE)))
  cf <- sm[[i]]$coefficients
  y <- mtcars[[c("mpg", "qsec")[i]]]
  for (k in 1:4) {
    r2 <- if (k == 1) NA_real_ else cor(y, mtcars[[c("wt", "hp", "disp")[k - 1]]])^2
    line(4, (i - 1) * 4 + k - 1, c(cf[k, 1], cf[k, 2], cf[k, 3], cf[k, 4], r2))
  }
}
close(con)
