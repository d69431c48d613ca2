# Kernel density of longleaf (spatstat.data) on a 12-column by 10-row grid of
# nodes over the square region (1.05 times the larger extent, centred on the
# bounding box), radius r = 9: the Gaussian as 2 n MASS::kde2d(x, y, h = 4 r,
# n = c(12, 10), lims = region) and the other kernels by direct evaluation
# (factors 1.5 and 2, over pi r^2). Rows k = 1..10 from the top (largest y).
# Run: Rscript tests/reference/kerneldens.R
suppressMessages({library(spatstat); library(MASS)})
X <- longleaf; x <- X$x; y <- X$y; n <- length(x); r <- 9
s <- max(1.05 * diff(range(x)), 1.05 * diff(range(y)))
cx <- mean(range(x)); cy <- mean(range(y))
lims <- c(cx - s / 2, cx + s / 2, cy - s / 2, cy + s / 2)
N <- 12; M <- 10
g <- kde2d(x, y, h = 4 * r, n = c(N, M), lims = lims)
out <- file("tests/data/geometry/kerneldens.csv", "w")
writeLines(c("# longleaf kernel densities, r = 9, 10 rows x 12 columns; kernel 0 Gaussian (2 n kde2d), 1 paraboloid,",
             "# 2 triangular, 3 uniform (direct); set -1 rows are the points (k = x, i = y)",
             sprintf("# source: %s, MASS %s, spatstat %s (tests/reference/kerneldens.R)", R.version.string,
                     packageVersion("MASS"), packageVersion("spatstat")),
             "kernel,k,i,value"), out)
writeLines(sprintf("-1,%.17g,%.17g,0", x, y), out)
for (k in 1:M) for (i in 1:N) {
  gx <- g$x[i]; gy <- g$y[M - k + 1]
  d2 <- (gx - x)^2 + (gy - y)^2
  v <- c(2 * n * g$z[i, M - k + 1],
         sum(ifelse(d2 < r^2, 1.5 * (1 - d2 / r^2), 0)) / (pi * r^2),
         sum(ifelse(d2 < r^2, 2 * (1 - sqrt(d2 / r^2)), 0)) / (pi * r^2),
         sum(d2 < r^2) / (pi * r^2))
  writeLines(sprintf("%d,%d,%d,%.17g", 0:3, k, i, v), out)
}
close(out)
