# Reference values of the script numerical routines from R.
# Run by hand from the repository root:
#   Rscript tests/reference/scriptnumerics.R
# Needs the Debian package r-cran-e1071 (and R's own datasets). Writes
# tests/data/scripting/:
#   scriptdata.csv      the columns: trees (Girth, Height, Volume) and mtcars
#                       (mpg, disp, hp, drat, wt, qsec), padded with NA
#   scriptstats_r.csv   per column: mean, median, e1071 skewness and kurtosis
#                       (type 2), whole and with row 5 left out
#   scriptmatrix_r.csv  named matrices, one element per line (name, i, j, value):
#                       covm = cov(mtcars columns), inv = solve(covm), prod =
#                       mtcars[1:6, ] %*% covm, svd_d and svd_v of as.matrix(trees),
#                       eig_values and eig_vectors of covm (symmetric = TRUE)
#   scriptlinfit_r.csv  summary(lm(Volume ~ Girth, trees)): slope, intercept, their SEs
#   scriptdist_r.csv    qnorm(p); pnorm(x, 0, sd); qchisq(p, df, lower.tail = FALSE)
#                       with dchisq at that point
suppressMessages(library(e1071))

out <- "tests/data/scripting/"
versions <- sprintf("# source: %s; e1071 %s\n", R.version.string, packageVersion("e1071"))
num <- function(v) ifelse(is.na(v), "NA", trimws(formatC(v, digits = 17, format = "g")))

mt <- mtcars[, c("mpg", "disp", "hp", "drat", "wt", "qsec")]
cols <- c(as.list(trees), as.list(mt))
n <- max(sapply(cols, length))
data <- sapply(cols, function(v) c(v, rep(NA, n - length(v))))
con <- file(paste0(out, "scriptdata.csv"), "w")
cat(versions, file = con)
cat("# data: datasets::trees and datasets::mtcars, columns in this order; NA pads the shorter set\n", file = con)
cat(paste(colnames(data), collapse = ","), "\n", sep = "", file = con)
for (i in seq_len(n)) cat(paste(num(data[i, ]), collapse = ","), "\n", sep = "", file = con)
close(con)

con <- file(paste0(out, "scriptstats_r.csv"), "w")
cat(versions, file = con)
cat("# call: mean, median, e1071::skewness(type = 2), e1071::kurtosis(type = 2) of each column; *_m the same without row 5\n", file = con)
cat("column,mean,median,skew,kurt,mean_m,median_m,skew_m,kurt_m\n", file = con)
for (k in seq_along(cols)) {
  v <- cols[[k]]
  w <- v[-5]
  cat(paste(c(k, num(c(mean(v), median(v), skewness(v, type = 2), kurtosis(v, type = 2),
                       mean(w), median(w), skewness(w, type = 2), kurtosis(w, type = 2)))), collapse = ","),
      "\n", sep = "", file = con)
}
close(con)

covm <- cov(as.matrix(mt))
s <- svd(as.matrix(trees))
e <- eigen(covm, symmetric = TRUE)
mats <- list(covm = covm, inv = solve(covm), prod = as.matrix(mt)[1:6, ] %*% covm,
             svd_d = matrix(s$d, ncol = 1), svd_v = s$v,
             eig_values = matrix(e$values, ncol = 1), eig_vectors = e$vectors)
con <- file(paste0(out, "scriptmatrix_r.csv"), "w")
cat(versions, file = con)
cat("# call: covm = cov(mtcars[, c(mpg, disp, hp, drat, wt, qsec)]), solve(covm), as.matrix(mt)[1:6, ] %*% covm,\n",
    "#   svd(as.matrix(trees))$d and $v, eigen(covm, symmetric = TRUE)$values and $vectors; matrix k in file order\n",
    sep = "", file = con)
cat("matrix,i,j,value\n", file = con)
for (k in seq_along(mats)) {
  m <- mats[[k]]
  for (i in seq_len(nrow(m))) for (j in seq_len(ncol(m)))
    cat(k, ",", i, ",", j, ",", num(m[i, j]), "\n", sep = "", file = con)
}
close(con)

f <- summary(lm(Volume ~ Girth, data = trees))$coefficients
con <- file(paste0(out, "scriptlinfit_r.csv"), "w")
cat(versions, file = con)
cat("# call: summary(lm(Volume ~ Girth, data = trees))$coefficients\n", file = con)
cat("slope,intercept,se_slope,se_intercept\n", file = con)
cat(paste(num(c(f[2, 1], f[1, 1], f[2, 2], f[1, 2])), collapse = ","), "\n", sep = "", file = con)
close(con)

con <- file(paste0(out, "scriptdist_r.csv"), "w")
cat(versions, file = con)
cat("# call: kind 1: qnorm(a); kind 2: pnorm(a, 0, b); kind 3: qchisq(a, b, lower.tail = FALSE) and dchisq there\n",
    file = con)
cat("kind,a,b,value,density\n", file = con)
ps <- c(1e-20, 1e-15, 1e-10, 1e-6, 1e-4, 0.001, 0.01, 0.025, 0.05, 0.1, 0.2, 0.3, 0.4, 0.45, 0.5, 0.55, 0.6, 0.7,
        0.8, 0.9, 0.95, 0.975, 0.99, 0.999, 1 - 1e-4, 1 - 1e-6, 1 - 1e-10)
for (p in ps) cat("1,", num(p), ",0,", num(qnorm(p)), ",0\n", sep = "", file = con)
# 1 - 1e-20 is 1 in doubles: the upper end is taken as the mirror of 1e-20.
for (x in c(-8, -5, -3, -2, -1.5, -1, -0.5, -0.1, 0, 0.1, 0.5, 1, 1.5, 2, 3, 5))
  for (sd in c(0.5, 1, 2.5))
    cat("2,", num(x), ",", num(sd), ",", num(pnorm(x, 0, sd)), ",0\n", sep = "", file = con)
for (df in c(1:30, 31, 40, 50, 75, 100, 200))
  for (p in c(0.001, 0.01, 0.05, 0.1, 0.5, 0.9, 0.95, 0.99))
    cat("3,", num(p), ",", df, ",", num(qchisq(p, df, lower.tail = FALSE)), ",",
        num(dchisq(qchisq(p, df, lower.tail = FALSE), df)), "\n", sep = "", file = con)
close(con)
