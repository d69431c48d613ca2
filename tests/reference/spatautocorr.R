# Moran's I of meuse (x, y, log(zinc)) per distance class with binary weights:
# spdep::moran with w the 0/1 matrix of the class's pairs, class d holding the
# pairs with (d - 1.5) w <= t < (d - 0.5) w, w = max distance / classes; the
# one-sided critical value E(I) + 1.6452 sd(I), limited to 1, from
# spdep::moran.test's expectation and randomization variance (n not reduced
# for points without partners in the class). The same for six points on a
# line (kind 2 and 3 rows), where inner points have two partners in a class.
# Run: Rscript tests/reference/spatautocorr.R   (from the repository root)
suppressMessages({library(sp); library(spdep)})
data(meuse)
x <- meuse$x; y <- meuse$y; z <- log(meuse$zinc); n <- length(z)
classes <- function(x, y, z, nb, kind) {
  D <- as.matrix(dist(cbind(x, y))); maxx <- max(D)
  w <- maxx / nb
  lines <- character(0)
  for (d in 1:nb) {
    M <- (D >= (d - 1.5) * w & D < (d - 0.5) * w); diag(M) <- FALSE
    c <- sum(M) / 2
    if (c == 0) { lines <- c(lines, sprintf("%d,%d,%d,0,0,0,0", kind, nb, d)); next }
    lw <- suppressWarnings(mat2listw(M * 1, style = "B"))
    I <- suppressWarnings(moran(z, lw, length(z), Szero(lw), zero.policy = TRUE)$I)
    mt <- suppressWarnings(moran.test(z, lw, randomisation = TRUE, zero.policy = TRUE, adjust.n = FALSE))
    crit <- min(mt$estimate[["Expectation"]] + 1.6452 * sqrt(mt$estimate[["Variance"]]), 1)
    lines <- c(lines, sprintf("%d,%d,%d,%d,%.17g,%.17g,%.17g", kind, nb, d, c,
                              mean(D[upper.tri(D)][M[upper.tri(M)]]), I, crit))
  }
  lines
}
out <- file("tests/data/geometry/spatautocorr_meuse.csv", "w")
writeLines(c("# meuse: point rows 0,i,x,y,log(zinc); class rows 1,classes,d,pairs,mean distance,I,critical; six points on a line: rows 2 and 3 the same",
             sprintf("# I: spdep::moran(z, mat2listw(w, style = \"B\"), n, Szero(...), zero.policy = TRUE)$I; critical: moran.test(z, lw, randomisation = TRUE, zero.policy = TRUE, adjust.n = FALSE), Expectation + 1.6452 sqrt(Variance); %s, spdep %s",
                     R.version.string, packageVersion("spdep")),
             "kind,a,b,c,d,e,f"), out)
writeLines(sprintf("0,%d,%.17g,%.17g,%.17g,0,0", seq_len(n), x, y, z), out)
for (nb in c(10, 4, 25)) writeLines(classes(x, y, z, nb, 1), out)
lx <- 0:5; lz <- c(1, 3, 2, 5, 4, 6)
writeLines(sprintf("2,%d,%.17g,0,%.17g,0,0", seq_along(lx), lx, lz), out)
writeLines(classes(lx, rep(0, 6), lz, 5, 3), out)
close(out)
