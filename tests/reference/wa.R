# Reference values for weighted averaging with deshrinking: a hand
# transcription in R of the method as the program documents it, on vegan's
# varespec (abundances as they are) with varechem's pH; the first 18 rows are
# modern, the last 6 downcore.
#   Rscript tests/reference/wa.R
# Writes tests/data/multivariate/wa_vare_r.csv.
suppressMessages(library(vegan))
data(varespec); data(varechem)
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
fmt <- function(x) formatC(x, digits = 17, format = "g")
Y <- as.matrix(varespec); x <- varechem$pH[1:18]
mod <- Y[1:18, ]; pal <- Y[19:24, ]
fitwa <- function(Ytr, xtr, tol) {
  keep <- colSums(Ytr) > 0
  u <- colSums(Ytr * xtr) / colSums(Ytr)
  t <- sqrt(colSums(Ytr * outer(xtr, u, "-")^2) / colSums(Ytr))
  # a taxon found at a single value of the variable has tolerance exactly 0
  single <- apply(Ytr, 2, function(col) { v <- xtr[col != 0]; length(v) > 0 && max(v) == min(v) })
  t[single] <- 0
  use <- keep & (!tol | t > 0)
  est <- function(Z) {
    Z <- Z[, use, drop = FALSE]; uu <- u[use]; w <- if (tol) 1 / t[use]^2 else rep(1, sum(use))
    as.vector((Z %*% (uu * w)) / (Z %*% w))
  }
  e <- est(Ytr)
  b <- sd(e) / sd(xtr); a <- mean(e) - b * mean(xtr)
  list(u = u, t = t, predict = function(Z) (est(Z) - a) / b)
}
rows <- list()
for (tol in c(FALSE, TRUE)) {
  full <- fitwa(mod, x, tol)
  xhat <- full$predict(mod); xpal <- full$predict(pal)
  cv <- sapply(1:18, function(i) fitwa(mod[-i, ], x[-i], tol)$predict(mod[i, , drop = FALSE]))
  rmse <- sqrt(mean((x - xhat)^2)); rmsep <- sqrt(mean((x - cv)^2))
  w <- as.integer(tol)
  rows[[length(rows) + 1]] <- data.frame(tol = w, kind = c(rep(1, 44), rep(2, 44), rep(3, 18), rep(4, 6), rep(5, 18), 6, 7),
                                         i = c(1:44, 1:44, 1:18, 1:6, 1:18, 1, 1),
                                         value = fmt(c(full$u, full$t, xhat, xpal, cv, rmse, rmsep)))
}
f <- paste0(out, "wa_vare_r.csv")
writeLines(c(paste("# source:", ver),
             "# call: hand transcription; tol 0/1 = Tol. weighted off/on; kind 1 optima, 2 tolerances, 3 full-fit estimates, 4 downcore, 5 leave-one-out, 6 RMSE, 7 RMSEP"), f)
suppressWarnings(write.table(do.call(rbind, rows), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
