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
