# Reference values of the landmark tools (Procrustes fit, Bookstein coordinates).
# Needs the Debian packages r-base-core and r-cran-shapes.
# Run from the repository's root: Rscript tests/reference/landmarks.R
# Writes under tests/data/shell/:
#   gorf.csv               shapes::gorf.dat, one specimen per row: x1, y1, ..., x8, y8
#   gorf_procgpa_mean.csv  procGPA(gorf.dat, reflect = TRUE)$mshape, one landmark per row
#   gorf_bookstein.csv     bookstein2d(gorf.dat)$bshpv, one specimen per row as gorf.csv
#   lm3d.csv               20 copies of a 10-landmark configuration in 3-D: rotated,
#                          some reflected, scaled, shifted, noise sd 0.001; x1, y1, z1, ...
#   lm3d_procgpa_mean.csv  procGPA(lm3d, reflect = TRUE)$mshape
suppressPackageStartupMessages(library(shapes))
source("tests/reference/landmark_tables.R")
bySpecimen <- function(a) {           # k x m x n array to n rows of k * m values
  n <- dim(a)[3]
  t(sapply(seq_len(n), function(i) as.vector(t(a[, , i]))))
}
coordNames <- function(k, m) as.vector(t(outer(seq_len(k), c("x", "y", "z")[1:m],
                                               function(i, a) paste0(a, i))))

g <- gorf.dat
writeTable(bySpecimen(g), "gorf.csv", "shapes::gorf.dat (8 landmarks, 30 specimens)", coordNames(8, 2))
fit <- procGPA(g, reflect = TRUE)
writeTable(fit$mshape, "gorf_procgpa_mean.csv", "procGPA(gorf.dat, reflect = TRUE)$mshape", c("x", "y"))
b <- bookstein2d(g)
writeTable(bySpecimen(b$bshpv), "gorf_bookstein.csv", "bookstein2d(gorf.dat)$bshpv", coordNames(8, 2))

set.seed(20261214)
k <- 10; n <- 20
base <- matrix(rnorm(k * 3), k, 3)
rot <- function() {                   # a random rotation from the QR of a normal matrix
  q <- qr.Q(qr(matrix(rnorm(9), 3, 3)))
  if (det(q) < 0) q[, 1] <- -q[, 1]
  q
}
a <- array(0, c(k, 3, n))
for (i in seq_len(n)) {
  x <- base %*% rot()
  if (i %% 3 == 0) x[, 1] <- -x[, 1]   # every third specimen mirrored
  x <- x * runif(1, 0.5, 3) + matrix(runif(3, -5, 5), k, 3, byrow = TRUE)
  a[, , i] <- x + matrix(rnorm(k * 3, sd = 0.001), k, 3)
}
writeTable(bySpecimen(a), "lm3d.csv", "20 specimens of 10 landmarks, set.seed(20261214) (see landmarks.R)",
           coordNames(k, 3))
fit3 <- procGPA(a, reflect = TRUE)
writeTable(fit3$mshape, "lm3d_procgpa_mean.csv", "procGPA(lm3d, reflect = TRUE)$mshape", c("x", "y", "z"))
