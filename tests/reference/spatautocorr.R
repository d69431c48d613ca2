# Moran's I of meuse (x, y, log(zinc)) per distance class with binary weights:
# spdep::moran with w the 0/1 matrix of the class's pairs, class d holding the
# pairs with (d - 1.5) w <= t < (d - 0.5) w, w = max distance / classes; the
# one-sided critical value transcribed from its formula (randomization
# variance with W = 2c, S1 = 4c, S2 = 8c, factor 1.6452, limited to 1).
# Run: Rscript tests/reference/spatautocorr.R   (from the repository root)
suppressMessages({library(sp); library(spdep)})
data(meuse)
x <- meuse$x; y <- meuse$y; z <- log(meuse$zinc); n <- length(z)
D <- as.matrix(dist(cbind(x, y))); maxx <- max(D)
zc <- z - mean(z); b2 <- n * sum(zc^4) / sum(zc^2)^2
crit <- function(c) {
  W <- 2 * c; S1 <- 4 * c; S2 <- 8 * c
  E1 <- exp(log(n) + log((n^2 - 3 * n + 3) * S1 - n * S2 + 3 * W^2) - log(n - 1) - log(n - 2) - log(n - 3) - 2 * log(W))
  E2 <- b2 * ((n^2 - n) * S1 - 2 * n * S2 + 6 * W^2) / ((n - 1) * (n - 2) * (n - 3) * W^2)
  SD <- sqrt(E1 - E2 - 1 / (n - 1)^2)
  a <- if (4 * (n - sqrt(n)) < 2 * c && 2 * c <= 4 * (2 * n - 3 * sqrt(n) + 1)) 1 / sqrt(2) else 1
  min(1.6452 * SD - a / (n - 1), 1)
}
out <- file("tests/data/geometry/spatautocorr_meuse.csv", "w")
writeLines(c("# meuse: point rows 0,i,x,y,log(zinc); class rows 1,classes,d,pairs,mean distance,I,critical",
             sprintf("# I: spdep::moran(z, mat2listw(w, style = \"B\"), n, Szero(...), zero.policy = TRUE)$I; %s, spdep %s",
                     R.version.string, packageVersion("spdep")),
             "kind,a,b,c,d,e,f"), out)
writeLines(sprintf("0,%d,%.17g,%.17g,%.17g,0,0", seq_len(n), x, y, z), out)
for (nb in c(10, 4, 25)) {
  w <- maxx / nb
  for (d in 1:nb) {
    M <- (D >= (d - 1.5) * w & D < (d - 0.5) * w); diag(M) <- FALSE
    c <- sum(M) / 2
    if (c == 0) { writeLines(sprintf("1,%d,%d,0,0,0,0", nb, d), out); next }
    lw <- suppressWarnings(mat2listw(M * 1, style = "B"))
    I <- suppressWarnings(moran(z, lw, n, Szero(lw), zero.policy = TRUE)$I)
    writeLines(sprintf("1,%d,%d,%d,%.17g,%.17g,%.17g", nb, d, c, mean(D[upper.tri(D)][M[upper.tri(M)]]), I, crit(c)), out)
  }
}
close(out)
