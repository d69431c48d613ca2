# Reference values for the correlation window.
# Run by hand from the repository root: Rscript tests/reference/correlation.R
# Needs the Debian packages r-base-core and r-cran-polycor.
# Writes tests/data/univariate/iris.csv, longley.csv, mtcars.csv (the data) and
# corr_iris_r.csv, corr_longley_r.csv, corr_mtcars_r.csv (the values).

suppressPackageStartupMessages(library(polycor))
out <- "tests/data/univariate"
ver <- sprintf("%s, polycor %s", R.version.string, packageVersion("polycor"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
# Data values as typed (15 significant digits).
dat <- function(x) ifelse(is.na(x), "NA", as.character(x))

write_table <- function(file, call, df, fmt = num) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
  writeLines(paste(names(df), collapse = ","), con)
  m <- as.matrix(df)
  for (i in seq_len(nrow(m)))
    writeLines(paste(fmt(m[i, ]), collapse = ","), con)
  close(con)
}

# The data sets, as the tests read them.
iris4 <- iris[, 1:4]
write_table("iris.csv", "datasets::iris, Species as 1..3",
            data.frame(iris4, Species = as.integer(iris$Species)), dat)
write_table("longley.csv", "datasets::longley", longley, dat)
mt <- mtcars[, c("mpg", "gear", "am", "vs")]
write_table("mtcars.csv", "datasets::mtcars[, c(\"mpg\", \"gear\", \"am\", \"vs\")]", mt, dat)

# Every pair i > j of iris[, 1:4]: x = column i, y = column j.
pairs_of <- function(k) do.call(rbind, lapply(2:k, function(i) cbind(i, seq_len(i - 1))))
pr <- pairs_of(4)
n <- nrow(iris4)
rows <- lapply(seq_len(nrow(pr)), function(k) {
  i <- pr[k, 1]; j <- pr[k, 2]
  x <- iris4[[i]]; y <- iris4[[j]]
  ct <- cor.test(x, y)
  st <- suppressWarnings(cor.test(x, y, method = "spearman", exact = FALSE))
  Z <- as.matrix(iris4[, -c(i, j)])
  ex <- resid(lm(x ~ Z)); ey <- resid(lm(y ~ Z))
  pr_r <- cor(ex, ey)
  df <- n - ncol(Z) - 2
  tt <- pr_r * sqrt(df / (1 - pr_r^2))
  pr_p <- 2 * pt(-abs(tt), df)
  gx <- exp(mean(log(x))); gy <- exp(mean(log(y)))
  phi <- var(log(x / y)) / var(log(x / gx))
  # Equality of the variances of u and v (correlated samples): t test of the
  # correlation of u + v and u - v.
  u <- log(x / gx); v <- log(y / gy)
  phi_p <- cor.test(u + v, u - v)$p.value
  c(i = unname(i), j = unname(j), pearson_r = unname(ct$estimate), pearson_p = ct$p.value,
    spearman_rs = unname(st$estimate), spearman_p = st$p.value,
    kendall_tau = cor(x, y, method = "kendall"),
    partial_r = pr_r, partial_p = pr_p, phi = phi, phi_p = phi_p)
})
write_table("corr_iris_r.csv",
            paste("cor.test(x, y); cor.test(method = 'spearman', exact = FALSE); cor(method = 'kendall');",
                  "cor(resid(lm(x ~ Z)), resid(lm(y ~ Z))) with 2 pt(-|t|, n - p - 2);",
                  "var(log(x/y)) / var(log(x/gx)); cor.test(u + v, u - v)$p.value"),
            as.data.frame(do.call(rbind, rows)))

# longley (no ties): Kendall's normal-approximation p for every pair, and the
# exact Spearman p on the first 9 rows.
pr <- pairs_of(7)
l9 <- longley[1:9, ]
rows <- lapply(seq_len(nrow(pr)), function(k) {
  i <- pr[k, 1]; j <- pr[k, 2]
  x <- longley[[i]]; y <- longley[[j]]
  kt <- cor.test(x, y, method = "kendall", exact = FALSE)
  se <- cor.test(l9[[i]], l9[[j]], method = "spearman", exact = TRUE)
  c(i = unname(i), j = unname(j), kendall_tau = unname(kt$estimate), kendall_p = kt$p.value,
    spearman9_rs = unname(se$estimate), spearman9_p = se$p.value)
})
write_table("corr_longley_r.csv",
            "cor.test(method = 'kendall', exact = FALSE); cor.test(longley[1:9, ], method = 'spearman', exact = TRUE)",
            as.data.frame(do.call(rbind, rows)))

# mtcars: polyserial rho of mpg (continuous) with gear (ordinal), two-step;
# the tetrachoric closed form of am with vs (x > 0 and y > 0 split the table).
poly2 <- polyserial(mtcars$mpg, mtcars$gear, ML = FALSE)
polyml <- polyserial(mtcars$mpg, mtcars$gear, ML = TRUE)
tetra <- function(x, y) {
  a <- sum(x > 0 & y > 0) + 0.5; b <- sum(x > 0 & y <= 0) + 0.5
  c <- sum(x <= 0 & y > 0) + 0.5; d <- sum(x <= 0 & y <= 0) + 0.5
  N <- length(x)
  w <- a * d / (b * c)
  se <- sqrt(1 / a + 1 / b + 1 / c + 1 / d)
  pa <- a / (N + 2); pb <- b / (N + 2); pc <- c / (N + 2); pd <- d / (N + 2)
  p1 <- pa + pb; p2 <- pa + pc
  pmin <- min(pa + pb, pc + pd, pa + pc, pb + pd)
  k <- (1 - abs(p1 - p2) / 5 - (0.5 - pmin)^2) / 2
  r <- cos(pi / (1 + w^k))
  sr <- se * pi * k * w^k * sin(pi / (1 + w^k)) / (1 + w^k)^2
  c(r = r, p = 2 * pnorm(-abs(r / sr)))
}
# The two-step maximum likelihood that the window describes: thresholds from
# the cumulative proportions, x standardised with the population deviation,
# rho maximising the likelihood with the thresholds fixed; p of the
# likelihood-ratio chi-square on 1 df.
polytwostep <- function(x, y) {
  y <- y - min(y) + 1; n <- length(x); r <- max(y)
  tau <- c(-Inf, qnorm(cumsum(tabulate(y, r)) / n)[seq_len(r - 1)], Inf)
  z <- (x - mean(x)) / sqrt(sum((x - mean(x))^2) / n)
  nll <- function(rho) {
    a <- sqrt(1 - rho^2)
    -sum(log(pmax(pnorm((tau[y + 1] - rho * z) / a) - pnorm((tau[y] - rho * z) / a), 1e-200)))
  }
  o <- optimize(nll, c(-0.9999, 0.9999), tol = 1e-12)
  c(rho = o$minimum, p = pchisq(2 * (nll(0) - o$objective), 1, lower.tail = FALSE))
}
pl <- polytwostep(mtcars$mpg, mtcars$gear)
tt <- tetra(mtcars$am, mtcars$vs)
write_table("corr_mtcars_r.csv",
            paste("polycor::polyserial(mpg, gear, ML = FALSE) and ML = TRUE; two-step likelihood with fixed",
                  "thresholds by optimize(); tetrachoric closed form of am, vs"),
            data.frame(polyserial_2step = poly2, polyserial_ml = polyml, polyserial_lik = pl[["rho"]],
                       polyserial_lik_p = pl[["p"]], tetra_r = tt[["r"]], tetra_p = tt[["p"]]))
