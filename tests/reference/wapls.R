# Reference values for weighted-averaging partial least squares: a hand
# transcription in R of the method as the program documents it (components
# orthogonalised under the samples' weights, the same combination carried into
# the taxon scores), on vegan's varespec with varechem's pH; the first 18 rows
# are modern, the last 6 downcore. The regressions use R's lm.wfit (QR).
#   Rscript tests/reference/wapls.R
# Writes tests/data/multivariate/wapls_vare_r.csv.
suppressMessages(library(vegan))
data(varespec); data(varechem)
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
fmt <- function(x) formatC(x, digits = 17, format = "g")
Y <- as.matrix(varespec); x <- varechem$pH[1:18]
mod <- Y[1:18, ]; pal <- Y[19:24, ]
fitwapls <- function(Ytr, xtr, ncomp) {
  use <- colSums(Ytr) > 0            # taxa absent from the training rows are left out
  Ytr <- Ytr[, use, drop = FALSE]
  R <- rowSums(Ytr); S <- colSums(Ytr); T <- sum(R)
  m <- sum(R * xtr) / T; z <- xtr - m; r <- z
  Sc <- NULL; W <- NULL
  for (comp in 1:ncomp) {
    v <- colSums(Ytr * r) / S
    s <- as.vector(Ytr %*% v) / R
    w <- v
    if (comp > 1) for (e in 1:(comp - 1)) {
      p <- sum(R * s * Sc[, e]) / T
      s <- s - p * Sc[, e]; w <- w - p * W[, e]
    }
    Sc <- cbind(Sc, s); W <- cbind(W, w)
    fit <- lm.wfit(cbind(1, Sc), z, R / T)
    beta <- fit$coefficients
    f <- as.vector(cbind(1, Sc) %*% beta)
    r <- z - f
  }
  u <- beta[1] + as.vector(W %*% beta[-1])
  uall <- rep(NA, length(use)); uall[use] <- u
  list(u = uall, m = m, fitted = f + m,
       predict = function(Z) {
         Z <- Z[, use, drop = FALSE]
         as.vector(Z %*% u) / rowSums(Z) + m
       })
}
rows <- list()
for (nc in 1:3) {
  full <- fitwapls(mod, x, nc)
  xhat <- full$fitted; xpal <- full$predict(pal)
  cv <- sapply(1:18, function(i) fitwapls(mod[-i, ], x[-i], nc)$predict(mod[i, , drop = FALSE]))
  rmse <- sqrt(mean((x - xhat)^2)); rmsep <- sqrt(mean((x - cv)^2))
  rows[[length(rows) + 1]] <- data.frame(ncomp = nc, kind = c(rep(1, 44), rep(2, 18), rep(3, 6), rep(4, 18), 5, 6),
                                         i = c(1:44, 1:18, 1:6, 1:18, 1, 1),
                                         value = fmt(c(full$u + full$m, xhat, xpal, cv, rmse, rmsep)))
}
f <- paste0(out, "wapls_vare_r.csv")
writeLines(c(paste("# source:", ver),
             "# call: hand transcription with lm.wfit; kind 1 coefficients plus weighted mean, 2 fitted values, 3 downcore, 4 leave-one-out, 5 RMSE, 6 RMSEP"), f)
suppressWarnings(write.table(do.call(rbind, rows), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
