# Reference values of the three-dimensional Procrustes fit, iterated to
# convergence, on the macaque skulls of the shapes package (macaques$x: 7
# landmarks in three dimensions, 18 specimens, 9 male and 9 female).
# Needs the Debian packages r-base-core and r-cran-shapes.
# Run from the repository's root: Rscript tests/reference/procrustes3d.R
# Writes under tests/data/shell/:
#   macaques.csv               one specimen per row: x1, y1, z1, ..., x7, y7, z7
#   macaques_procgpa_fit.csv   per specimen: size (centroid size as read), rho
#                              (Riemannian distance to the mean shape, reflections
#                              allowed), then the fitted coordinates ($rotated)
suppressPackageStartupMessages(library(shapes))
source("tests/reference/landmark_tables.R")
bySpecimen <- function(a) t(sapply(seq_len(dim(a)[3]), function(i) as.vector(t(a[, , i]))))
coords <- as.vector(t(outer(1:7, c("x", "y", "z"), function(i, a) paste0(a, i))))

data(macaques)
a <- macaques$x
writeTable(bySpecimen(a), "macaques.csv", "shapes::macaques$x (7 landmarks in 3-D, 18 specimens)", coords)
call <- "procGPA(macaques$x, scale = TRUE, reflect = TRUE, tol1 = 1e-16, tol2 = 1e-16)"
fit <- procGPA(a, scale = TRUE, reflect = TRUE, tol1 = 1e-16, tol2 = 1e-16)
# The distances procGPA reports are those of the reflection-allowed match.
stopifnot(all(abs(fit$rho - sapply(seq_len(dim(a)[3]), function(i)
  riemdist(a[, , i], fit$mshape, reflect = TRUE))) < 1e-12))
writeTable(cbind(fit$size, fit$rho, bySpecimen(fit$rotated)), "macaques_procgpa_fit.csv",
           paste0(call, ": $size, $rho, $rotated"), c("size", "rho", coords))
