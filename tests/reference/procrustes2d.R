# Reference values of the two-dimensional Procrustes fit, iterated to
# convergence, on two landmark sets of the shapes package.
# Needs the Debian packages r-base-core and r-cran-shapes.
# Run from the repository's root: Rscript tests/reference/procrustes2d.R
# Writes under tests/data/shell/, for each set (gorf: shapes::gorf.dat, female
# gorilla skulls, 8 landmarks, 30 specimens; panm: shapes::panm.dat, male
# chimpanzee skulls, 8 landmarks, 28 specimens):
#   <set>.csv                  (panm only; gorf.csv is written by landmarks.R)
#                              one specimen per row: x1, y1, ..., x8, y8
#   <set>_procgpa_fit.csv      per specimen: size (centroid size as read), rho
#                              (Riemannian distance to the mean shape), then the
#                              fitted coordinates x1, y1, ..., x8, y8 ($rotated)
#   <set>_procgpa_mshape.csv   the mean shape ($mshape), one landmark per row
suppressPackageStartupMessages(library(shapes))
source("tests/reference/landmark_tables.R")
bySpecimen <- function(a) t(sapply(seq_len(dim(a)[3]), function(i) as.vector(t(a[, , i]))))
coords <- as.vector(t(outer(1:8, c("x", "y"), function(i, a) paste0(a, i))))

sets <- list(gorf = gorf.dat, panm = panm.dat)
for (name in names(sets)) {
  a <- sets[[name]]
  if (name == "panm")
    writeTable(bySpecimen(a), "panm.csv", "shapes::panm.dat (8 landmarks, 28 specimens)", coords)
  call <- sprintf("procGPA(%s.dat, scale = TRUE, reflect = TRUE, tol1 = 1e-16, tol2 = 1e-16)", name)
  fit <- procGPA(a, scale = TRUE, reflect = TRUE, tol1 = 1e-16, tol2 = 1e-16)
  writeTable(cbind(fit$size, fit$rho, bySpecimen(fit$rotated)), paste0(name, "_procgpa_fit.csv"),
             paste0(call, ": $size, $rho, $rotated"), c("size", "rho", coords))
  writeTable(fit$mshape, paste0(name, "_procgpa_mshape.csv"), paste0(call, "$mshape"), c("x", "y"))
}
