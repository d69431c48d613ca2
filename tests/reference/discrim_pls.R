# Reference values for the discriminant analysis and two-block partial least
# squares on iris. Run from the repository root:
#   Rscript tests/reference/discrim_pls.R
# Writes tests/data/multivariate/discrim_iris_r.csv and pls_iris_r.csv.
suppressMessages(library(MASS))
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", MASS ", packageVersion("MASS"))
fmt <- function(x) formatC(x, digits = 17, format = "g")
long <- function(what, m) {
  m <- as.matrix(m)
  data.frame(what = what, i = rep(seq_len(nrow(m)), ncol(m)), k = rep(seq_len(ncol(m)), each = nrow(m)),
             value = fmt(as.vector(m)))
}
wtab <- function(df, file, call) {
  writeLines(c(paste("# source:", ver), paste("# call:", call)), file)
  suppressWarnings(write.table(df, file, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
}
X <- as.matrix(iris[, 1:4]); g <- iris$Species
# what: 1 eigenvalues of W^-1 B, 2 lda scaling, 3 predicted class, 4 leave-one-out class
Xc <- scale(X, scale = FALSE)
gm <- apply(X, 2, function(v) tapply(v, g, mean))
Bm <- t(sweep(gm, 2, colMeans(X))) %*% diag(as.vector(table(g))) %*% sweep(gm, 2, colMeans(X))
W <- crossprod(X - gm[as.integer(g), ])
e <- Re(eigen(solve(W) %*% Bm)$values)[1:2]
fit <- lda(Species ~ ., iris, prior = rep(1/3, 3))
cvfit <- lda(Species ~ ., iris, prior = rep(1/3, 3), CV = TRUE)
d <- rbind(long(1, cbind(e)), long(2, fit$scaling), long(3, cbind(as.integer(predict(fit)$class))),
           long(4, cbind(as.integer(cvfit$class))))
wtab(d, paste0(out, "discrim_iris_r.csv"),
     "eigen(solve(W) %*% B)$values; lda(Species ~ ., iris, prior = rep(1/3, 3))$scaling; predict(...)$class; lda(..., CV = TRUE)$class")
# PLS: what 1/2 singular values (covariance/correlation), 3/4 u, 5/6 v
s1 <- svd(cov(iris[, 1:2], iris[, 3:4])); s2 <- svd(cor(iris[, 1:2], iris[, 3:4]))
p <- rbind(long(1, cbind(s1$d)), long(2, cbind(s2$d)), long(3, s1$u), long(4, s2$u), long(5, s1$v), long(6, s2$v))
wtab(p, paste0(out, "pls_iris_r.csv"), "svd(cov(iris[, 1:2], iris[, 3:4])) and svd(cor(...)): d, u, v")
