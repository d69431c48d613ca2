# Reference values for the Q-mode factor analysis on vegan's varespec (44
# taxa) with varechem's pH: the eigenvalues of the cross-products of the rows
# scaled to unit length, stats::varimax of the first four component scores,
# and the quadratic regression of pH on the unrotated scores (lm with polym,
# raw), fitted and left out one sample at a time, for 2 to 4 factors.
#   Rscript tests/reference/cabfac.R
# Writes tests/data/multivariate/cabfac_vare_r.csv.
suppressMessages(library(vegan))
data(varespec); data(varechem)
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
A <- as.matrix(varespec); pH <- varechem$pH
X <- A / sqrt(rowSums(A^2))
ev <- eigen(crossprod(X), symmetric = TRUE)
S <- X %*% ev$vectors
rows <- list(data.frame(k = 0, kind = 0, i = 1:24, j = 0, value = fmt(pH)),
             data.frame(k = 0, kind = 1, i = 1:44, j = 0, value = fmt(ev$values)))
vm <- unclass(varimax(S[, 1:4], eps = 1e-14)$loadings)
rows[[3]] <- data.frame(k = 4, kind = 2, i = rep(1:24, 4), j = rep(1:4, each = 24), value = fmt(as.vector(vm)))
quadfit <- function(Xtr, ytr, Xte, k) {
  e <- eigen(crossprod(Xtr), symmetric = TRUE)$vectors[, 1:k]
  P <- polym(rbind(Xtr, Xte) %*% e, degree = 2, raw = TRUE)
  d <- data.frame(y = c(ytr, rep(NA, nrow(Xte))), P = I(P))
  ntr <- nrow(Xtr)
  fit <- lm(y ~ P, data = d[1:ntr, ])
  list(fitted = fitted(fit), pred = predict(fit, newdata = d[-(1:ntr), , drop = FALSE]))
}
for (k in 2:4) {
  fitted <- quadfit(X, pH, X[0, , drop = FALSE], k)$fitted
  loo <- sapply(1:24, function(i) quadfit(X[-i, ], pH[-i], X[i, , drop = FALSE], k)$pred)
  rows[[length(rows) + 1]] <- data.frame(k = k, kind = 3, i = 1:24, j = 0, value = fmt(fitted))
  rows[[length(rows) + 1]] <- data.frame(k = k, kind = 4, i = 1:24, j = 0, value = fmt(loo))
}
f <- paste0(out, "cabfac_vare_r.csv")
writeLines(c(paste("# source:", ver),
             "# call: kind 0 varechem$pH; 1 eigen(crossprod(A / sqrt(rowSums(A^2))))$values; 2 varimax(S[, 1:4], eps = 1e-14)$loadings (converged further than the default 1e-5) [i, j]; 3 fitted values of lm(pH ~ polym(S[, 1:k], degree = 2, raw = TRUE)); 4 the same fit without sample i, predicting it"), f)
suppressWarnings(write.table(do.call(rbind, rows), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
