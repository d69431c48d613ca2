# Clark and Evans' R of swedishpines and redwood (spatstat): on the bounding
# rectangle without correction (R and the two-sided p of clarkevans.test), on
# the convex hull without correction (R), and Donnelly's correction on the
# rectangle (R from clarkevans; Z and p transcribed: delta = 0.5 sqrt(A/n) +
# (0.0412/sqrt(n) + 0.0514) P/n, V = 0.07 A/n^2 + 0.037 P sqrt(A/n^5),
# p = 2 pnorm(-|Z|)). Run: Rscript tests/reference/neighbours.R
suppressMessages(library(spatstat))
out <- file("tests/data/geometry/neighbours.csv", "w")
writeLines(c("# set 1 swedishpines, 2 redwood (points in pointpattern_points.csv); case 1 rectangle/none (R, p),",
             "# 2 hull/none (R), 3 rectangle/Donnelly (R, Z, p)",
             sprintf("# source: %s, spatstat %s (tests/reference/neighbours.R)", R.version.string, packageVersion("spatstat")),
             "set,case,R,Z,p"), out)
sets <- list(swedishpines, redwood)
for (k in 1:2) {
  x <- sets[[k]]$x; y <- sets[[k]]$y; n <- length(x)
  Xr <- ppp(x, y, owin(range(x), range(y)))
  R1 <- clarkevans(Xr, correction = "none")
  p1 <- clarkevans.test(Xr, correction = "none", alternative = "two.sided")$p.value
  R2 <- clarkevans(ppp(x, y, convexhull.xy(x, y)), correction = "none")
  R3 <- clarkevans(Xr, correction = "Donnelly")
  A <- area(Xr$window); P <- 2 * (diff(range(x)) + diff(range(y)))
  d <- mean(nndist(Xr))
  delta <- 0.5 * sqrt(A / n) + (0.0412 / sqrt(n) + 0.0514) * P / n
  Z <- (d - delta) / sqrt(0.07 * A / n^2 + 0.037 * P * sqrt(A / n^5))
  writeLines(sprintf("%d,%d,%.17g,%.17g,%.17g", k, 1:3, c(R1, R2, R3), c(NA, NA, Z), c(p1, NA, 2 * pnorm(-abs(Z)))), out)
}
close(out)
