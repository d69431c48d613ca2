# Ripley's K of swedishpines and redwood (spatstat) on the bounding rectangle
# widened about its centre by 1.001, at the 100 distances m * dmax / 100
# (dmax half the shorter side): Kest(X, r = c(0, d), correction = "isotropic")$iso
# times (N - 1) / N, since spatstat scales the weighted pair count by
# A / (N (N - 1)) and the program by A / N^2.
# Run: Rscript tests/reference/pointpattern.R
suppressMessages(library(spatstat))
out <- "tests/data/geometry/"
widen <- function(v) { c0 <- (min(v) + max(v)) / 2; h <- 1.001 * (max(v) - min(v)) / 2; c(c0 - h, c0 + h) }
pts <- file(paste0(out, "pointpattern_points.csv"), "w")
kf <- file(paste0(out, "pointpattern_ripley.csv"), "w")
src <- sprintf("# source: %s, spatstat %s (tests/reference/pointpattern.R)", R.version.string, packageVersion("spatstat"))
writeLines(c("# point patterns: 1 swedishpines, 2 redwood (spatstat.data)", src, "set,x,y"), pts)
writeLines(c("# Kest isotropic * (N - 1) / N on the widened rectangle; set 1 swedishpines, 2 redwood", src,
             "set,m,d,K"), kf)
sets <- list(swedishpines, redwood)
for (k in seq_along(sets)) {
  X0 <- sets[[k]]
  x <- X0$x; y <- X0$y; N <- length(x)
  writeLines(sprintf("%d,%.17g,%.17g", k, x, y), pts)
  wx <- widen(x); wy <- widen(y)
  X <- ppp(x, y, owin(wx, wy))
  dmax <- if (diff(wy) > diff(wx)) diff(wx) / 2 else diff(wy) / 2
  d <- (1:100) * dmax / 100
  K <- Kest(X, r = c(0, d), correction = "isotropic")$iso[-1] * (N - 1) / N
  writeLines(sprintf("%d,%d,%.17g,%.17g", k, 1:100, d, K), kf)
}
close(pts); close(kf)
